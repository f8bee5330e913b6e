#pragma once

// What sold-out management writes and shows, without a window: the sold-out mark of a dish
// (taking it off also drops the dish's quantity limit), the price of a dish whose price
// changes daily, the rows of the selected dish's details and the dishes marked sold out.
// Everything runs on con_Global.

#include "core/money.h"

#include <QList>
#include <QPair>
#include <QString>

// Sets GoodsInfo.gSaleOut of the goods; false also deletes its SaleOut row. One transaction;
// throws EDatabaseError (nothing written).
void SetSoldOut(const QString &goodsId, bool soldOut);

// Stores `text` as the goods' selling price. Text that is not an amount is refused before
// anything is written. Throws EDatabaseError (ERefused for a refusal) with the reason.
void SetMarketPrice(const QString &goodsId, const QString &text);

// The detail rows of a dish: label and value (trimmed). `figure` is the tile's sold-out figure.
QList<QPair<QString, QString>> GoodsDetailRows(const QString &goodsId, const QString &figure);

// A dish marked sold out.
struct TSoldOutTile {
    QString GoodsId;
    QString Name;
    Money Price;
};
// Every goods marked sold out, by id.
QList<TSoldOutTile> LoadSoldOutTiles();
