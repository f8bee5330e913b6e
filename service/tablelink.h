#pragma once

// Link groups of open bills, without a window: the three operations that write the link
// columns of BillInfo (bUseUnite "M"/"D"/"*", bMDocNo the master's bID) and the queries of the
// link and send dialogs. Each runs on the connection given (invalid: con_Global).

#include "core/sqlhelper.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Links two open bills, the first as master; false, with nothing written, when either is no
// longer open. Throws EDatabaseError on a database error.
bool LinkBills(const QString &masterBillId, const QString &memberBillId, const QSqlDatabase &db = QSqlDatabase());
// Adds an open bill to the group of an open master; false when either is no longer open.
bool AttachBillToMaster(const QString &masterBillId, const QString &billId, const QSqlDatabase &db = QSqlDatabase());
// Takes a bill out of its group: a group of two dissolves; a master leaving hands the group
// to its lowest remaining bill id. Throws "取消关联餐台时发生错误!原因:" + reason.
bool UnlinkBill(const QString &billId, const QSqlDatabase &db = QSqlDatabase());
// UnlinkBill's step inside the caller's transaction on `db`, for a bill that leaves its group
// another way (withdrawn): the group's other open bills keep a master that exists.
void LeaveLinkedGroup(const QSqlDatabase &db, const QString &billId);

// The open linked bills with bID, bTableID, bTableName, bSubTableID, bUseUnite, bMDocNo,
// bManNum and their amount bAmount (BillAmountSql, as the map shows it), by group.
void OpenLinkedBills(TQuery &query, const QSqlDatabase &db = QSqlDatabase());
// The open bills that are not linked, with bID, bTableID, bTableName and bSubTableID.
void OpenUnlinkedBills(TQuery &query, const QSqlDatabase &db = QSqlDatabase());
// The other open bills of the open, linked bill's group with bID, bRoomID, bRoomName,
// bTableID, bTableName, bUseUnite and the table's tCanJoin.
void OpenLinkedSendTargets(TQuery &query, const QString &billId, const QSqlDatabase &db = QSqlDatabase());

// The tables of the bills, each as "'" + table id + "',", for NotifyTablesChanged.
QString LinkedTablesText(const QStringList &billIds, const QSqlDatabase &db = QSqlDatabase());
