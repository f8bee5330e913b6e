#pragma once

// The terminal's cashier without its window: the list of the terminal's bills with what each
// owes, the sum of a bill's tenders, its settlement and its cancellation. Everything runs on
// the order service's connection (its site and operator); nothing here asks a person.

#include "core/money.h"
#include "core/outcome.h"
#include "core/stephook.h"
#include "touchcore/tenderset.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TOrder;

// One bill of the cashier's list.
struct TCashierBill {
    QString SufNo; // the number given at check-in
    QString TableID;
    QString InTime; // as stored
    int Guests = 0;
    Money Due;            // what the guest still owes, to the cent: the bill less its deposit;
                          // once settled, what the settlement charged (ReckonBF.bConsumeM)
    Money Deposit;        // the deposit taken at the front desk, set against the bill (0 once settled)
    Money OwnDeposit;     // the bill's own, what a cancellation leaves behind (Deposit is its group's)
    Money PayMoney;       // 实收: what the settlement took (ReckonBF.bIncomeM), the change not in it
    Money Balance;        // change (ReckonBF.bChange)
    bool Settled = false; // closed by a settlement (a bill the undo reopened is open)
    // The row that shows the money of its linked group or settlement: the group's master bill
    // (the one whose group number is its own id), else its lowest bill listed. The others show
    // none (a settled one holds none; an open one's Due is still what settling it takes: the
    // group's).
    bool Carries = true;
    QString PayType;
    bool Cancelled = false;
    int Unreckoned = 0; // bUNReckon: reopened by the front desk's undo
    QString BillID;
    QString Cashier;
};

// The terminal's bills (a number of its own, not yet closed by the day close, not cancelled);
// only those not settled when `unpaidOnly`. Front-desk bills (no number) are never listed.
// Throws EDatabaseError.
std::vector<TCashierBill> ReadCashierBills(TOrder &order, bool unpaidOnly);
// The listed bills among `billIds` and the terminal's other bills of their linked groups and
// settlements, as the list shows them now (a bill cancelled or closed by the day close since is
// missing). Throws EDatabaseError.
std::vector<TCashierBill> ReadCashierBillsAgain(TOrder &order, const QStringList &billIds);

// What a bill's tenders come to.
struct TTenderSum {
    Money Total;    // the nine tenders
    Money Change;   // only ever out of the cash
    Money CashKept; // the cash booked
};
// Sums the tenders against `due` and sets tenders.PayTypeText. A deposit beyond the bill (a
// negative `due`) goes back out of the cash, as change.
TTenderSum SumTenders(TTenderSet &tenders, Money due);
// Why the tenders cannot settle `due` (one of the three amount checks), or empty.
QString TenderRefusal(Money due, const TTenderSum &sum);

// The outcome of a settlement or a cancellation. A refusal (an amount check, a bill changed)
// leaves the database as it was; Reload: the bill changed or went elsewhere, the list must be
// read again.
struct TCashierResult {
    TOutcome Outcome;
    QString DocNo; // the settlement number
    TTenderSum Sum;
    Money Takings;       // what the settlement took (ReckonBF.bIncomeM)
    QString Cashier;     // "[" + operator id + "] " + name
    QStringList BillIds; // the bills the settlement closed
};

// Settles the bill `bill` (as the list showed it) with `tenders`: the whole linked group when the
// bill belongs to one. One transaction on the order service's connection locks the tables, the
// bills, their lines and the member card in the front desk's order, takes the number, works out
// from the rows as locked what each bill owes and refuses when that is no longer what the list
// showed, or when a bill's round-off is more than its goods; the cashier's columns and the log
// row go in the same transaction. Then the table map's notice.
TCashierResult SettleCashierBill(TOrder &order, const TCashierBill &bill, TTenderSet &tenders);

// Cancels the open bill with `reason` (may be empty): its rows move to the withdrawal tables and
// its table is freed (state 0) when it held no other open bill; then the log row and the notice.
TCashierResult CancelCashierBill(TOrder &order, const TCashierBill &bill, const QString &reason);

// The steps of SettleCashierBill's transaction in call order, each reported as it begins.
enum class TCashierStep {
    LockBills,    // the tables, the bills, their lines, the card and the number, tested again
    HeadAndLines, // the settlement's head and lines (the stock taken after them)
    Card,         // the member's card debit, after the visit
    Account,      // the company account's row
    CloseBills,   // the one statement closing and footing the bills, freeing their tables
    Commit,       // everything written, before the commit
};
// Tests: called at each step.
extern TStepHook<TCashierStep> gCashierStepHook;
