#pragma once

// The shift hand-over "交班" without a window: what the operator took in since the previous
// hand-over, stored as a HandOver row that ends the shift. The form, its printing and the next
// login are desk/handoverform.h.

#include "core/money.h"

#include <QSqlDatabase>
#include <QString>

// The program that wrote a settlement (ReckonBF.bZt): each program's hand-over counts its own.
enum TSettlementSource { ssAll = -1, ssDesk = 0, ssOrder = 2, ssQuick = 3 };

// The figures of one operator's window: start < time <= end, compared as text. The tenders are
// what the drawer kept (cash less change); the income is what the guests owed.
struct THandOverSums {
    Money Income, Cash, ICCard, Ticket, BankCard, Arrear, SignDoc, Other, Trunc, Zfb, Wx, Invoice;
    Money DestMoney; // reservation deposits still to be carried to a bill (dMoney2)
    // Table deposits taken in the window, settled since or not: the money entered the drawer
    // then, and the settlement that uses a deposit books only the rest as tendered.
    Money Foregift;
    Money GivenTickets;
    // The change given, as the settled bills record it (never takings, never negative).
    Money Change;
};

// The operator's latest hand-over time, `first` before the first.
QString HandOverStart(const QString &operatorId, const QSqlDatabase &db = QSqlDatabase(),
                      const QString &first = QStringLiteral("2000-01-01 00:00"));
// The operator's figures; only the settlements of `source` count, and the deposits, reservation
// deposits and vouchers given only in the front desk's.
THandOverSums ReadHandOverSums(const QString &operatorId, const QString &begin, const QString &end,
                               const QSqlDatabase &db = QSqlDatabase(), TSettlementSource source = ssDesk);
// The same figures over every operator and every program (the touch terminal's day close).
THandOverSums ReadAllTakings(const QString &begin, const QString &end, const QSqlDatabase &db = QSqlDatabase());
// The HandOver row that ends the operator's shift at `end` with the figures `s`.
void InsertHandOver(const QString &operatorId, const QString &posId, const QString &end, const THandOverSums &s,
                    const QString &memo, const QSqlDatabase &db = QSqlDatabase());

// Ends the front desk's shift in one transaction: every temporary sold-out mark cleared, the
// figures read again up to the moment of confirmation (`end`, returned) and stored with the
// note. Throws EDatabaseError; nothing is written then.
THandOverSums ConfirmHandOver(const QString &operatorId, const QString &posId, const QString &begin,
                              const QString &memo, QString &end, const QSqlDatabase &db = QSqlDatabase());
