#pragma once

// Stations (CompIP), rooms with their default goods (RoomInfo, TableGoods) and the master
// columns of the tables (TableInfo), without a window. Every function works on `db`
// (con_Global when default) and throws EDatabaseError on a database failure.

#include "core/money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Stations.
struct TStation {
    QString Id, Name, Ip;
    int Type = 0; // 0 服务器端, 1 前台管理端
};
const QStringList &StationTypeNames();
// Inserts under the next two-digit code; returns the code, empty when nothing was written.
QString AddStation(const TStation &station, const QSqlDatabase &db = QSqlDatabase());
bool UpdateStation(const TStation &station, const QSqlDatabase &db = QSqlDatabase());
bool DeleteStation(const QString &id, const QSqlDatabase &db = QSqlDatabase());

// Rooms.
const QStringList &RoundingNames(); // rType 0 .. 5
struct TRoomGoods {
    QString GoodsId, Name, TypeName;
    Money Price;
    Money Quantity; // 0: one portion per guest
};
struct TRoom {
    QString Id, Name;
    Money LowConsume;
    int Rounding = 0;
    QList<TRoomGoods> Goods;
};
enum class TRoomSave { Saved, NumberUsed, TablesInUse };
// True when a table of the room is not free (the live state).
bool RoomTablesInUse(const QString &roomId, const QSqlDatabase &db = QSqlDatabase());
TRoom LoadRoom(const QString &roomId, const QSqlDatabase &db = QSqlDatabase());
// The room and its default goods in one transaction.
TRoomSave AddRoom(const TRoom &room, const QSqlDatabase &db = QSqlDatabase());
// Replaces name, minimum, rounding and default goods. The room's tables are locked first and
// the change refused while one of them is in use.
TRoomSave UpdateRoom(const TRoom &room, const QSqlDatabase &db = QSqlDatabase());
// Deletes the room and its default goods (its tables stay) under the same lock and test.
TRoomSave DeleteRoom(const QString &roomId, const QSqlDatabase &db = QSqlDatabase());

// Tables.
struct TTable {
    QString Id, Name, RoomId, WaiterId, WaiterName;
    int Seats = 1;
    bool CanJoin = false;
};
enum class TTableSave { Saved, NumberUsed, InUse };
bool TableInUse(const QString &id, const QSqlDatabase &db = QSqlDatabase());
// NumberUsed when a table has the id, whatever the case of its letters (the front desk matches
// ids so), tested and written in one statement.
TTableSave AddTable(const TTable &table, const QSqlDatabase &db = QSqlDatabase());
// Changes a free table only; InUse when it is not free at the moment of the update.
TTableSave UpdateTable(const TTable &table, const QSqlDatabase &db = QSqlDatabase());
// Deletes a free table only, in one statement; InUse when it is not free at that moment.
TTableSave DeleteTable(const QString &id, const QSqlDatabase &db = QSqlDatabase());
// The numbers of a batch: the trimmed prefix and n with at least two digits, for n from
// `first` to `last` (none when last < first).
QStringList BatchTableNumbers(const QString &prefix, int first, int last);
// Inserts the batch's tables (name = number, no waiter) in one transaction, skipping numbers in
// use; returns the numbers written.
QStringList AddTableBatch(const QString &roomId, const QString &prefix, int first, int last, int seats, bool canJoin,
                          const QSqlDatabase &db = QSqlDatabase());
