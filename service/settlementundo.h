#pragma once

// The undo of a settlement (反结账): its check, its question and its work, all here. Every form
// that undoes calls UndoSettlementAsked (reports/forms/undosettlement.h), which only asks and
// tells what these decide: HallDesk's "账单查询" (desk/checkout/settledbillsform.h) and "最近账单"
// (desk/checkout/recentbills.h), and "结帐单查询" (reports/forms/settledbillquery.h) at HallDesk
// and at HallOffice.
//
// The work is one transaction that reopens the settlement's bills with their lines, occupies
// their tables again, gives the card money and the points it gave back to the member who paid
// (under whatever number their card has now, service/settlementbooks.h), the stock back, and
// removes the settlement's rows. A settlement that a stored day close counted leaves its reversal
// (ReckonUndo, service/handover.h) on the open day; one that a stored hand-over counted leaves it
// on the open shift of the operator who undoes it at the front desk, the drawer that hands it
// over. The back office keeps no drawer and hands nothing over, so it leaves the undo of a
// settlement a stored hand-over counted to the front desk. A bill a day close took off the
// terminal's cashier list goes back on it.

#include "core/outcome.h"
#include "core/stephook.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Where an undo is made.
enum class TUndoPlace {
    FrontDesk,  // HallDesk: the reversal goes on the shift of gOperatorId at station gMachineNo
    BackOffice, // HallOffice: no drawer, no hand-over
};

// What the check before the question found.
struct TUndoReckonCheck {
    // The warning when the settlement cannot be undone here; then nothing else is filled.
    QString Refusal;
    QStringList Bills;      // the ids of the settlement's bills
    QStringList Tables;     // the table of each bill
    QStringList TableNames; // "room--table" of each bill
    // The stored hand-over and day close that counted the settlement and where its reversal
    // goes, as the question says it ('' when none did).
    QString CountedBy;
};
// Whether settlement `docNo`, made at `settledAt`, can be undone `today` at `place`: a settlement
// of today with bills (a fast-food sale has none), every table of its bills free, the member who
// paid by card still there to take the money back, and at the back office no stored hand-over
// that counted it. Reads on `db` (con_Global when invalid); throws
// EDatabaseError.
TUndoReckonCheck CheckUndoReckonBill(const QString &docNo, const QString &settledAt, const QDate &today,
                                     TUndoPlace place, const QSqlDatabase &db = QSqlDatabase());
// The question asked before the undo: the settlement, its tables and what check.CountedBy says.
QString UndoReckonQuestion(const QString &docNo, const TUndoReckonCheck &check);

struct TUndoResult {
    // Refused before anything changed (already undone, a table no longer free, the member who
    // paid by card gone, a hand-over that counted it meanwhile at the back office); the text for the person: the success text, the
    // refusal or the failure with its error.
    TOutcome Outcome;
};
// Undoes settlement `docNo` of bills `billIds` on tables `tableIds` (parallel lists), made at
// `place`, on `db` (con_Global when invalid): the settlement row locked first, then the tables
// tested free again, and at the back office the settlement refused when a stored hand-over
// counted it. Shows nothing.
TUndoResult UndoReckonBillOn(const QString &docNo, const QStringList &billIds, const QStringList &tableIds,
                             TUndoPlace place, const QSqlDatabase &db = QSqlDatabase());

// What stops a form's undo before anything is read, told as a tip: the operator's right to undo,
// then a settlement chosen (`docNo` not empty). Empty when neither.
QString UndoSettlementTip(const QString &docNo);
// A failure of the check told: "反结账失败！错误代码" and the cause.
QString UndoFailureText(const EHallError &e);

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
