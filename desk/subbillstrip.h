#pragma once

// The sub-bill strip of a shared table and the detail texts of the current table, as plain
// functions: reading the open bills, laying out and placing the strip, its tinted frame, the
// elapsed time and which table commands suit a state.

#include "tablemap/tableinfo.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

// One tile per open bill of the table (ordered by sub-table number, so the last one carries
// the highest), then the new-sub-bill tile; empty when the table has no open bill any more.
// The tiles are laid out five to a row.
QList<TTableInfo> LoadSubBillTiles(const QString &tableId);
// Size of the strip picture for its tiles.
QSize StripSize(const QList<TTableInfo> &stripTiles);
// Where the frame of `frameSize` goes in the map control, beside the map tile `tile`; the map
// picture's top is `imageTop` (negative when scrolled), the control's client is `client`.
QPoint PlaceStripFrame(const TRect &tile, int imageTop, QSize frameSize, QSize client);
// The frame: the map under it tinted, a border of two rounded rectangles.
void PaintStripFrame(QImage &frame, const QImage &mapPicture, const QRect &frameRect,
                     const QRect &mapRect);

// "HH小时MM分" since `openTime` ("yyyy-MM-dd hh:mm"); "" when it is empty or unreadable.
QString ElapsedText(const QString &openTime, const QDateTime &now);
// Bills of that sub-table name settled today.
int SubTableTurnover(const QString &tableName);

// Enabling of the table pop-up menu by state.
struct TTableMenuState {
    bool Open = false;       // 开单
    bool BillCommands = false; // 加单, 结账, 调换餐台, 续交押金, 修改登记, 退台
    bool ChangeState = false;  // 餐台状态
};
// False for the states whose items keep their previous enabling (5, 6).
bool TableMenuFor(int state, TTableMenuState &menu);
