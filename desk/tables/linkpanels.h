#pragma once

// What the two link dialogs ("关联餐台", "选择要发送的关联餐台") share: the tiles of linked bills
// and the room view they stand in.

#include "tablemap/core/tablerecords.h"

#include <QList>
#include <QString>

#include <functional>

class QWidget;
class TKWRoomView;
class TQuery;

// The tiles of the query's bills; `canJoin` sets each tile's marker.
QList<TTableInfo> LinkBillTiles(TQuery &q, const std::function<bool(const TQuery &)> &canJoin);
// A room view of the map's background colour, scrolling by a third of a tile.
TKWRoomView *NewLinkPanelView(QWidget *parent, const QString &name);
