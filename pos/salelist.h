#pragma once

// The goods tiles, the type bar and the sale list of HallQuick's sale screen: what the views
// hold and the rules of the sale lines, without a window of their own.

#include "core/money.h"
#include "touchcore/saleline.h"

#include <QList>
#include <QString>

class TKWTouchView;
class TTouchItem;

// Fills the type bar: "所有商品" (no id), then every goods type by its id.
void LoadGoodsTypeBar(TKWTouchView &view);
// A goods on sale as its tile shows it.
struct TSaleGoods {
    QString ID, Name, Unit, QuickCode, Spec;
    Money Price;
};
// The goods on sale, of `typeId` when it is not empty, by id.
QList<TSaleGoods> ReadSaleGoods(const QString &typeId);
// The places in `goods`, among `among` (every goods when null), of those whose id, name or
// quick code holds `search` (trimmed, whatever its case; the one rule of every search box).
QList<int> MatchSaleGoods(const QList<TSaleGoods> &goods, const QList<int> *among, const QString &search);
// Fills the tiles with the goods at `which`.
void ShowGoodsTiles(TKWTouchView &view, const QList<TSaleGoods> &goods, const QList<int> &which);
// The two at once: the goods on sale of the type, narrowed by `search`.
void LoadGoodsTiles(TKWTouchView &view, const QString &typeId, const QString &search);

// "3、名称" + CR + "    ￥12.50 * 3".
QString SaleLineCaption(const TTouchItem &line);
// Every line's caption from its slots.
void RefreshSaleLineTexts(TKWTouchView &view);
// Σ price × quantity × rate, each line's product rounded to four decimals.
Money SaleListTotal(const TKWTouchView &view);

// Adds the goods of `tile` as a new last line (quantity 1, rate 1) and selects it.
TTouchItem *AddSaleLine(TKWTouchView &list, const TTouchItem &tile);
// Removes line `index`; the lines after it move up and are renumbered.
void DeleteSaleLine(TKWTouchView &list, int index);
// "数量-1": one less, or the line removed when its quantity is exactly 1. True when removed.
bool DecreaseSaleLine(TKWTouchView &list, int index);
// The lines as the checkout takes them.
QList<TSaleLine> SaleLinesOf(const TKWTouchView &list);
