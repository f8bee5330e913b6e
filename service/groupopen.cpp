/*
 * Opens several tables as one group in a single transaction, each with its own bill, the first
 * bill being the master the others point to. OpenTablesAsGroup first locks and checks all the
 * tables, then opens them row by row in the caller's order, so one refusal leaves none of them
 * open. Two read-only queries supply today's reservations of more than one table and the table ids
 * of a reservation.
 */
#include "service/groupopen.h"

#include "core/bounds.h"
#include "core/docnumber.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"
#include "service/billguard.h"
#include "service/orderlines.h"

#include <algorithm>

namespace {

QString TakenText(const QString &tableId)
{
    return QStringLiteral("餐台 [") + tableId + QStringLiteral("] 已被其他操作员开台!");
}

// Locks every table in id order, so two group openings sharing tables never wait on each
// other crosswise, and refuses the group when one of them is no longer free to open.
void LockGroupTables(const QSqlDatabase &db, const QList<TGroupTableRow> &rows)
{
    // Guest numbers are checked while the ids are collected, before the first table lock is taken.
    // Only this copy of the ids is sorted; the rows keep their order, which decides the master
    // bill.
    QStringList ids;
    for (const TGroupTableRow &row : rows) {
        if (const QString refusal = GuestsRefusal(row.Guests); !refusal.isEmpty())
            throw EBillRefused(refusal);
        ids << row.TableId;
    }
    std::sort(ids.begin(), ids.end());
    for (const QString &id : ids) {
        const int state = LockTableRow(db, id);
        if (state < 0)
            throw EBillRefused(QStringLiteral("没有找到餐台") + id + QStringLiteral("!"));
        // The table state alone is not trusted: an open bill (bInRoom = 1) blocks the table even
        // when its state is one of the three accepted below.
        const bool open =
            !OpenSqlOn(db, QStringLiteral("select bID from BillInfo where bTableID = :id and bInRoom = 1"),
                       {{QStringLiteral("id"), id}})
                 .IsEmpty();
        if ((state != 0 && state != 2 && state != 3) || open)
            throw EBillRefused(TakenText(id));
    }
}

// Opens one table whose row lock LockGroupTables already holds, and returns the new bill's number.
// An empty masterBillId means this table becomes the master.
QString OpenGroupTable(const QSqlDatabase &db, const TGroupTableRow &row, const QString &masterBillId,
                       const TBillWriter &writer)
{
    const TQuery t = OpenSqlOn(db,
                               QStringLiteral("select rID, rName, tID, tName from RoomInfo, TableInfo "
                                              "where rID = tRoomID and tID = :TableNo"),
                               {{QStringLiteral("TableNo"), row.TableId}});
    if (t.IsEmpty())
        throw EBillRefused(QStringLiteral("没有找到餐台") + row.TableId + QStringLiteral("!"));
    const QString roomId = t.FieldByName(QStringLiteral("rID")).AsString();
    ExecSqlOn(db, QStringLiteral("update TableInfo set tState = :State where tID = :ID"),
              {{QStringLiteral("State"), 1}, {QStringLiteral("ID"), row.TableId}});
    // The number is drawn on the transaction's own connection, where the group's bills inserted so
    // far are already visible.
    const QString billId =
        NextDocumentNumberOn(ConnectionOrGlobal(db), QStringLiteral("bID"), QStringLiteral("BillInfo"),
                             QStringLiteral("BI"), writer.MachineNo, CurrentDateTime().date());
    // The master is marked 'M' and points to itself, the others are marked 'D' and point to the
    // master. Three tables with bills A, B and C all store A in bMDocNo, so that one value finds
    // the whole group.
    const bool master = masterBillId.isEmpty();
    ExecSqlOn(
        db,
        QStringLiteral("Insert into BillInfo (bID, bPosID, bRoomID, bTableID, bManNum, bInRoom, bInTime, bOutTime, "
                       "bCountAdd, bUseLocked, bUser, bWaiter, bMebID, bComID, bDestID, bUseUnite, bMDocNo, bMoney, "
                       "bForegift, bMemo, BGroupSB, bSubTableID, bRoomName, bTableName) values (:ID, :PosID, "
                       ":RoomID, :TableID, :ManNum, 1, :InTime, '', 0, 0, :pUser, :Waiter, '', '', :DestID, "
                       ":UseUnite, :MDocNo, 0, 0, '', 1, 0, :RoomName, :TableName)"),
        {{QStringLiteral("ID"), billId},
         {QStringLiteral("PosID"), writer.MachineNo},
         {QStringLiteral("RoomID"), roomId},
         {QStringLiteral("TableID"), row.TableId},
         {QStringLiteral("ManNum"), row.Guests},
         {QStringLiteral("InTime"), NowText(0)},
         {QStringLiteral("pUser"), writer.OperatorId},
         {QStringLiteral("Waiter"), row.Waiter},
         {QStringLiteral("DestID"), row.DestId},
         {QStringLiteral("UseUnite"), master ? QStringLiteral("M") : QStringLiteral("D")},
         {QStringLiteral("MDocNo"), master ? billId : masterBillId},
         {QStringLiteral("RoomName"), t.FieldByName(QStringLiteral("rName")).AsString()},
         {QStringLiteral("TableName"), t.FieldByName(QStringLiteral("tName")).AsString()}});
    // In DestineTable, tBillID holds the reservation's number, not the bill's, hence DestId is
    // bound to :BillNo. Only this table's row becomes opened (3); the reservation's other tables
    // change when their own rows are opened.
    if (!row.DestId.isEmpty())
        ExecSqlOn(
            db,
            QStringLiteral("update DestineTable set tState = :pState where tBillID = :BillNo and tTabelID = :TabelNo"),
            {{QStringLiteral("pState"), 3},
             {QStringLiteral("BillNo"), row.DestId},
             {QStringLiteral("TabelNo"), row.TableId}});
    // The default lines are sent at once: left pending, the next ordering form's Esc would
    // delete them.
    AddDefaultGoods(db, billId, roomId, row.Guests, row.Waiter, writer.Operator, true);
    AddReservedGoodsToBill(billId, row.DestId, row.TableId, row.Waiter, db, writer.OperatorId, writer.MachineNo);
    return billId;
}

} // namespace

QStringList OpenTablesAsGroup(const QList<TGroupTableRow> &rows, const QSqlDatabase &db, const TBillWriter &writer)
{
    QStringList bills;
    // Remembers the table being opened, so the messages in the catch block can name it.
    QString current;
    try {
        RunBillTransaction(db, [&] {
            // The list is part of the logic, since its being empty is what makes a row the master.
            // Clearing it here keeps that right should the body be run again.
            bills.clear();
            LockGroupTables(db, rows);
            for (const TGroupTableRow &row : rows) {
                current = row.TableId;
                // The first row gets an empty master id; the later ones get the number that row
                // returned.
                bills << OpenGroupTable(db, row, bills.isEmpty() ? QString() : bills.first(), writer);
            }
        });
    } catch (const EDatabaseError &e) {
        // A refusal passes as it is. The open-bill index is the backstop for a table opened without its row lock.
        if (IsOpenBillConflict(e))
            throw EBillRefused(TakenText(current));
        // Database errors of other kinds get the table's name in front of their reason.
        e.ThrowWithText(QStringLiteral("餐台 ") + current + QStringLiteral(" 开单失败!原因:") + e.Text());
    }
    return bills;
}

// Lists reservations in state 0 arriving today, earliest first. The count subquery leaves out
// those with a single table, which need no group opening.
QList<TGroupReservation> TodaysGroupReservations()
{
    const QString today = DateText(0, CurrentDateTime().date());
    TQuery q = OpenSqlOn(QSqlDatabase(),
                         QStringLiteral("select dID, dName, dTel, dCancelTime from DestineInfo where dState = 0 "
                                        "and dArriveTime > :BDate and dArriveTime < :EDate and (select count(*) from "
                                        "DestineTable where tBillID = dID) > 1 order by dArriveTime"),
                         {{QStringLiteral("BDate"), today + QStringLiteral(" 00:00")},
                          {QStringLiteral("EDate"), today + QStringLiteral(" 23:59")}});
    QList<TGroupReservation> list;
    for (q.First(); !q.Eof(); q.Next())
        list << TGroupReservation{q.Fields(0).AsString().trimmed(), q.Fields(1).AsString(), q.Fields(2).AsString(),
                                  q.Fields(3).AsString()};
    return list;
}

// Gives the tables in the order of their tID, whatever state they are in; an unknown reservation
// gives an empty list. Ids are trimmed so that padding blanks do not spoil later comparisons.
QStringList ReservationTables(const QString &destId)
{
    TQuery q =
        OpenSqlOn(QSqlDatabase(), QStringLiteral("select tTabelID from DestineTable where tBillID = :a1 order by tID"),
                  {{QStringLiteral("a1"), destId}});
    QStringList ids;
    for (q.First(); !q.Eof(); q.Next())
        ids << q.Fields(0).AsString().trimmed();
    return ids;
}
