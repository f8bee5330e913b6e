#pragma once

// Moving dish lines from one open bill to another, without a window: single lines, or every
// line with the withdrawal of the emptied bill in the same transaction. Lines move whole (by
// their bill id), pending lines as pending: the target's next ordering form sends or
// discards them. Runs on the connection given (invalid: con_Global).

#include "service/tabletransfer.h"
#include "core/sqlhelper.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The bill the lines go to.
struct TMoveTarget {
    QString BillId;
    QString TableId;
    QString TableName;
};

// Moves the listed lines of the source bill (a line no longer on it stays where it is) to the
// target in one transaction. Refused (EBillRefused) when either bill is closed or another
// station orders on the target.
void MoveBillLines(const QString &sourceBillId, const TMoveTarget &target, const QList<int> &lineIds,
                   const QSqlDatabase &db = QSqlDatabase());

// "该餐台菜品全部转入 [" + table id + "]" + table name + " 中! 目标账单号: [" + bill + "]"
QString MovedBillReason(const TMoveTarget &target);

// Moves every line of the source bill to the target and withdraws the source with
// MovedBillReason, all in one transaction: a failure leaves both bills as they were. The
// source's deposits follow its lines (MoveBillDeposits): the target's checkout sets them against
// the dishes, and the withdrawn copy holds none.
TWithdrawnBill MoveAllLinesAndWithdraw(const QString &sourceBillId, const TMoveTarget &target,
                                       const QSqlDatabase &db = QSqlDatabase());

// The deposits of bill `source` go to bill `target` with its lines: its Foregift rows (who took
// each, at which station, and the hand-over and day close that counted it, unchanged: the money
// stays in the drawer that took it, counted once) and its running total, which the source then
// holds none of. Inside the caller's transaction, under its locks of both bills.
void MoveBillDeposits(const QSqlDatabase &db, const QString &source, const QString &target);

// The open bills other than `exceptBillId` whose table or room id contains `filter` (bound as
// a pattern), with bID, bRoomID, bRoomName, bTableID, bTableName, bInTime and bManNum.
void OpenMoveTargets(TQuery &query, const QString &exceptBillId, const QString &filter,
                     const QSqlDatabase &db = QSqlDatabase());
