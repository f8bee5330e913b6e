#pragma once

// The goods tiles, the type bar and the sale list of HallQuick's sale screen: what the views
// show, without a window of their own. The sale's lines and figures are the sale model's
// (touchcore/quicksalemodel.h); the list shows them, one item a line.

#include "core/money.h"
#include "touchcore/quicksalemodel.h"

#include <QList>
#include <QSqlDatabase>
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
// The goods on sale, of `typeId` when it is not empty, by id, read on `db` (con_Global by
// default).
QList<TSaleGoods> ReadSaleGoods(const QString &typeId, const QSqlDatabase &db = QSqlDatabase());
// The goods `id` as stored now; false when it is gone or no longer on sale.
bool ReadSaleGoodsNow(const QString &id, TSaleGoods &goods);
// The places in `goods`, among `among` (every goods when null), of those whose id, name or
// quick code holds `search` (trimmed, whatever its case; the one rule of every search box).
QList<int> MatchSaleGoods(const QList<TSaleGoods> &goods, const QList<int> *among, const QString &search);
// Fills the tiles with the goods at `which`; returns those goods, one for each tile in its order
// (a tile carries its goods' id and caption only).
QList<TSaleGoods> ShowGoodsTiles(TKWTouchView &view, const QList<TSaleGoods> &goods, const QList<int> &which);
// "名称" + CR + "￥12.50": the tile of a goods.
QString SaleGoodsCaption(const TSaleGoods &goods);
// The two at once: the goods on sale of the type, narrowed by `search`.
QList<TSaleGoods> LoadGoodsTiles(TKWTouchView &view, const QString &typeId, const QString &search);
// The goods as a sale line takes it.
TSaleLine SaleLineOf(const TSaleGoods &goods);

// "3、名称" + CR + "    ￥12.50 * 3" for the line at `index`.
QString SaleLineCaption(const TSaleLine &line, int index);
// The list shows the sale's lines, one item each: every caption from the sale.
void RefreshSaleLineTexts(TKWTouchView &list, const TQuickSaleModel &sale);
// The sale's last line as a new last item, selected.
void AppendSaleLineItem(TKWTouchView &list, const TQuickSaleModel &sale);
// The item of a line the sale has just removed taken away; the items after it renumbered.
void DeleteSaleLineItem(TKWTouchView &list, const TQuickSaleModel &sale, int index);
