/*
 * Reads and writes the stations, rooms and tables of the floor, with the goods attached to a room.
 * A room or table may be changed only while its tables are free, that is while tState is 0. Room
 * changes lock the room's tables before testing them, and table changes put the test into the
 * writing statement itself, so the answer cannot go stale before the write. The results tell the
 * caller whether the record was saved, its number was taken or a table was in use.
 */
#include "office/core/floordata.h"

#include "core/docnumber.h"
#include "core/officesql.h"

namespace {

// Only inserts, so UpdateRoom has to delete the old goods first. It opens no transaction of its
// own and relies on the caller's. The room id goes into the column TableTypeID.
void InsertRoomGoods(const TRoom &room, const QSqlDatabase &db)
{
    for (const TRoomGoods &g : room.Goods)
        ExecParams(db,
                   QStringLiteral("insert into TableGoods (TableTypeID, GoodsID, GoodsName, GoodsType, GoodsPrice,"
                                  " GoodsQTY) values (:room, :id, :name, :type, :price, :qty)"),
                   {{QStringLiteral("room"), room.Id.trimmed()},
                    {QStringLiteral("id"), g.GoodsId.trimmed()},
                    {QStringLiteral("name"), g.Name.trimmed()},
                    {QStringLiteral("type"), g.TypeName.trimmed()},
                    {QStringLiteral("price"), QVariant::fromValue(g.Price)},
                    {QStringLiteral("qty"), QVariant::fromValue(g.Quantity)}});
}

// Locks the room's tables until the transaction ends and tells whether one is in use, so no
// station opens one of them between the test and the write.
bool LockRoomTables(const QString &roomId, const QSqlDatabase &db)
{
    // The row locks of "for update" last only as long as the transaction, so the caller must
    // already be inside one. A room without tables returns no rows and counts as free.
    TQuery q;
    OpenParams(q, db, QStringLiteral("select tState from TableInfo where tRoomID = :room for update"),
               {{QStringLiteral("room"), roomId}});
    for (q.First(); !q.Eof(); q.Next())
        if (q.Fields(0).AsInteger() != 0)
            return true;
    return false;
}

// Inserts by a select that yields no row when the number exists. The comparison ignores case, so
// "a01" is refused while "A01" is there. A new table starts free, with tState 0. No transaction is
// opened here, which lets AddTableBatch call it repeatedly within its own.
TTableSave InsertTable(const TTable &t, const QSqlDatabase &db)
{
    // One statement: the number is tested and written together.
    const int rows = ExecParams(
        db,
        QStringLiteral("insert into TableInfo (tID, tRoomID, tName, tSeatQty, tCanJoin, tPersonnelID, tPersonnelName,"
                       " tState, tUseTakeM, tType, tRateHour, tScale, tTakeMoney, tServeMoney, tTopServeM,"
                       " tDirtyTime, tLockUser, tLockTime) select cast(:id as varchar),"
                       " cast(:room as varchar), cast(:name as varchar), cast(:seats as integer),"
                       " cast(:join as smallint), cast(:wid as varchar), cast(:wname as varchar),"
                       " 0, 0, '', '', '', 0, 0, 0, 0, '', null"
                       " where not exists (select 1 from TableInfo where upper(tID) = upper(cast(:id as varchar)))"),
        {{QStringLiteral("id"), t.Id.trimmed()},
         {QStringLiteral("room"), t.RoomId},
         {QStringLiteral("name"), t.Name.trimmed()},
         {QStringLiteral("seats"), t.Seats},
         {QStringLiteral("join"), t.CanJoin ? 1 : 0},
         {QStringLiteral("wid"), t.WaiterId},
         {QStringLiteral("wname"), t.WaiterName}});
    // No row written means the "not exists" test failed, so the number is taken.
    return rows > 0 ? TTableSave::Saved : TTableSave::NumberUsed;
}

} // namespace

const QStringList &StationTypeNames()
{
    static const QStringList names{QStringLiteral("服务器端"), QStringLiteral("前台管理端")};
    return names;
}

// Draws the code and inserts the station in one transaction; an Id already in `s` is ignored.
// Returns the new code, or an empty string if no row was written.
QString AddStation(const TStation &s, const QSqlDatabase &db)
{
    return InTransactionOn(db, [&] {
        const QString id = NextCodeOn(ConnectionOrGlobal(db), QStringLiteral("cid"), QStringLiteral("CompIP"), 2);
        const int rows = ExecParams(db,
                                    QStringLiteral("insert into CompIP (cid, cName, cIP, cType) values (:id, :name,"
                                                   " :ip, :type)"),
                                    {{QStringLiteral("id"), id},
                                     {QStringLiteral("name"), s.Name.trimmed()},
                                     {QStringLiteral("ip"), s.Ip.trimmed()},
                                     {QStringLiteral("type"), s.Type}});
        return rows > 0 ? id : QString();
    });
}

// False means that no station has this id. The id is compared as given, while name and address are
// trimmed.
bool UpdateStation(const TStation &s, const QSqlDatabase &db)
{
    return ExecParams(db, QStringLiteral("update CompIP set cName = :name, cIP = :ip, cType = :type where cid = :id"),
                      {{QStringLiteral("name"), s.Name.trimmed()},
                       {QStringLiteral("ip"), s.Ip.trimmed()},
                       {QStringLiteral("type"), s.Type},
                       {QStringLiteral("id"), s.Id}})
           > 0;
}

bool DeleteStation(const QString &id, const QSqlDatabase &db)
{
    return ExecParams(db, QStringLiteral("delete from CompIP where cid = :id"), {{QStringLiteral("id"), id}}) > 0;
}

const QStringList &RoundingNames()
{
    static const QStringList names{
        QStringLiteral("不抹零"),    QStringLiteral("抹去小于1元的零头"), QStringLiteral("抹去小于10元的零头"),
        QStringLiteral("补整到1元"), QStringLiteral("补整到10元"),        QStringLiteral("四舍五入（银行家算法）")};
    return names;
}

// A plain look without a lock, so the answer may be outdated a moment later. UpdateRoom and
// DeleteRoom therefore test again under their lock.
bool RoomTablesInUse(const QString &roomId, const QSqlDatabase &db)
{
    return ScalarParams(db, QStringLiteral("select 1 from TableInfo where tRoomID = :room and tState <> 0 limit 1"),
                        {{QStringLiteral("room"), roomId}})
        .isValid();
}

// Returns a room with an empty Id when the number is unknown. The head fields are copied before
// the same query object is opened again for the goods.
TRoom LoadRoom(const QString &roomId, const QSqlDatabase &db)
{
    TRoom room;
    TQuery q;
    OpenParams(q, db, QStringLiteral("select rID, rName, rLowConsume, rType from RoomInfo where rID = :room"),
               {{QStringLiteral("room"), roomId}});
    if (q.IsEmpty())
        return room;
    room.Id = q.FieldByName(QStringLiteral("rID")).AsString().trimmed();
    room.Name = q.FieldByName(QStringLiteral("rName")).AsString().trimmed();
    room.LowConsume = q.FieldByName(QStringLiteral("rLowConsume")).AsMoney();
    room.Rounding = q.FieldByName(QStringLiteral("rType")).AsInteger();
    OpenParams(q, db,
               QStringLiteral("select GoodsID, GoodsName, GoodsType, GoodsPrice, GoodsQTY from TableGoods"
                              " where TableTypeID = :room order by GoodsID"),
               {{QStringLiteral("room"), roomId}});
    for (q.First(); !q.Eof(); q.Next())
        room.Goods << TRoomGoods{q.Fields(0).AsString().trimmed(), q.Fields(1).AsString().trimmed(),
                                 q.Fields(2).AsString().trimmed(), q.Fields(3).AsMoney(), q.Fields(4).AsMoney()};
    return room;
}

// An existing number is no database error here: "on conflict do nothing" writes zero rows, and the
// goods are then left alone, so the existing room keeps its own.
TRoomSave AddRoom(const TRoom &room, const QSqlDatabase &db)
{
    return InTransactionOn(db, [&] {
        const int rows = ExecParams(
            db,
            QStringLiteral("insert into RoomInfo (rID, rName, rLowConsume, rType, rRate, rTopLimit, rSetPrint)"
                           " values (:id, :name, :low, :type, '', 0, '') on conflict (rID) do nothing"),
            {{QStringLiteral("id"), room.Id.trimmed()},
             {QStringLiteral("name"), room.Name.trimmed()},
             {QStringLiteral("low"), QVariant::fromValue(room.LowConsume)},
             {QStringLiteral("type"), room.Rounding}});
        if (rows == 0)
            return TRoomSave::NumberUsed;
        InsertRoomGoods(room, db);
        return TRoomSave::Saved;
    });
}

TRoomSave UpdateRoom(const TRoom &room, const QSqlDatabase &db)
{
    return InTransactionOn(db, [&] {
        // Must come before the first write: returning here leaves room and goods unchanged, and
        // the lock keeps the tables free until the writes are finished.
        if (LockRoomTables(room.Id, db))
            return TRoomSave::TablesInUse;
        const TParameterMaps id{{QStringLiteral("id"), room.Id}};
        // The goods list is replaced as a whole, so goods dropped from `room` vanish and the rest
        // are not entered twice.
        ExecParams(db, QStringLiteral("delete from TableGoods where TableTypeID = :id"), id);
        ExecParams(
            db, QStringLiteral("update RoomInfo set rName = :name, rLowConsume = :low, rType = :type where rID = :id"),
            {{QStringLiteral("name"), room.Name.trimmed()},
             {QStringLiteral("low"), QVariant::fromValue(room.LowConsume)},
             {QStringLiteral("type"), room.Rounding},
             {QStringLiteral("id"), room.Id}});
        InsertRoomGoods(room, db);
        return TRoomSave::Saved;
    });
}

TRoomSave DeleteRoom(const QString &roomId, const QSqlDatabase &db)
{
    return InTransactionOn(db, [&] {
        if (LockRoomTables(roomId, db))
            return TRoomSave::TablesInUse;
        const TParameterMaps id{{QStringLiteral("id"), roomId}};
        // The goods refer to the room by its id, so they go in the same transaction and none
        // remain for a room that is gone.
        ExecParams(db, QStringLiteral("delete from TableGoods where TableTypeID = :id"), id);
        ExecParams(db, QStringLiteral("delete from RoomInfo where rID = :id"), id);
        return TRoomSave::Saved;
    });
}

bool TableInUse(const QString &id, const QSqlDatabase &db)
{
    return ScalarParams(db, QStringLiteral("select 1 from TableInfo where tID = :id and tState <> 0"),
                        {{QStringLiteral("id"), id}})
        .isValid();
}

TTableSave AddTable(const TTable &table, const QSqlDatabase &db)
{
    return InsertTable(table, db);
}

// The condition "tState = 0" refuses a table that was opened after the caller last looked, without
// a separate test. The number itself cannot be changed, as it serves as the key.
TTableSave UpdateTable(const TTable &t, const QSqlDatabase &db)
{
    const int rows = ExecParams(
        db,
        QStringLiteral("update TableInfo set tRoomID = :room, tName = :name, tSeatQty = :seats, tCanJoin = :join,"
                       " tPersonnelID = :wid, tPersonnelName = :wname where tID = :id and tState = 0"),
        {{QStringLiteral("room"), t.RoomId},
         {QStringLiteral("name"), t.Name.trimmed()},
         {QStringLiteral("seats"), t.Seats},
         {QStringLiteral("join"), t.CanJoin ? 1 : 0},
         {QStringLiteral("wid"), t.WaiterId},
         {QStringLiteral("wname"), t.WaiterName},
         {QStringLiteral("id"), t.Id}});
    // Zero rows covers two cases that are not told apart: the table is in use, or no table has
    // this number.
    return rows > 0 ? TTableSave::Saved : TTableSave::InUse;
}

// Tests and deletes in one statement like UpdateTable, and an unknown number likewise gives InUse.
TTableSave DeleteTable(const QString &id, const QSqlDatabase &db)
{
    return ExecParams(db, QStringLiteral("delete from TableInfo where tID = :id and tState = 0"),
                      {{QStringLiteral("id"), id}})
                   > 0
               ? TTableSave::Saved
               : TTableSave::InUse;
}

// Pads to at least two digits: prefix "A" from 8 to 10 gives A08, A09 and A10, while 100 becomes
// A100. The range includes both ends, and a first above last gives an empty list.
QStringList BatchTableNumbers(const QString &prefix, int first, int last)
{
    QStringList numbers;
    for (int n = first; n <= last; ++n)
        numbers << prefix.trimmed() + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    return numbers;
}

// Numbers already taken are skipped and do not stop the batch: with A09 in use, 8 to 10 writes and
// returns A08 and A10, so the caller can work out what was left out. Each table gets its number as
// its name and has no waiter.
QStringList AddTableBatch(const QString &roomId, const QString &prefix, int first, int last, int seats, bool canJoin,
                          const QSqlDatabase &db)
{
    return InTransactionOn(db, [&] {
        QStringList written;
        for (const QString &number : BatchTableNumbers(prefix, first, last))
            if (InsertTable({number, number, roomId, {}, {}, seats, canJoin}, db) == TTableSave::Saved)
                written << number;
        return written;
    });
}
