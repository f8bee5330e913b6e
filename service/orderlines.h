#pragma once

// Order lines of open bills: adding goods as pending lines (merged into a pending line of the
// same dish with the same note), taking over a reservation's advance payment and dishes, sending
// lines (marking them final), copying lines between bills and giving pending lines back. Every
// quantity that joins or leaves a bill moves SaleOut.SaleQty by a relative update in the same
// transaction.
// The routines run without a window, on the connection they are given (invalid: con_Global).

#include "core/globals.h"
#include "core/money.h"
#include "core/sqlhelper.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct TOrderAside;

// Adds goods to an open bill as pending lines, the share of an active timed promotion at its
// price under the name + "(促销)", the rest at `price` (-1: the goods' selling price). Goods
// that do not exist or are not for sale are skipped silently; a quantity or price out of
// bounds (core/bounds.h) is refused with EBillRefused. Runs in the caller's
// transaction when it has one, else in its own. Throws
// "添加项目 [" + goods + "]" + name + " 时发生错误!原因:<br>" + reason, of the reason's kind
// (EBillRefused for a bill settled or gone).
void AddGoodsToBill(const QString &billId, const QString &goodsId, const QString &waiter, bool kitchenFlag,
                    Money quantity, Money price, bool autoInsert, const QString &memo,
                    const QSqlDatabase &db = QSqlDatabase(), const QString &operatorText = gOperator);

// A pending line to write (WritePendingLine).
struct TPendingLine {
    QString GoodsId;
    QString Name;
    QString Unit; // empty: the goods' own
    // dGoodsState; none: the goods' own (0, or 9 for goods the kitchen never makes).
    std::optional<int> KitchenState;
    Money UnitPrice;
    Money Rate;
    Money AgioPrice;
    Money Quantity;
    bool Promotional = false;
    QString PromotionId;
    int Waiting = 0; // dWaiting
    QString Memo;
    QString Waiter;
    QString Operator; // dAddMan and dUser
    bool AutoInsert = false;
    int Batch = 0; // dDishIdx
};
// Writes a pending line of the open bill in the caller's transaction, by the one merge rule of
// every add: merged into the bill's first pending line of the very same dish (never handed to a
// printer, the same note, price, name and kitchen state, neither complimentary nor a set meal's,
// nor copied to linked bills), else inserted; its quantity added to SaleOut.SaleQty. Nor is it
// merged while another connection holds the bill's ordering session (its send may have read the
// line). Returns the id of the line written.
int WritePendingLine(const QSqlDatabase &db, const QString &billId, const TPendingLine &line);

// Moves a reservation's advance payment and its dishes for `tableId` onto a newly opened bill
// (dishes as pending lines, for SendOpeningLines to send). The payment moves once however many
// tables open at the same moment; its deposit row is the money the booking took, on the
// reservation's desk, operator, time, hand-over and day close, so no drawer counts it twice
// (`station`, the desk that opens the table, only for a reservation stored before it named its
// desk). Throws EDatabaseError when it fails; nothing of it is then written.
void AddReservedGoodsToBill(const QString &billId, const QString &destId, const QString &tableId, const QString &waiter,
                            const QSqlDatabase &db = QSqlDatabase(), const QString &operatorId = gOperatorId,
                            const QString &station = gMachineNo);

// Locks the SaleOut rows of the goods ids `goodsSql` selects, in key order: writers of several
// rows take them this way, so two stations never wait on each other.
void LockSaleOutRows(const QSqlDatabase &db, const QString &goodsSql, const TParameterMaps &params);

// Moves SaleOut.SaleQty of each goods by the summed quantity of the BillDetail lines that
// `where` selects (its parameters in `params`), added or (`sign` -1) taken off.
void MoveSaleQtyByLines(const QSqlDatabase &db, const QString &where, const TParameterMaps &params, int sign);

// The ids of the bill's unsent lines (UnsentLineCondition).
QList<int> UnsentLineIds(const QString &billId, const QSqlDatabase &db = QSqlDatabase());

// What a new line copies of its goods row `g` (GoodsInfo), as the columns goods, jm, unit, spec,
// cost, goodsState, timeGood and bell of a select: every road that writes a line reads them so.
QString LineGoodsColumnsSql();
// Marks every line of the bill as sent and, with `count`, raises bCountAdd (the bill's row locked
// before its lines); inside the caller's transaction. Throws "送单没有完成，请再送一次。<br>" +
// reason.
void CommitBillItems(const QString &billId, bool count, const QSqlDatabase &db = QSqlDatabase());
// The same for the listed lines of the bill only.
void CommitBillLines(const QString &billId, const QList<int> &lineIds, bool count,
                     const QSqlDatabase &db = QSqlDatabase());

// Copies the unsent ordered lines of an open bill into another bill, still pending, with
// their SaleQty and one more bCountAdd on the target when any was copied; own transaction. A line
// reaches each target once (BillDetail.dLinkedTo names the bills it was copied to; a copy names its
// own bill and is copied nowhere further), however many sends its own ticket takes. Refused
// (EBillRefused) when the target is closed or another station orders on it.
bool CopyPendingItemsToBill(const QString &sourceBillId, const QString &targetBillId,
                            const QSqlDatabase &db = QSqlDatabase(), const QString &operatorText = gOperator);

// GoodsInfo.gUseCookRoom of the goods; false for an unknown goods.
bool GoodsUsesCookRoom(const QString &goodsId, const QSqlDatabase &db = QSqlDatabase());

// Sends the pending lines of a bill just opened (its reservation's dishes) as an ordering form
// does: their kitchen tickets, then the lines made final. Own transaction, after the opening's;
// throws the commit's error.
void SendOpeningLines(const QString &billId, const QSqlDatabase &db = QSqlDatabase());

// Deletes the bill's lines never handed to a printer (LineNeverHandedCondition) except `keepIds`
// (printed by the caller's send) and `unsentIds` (sent by the waiter, their tickets failed: they
// stay pending, unsent) and gives their quantities back to SaleOut. The kept lines that reached
// the kitchen (`keepIds`, and those a printer took) are made final; a line on its way stays as it
// is, and so does an unconfirmed one (its printer may have printed it: the kitchen hears of it by
// its return, never by its silent deletion). Own transaction. Throws
// "清空临时菜时发生错误!原因:<br><RED>" + reason + "</C>".
void DiscardPendingLines(const QString &billId, const QList<int> &keepIds = {}, const QSqlDatabase &db = QSqlDatabase(),
                         const QList<int> &unsentIds = {});

// The kitchen state of a pending line (BillDetail.dKitchenPrint, TKitchenPrint, of `alias` when
// given) as every rule and screen reads it, an SQL expression. A line on its way (kpOnItsWay)
// whose printing's time is over by the server's clock (kOnItsWaySeconds after its mark,
// dKitchenPrintTime; a mark without a time is older than any such) reads unconfirmed
// (kpUnconfirmed): the send that marked it has had its printers' answer by then, so one that
// never wrote it (its station stopped, or lost the server while the printer took the ticket) is
// not coming back for it, and the kitchen may have the dish. Nothing has to run for that: every
// station, every screen and every rule reads it so from the same moment.
QString KitchenStateSql(const QString &alias = QString());

// An unsent line: pending and never handed to a printer (BillDetail.dKitchenPrint kpNotPrinted),
// or handed to one that answered without taking it, or left on its way past the printing's time
// (unconfirmed, KitchenStateSql), as SQL over BillDetail's
// columns (of `alias` when given): marked unsent on every screen, named before a settlement and
// printed by the next send. Only one never handed to a printer (LineNeverHandedCondition) is the
// waiter's to merge into, change, delete or drop with the form; an unconfirmed one may be in the
// kitchen and comes off only by its return. A pending line a printer has taken or may be taking is
// on its way, the kitchen's: the
// send that handed it over makes it final as its printer answers, or unsent again when it did
// not take it, within the printing's time limit (after it, it reads unconfirmed); until then a
// change of it is refused (LineOnItsWayText), a return too.
QString UnsentLineCondition(const QString &alias = QString());
// A pending line never handed to a printer (kpNotPrinted), as SQL over BillDetail's columns (of
// `alias` when given): the only line taken off the bill with no 退菜 record and no ticket, since
// the kitchen surely has nothing of it.
QString LineNeverHandedCondition(const QString &alias = QString());
// The refusal of a change to a line on its way to the kitchen.
QString LineOnItsWayText();

// The amount of a row of BillInfo (its bID) as an SQL expression: the one amount every tile shows
// for a bill (the map's, a shared table's as the sum of its bills', a strip's, a group's, the link
// dialog's), the value of its lines made final. A pending dish counts once it is sent; the tile's
// mark says one is waiting.
QString BillAmountSql();

// The confirmation of an ordering form on one bill. It remembers what it has printed and
// copied, so a retry after a failed commit neither prints nor copies again, and a close
// without confirmation keeps the lines the kitchen already has.
class TOrderConfirmation {
public:
    explicit TOrderConfirmation(const QString &billId, const QSqlDatabase &db = QSqlDatabase());
    ~TOrderConfirmation();
    TOrderConfirmation(const TOrderConfirmation &) = delete;
    TOrderConfirmation &operator=(const TOrderConfirmation &) = delete;

    // Called, while this object lives, each time every printer of a send printed aside has
    // answered (Unsent then holds what they did not take).
    void OnAnswered(const std::function<void()> &answered) { m_answered = answered; }

    // Sends the pending lines: to each linked bill still open and free (copied, printed,
    // committed; the others are left out, see Skipped), then this
    // bill's tickets and the commit of exactly the lines whose tickets reached the kitchen.
    // A failed ticket is reported by the ticket service; its lines stay pending (Unsent), so
    // a second Send prints just those. Throws the error of a copy or a commit; the form then
    // stays open.
    // Where the installed tickets print aside (NewOrderAside), Send returns once the order is
    // stored and the tickets handed over: the lines a printer has not answered for yet are on
    // their way (LinesOnTheirWay; no other send prints them again), made final as their printer
    // takes them or left pending when it did not, and the failure is told when it comes; Unsent
    // then holds only the lines whose printer could not be tried at all. `awaitPrinters`: every printer's answer is awaited
    // (before a settlement, which must know what the kitchen got).
    void Send(const QStringList &linkedBillIds = {}, bool awaitPrinters = false);
    // The close without confirmation (DiscardPendingLines); the lines whose tickets failed at the
    // last Send stay pending, and those on their way are left to their send.
    void Discard();

    // This bill's lines the last Send left pending because their tickets failed (those printed
    // aside once their printer has answered).
    QList<int> Unsent() const;
    // The linked bills that received the order, and the messages of those left out.
    const QStringList &SentTo() const { return m_sentTo; }
    const QStringList &Skipped() const { return m_skipped; }

private:
    // Sends one bill's pending lines (but `printed`); the lines left pending, unsent.
    QList<int> SendBill(const QString &billId, QList<int> &printed, std::vector<std::shared_ptr<TOrderAside>> &asides,
                        bool awaitPrinters);

    QString m_billId;
    QSqlDatabase m_db;
    std::vector<std::shared_ptr<TOrderAside>> m_asides; // the sends printed aside
    std::function<void()> m_answered;
    QList<int> m_printed;
    QList<int> m_unsent;
    QStringList m_sentTo;
    QStringList m_skipped;
};
