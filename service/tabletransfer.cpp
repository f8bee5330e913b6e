/*
 * Moves an open bill to another table, withdraws it into the WithdrawTable records, takes deposits
 * and sets table states. Each change is one RunBillTransaction, and a broken condition throws
 * EBillRefused from inside it, so that no half of a change stays. Transfer and withdrawal begin
 * with LockBillForChange, which holds the table, the bill and the bill's session before anything
 * is decided; the counts and states they act on are read after that.
 */
#include "service/tabletransfer.h"

#include "service/billguard.h"
#include "service/openbill.h"
#include "service/tablelink.h"
#include "core/bounds.h"
#include "core/textutil.h"
#include "core/lookups.h"

#include <algorithm>

namespace {

QString BillTableId(const QSqlDatabase &db, const QString &billId)
{
    const TQuery q = OpenSqlOn(db, QStringLiteral("select bTableID from BillInfo where bID = :id"),
                               {{QStringLiteral("id"), billId}});
    return q.IsEmpty() ? QString() : q.Fields(0).AsString();
}

// Locks the bill's table row (with the `others`), then the bill, and tests that the bill is
// open and that no other station orders on it; gives the bill's table and the states of the
// others. A bill moved to another table before the locks is read again.
QList<int> LockBillForChange(const QSqlDatabase &db, const QString &billId, const QStringList &others, QString &tableId,
                             QString &tableName)
{
    // The table is to be locked before the bill, yet only the bill tells which table that is. So
    // the table is read unlocked, both rows are locked, and the bill is read again. If it stood at
    // A1 and another station moved it to B2 in between, the second read says B2 and the loop
    // starts over with B2. The bill's row stays locked from the first pass, so it cannot move
    // again.
    for (;;) {
        const TQuery bill = OpenSqlOn(db, QStringLiteral("select bTableID, bTableName from BillInfo where bID = :id"),
                                      {{QStringLiteral("id"), billId}});
        // An empty id and an id without a bill are refused with the same text as a settled bill.
        if (billId.isEmpty() || bill.IsEmpty())
            throw EBillRefused(BillClosedText(billId));
        tableId = bill.FieldByName(QStringLiteral("bTableID")).AsString();
        tableName = bill.FieldByName(QStringLiteral("bTableName")).AsString();
        // The bill's own table goes in first, so its state comes back at index 0; the mid(1) at
        // the end drops it and leaves the states of `others` in their order.
        const QList<int> states = LockTableRows(db, QStringList{tableId} + others);
        if (!LockOpenBill(db, billId, true))
            throw EBillRefused(BillClosedText(billId));
        if (BillTableId(db, billId) != tableId)
            continue; // the row locked in vain is held to the end of the transaction, harmlessly
        // Taken last, once the bill is known to be open and at the locked table, so that the
        // refusal names the table where the bill really stands.
        if (!TakeBillSessionForTransaction(db, billId))
            throw EBillRefused(BillInSessionText(tableName));
        return states.mid(1);
    }
}

} // namespace

// A table can carry several open bills. Callers that free a table need the count from before their
// own change, where 1 means that their bill is the only one.
int OpenBillsOnTable(const QSqlDatabase &db, const QString &tableId)
{
    return OpenSqlOn(db, QStringLiteral("select count(*) from BillInfo where bTableID = :table and bInRoom = 1"),
                     {{QStringLiteral("table"), tableId}})
        .Fields(0)
        .AsInteger();
}

QString BillClosedText(const QString &billId)
{
    return QStringLiteral("账单 ") + billId + QStringLiteral(" 已经结账或不存在!");
}

// Locks in sorted order and each row once, so that two stations swapping the same tables ask for
// them in the same sequence, but answers in the caller's order. For B2, A1, B2 it locks A1, then
// B2, and returns the states of B2, A1 and B2. TransferBillTo takes a negative state as a table
// that does not exist.
QList<int> LockTableRows(const QSqlDatabase &db, const QStringList &tableIds)
{
    QStringList sorted = tableIds;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    QHash<QString, int> states;
    for (const QString &id : sorted)
        states.insert(id, LockTableRow(db, id));
    QList<int> result;
    for (const QString &id : tableIds)
        result << states.value(id);
    return result;
}

// True when the bill was moved; false, with nothing written, when it already stands at the target.
// Other obstacles throw. `moved` is filled step by step, so its TargetName is set only after a
// real move.
bool TransferBillTo(const QString &billId, const QString &target, TTransferredBill &moved, const QSqlDatabase &db)
{
    // Upper case before the locks and the comparison, so that a typed "a1" is found as A1 and
    // recognised as the bill's present table.
    moved.Target = target.toUpper();
    bool done = false;
    RunBillTransaction(db, [&] {
        const QList<int> states = LockBillForChange(db, billId, {moved.Target}, moved.OldTableId, moved.OldTableName);
        if (moved.Target == moved.OldTableId)
            return;
        if (states[0] < 0)
            throw EBillRefused(QStringLiteral("餐台 ") + moved.Target + QStringLiteral(" 不存在!"));
        // Test and claim in one: the update skips a table already in state 1, so no changed row
        // means that it is occupied. A table in another state, 3 for example, is accepted and
        // becomes 1.
        if (ExecSqlOn(db, QStringLiteral("update TableInfo set tState = 1 where tID = :t and tState <> 1"),
                      {{QStringLiteral("t"), moved.Target}})
            == 0)
            throw EBillRefused(QStringLiteral("餐台 ") + moved.Target + QStringLiteral(" 处于 ") + GetTableStateName(1)
                               + QStringLiteral(" 状态! 不能进行调换!"));
        // Counted before the bill is moved, so the bill itself is included. With 1 the old table
        // is set to 0 below; with 2 another bill remains there and the state must stay.
        const int openOnOld = OpenBillsOnTable(db, moved.OldTableId);
        const TQuery t = OpenSqlOn(db,
                                   QStringLiteral("select rID, rName, tID, tName from TableInfo, RoomInfo "
                                                  "where rID = tRoomID and tID = :t"),
                                   {{QStringLiteral("t"), moved.Target}});
        // The bill keeps its own copies of the room and table names, so these have to change along
        // with the ids.
        ExecSqlOn(db,
                  QStringLiteral("update BillInfo set bRoomID = :room, bRoomName = :roomName, bTableID = :table, "
                                 "bTableName = :tableName where bID = :id"),
                  {{QStringLiteral("room"), t.FieldByName(QStringLiteral("rID")).AsString()},
                   {QStringLiteral("roomName"), t.FieldByName(QStringLiteral("rName")).AsString()},
                   {QStringLiteral("table"), moved.Target},
                   {QStringLiteral("tableName"), t.FieldByName(QStringLiteral("tName")).AsString()},
                   {QStringLiteral("id"), billId}});
        moved.TargetName = t.FieldByName(QStringLiteral("tName")).AsString();
        if (openOnOld == 1)
            ExecSqlOn(db, QStringLiteral("update TableInfo set tState = 0 where tID = :t"),
                      {{QStringLiteral("t"), moved.OldTableId}});
        done = true;
    });
    return done;
}

void SetTableState(const QString &tableId, int state, const QSqlDatabase &db)
{
    RunBillTransaction(db, [&] {
        // A table opened since the dialog read it would turn free under its bill.
        if (LockTableRow(db, tableId) == 1 || OpenBillsOnTable(db, tableId) > 0)
            throw EBillRefused(QStringLiteral("该餐台正在消费,不能修改状态!"));
        ExecSqlOn(db, QStringLiteral("update TableInfo set tState = :state where tID = :id"),
                  {{QStringLiteral("state"), state}, {QStringLiteral("id"), tableId}});
    });
}

void AddBillDeposit(const QString &billId, Money amount, const QSqlDatabase &db, const QString &operatorId,
                    const QString &station)
{
    // Zero and negative deposits are stored as typed (a part given back); only the size is
    // bounded, so that no sum of deposits wraps.
    if (amount > kMaxAmount || amount < -kMaxAmount)
        throw EBillRefused(QStringLiteral("押金金额不能超过%1！").arg(kMaxAmount.Units() / 10000));
    RunBillTransaction(db, [&] {
        // A bill settled meanwhile takes no deposit: its settlement has counted the deposits.
        if (billId.isEmpty() || !LockOpenBill(db, billId, true))
            throw EBillRefused(BillClosedText(billId));
        const QVariant money = QVariant::fromValue(amount);
        // A deposit is stored twice, as its own Foregift row and in the bill's running total; one
        // transaction keeps both in step. With a total of 200, a deposit of -50 adds a row of -50
        // and leaves bForegift at 150.
        ExecSqlOn(db,
                  QStringLiteral("insert into Foregift (FBID, FDate, FAdmin, FForegift, FDocSign, FPosID) "
                                 "values (:bill, :date, :admin, :money, 0, :station)"),
                  {{QStringLiteral("bill"), billId},
                   {QStringLiteral("date"), NowText(0)},
                   {QStringLiteral("admin"), operatorId},
                   {QStringLiteral("money"), money},
                   {QStringLiteral("station"), station}});
        ExecSqlOn(db, QStringLiteral("update BillInfo set bForegift = bForegift + :money where bID = :bill"),
                  {{QStringLiteral("money"), money}, {QStringLiteral("bill"), billId}});
    });
}

QString DepositChangedText(const QString &tableName, Money deposit)
{
    return QStringLiteral("餐台 ") + tableName + QStringLiteral(" 的押金已变为 ") + MoneyText(deposit)
           + QStringLiteral(" 元，请重新确认！");
}

// Copies the bill and its lines to the withdrawal tables, then deletes them. The Foregift rows are
// not touched. Without `depositShown` the deposit is not compared. The result names the table as
// read under the locks, for the caller to use once the bill is gone.
TWithdrawnBill WithdrawOpenBill(const QString &billId, const QString &reason, const QSqlDatabase &db,
                                const std::optional<Money> &depositShown)
{
    TWithdrawnBill withdrawn;
    RunBillTransaction(db, [&] {
        LockBillForChange(db, billId, {}, withdrawn.TableId, withdrawn.TableName);
        // The person was told what the withdrawal leaves behind; a deposit taken or moved
        // meanwhile was not in the question.
        if (depositShown) {
            // Read with the bill locked. AddBillDeposit takes the same lock, so the amount
            // compared here is still the amount copied below. Both sides are rounded to two
            // places, as a difference too small to be shown is no change for the person who
            // confirmed.
            const Money deposit = OpenSqlOn(db, QStringLiteral("select bForegift from BillInfo where bID = :bill"),
                                            {{QStringLiteral("bill"), billId}})
                                      .Fields(0)
                                      .AsMoney()
                                      .Rounded(2);
            if (deposit != depositShown->Rounded(2))
                throw EBillRefused(DepositChangedText(withdrawn.TableName, deposit));
        }
        // Counted while the bill still exists; after the deletion the test for 1 below would mean
        // something else.
        const int openOnTable = OpenBillsOnTable(db, withdrawn.TableId);
        // This setting decides how the table is left: state 3 when it is on, otherwise 0.
        const bool dirty = OpenSqlOn(db, QStringLiteral("select sTableState from SystemSet")).Fields(0).AsBoolean();
        const TParameterMaps params{{QStringLiteral("bill"), billId}};
        // Copied before LeaveLinkedGroup runs, so the record keeps bUseUnite and bMDocNo as they
        // were when the bill was withdrawn.
        ExecSqlOn(
            db,
            QStringLiteral("insert into WithdrawTableMain (wID, wPosID, wRoomID, wTableID, wWorkID, wManNum, "
                           "wInRoom, wInTime, wOutTime, wCountAdd, wUseUnite, wMDocNo, wUseLocked, wUser, wWaiter, "
                           "wMoney, wForegift, wServeMoney, wMebID, wComID, wDestID, wDocNo, wMemo, wGroupSB, "
                           "wSubTableID, wRoomName, wTableName, wUNReckon, wWhys) "
                           "select bID, bPosID, bRoomID, bTableID, bWorkID, bManNum, bInRoom, bInTime, bOutTime, "
                           "bCountAdd, bUseUnite, bMDocNo, bUseLocked, bUser, bWaiter, bMoney, bForegift, "
                           "bServeMoney, bMebID, bComID, bDestID, bDocNo, bMemo, bGroupSB, bSubTableID, bRoomName, "
                           "bTableName, bUNReckon, :reason from BillInfo where bID = :bill"),
            {{QStringLiteral("bill"), billId}, {QStringLiteral("reason"), reason}});
        // All lines are copied, with no test on dIsTemp, because the delete after it removes all
        // of them too. The order by dID stores them in the order of the bill's lines.
        ExecSqlOn(
            db,
            QStringLiteral("insert into WithdrawTableDetail (wBillID, wBeginTime, wEndTime, wGoodsID, wGoodsJM, "
                           "wGoodsName, wGoodsUnit, wGoodsNum, wUseAgio, wGoodsState, wGoodsPrice, wRateAgio, "
                           "wAgioPrice, wMoveTable, wState, wWhys, wMemo, wAddMan, wUser, wWaiter, wIsTemp) "
                           "select dBillID, dBeginTime, dEndTime, dGoodsID, dGoodsJM, dGoodsName, dGoodsUnit, "
                           "dGoodsNum, dUseAgio, dGoodsState, dGoodsPrice, dRateAgio, dAgioPrice, dMoveTable, dState, "
                           "dWhys, dMemo, dAddMan, dUser, dWaiter, dIsTemp from BillDetail where dBillID = :bill "
                           "order by dID"),
            params);
        ExecSqlOn(db, QStringLiteral("delete from BillDetail where dBillID = :bill"), params);
        // A linked group's master leaving hands the group on (a group of two dissolves): the
        // others never point at a bill that is gone, and their settlement finds its master.
        LeaveLinkedGroup(db, billId);
        // Comes after LeaveLinkedGroup, which reads the bill's own row to find its group; with the
        // row gone it would return at once and leave the others pointing at a missing master.
        ExecSqlOn(db, QStringLiteral("delete from BillInfo where bID = :bill"), params);
        // Only the last open bill frees the table; while another remains, its state and tDirtyTime
        // are left alone.
        if (openOnTable == 1)
            ExecSqlOn(db, QStringLiteral("update TableInfo set tState = :state, tDirtyTime = 0 where tID = :table"),
                      {{QStringLiteral("state"), dirty ? 3 : 0}, {QStringLiteral("table"), withdrawn.TableId}});
    });
    return withdrawn;
}
