#pragma once

// The records of the table map without a window: the tile geometry, one tile per table or bill,
// the group boxes of the two bill views, with the front desk's globals that hold the current
// table. Their drawing is in tableinfo.h and tilepainter.h.

#include "core/money.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

// A rectangle as left, top, right, bottom; right and bottom lie outside it.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
};

// Tile geometry and the font of the map pictures (their background is kMapBackColor of
// tableinfo.h).
struct TTableBox {
    int BoxWidth = 108;
    int BoxHeight = 74;
    int ImageHeight = 74;
    int SpaceX = 6;
    int SpaceY = 6;
    int TitleHeight = 24;
    QString FontName = QStringLiteral("微软雅黑");
    int FontSize = 8;
    int FontHeight = -11;
    int FontCharset = 134;
};

// Table states of TableInfo.tState.
enum TTableState : int {
    tsFree = 0,
    tsOccupied = 1,
    tsReserved = 2,
    tsDirty = 3,
    tsDisabled = 4,
    tsLocked = 5,
    tsPayRequested = 6,
};

// One tile: a table (plain view) or an open bill (bill views, sub-bill strip).
struct TTableInfo {
    TRect Rect;
    QString RoomId;
    QString RoomName;
    QString TableId;
    QString TableName;
    bool CanJoin = false;
    int SubBillCount = 0;
    int LinkedSubBillCount = 0;
    int State = 0;
    int Seats = 0;
    int Guests = 0;
    Money MinCharge;
    Money Amount;
    QString OpenTime;
    QString Memo;
    bool Selected = false;
    QString BillId;
    QString MasterBillNo;
    QString LinkMark = QStringLiteral("*");
    bool Shared = false;
    int Turnover = 0;
    Money Deposit;
    bool Unsent = false; // the bill (or a bill of the shared table) holds lines never sent to the kitchen

    // In a link group: linked and with a master bill.
    bool IsLinked() const { return LinkMark != QLatin1String("*") && !MasterBillNo.isEmpty(); }
    // Forgets the bill: empty ids, time and memo, link mark "*", no guests, deposit or amount.
    void ClearBill();
};

// One group box of the table map's bill views.
struct TGroupInfo {
    QRect Box;        // the group's body below its header
    QRect HeaderRect; // the header strip above the body
    QString MasterBillNo;
    int Guests = 0;
    Money Amount;
};

extern TTableBox gCurTableBox;
extern int gSelectedTile;        // index of the selected map tile, -1 for none
extern TTableInfo gCurTableInfo; // copy of the selected tile (or strip tile)
extern QStringList gRoomTabIds;  // "-1", then one room id per room tab
extern QString gFoundTable;      // the table chosen in the finder

// Resets gCurTableInfo: empty texts, zero numbers, no rectangle, link mark "*".
void ClearCurrentTable();
