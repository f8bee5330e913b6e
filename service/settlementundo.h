#pragma once

// The undo of a settlement (反结账): one transaction that reopens the settlement's bills with
// their lines, occupies their tables again, gives the card money, the points and the stock back
// and removes the settlement's rows. A settlement that a stored hand-over or day close counted
// leaves its reversal (ReckonUndo, service/handover.h) on the undoing operator's open shift at the
// front desk and on the open day; a bill a day close took off the terminal's cashier list goes
// back on it. The recent bills, the settled-bill query and the report of
// settled bills all call UndoReckonBill (desk/checkout/settledbillsform.h), which shows its message.

#include "core/outcome.h"
#include "core/stephook.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

struct TUndoResult {
    // Refused before anything changed (already undone, a table no longer free); the text for
    // the person: the success text, the refusal or the failure with its error.
    TOutcome Outcome;
};

// Undoes settlement `docNo` of bills `billIds` on tables `tableIds` (parallel lists) on `db`
// (con_Global when invalid). Shows nothing.
TUndoResult UndoReckonBillOn(const QString &docNo, const QStringList &billIds, const QStringList &tableIds,
                             const QSqlDatabase &db = QSqlDatabase());
// The windows show its outcome and redraw the tables (UndoReckonBill, desk/checkout/settledbillsform.h).

// "餐台[" room--table, ... "]当前处于非空闲状态，不能反结账！"
QString TablesBusyText(const QStringList &roomTableNames);

// The steps of UndoReckonBillOn's transaction in call order, each reported as it begins.
enum class TUndoStep {
    SettlementRow,    // the settlement's row locked
    Tables,           // its tables locked and tested free
    ReopenBills,      // the bills, their lines and tables opened again
    MemberCard,       // the member's card given back
    Stock,            // the stock given back
    DeleteSettlement, // the settlement's rows deleted
};
// Tests: called at each step.
extern TStepHook<TUndoStep> gUndoStepHook;
