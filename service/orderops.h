#pragma once

// The work behind the ordering form, without a window, so the touch terminals share it: the
// goods search, the bill's lines and returned lines, and the operations on one line (deleting
// a pending line, a new quantity, the serving mode, a hurry). Every write runs in one bill
// transaction on the connection given (invalid: con_Global) and throws with the text for the
// person: EBillRefused when the rule refuses, EDatabaseError when the server fails.

#include "core/globals.h"
#include "core/money.h"
#include "core/sqlhelper.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

// The bill fields the ordering form keeps while it is open.
struct TOrderBill {
    QString BillId;
    QString RoomId;
    QString RoomName;
    QString TableId;
    QString TableName;
    QString Waiter;
    QString MainBillNo;
    QString LinkMark;
};

// Reads the bill; false when it does not exist or is no longer open.
bool ReadOrderBill(const QString &billId, TOrderBill &bill, const QSqlDatabase &db = QSqlDatabase());

// "加单" + eight spaces + "餐厅:[" + room id + "]" + room name + " 餐台:[" + table id + "]" + table name.
QString OrderFormCaption(const TOrderBill &bill);

// Sellable goods whose code or quick code contains `key` (the search boxes' rule, bound),
// of `typeId` when it is not empty, ordered by type and code, with the remaining limit
// SaleOutQTY and the list's 沽清 value SaleOut (0 when marked sold out, null without a limit);
// read on `db` (con_Global by default).
void SearchGoods(TQuery &query, const QString &key, const QString &typeId = QString(),
                 const QSqlDatabase &db = QSqlDatabase());
// Set meals whose code contains `key`, read on `db` (con_Global by default).
void SearchSetMeals(TQuery &query, const QString &key, const QSqlDatabase &db = QSqlDatabase());

// The bill's lines, newest first, with dUnsent (1: UnsentLineCondition), dTakeOff (TTakeOff), the
// amount, gQtyNotSure and gTypeID.
void OpenBillLines(TQuery &query, const QString &billId);
// The bill's returned quantities (BillCancel) with their amount, in the order they were returned.
void OpenReturnedLines(TQuery &query, const QString &billId);

// How a dish comes off the bill (HallDesk's 删除 and 退菜, HallOrder's 取消菜品), by the stored
// line's kitchen state. Both programs read it before they ask the person anything, and the
// deletion and the return test it again under their locks.
enum class TTakeOff {
    Gone = 0,     // not (or no longer) on the bill
    Delete = 1,   // pending and never handed to a printer: the waiter's, deleted with no 退菜 record and
                  // no ticket (DeletePendingLine)
    Return = 2,   // sent, taken by its printer, or unconfirmed (its printer may have printed it): the
                  // kitchen has it or may have it, so it is returned, booked and told (ReturnLine)
    OnItsWay = 3, // handed to a printer that has not answered: refused until it has (LineOnItsWayText)
};
// The TTakeOff of a BillDetail row as SQL (never Gone), over the columns of `alias` when given.
QString TakeOffSql(const QString &alias = QString());
// The TTakeOff of line `lineId` of bill `billId` as stored now, read on `db` (con_Global by default).
TTakeOff ReadTakeOff(const QString &billId, int lineId, const QSqlDatabase &db = QSqlDatabase());
// What is told instead of asking anything: LineOnItsWayText for OnItsWay, else empty.
QString TakeOffRefusal(TTakeOff way);

// One line of the bill as the form shows it, for the operations' texts and tickets.
struct TOrderLine {
    int Id = 0;
    QString GoodsId;
    QString GoodsName;
    QString Unit;
    Money Quantity;
    Money Price; // dAgioPrice
    QString TableId;
    QString Memo;
    int State = 0;        // dState
    bool Pending = false; // unsent (UnsentLineCondition): the waiter's to change
    TTakeOff TakeOff = TTakeOff::Gone;
    bool QtyNotSure = false;
};

// Deletes a line never handed to a printer (TTakeOff::Delete), or takes `part` of it off when that
// is above 0 and less than it holds, and gives the quantity back to SaleOut and to its promotion:
// no 退菜 record, no ticket. The bill's ordering session is taken for the transaction, so no other
// station's send reads the line meanwhile (an ordering form holding it on the same connection
// allows it). A line sent or gone is left alone; one on its way to the kitchen is refused
// (LineOnItsWayText), and so is one whose printer may have printed it (unconfirmed,
// LineMayBeInTheKitchenText): the kitchen must hear of it by its return. Throws the bare reason.
void TakeOffUnsentLine(int lineId, Money part = Money(), const QSqlDatabase &db = QSqlDatabase());
// The front desk's deletion of a pending line: TakeOffUnsentLine of all of it. Throws
// "将项目 [" + goods + "]" + name + " 退单时发生错误!原因:<br>" + reason.
void DeletePendingLine(const TOrderLine &line, const QSqlDatabase &db = QSqlDatabase());
// The refusal of a deletion of a line whose printer may have printed it.
QString LineMayBeInTheKitchenText();

// Why the quantity of a line stored with `pending` (dIsTemp) and `kitchenPrint` (dKitchenPrint)
// may not change (empty: it may). A line on its way is the kitchen's (LineOnItsWayText). An
// unconfirmed one may be in the kitchen with the quantity its ticket carried, and its next ticket,
// under "补打", would carry another: fewer portions are returned, more are a line of their own
// (LineQuantityMayBeInTheKitchenText), as nothing is merged into it. A sent line's quantity may
// change (a dish weighed once cooked).
QString QuantityChangeRefusal(bool pending, int kitchenPrint);
// The same for line `lineId` of bill `billId` as stored now (empty for a line gone: the change
// says so), read before the new quantity is asked.
QString ReadQuantityChangeRefusal(const QString &billId, int lineId, const QSqlDatabase &db = QSqlDatabase());
// The refusal of a new quantity for a line whose printer may have printed it.
QString LineQuantityMayBeInTheKitchenText();
// In the caller's transaction, with the line `stored` locked (its dBillID, dIsTemp and
// dKitchenPrint): refuses (EBillRefused) a new quantity QuantityChangeRefusal refuses, and for a
// pending line takes the bill's ordering session, refused while another station orders on the
// bill (BillBusyText): its send would print the quantity it read while this writes another.
void ClaimQuantityChange(const QSqlDatabase &db, const TQuery &stored);

// Sets the line's quantity. The line is locked and the change is taken from its stored
// quantity, since other stations (returns, weighing, the handheld terminals) change lines too;
// SaleOut and the promotion's sold count move by it in the same transaction. `weighed` marks
// the quantity as weighed. Refuses a quantity of 0 or less, a line that is gone and what
// ClaimQuantityChange refuses (the ordering form holds the session on the same connection). Throws
// "修改项目 [" + goods + "]<red>" + name + "</c> 数量时发生错误!原因:<br><RED>" + reason + "</C>"
// ("称重项目 ..." when weighed).
void SetLineQuantity(const TOrderLine &line, Money quantity, bool weighed = false,
                     const QSqlDatabase &db = QSqlDatabase());

// Moves SaleOut and, for a promotional line, its promotion's sold count by `delta`; `line`
// holds dGoodsID, dIsSaleAgio and dSaleAgioBillID of the stored line. In the caller's transaction.
void MoveLineCounts(const QSqlDatabase &db, const TQuery &line, Money delta);

// dWaiting of the line: 0 "即起", 1 "叫起", 2 "急起".
void SetServingMode(int lineId, int mode, const QSqlDatabase &db = QSqlDatabase());

// One more hurry of the line by `operatorText`; the first hurry time is kept once set. True
// when the line still existed.
bool HurryLine(int lineId, const QString &operatorText = gOperator, const QSqlDatabase &db = QSqlDatabase());

// One dish's hurry as its ticket names it.
struct THurriedDish {
    int LineId = 0;
    QString TableId;
    QString GoodsName;
    QString Quantity; // as printed: "2", "2.5"
    QString Unit;
    QString GoodsTypeId;
    QString Note;
};
// The hurry of one dish line (HallDesk's 催菜 and the pass's): its ticket printed aside
// (SendHurryTicket), and the hurry counted on the line (HurryLine) only once every printer took
// it, so a hurry the kitchen never heard of is not counted (its failure is told). `done` hears,
// once the printers have answered and the count is written, whether the ticket printed. False,
// with nothing printed, when the line is no longer on a bill.
bool HurryWhenPrinted(const THurriedDish &dish, const std::function<void(bool printed)> &done = {},
                      const QString &operatorText = gOperator, const QSqlDatabase &db = QSqlDatabase());
