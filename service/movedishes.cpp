/*
 * Moves dish lines between two open bills and lists the bills that can receive them. Both moves
 * run inside RunBillTransaction and begin with LockMove, which locks the tables and bills and
 * takes the target's ordering session before any line changes. A move rewrites dBillID on the
 * existing BillDetail rows, so the lines keep their dID. A full move also carries the deposits
 * over and then withdraws the source.
 */
#include "service/movedishes.h"
#include "core/searchtext.h"

#include "service/billguard.h"

#include <algorithm>

namespace {

// An unknown bill gives an empty table id rather than an error; refusing is left to the bill check
// in LockMove.
QString TableOf(const QSqlDatabase &db, const QString &billId)
{
    const TQuery q = OpenSqlOn(db, QStringLiteral("select bTableID from BillInfo where bID = :id"),
                               {{QStringLiteral("id"), billId}});
    return q.IsEmpty() ? QString() : q.Fields(0).AsString();
}

// Takes the locks of a move in the front desk's order: both table rows, then both bills.
void LockMove(const QSqlDatabase &db, const QString &sourceBillId, const TMoveTarget &target)
{
    LockTableRows(db, {TableOf(db, sourceBillId), TableOf(db, target.BillId)});
    QStringList bills{sourceBillId, target.BillId};
    // Sorted, so that a move from A to B and one from B to A both lock A first and cannot each
    // hold the bill the other waits for.
    std::sort(bills.begin(), bills.end());
    for (const QString &bill : bills)
        if (!LockOpenBill(db, bill, true))
            throw EBillRefused(BillClosedText(bill));
    if (!TakeBillSessionForTransaction(db, target.BillId))
        throw EBillRefused(BillInSessionText(target.TableName));
}

} // namespace

void MoveBillLines(const QString &sourceBillId, const TMoveTarget &target, const QList<int> &lineIds,
                   const QSqlDatabase &db)
{
    RunBillTransaction(db, [&] {
        LockMove(db, sourceBillId, target);
        // The source test in the update makes a line that has left the bill match no row: it is
        // skipped without an error. An empty list changes nothing.
        for (int id : lineIds)
            ExecSqlOn(db,
                      QStringLiteral("update BillDetail set dBillID = :target where dID = :id and dBillID = :source"),
                      {{QStringLiteral("target"), target.BillId},
                       {QStringLiteral("id"), id},
                       {QStringLiteral("source"), sourceBillId}});
    });
}

QString MovedBillReason(const TMoveTarget &target)
{
    return QStringLiteral("该餐台菜品全部转入 [") + target.TableId + QStringLiteral("]") + target.TableName
           + QStringLiteral(" 中! 目标账单号: [") + target.BillId + QStringLiteral("]");
}

TWithdrawnBill MoveAllLinesAndWithdraw(const QString &sourceBillId, const TMoveTarget &target, const QSqlDatabase &db)
{
    TWithdrawnBill withdrawn;
    RunBillTransaction(db, [&] {
        LockMove(db, sourceBillId, target);
        ExecSqlOn(db, QStringLiteral("update BillDetail set dBillID = :target where dBillID = :source"),
                  {{QStringLiteral("target"), target.BillId}, {QStringLiteral("source"), sourceBillId}});
        // Deleted, the source would keep the guest's deposit where no checkout finds it.
        MoveBillDeposits(db, sourceBillId, target.BillId);
        // Comes last: lines and deposits must be on the target before the source is withdrawn.
        withdrawn = WithdrawOpenBill(sourceBillId, MovedBillReason(target), db);
    });
    return withdrawn;
}

// With 50 held on the source and 20 on the target, `held` reads 50, the source ends at 0 and the
// target at 70.
void MoveBillDeposits(const QSqlDatabase &db, const QString &source, const QString &target)
{
    // Every part reads the rows as they were before the statement: the source's total is added
    // to the target's as the source's rows move and its total goes to 0.
    ExecSqlOn(db,
              QStringLiteral("with moved as (update Foregift set FBID = :target where FBID = :source), "
                             "held as (select bForegift as m from BillInfo where bID = :source), "
                             "emptied as (update BillInfo set bForegift = 0 where bID = :source) "
                             "update BillInfo t set bForegift = t.bForegift + held.m from held "
                             "where t.bID = :target"),
              {{QStringLiteral("source"), source}, {QStringLiteral("target"), target}});
}

void OpenMoveTargets(TQuery &query, const QString &exceptBillId, const QString &filter, const QSqlDatabase &db)
{
    TParameterMaps params{{QStringLiteral("bill"), exceptBillId}};
    // Built before the query runs, since the filter's pattern is bound through `params` beside
    // :bill.
    const QString match =
        SearchCondition({{QStringLiteral("bTableID"), QStringLiteral("bRoomID")}, {}}, filter, params);
    query =
        OpenSqlOn(db,
                  QStringLiteral("select bID, bRoomID, bRoomName, bTableID, bTableName, bInTime, bManNum from BillInfo "
                                 "where bInRoom = 1 and bID <> :bill and ")
                      + match + QStringLiteral(" order by bRoomID, bTableID, bTableName"),
                  params);
}
