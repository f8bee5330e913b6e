#pragma once

// The table map's work without a window: reading rooms, tables and open bills, laying the
// tiles out, the texts of a tile, hit tests and the counts per state. The main window draws
// and presents what these functions produce.

#include "core/lookups.h" // GetTableStateName
#include "tablemap/core/tablerecords.h"

#include <QList>
#include <QSqlDatabase>

class TQuery;
#include <QString>
#include <QStringList>

// The three views of the map.
enum TMapView : int { mvPlain = 0, mvLinkedBills = 1, mvSharedTables = 2 };

struct TRoomTab {
    QString Id;
    QString Name;
};
// Every room, in id order.
QList<TRoomTab> ReadRoomTabs();
// "  全部  ", one "  name  " per room, then the two bill-view tabs.
QStringList RoomTabCaptions(const QList<TRoomTab> &rooms);

// What the map shows: the view, the state filter (-1 all) and the room ("" all rooms); the
// filter and the room apply to the plain view only.
struct TMapScope {
    int ViewMode = mvPlain;
    int StateFilter = -1;
    QString RoomId;
};

// Reads the tiles of `scope` and lays them out for a map `width` pixels wide: tile
// rectangles, group boxes of the bill views, the open-bill fields of plain-view tiles and
// today's turnover. Returns the height of the picture (0 without tiles).
// Reads on `db` (con_Global when not set up), as the functions below.
int LoadTableMap(const TMapScope &scope, int width, QList<TTableInfo> &tiles, QList<TGroupInfo> &groups,
                 const QSqlDatabase &db = QSqlDatabase());

// The open-bill fields of plain-view tiles whose tables are in `ids` (quoted ids separated by
// commas), all tiles when `ids` is empty.
void FillTileBills(QList<TTableInfo> &tiles, const QString &ids, const QSqlDatabase &db = QSqlDatabase());
// Bills of the tables settled today, into Turnover.
void FillTileTurnover(QList<TTableInfo> &tiles, const QString &ids, const QSqlDatabase &db = QSqlDatabase());

// A partial redraw's reading: resets and refills the tiles of the listed tables that still
// match the scope; returns the indexes of the tiles it touched.
QList<int> RefreshTiles(QList<TTableInfo> &tiles, const QString &ids, const TMapScope &scope,
                        const QSqlDatabase &db = QSqlDatabase());

// A tile's table fields from a row with rID, rName, tID, tSeatQty and rLowConsume, its name from
// the column `nameField`; ids and names upper-cased.
void ReadTileTable(const TQuery &row, const QString &nameField, TTableInfo &tile);
// A tile's bill fields from a row with bID, bUseUnite, bMDocNo, bManNum, bMemo, bInTime,
// bForegift, the bill's amount aMoney (AmountColumn) and its mark of unsent lines aUnsent
// (UnsentColumn).
void ReadTileBill(const TQuery &row, TTableInfo &tile);
// The select column aUnsent of a row of BillInfo: true while the bill holds lines never sent to
// the kitchen.
QString UnsentColumn();
// The select column aMoney of a row of BillInfo: the bill's amount (BillAmountSql).
QString AmountColumn();

// Index of the first tile holding (x - offset, y - offset); -1 when none.
int HitTestTile(const QList<TTableInfo> &tiles, int x, int y, int offset);
// Tiles in one row of a map `width` wide with gaps of `gap`.
int TileColumns(int width, int gap);
// The index of the tile above (`down` false) or below a tile in the bill views; -1 when none.
int BillViewNeighbour(const QList<TTableInfo> &tiles, int index, bool down);

// The tile an arrow key moves the map's selection to from `selected`, in a map `width` wide;
// -1 for none. `margin` is what must stay visible above it (a bill view's header).
int MapKeyTarget(const QList<TTableInfo> &tiles, int selected, int key, int viewMode, int width, int &margin);
// How far to scroll a map (now scrolled by `mapTop`, `height` high) so that `tile` and
// `margin` above it show; `mapTop` when it shows already.
int MapTopShowing(const TRect &tile, int mapTop, int height, int margin);

// The lines written on a tile. `strip` tiles show the guests even for a shared table.
QStringList TileLines(const TTableInfo &tile);

// Tables per state, as the state buttons show them.
struct TStateCounts {
    int Free = 0;
    int Occupied = 0;
    int Reserved = 0;
    int Dirty = 0;
    int Disabled = 0;
    int Total = 0;
};
// Counts on `db` (con_Global when default). Throws EDatabaseError.
TStateCounts CountTableStates(const QSqlDatabase &db = QSqlDatabase());
// "空闲(n)", "占用(n)", "预订(n)", "脏台(n)", "停用(n)", "全部(n)".
QStringList StateButtonCaptions(const TStateCounts &counts);

// The room of a table; false when no such table exists.
bool ReadTableRoom(const QString &tableId, QString &roomId);
// True while the table has an open bill.
bool HasOpenBill(const QString &tableId);
