#pragma once

// The customer's receipt of a settled bill and the member's top-up receipt, in the station's
// receipt style (`PosPrintStyle`): 1 a text receipt through the preview form and the raw
// receipt printer, 2 a report template; any other style prints nothing. Both run after the
// business transaction has been committed and change no row.

#include "devices/core/receiptlayout.h"
#include "core/money.h"

#include <QMap>
#include <QString>
#include <QStringList>

class TQuery;

// One member top-up. The phone is carried but printed by neither receipt.
struct TMemberMoney_Print {
    QString CardNo;
    QString MemberName;
    QString Phone;
    QString MemberType;
    QString Date;
    QString Operator;
    QString PayType;
    Money Balance; // after the top-up
    Money Received;
    Money Stored; // put on the card
};

// `kind` is "结账单" after a checkout, "补打结账单" for a reprint (with the change "0.00").
// With `storedNote` (TReceiptText::StoredNote) a text receipt prints without holding the window.
void PrintCheckoutReceipt(const QString &docNo, const QString &change, const QString &kind,
                          const QString &storedNote = QString());
void PrintTopUpReceipt(const TMemberMoney_Print &topUp);

// The guests (their sum), waiters and tables of the bills settled under `docNo`; the lists
// are joined with ";" and all three are empty when no bill matches.
void GetBillGuestsWaitersTables(const QString &docNo, QString &guests, QString &waiters, QString &tables);
// The same over open bills by their ids (a pre-bill).
void GetOpenBillsGuestsWaitersTables(const QStringList &billIds, QString &guests, QString &waiters, QString &tables);
// A text receipt needs an installed printer and a receipt printer other than "无".
bool TextReceiptPrinterReady();
// Why PrintCheckoutReceipt would print nothing at this station (printing off, or the text
// receipt's printer missing), for a reprint the person asked for; empty when it prints.
QString CheckoutReceiptRefusal();

// The settled document's item rows for grouping `mode` (`TReceiptGrouping`): dGoodsName, aNum,
// aMoney, dAgioPrice, tName, dGoodsUnit, dRateAgio, dGoodsPrice. A line whose goods or goods
// type was deleted since still counts, with an empty type name.
void OpenReceiptItems(TQuery &query, const QString &docNo, int mode);
// The grouping of the station's receipt style.
void OpenReceiptItems(TQuery &query, const QString &docNo);
int StationReceiptGrouping();
QList<TReceiptItemRow> ReceiptItemRows(const TQuery &query);

// The text receipts, built without printing.
TReceiptText BuildCheckoutTextReceipt(const QString &docNo, const QString &change, const QString &kind);
TReceiptText BuildTopUpTextReceipt(const TMemberMoney_Print &topUp);
// The report receipts: the templates "FrReckonBill.fr3" (on the template's own printer) and
// "MemberMoney.fr3" (on the receipt printer, which must then be a CUPS queue), previewed first
// when `Pt_Dyyl` is on. A missing template or printer raises EReportError to the caller.
void PrintCheckoutReportReceipt(const QString &docNo, const QString &change, const QString &kind);
void PrintTopUpReportReceipt(const TMemberMoney_Print &topUp);

// The shift hand-over printout. `values` holds each figure as shown, by its report variable
// ("jb" the operator, "qssj" start, "ssje" income, "xj" cash ... "jbbz" the note); the text
// printout takes the label lines, the template "ChangeWork.fr3" all variables.
TReceiptText BuildHandOverTextReceipt(const QMap<QString, QString> &values);
void PrintHandOverReceipt(const QMap<QString, QString> &values);

// Shows the receipt in the preview form when its preview switch is on, else prints it at once.
void ShowTextReceipt(const TReceiptText &receipt);
