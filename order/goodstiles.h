#pragma once

// The goods tiles of the terminal's touch views: the goods types, every goods of one type and
// one goods by id. A goods tile keeps its goods id in ID, its name in GoodsName, its selling price in Price and its
// sold-out figure in Spec: "0" for a goods sold out altogether, the portions left of a
// quantity limit, empty for a goods without a limit.

#include <QString>

class TKWTouchView;

// Clears the view and adds the one goods of that id (any, on sale or not).
void FillGoodsTileById(TKWTouchView *view, const QString &goodsId);
// Clears the view and adds every goods of the type, by id.
void FillGoodsTilesByType(TKWTouchView *view, int typeId);
// Clears the view and adds one tile per goods type, by id: caption the type's name, key its id.
void FillGoodsTypeTiles(TKWTouchView *view);

// The caption of a goods tile: id, name and "￥" + price, the figure in brackets after the
// price when there is one that is not negative.
QString GoodsTileCaption(const QString &goodsId, const QString &name, const QString &price, const QString &figure);
