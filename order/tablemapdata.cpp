/*
 * Reads the table map from the database and turns it into tiles, counts and colours. LoadMapTables
 * fills the whole map, while a change notice goes through NoticeTableIds to LoadTableStates, which
 * reads just the named tables. Both share UnsentColumn and MapTableOf, so a refreshed tile carries
 * the same fields as one from a full load.
 */
#include "order/tablemapdata.h"

#include "controls/kwcommon.h"
#include "core/sqlhelper.h"
#include "service/orderlines.h"
#include "service/orderlinesunsent.h"

namespace {

// The column "unsent" of a row of TableInfo t.
QString UnsentColumn()
{
    // The subquery refers to the outer row as t.tID, so a statement that uses this column must
    // give TableInfo the alias t.
    return QStringLiteral("exists (select 1 from BillInfo join BillDetail on dBillID = bID where bTableID = t.tID "
                          "and bInRoom = 1 and ")
           + UnsentLineCondition() + QStringLiteral(") as unsent");
}

TMapTable MapTableOf(const TQuery &rows)
{
    return {rows.FieldByName(QStringLiteral("tID")).AsString().trimmed(),
            rows.FieldByName(QStringLiteral("tName")).AsString().trimmed(),
            rows.FieldByName(QStringLiteral("tState")).AsInteger(),
            rows.FieldByName(QStringLiteral("unsent")).AsBoolean()};
}

} // namespace

QList<TMapTable> LoadMapTables(int state, const QString &roomId)
{
    // State -1 or an empty room switches its own condition off. The inner join leaves out a table
    // whose room is not in RoomInfo.
    QString sql = QStringLiteral("select t.tID, t.tName, t.tState, ") + UnsentColumn()
                  + QStringLiteral(" from RoomInfo r join TableInfo t on r.rID = t.tRoomID "
                                   "where (:state = -1 or t.tState = :state) and (:room = '' or r.rID = :room) "
                                   "order by r.rID, t.tID");
    TSqlHelper helper;
    TQuery rows;
    helper.OpenQueryParams(
        rows, sql, {TParameterMap(QStringLiteral("state"), state), TParameterMap(QStringLiteral("room"), roomId)});
    QList<TMapTable> tables;
    for (rows.First(); !rows.Eof(); rows.Next())
        tables.append(MapTableOf(rows));
    return tables;
}

QList<TMapArea> LoadMapAreas()
{
    TSqlHelper helper;
    TQuery rows;
    helper.OpenQuery(rows, QStringLiteral("select rID, rName from RoomInfo order by rID"));
    QList<TMapArea> areas;
    for (rows.First(); !rows.Eof(); rows.Next())
        areas.append({rows.FieldByName(QStringLiteral("rID")).AsString().trimmed(),
                      rows.FieldByName(QStringLiteral("rName")).AsString().trimmed()});
    return areas;
}

TMapCounts CountMapTables()
{
    TSqlHelper helper;
    TQuery row;
    // One statement yields the four numbers, so they belong to the same moment. Tables in states
    // above 2 count in the total alone: 10 tables with 4 free, 3 occupied and 1 reserved leave 2
    // in other states.
    helper.OpenQuery(row, QStringLiteral("select count(*) as a, count(*) filter (where tState = 0) as f, "
                                         "count(*) filter (where tState = 1) as u, "
                                         "count(*) filter (where tState = 2) as r from TableInfo"));
    return {row.FieldByName(QStringLiteral("a")).AsInteger(), row.FieldByName(QStringLiteral("f")).AsInteger(),
            row.FieldByName(QStringLiteral("u")).AsInteger(), row.FieldByName(QStringLiteral("r")).AsInteger()};
}

QString MapTileCaption(const TMapTable &table)
{
    return table.Unsent ? table.Name + QStringLiteral("\r") + UnsentLinesMark() : table.Name;
}

QColor TableStateColor(int state)
{
    static const TColor colours[] = {0xFAFBBB, 0xC9F7FA, 0xFEDCA8, 0x808080, 0xC0C0C0, 0x000080, 0x7575E7};
    // The test keeps the array index within 0 to 6; FindMapTable, for one, gives -1 and -2 as
    // states.
    return state >= 0 && state < 7 ? KWColor(colours[state]) : QColor(Qt::white);
}

QStringList NoticeTableIds(const QString &list)
{
    QStringList ids;
    for (QString id : list.split(QLatin1Char(','))) {
        id = id.trimmed();
        // The size test matters for a lone quote, which is both the first and the last character.
        // Inside a quoted id a doubled quote becomes one: 'A''1' gives A'1.
        if (id.size() >= 2 && id.startsWith(QLatin1Char('\'')) && id.endsWith(QLatin1Char('\'')))
            id = id.mid(1, id.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        id = id.trimmed();
        if (!id.isEmpty())
            ids << id;
    }
    return ids;
}

QList<TMapTable> LoadTableStates(const QStringList &ids)
{
    QList<TMapTable> tables;
    // Nothing to look up, so the database is not asked.
    if (ids.isEmpty())
        return tables;
    TSqlHelper helper;
    TQuery rows;
    helper.OpenQueryParams(
        rows,
        QStringLiteral("select tID, tName, tState, ") + UnsentColumn()
            + QStringLiteral(" from TableInfo t where tID = any(cast(:ids as varchar[])) order by tID"),
        {TParameterMap(QStringLiteral("ids"), TextArrayParam(ids))});
    for (rows.First(); !rows.Eof(); rows.Next())
        tables.append(MapTableOf(rows));
    return tables;
}

TMapTable FindMapTable(const QString &text)
{
    TSqlHelper helper;
    TQuery rows;
    // Two rows are enough to tell one match from several, hence the limit.
    helper.OpenQueryParams(rows,
                           QStringLiteral("select tID, tName, tState from TableInfo "
                                          "where upper(trim(tID)) = upper(trim(:id)) limit 2"),
                           {TParameterMap(QStringLiteral("id"), text)});
    if (rows.RecordCount() != 1)
        return {QString(), QString(), rows.IsEmpty() ? -1 : -2};
    // Unsent keeps its default false, as this query does not read it.
    return {rows.FieldByName(QStringLiteral("tID")).AsString().trimmed(),
            rows.FieldByName(QStringLiteral("tName")).AsString().trimmed(),
            rows.FieldByName(QStringLiteral("tState")).AsInteger()};
}
