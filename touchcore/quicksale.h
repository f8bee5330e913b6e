#pragma once

// HallQuick's sale without a window: the receivable, the tenders' figures and checks, and the
// commit that writes the whole sale (lines, stock, settlement head, member card) in one
// transaction. No bill, table or kitchen ticket stands behind a sale; every settlement written
// here carries the source code 3 that the hand-over sums by.

#include "core/money.h"
#include "core/outcome.h"
#include "core/stephook.h"
#include "touchcore/saleline.h"
#include "touchcore/tenderset.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

// The sale total rounded to `decimals` places (0, 1 or 2; others are taken as the nearest of
// them), half away from zero: 12.35 → 12, 12.5 → 13, -0.5 → -1.
Money RoundReceivable(Money total, int decimals);
// The station's "结账保留到" (Settings.ini [SystemSet] Xsw, 0 by default).
int ReceivableDecimals();

// The sum of the seven tenders (cash as typed, before the change).
Money TendersPaid(const TTenderSet &tenders);

struct TQuickDue {
    Money StillToPay;
    Money Change;
};
// What is still to pay and the change after every change of a tender. The change goes to cash
// only: tenders other than cash beyond the amount due give no change.
TQuickDue QuickDue(Money receivable, const TTenderSet &tenders);

// The refusal of the confirm key for the tenders and the change shown; "" when the sale may be
// committed.
QString QuickTenderRefusal(Money receivable, const TTenderSet &tenders, Money change);

// The names of the tenders other than 0 (a return pays out), comma-separated, in the order of the settlement's columns
// (现金, 储值卡, 银行卡, 代金券, 微信, 支付宝, 其它).
QString QuickPayKindText(const TTenderSet &tenders);

struct TQuickSale {
    QList<TSaleLine> Lines;
    Money Total;      // before rounding
    Money Receivable; // after rounding
    TTenderSet Tenders;
    QString AlipayTradeNo;
    QString WeChatTradeNo;
    Money Change; // as shown
};

// Who sells where: the operator's id (bUser) and text "[id]name" (dUser, dAddMan, iUser), the
// station number of the settlement numbers, the depot the stock leaves, the cash point.
struct TQuickStation {
    QString OperatorId;
    QString Operator;
    QString MachineNo;
    QString DepotId;
    QString PosId; // bPOSID: the counter's station number, so the takings per cash point name it
    // The logged-in program's globals.
    static TQuickStation Current();
};

struct TQuickCommit {
    // When not done: refused with the sale's refusal (EBillRefused: "卡内余额不足，请选择其它付款方式！"),
    // or failed with the server's or the network's sentence (core/sqlstate.h) alone, else
    // "保存失败，错误代码：" + the reason.
    TOutcome Outcome;
    QString DocNo;
};

// Writes the sale in one transaction on `db` (con_Global when invalid) at `now` (the program's
// clock when invalid): the settlement number drawn under its stem's lock, then the one
// settlement writer (service/settlementwriter.h): the stock of the goods kept in stock and of
// their recipes moved through the one stock routine, the head, the lines (a recipe dish at its
// ingredients' cost), the member's visit, points and card debit (refused when the balance no
// longer covers it or the card is gone). Any failure rolls everything back. Shows nothing.
TQuickCommit CommitQuickSale(const TQuickSale &sale, const TQuickStation &station,
                             const QSqlDatabase &db = QSqlDatabase(), const QDateTime &now = QDateTime());

// The steps of CommitQuickSale's transaction in call order, each reported as it begins.
enum class TQuickSaleStep {
    Number,       // the sale's number drawn
    HeadAndLines, // the sale's head and lines
    Card,         // the member's card debit, after the visit
    Stock,        // the goods' stock taken, last before the commit
};
// Tests: called at each step.
extern TStepHook<TQuickSaleStep> gQuickSaleStepHook;
