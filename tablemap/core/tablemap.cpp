/*
 * Turns rooms, tables and bills from the database into the tiles of the table map, and answers
 * where a click, an arrow key or a scroll leads. LoadTableMap does a full load: MapSql picks the
 * query, each row becomes a tile, the plain view adds its bills with FillTileBills, turnover
 * follows, and LayOut comes last because group headers sum what the tiles hold by then.
 * RefreshTiles updates known tiles in place and leaves their rectangles alone. Layout, key moves
 * and scrolling measure with the shared gCurTableBox, so changed sizes call for a new layout
 * first.
 */
#include "tablemap/core/tablemap.h"

#include "core/sqlhelper.h"
#include "core/textutil.h"
#include "service/orderlines.h"

#include <QHash>

// A subquery tied to the outer row by bID, so it only works in a select that has BillInfo in
// scope. ReadTileBill looks the result up by the alias aUnsent.
QString UnsentColumn()
{
    return QStringLiteral("exists (select 1 from BillDetail where dBillID = bID and ") + UnsentLineCondition()
           + QStringLiteral(") as aUnsent");
}

// The alias aMoney is what ReadTileBill and the shared-table sum in FillTileBills read, so it
// cannot be renamed here alone.
QString AmountColumn()
{
    return BillAmountSql() + QStringLiteral(" as aMoney");
}

namespace {

// A link mark as the map keeps it: empty reads as "*".
QString LinkMarkOf(const QString &stored)
{
    const QString mark = stored.trimmed();
    return mark.isEmpty() ? QStringLiteral("*") : mark;
}

// The table ids of a pending-tables text ("'01','02',"), upper-cased and quoted again safely for
// an "in" list; ids are compared without regard to case, as the map matches them.
QString SafeIdList(const QString &ids)
{
    QStringList quoted;
    // Skipping empty parts absorbs the trailing comma of a pending text, and ids without quotes
    // are accepted too: "'a1',b2," becomes 'A1','B2'.
    for (QString id : ids.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        id = id.trimmed();
        if (id.size() >= 2 && id.startsWith(QLatin1Char('\'')) && id.endsWith(QLatin1Char('\'')))
            id = id.mid(1, id.size() - 2);
        if (id.isEmpty())
            continue;
        // Only the outer quotes were taken off above; one inside the id is doubled, so O'X enters
        // the SQL as 'O''X' and cannot end the literal early.
        id = id.toUpper().replace(QLatin1Char('\''), QStringLiteral("''"));
        quoted << QLatin1Char('\'') + id + QLatin1Char('\'');
    }
    return quoted.join(QLatin1Char(','));
}

// Tiles by upper-cased table id.
QHash<QString, QList<int>> TilesByTable(const QList<TTableInfo> &tiles)
{
    // The value is a list because a bill view can hold several tiles of one table. Callers must
    // upper-case the id they look up; an id with no tile yields an empty list, so its row is
    // passed over.
    QHash<QString, QList<int>> byId;
    for (int i = 0; i < tiles.size(); ++i)
        byId[tiles[i].TableId.toUpper()] << i;
    return byId;
}

// A plain row describes a table: its state is the stored one and its bill data is filled in later.
// A bill view row is one open bill, so the tile is occupied by definition and the bill is read
// from the same row. Note that tCanJoin lands in Shared for the first kind and in CanJoin for the
// second.
TTableInfo TileFromRow(const TQuery &q, bool billView)
{
    TTableInfo tile;
    ReadTileTable(q, QStringLiteral("tName"), tile);
    const bool canJoin = q.FieldByName(QStringLiteral("tCanJoin")).AsInteger() != 0;
    if (!billView) {
        tile.State = q.FieldByName(QStringLiteral("tState")).AsInteger();
        tile.Shared = canJoin;
        return tile;
    }
    tile.State = tsOccupied;
    tile.CanJoin = canJoin;
    ReadTileBill(q, tile);
    return tile;
}

// The plain view selects tables, with or without a bill; the other two select open bills, one row
// each. The state and room filters apply to the plain view alone. Placeholders and params are
// added side by side, so a condition added here needs its parameter in the same branch.
QString MapSql(const TMapScope &scope, TParameterMaps &params)
{
    if (scope.ViewMode == mvPlain) {
        QString sql = QStringLiteral("select rID, rName, tID, tName, tSeatQty, tState, rLowConsume, tCanJoin"
                                     " from RoomInfo join TableInfo on rID = tRoomID where 1 = 1");
        // A negative StateFilter means any state, and an empty RoomId below means all rooms.
        if (scope.StateFilter >= 0) {
            sql += QStringLiteral(" and tState = :State");
            params.emplace_back(QStringLiteral("State"), scope.StateFilter);
        }
        if (!scope.RoomId.isEmpty()) {
            sql += QStringLiteral(" and rID = :RoomID");
            params.emplace_back(QStringLiteral("RoomID"), scope.RoomId);
        }
        return sql + QStringLiteral(" order by rID, tID");
    }
    QString sql = QStringLiteral("select rID, rName, tID, bTableName as tName, rLowConsume, tSeatQty, tCanJoin, bID,"
                                 " bSubTableID, bUseUnite, bMDocNo, bManNum, bMemo, bInTime, bForegift, ")
                  + UnsentColumn() + QStringLiteral(", ") + AmountColumn()
                  + QStringLiteral(" from RoomInfo, TableInfo, BillInfo"
                                   " where rID = tRoomID and tID = bTableID and bInRoom = :InRoom");
    params.emplace_back(QStringLiteral("InRoom"), 1);
    // Null, empty and "*" all count as not linked. Sorting by bMDocNo first keeps the bills of one
    // group next to each other, which LayOut needs: it starts a new group whenever the key
    // changes.
    if (scope.ViewMode == mvLinkedBills)
        return sql
               + QStringLiteral(" and coalesce(nullif(bUseUnite, ''), '*') <> '*'"
                                " order by bMDocNo, rID, tID");
    // Keeps only tables with at least two open bills. The order puts a table's bills side by side,
    // so each table gets one header.
    return sql
           + QStringLiteral(" and bTableID in (select bTableID from BillInfo where bInRoom = 1"
                            " group by bTableID having count(*) > 1)"
                            " order by rID, tID, bSubTableID");
}

// Lays tiles out in rows; the bill views put each group under its own header.
int LayOut(int viewMode, int width, QList<TTableInfo> &tiles, QList<TGroupInfo> &groups)
{
    const TTableBox &box = gCurTableBox;
    int x = box.SpaceX;
    int y = box.SpaceY;
    QString groupKey;
    for (int i = 0; i < tiles.size(); ++i) {
        TTableInfo &tile = tiles[i];
        // The group key is the master bill number for linked bills and the table id for shared
        // tables; the plain view makes no groups.
        const QString key = viewMode == mvLinkedBills ? tile.MasterBillNo : tile.TableId;
        if (viewMode != mvPlain && (i == 0 || key != groupKey)) {
            // With SpaceY 10, BoxHeight 80 and TitleHeight 24, the first header starts at 10 and
            // its tiles at 44. If one row is enough, the next header starts at 44 + 80 + 10 = 134,
            // and the group before it is closed at 133.
            const int y0 = i == 0 ? box.SpaceY : y + box.BoxHeight + box.SpaceY;
            if (!groups.isEmpty())
                groups.last().Box.setBottom(y0 - 1);
            TGroupInfo group;
            group.HeaderRect = QRect(QPoint(box.SpaceX, y0), QPoint(width - box.SpaceX - 1, y0 + box.TitleHeight - 1));
            // Only a provisional height: the bottom is set when the next group starts or, for the
            // last group, after the loop. QRect built from two points includes both corners, hence
            // the - 1 on the right edges.
            group.Box =
                QRect(QPoint(box.SpaceX, y0 + box.TitleHeight), QPoint(width - box.SpaceX - 1, y0 + box.TitleHeight));
            if (viewMode == mvLinkedBills)
                group.MasterBillNo = tile.MasterBillNo;
            groups << group;
            groupKey = key;
            x = box.SpaceX;
            y = y0 + box.TitleHeight + box.SpaceY;
        } else if (x + box.BoxWidth + box.SpaceX >= width) {
            // The next tile would not leave a margin at the right edge, so a new row starts within
            // the same group.
            x = box.SpaceX;
            y += box.BoxHeight + box.SpaceY;
        }
        tile.Rect = {x, y, x + box.BoxWidth, y + box.BoxHeight};
        x += box.BoxWidth + box.SpaceX;
        if (!groups.isEmpty()) {
            groups.last().Guests += tile.Guests;
            groups.last().Amount += tile.Amount;
        }
    }
    // The result is the height the picture needs, down to one SpaceY below the last row; 0 tells
    // the caller there is nothing to draw.
    if (tiles.isEmpty())
        return 0;
    const int bottom = tiles.last().Rect.Bottom + box.SpaceY;
    if (!groups.isEmpty())
        groups.last().Box.setBottom(bottom - 1);
    return bottom;
}

} // namespace

// Reads the table's part of a tile. The name column is a parameter because a bill keeps its own
// bTableName, which the strip's query selects under that name while the map's queries deliver
// tName.
void ReadTileTable(const TQuery &row, const QString &nameField, TTableInfo &tile)
{
    tile.RoomId = row.FieldByName(QStringLiteral("rID")).AsString().toUpper();
    tile.RoomName = row.FieldByName(QStringLiteral("rName")).AsString().toUpper();
    tile.TableId = row.FieldByName(QStringLiteral("tID")).AsString().toUpper();
    tile.TableName = row.FieldByName(nameField).AsString().toUpper();
    tile.Seats = row.FieldByName(QStringLiteral("tSeatQty")).AsInteger();
    tile.MinCharge = row.FieldByName(QStringLiteral("rLowConsume")).AsMoney();
}

// Reads the bill's part of a tile and leaves State, Shared and the sub-bill counts to the caller.
// The row must include the columns made by UnsentColumn and AmountColumn besides those of
// BillInfo.
void ReadTileBill(const TQuery &row, TTableInfo &tile)
{
    tile.BillId = row.FieldByName(QStringLiteral("bID")).AsString();
    tile.LinkMark = LinkMarkOf(row.FieldByName(QStringLiteral("bUseUnite")).AsString());
    tile.MasterBillNo = row.FieldByName(QStringLiteral("bMDocNo")).AsString();
    tile.Guests = row.FieldByName(QStringLiteral("bManNum")).AsInteger();
    tile.Memo = row.FieldByName(QStringLiteral("bMemo")).AsString();
    tile.OpenTime = row.FieldByName(QStringLiteral("bInTime")).AsString();
    tile.Deposit = row.FieldByName(QStringLiteral("bForegift")).AsMoney();
    tile.Amount = row.FieldByName(QStringLiteral("aMoney")).AsMoney();
    tile.Unsent = row.FieldByName(QStringLiteral("aUnsent")).AsBoolean();
}

QList<TRoomTab> ReadRoomTabs()
{
    TSqlHelper helper;
    TQuery q;
    helper.OpenQuery(q, QStringLiteral("select rId,rName from RoomInfo order by rID"));
    QList<TRoomTab> rooms;
    for (q.First(); !q.Eof(); q.Next())
        rooms << TRoomTab{q.FieldByName(QStringLiteral("rId")).AsString(),
                          q.FieldByName(QStringLiteral("rName")).AsString()};
    return rooms;
}

// The tab order is fixed: all tables first, then the rooms in the order given, then linked bills
// and shared tables. Room i therefore sits at tab i + 1, and three rooms make six tabs.
QStringList RoomTabCaptions(const QList<TRoomTab> &rooms)
{
    QStringList captions{QStringLiteral("  全部  ")};
    for (const TRoomTab &room : rooms)
        captions << QStringLiteral("  ") + room.Name + QStringLiteral("  ");
    captions << QStringLiteral("  关联 |  团体   ") << QStringLiteral("  拼桌 |  搭台   ");
    return captions;
}

int LoadTableMap(const TMapScope &scope, int width, QList<TTableInfo> &tiles, QList<TGroupInfo> &groups,
                 const QSqlDatabase &db)
{
    tiles.clear();
    groups.clear();
    TParameterMaps params;
    const QString sql = MapSql(scope, params);
    TSqlHelper helper(db);
    TQuery q;
    helper.OpenQueryParams(q, sql, params);
    tiles.reserve(q.RecordCount());
    for (q.First(); !q.Eof(); q.Next())
        tiles << TileFromRow(q, scope.ViewMode != mvPlain);
    // The bill views already read each bill with its own row; filling by table here would
    // overwrite the separate tiles of a shared table.
    if (scope.ViewMode == mvPlain)
        FillTileBills(tiles, QString(), db);
    FillTileTurnover(tiles, QString(), db);
    return LayOut(scope.ViewMode, width, tiles, groups);
}

void FillTileBills(QList<TTableInfo> &tiles, const QString &ids, const QSqlDatabase &db)
{
    const QString idList = SafeIdList(ids);
    // An empty text means all tables, but a text without a usable id means none. Without this
    // return such a text would drop the filter and query every table.
    if (!ids.isEmpty() && idList.isEmpty())
        return;
    const QString only =
        idList.isEmpty() ? QString() : QStringLiteral(" and upper(tID) in (") + idList + QLatin1Char(')');
    const QHash<QString, QList<int>> byId = TilesByTable(tiles);
    TSqlHelper helper(db);

    // Tables that cannot be shared show their bill directly. Tiles without an open bill get no row
    // and are not touched, so the caller must pass them new or already cleared, as RefreshTiles
    // does.
    TQuery single;
    helper.OpenQueryParams(single,
                           QStringLiteral("select bTableID, bID, bSubTableID, bInTime, bUseUnite,"
                                          " bMDocNo, bManNum, bMemo, bForegift, ")
                               + UnsentColumn() + QStringLiteral(", ") + AmountColumn()
                               + QStringLiteral(" from BillInfo join TableInfo on"
                                                " tID = bTableID where tCanJoin = 0 and bInRoom = :InRoom")
                               + only,
                           {TParameterMap(QStringLiteral("InRoom"), 1)});
    for (single.First(); !single.Eof(); single.Next()) {
        const auto matches = byId.value(single.FieldByName(QStringLiteral("bTableID")).AsString().toUpper());
        for (int i : matches) {
            ReadTileBill(single, tiles[i]);
            tiles[i].SubBillCount = 0;
            tiles[i].LinkedSubBillCount = 0;
        }
    }

    // Shared tables show totals. The inner select works out amount and unsent flag per bill, the
    // outer one folds them per table: three bills marked '', '*' and 'A' give SubQty 3 and
    // LinkedQty 1.
    TQuery shared;
    helper.OpenQueryParams(
        shared,
        QStringLiteral("select bTableID, count(*) as SubQty,"
                       " sum(case when coalesce(nullif(bUseUnite, ''), '*') <> '*' then 1 else 0 end)"
                       " as LinkedQty, sum(aMoney) as aMoney, bool_or(aUnsent) as aUnsent from (select bTableID,"
                       " bUseUnite, ")
            + AmountColumn() + QStringLiteral(", ") + UnsentColumn()
            + QStringLiteral(" from BillInfo join TableInfo on tID = bTableID"
                             " where tCanJoin = 1 and bInRoom = :InRoom")
            + only + QStringLiteral(") bills group by bTableID"),
        {TParameterMap(QStringLiteral("InRoom"), 1)});
    for (shared.First(); !shared.Eof(); shared.Next()) {
        const auto matches = byId.value(shared.FieldByName(QStringLiteral("bTableID")).AsString().toUpper());
        for (int i : matches) {
            TTableInfo &tile = tiles[i];
            // No single bill can stand for the whole table, so the bill's data goes first and the
            // totals are written after it, or clearing could wipe them.
            tile.ClearBill();
            tile.Amount = shared.FieldByName(QStringLiteral("aMoney")).AsMoney();
            tile.SubBillCount = shared.FieldByName(QStringLiteral("SubQty")).AsInteger();
            tile.LinkedSubBillCount = shared.FieldByName(QStringLiteral("LinkedQty")).AsInteger();
            tile.Unsent = shared.FieldByName(QStringLiteral("aUnsent")).AsBoolean();
        }
    }
}

void FillTileTurnover(QList<TTableInfo> &tiles, const QString &ids, const QSqlDatabase &db)
{
    const QString idList = SafeIdList(ids);
    if (!ids.isEmpty() && idList.isEmpty())
        return;
    // Counts the bills that are no longer open, bInRoom 0, and whose closing time falls on the
    // current day. In a bill view, all tiles of a table receive the same count.
    const QString today = DateText(0, CurrentDateTime().date());
    QString sql = QStringLiteral("select bTableid, count(bTableid) as BillQty from BillInfo where"
                                 " bInRoom = :InRoom and bOutTime >=:BTime and bOutTime <=:ETime ");
    if (!idList.isEmpty())
        sql += QStringLiteral("and upper(bTableid) in (") + idList + QStringLiteral(") ");
    sql += QStringLiteral(" group by bTableid");
    TSqlHelper helper(db);
    TQuery q;
    helper.OpenQueryParams(q, sql,
                           {TParameterMap(QStringLiteral("InRoom"), 0),
                            TParameterMap(QStringLiteral("BTime"), today + QStringLiteral(" 00:00")),
                            TParameterMap(QStringLiteral("ETime"), today + QStringLiteral(" 23:59"))});
    const QHash<QString, QList<int>> byId = TilesByTable(tiles);
    for (q.First(); !q.Eof(); q.Next())
        for (int i : byId.value(q.FieldByName(QStringLiteral("bTableid")).AsString().toUpper()))
            tiles[i].Turnover = q.FieldByName(QStringLiteral("BillQty")).AsInteger();
}

QList<int> RefreshTiles(QList<TTableInfo> &tiles, const QString &ids, const TMapScope &scope, const QSqlDatabase &db)
{
    // Unlike in the two fill functions, an empty list here means nothing to refresh.
    const QString idList = SafeIdList(ids);
    if (idList.isEmpty())
        return {};
    QString sql = QStringLiteral("select rID, rName, tID, tName, tSeatQty, tState, rLowConsume, tCanJoin"
                                 " from RoomInfo, TableInfo where rID = tRoomID and upper(tID) in(")
                  + idList + QLatin1Char(')');
    TParameterMaps params;
    // The same filters as in MapSql's plain query, so a table that has left the filter returns no
    // row and is not reported as touched.
    if (scope.StateFilter >= 0) {
        sql += QStringLiteral(" and tState = :State");
        params.emplace_back(QStringLiteral("State"), scope.StateFilter);
    }
    if (!scope.RoomId.isEmpty()) {
        sql += QStringLiteral(" and rID = :RoomID ");
        params.emplace_back(QStringLiteral("RoomID"), scope.RoomId);
    }
    sql += QStringLiteral(" order by rID,tID");
    TSqlHelper helper(db);
    TQuery q;
    helper.OpenQueryParams(q, sql, params);

    QList<int> touched;
    QStringList touchedIds;
    for (q.First(); !q.Eof(); q.Next()) {
        const QString id = q.FieldByName(QStringLiteral("tID")).AsString();
        for (int i = 0; i < tiles.size(); ++i) {
            if (tiles[i].TableId.compare(id, Qt::CaseInsensitive) != 0)
                continue;
            TTableInfo &tile = tiles[i];
            tile.Selected = false;
            tile.State = q.FieldByName(QStringLiteral("tState")).AsInteger();
            tile.Shared = q.FieldByName(QStringLiteral("tCanJoin")).AsInteger() != 0;
            // The fill functions write only to tiles whose table has a matching bill. Without this
            // reset, a table whose bill has just been closed would go on showing it.
            tile.SubBillCount = tile.LinkedSubBillCount = 0;
            tile.CanJoin = false;
            tile.ClearBill();
            touched << i;
            // Rebuilds the quoted, comma-ended form that SafeIdList takes apart again; a quote
            // inside the id may stay as it is, since it is doubled there.
            touchedIds << QLatin1Char('\'') + id + QStringLiteral("',");
            break;
        }
    }
    // The check matters because an empty list would make both fill functions run over all tables.
    if (!touched.isEmpty()) {
        // Only the touched tables: a tile that no longer matches the filter keeps what it shows.
        const QString touchedList = touchedIds.join(QString());
        FillTileBills(tiles, touchedList, db);
        FillTileTurnover(tiles, touchedList, db);
    }
    return touched;
}

int HitTestTile(const QList<TTableInfo> &tiles, int x, int y, int offset)
{
    // The offset is the border around the tiles, the same on both axes; the strip passes its frame
    // width, the map's own calls 0. A point in a gap gives -1.
    for (int i = 0; i < tiles.size(); ++i)
        if (tiles[i].Rect.Contains(x - offset, y - offset))
            return i;
    return -1;
}

int TileColumns(int width, int gap)
{
    return (width - gap) / (gap + gCurTableBox.BoxWidth);
}

int BillViewNeighbour(const QList<TTableInfo> &tiles, int index, bool down)
{
    if (index < 0 || index >= tiles.size())
        return -1;
    const TTableBox &box = gCurTableBox;
    const TRect &r = tiles[index].Rect;
    // Between the rows of two groups lie a gap, a header and another gap; 7 more pixels land
    // inside the next tile. With TitleHeight 24 and SpaceY 10 the probe goes 51 pixels past the
    // edge. If there is no tile at that point, the move fails with -1.
    const int reach = box.TitleHeight + 2 * box.SpaceY + 7;
    return down ? HitTestTile(tiles, r.Left + 7, r.Bottom + reach, 0)
                : HitTestTile(tiles, r.Left + 7, r.Top - reach, 0);
}

int MapKeyTarget(const QList<TTableInfo> &tiles, int selected, int key, int viewMode, int width, int &margin)
{
    margin = 0;
    // With no tiles this is -1, which makes Right fail as well. With tiles but no selection, Right
    // picks the first one, while Left, Up and Down give -1.
    const int last = int(tiles.size()) - 1;
    if (key == Qt::Key_Left)
        return selected >= 1 ? selected - 1 : -1;
    if (key == Qt::Key_Right)
        return selected < last ? selected + 1 : -1;
    if ((key != Qt::Key_Up && key != Qt::Key_Down) || selected < 0)
        return -1;
    if (viewMode != mvPlain) {
        const int target = BillViewNeighbour(tiles, selected, key == Qt::Key_Down);
        // The caller gets the header height as a margin, so that scrolling up to the target can
        // show its group header too.
        if (target >= 0)
            margin = gCurTableBox.TitleHeight;
        return target;
    }
    const int n = TileColumns(width, gCurTableBox.SpaceX);
    // A move past either end is refused, not clamped: with ten tiles in four columns, Down from 7
    // would be 11 and gives -1.
    const int candidate = key == Qt::Key_Up ? selected - n : selected + n;
    return candidate >= 0 && candidate <= last ? candidate : -1;
}

int MapTopShowing(const TRect &tile, int mapTop, int height, int margin)
{
    const TTableBox &box = gCurTableBox;
    // A tile above the visible part is brought to the top, with its gap and the margin over it.
    // One cut off below is moved up just far enough: with height 500, BoxHeight 80 and SpaceY 10,
    // a tile at 900 needs the top at 490. Otherwise the map stays put.
    if (tile.Top - mapTop < 0)
        return tile.Top - box.SpaceY - margin;
    if (height - box.BoxHeight < tile.Top - mapTop)
        return tile.Top + box.BoxHeight + box.SpaceY - height;
    return mapTop;
}

QStringList TileLines(const TTableInfo &tile)
{
    switch (tile.State) {
    case tsFree: return {tile.TableId, QStringLiteral("%1(%2座)").arg(tile.TableName).arg(tile.Seats)};
    case tsOccupied: {
        // A shared table has no guest number of its own after FillTileBills, so the number of its
        // bills takes that place: three bills at a table of four read 3/4.
        const int guests = tile.SubBillCount < 1 ? tile.Guests : tile.SubBillCount;
        return {tile.TableId, QStringLiteral("%1(%2/%3座)").arg(tile.TableName).arg(guests).arg(tile.Seats),
                QStringLiteral("￥") + MoneyText(tile.Amount)};
    }
    default: return {tile.TableId, tile.TableName};
    }
}

TStateCounts CountTableStates(const QSqlDatabase &db)
{
    TSqlHelper helper(db);
    TQuery q(db);
    helper.OpenQuery(q, QStringLiteral("select tState, count(tState) as num\n"
                                       "from tableinfo\n"
                                       "group by tstate"));
    TStateCounts counts;
    for (q.First(); !q.Eof(); q.Next()) {
        const int num = q.FieldByName(QStringLiteral("num")).AsInteger();
        // Added before the switch, so tables in a state not listed there still count in the total,
        // which can then exceed the sum of the five.
        counts.Total += num;
        switch (q.FieldByName(QStringLiteral("tState")).AsInteger()) {
        case tsFree: counts.Free = num; break;
        case tsOccupied: counts.Occupied = num; break;
        case tsReserved: counts.Reserved = num; break;
        case tsDirty: counts.Dirty = num; break;
        case tsDisabled: counts.Disabled = num; break;
        default: break;
        }
    }
    return counts;
}

QStringList StateButtonCaptions(const TStateCounts &c)
{
    return {QStringLiteral("空闲(%1)").arg(c.Free),     QStringLiteral("占用(%1)").arg(c.Occupied),
            QStringLiteral("预订(%1)").arg(c.Reserved), QStringLiteral("脏台(%1)").arg(c.Dirty),
            QStringLiteral("停用(%1)").arg(c.Disabled), QStringLiteral("全部(%1)").arg(c.Total)};
}

bool ReadTableRoom(const QString &tableId, QString &roomId)
{
    TSqlHelper helper;
    TQuery q;
    helper.OpenQueryParams(q, QStringLiteral("select tRoomID from TableInfo where tID = :tID"),
                           {TParameterMap(QStringLiteral("tID"), tableId)});
    // On false, roomId keeps the value the caller passed in.
    if (q.IsEmpty())
        return false;
    roomId = q.FieldByName(QStringLiteral("tRoomID")).AsString();
    return true;
}

bool HasOpenBill(const QString &tableId)
{
    TSqlHelper helper;
    TQuery q;
    helper.OpenQueryParams(
        q, QStringLiteral("select 1 from BillInfo where bTableID=:TableID and bInRoom=:InRoom"),
        {TParameterMap(QStringLiteral("TableID"), tableId), TParameterMap(QStringLiteral("InRoom"), 1)});
    return !q.IsEmpty();
}
