/*
 * Reads the goods on sale from the database and turns them, and the lines of a sale, into
 * captioned items of a touch view. Goods pass through reading, matching and showing, which
 * LoadGoodsTiles runs in one go; matching works on places in a list already read, so that list can
 * be searched again without a new query. The sale list mirrors the sale model by position, item i
 * for line i, so the model must change first and the list be updated straight after.
 */
#include "quick/salelist.h"

#include "core/searchtext.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"
#include "touchcontrols/kwtouchview.h"

namespace {

const QColor kLineColor(0x9D, 0xD5, 0xF9); // $F9D59D
const QColor kTypeColor(0xC2, 0xEB, 0xEA); // $EAEBC2

// One font shared by every item (a search may make thousands of tiles per keystroke).
const QFont &ItemFont()
{
    static const QFont font = [] {
        QFont f;
        f.setPointSize(15);
        return f;
    }();
    return font;
}

void Dress(TTouchItem &item, QColor color)
{
    item.SetColor(color);
    item.Font = ItemFont();
    item.FontColor = Qt::black;
}

} // namespace

void LoadGoodsTypeBar(TKWTouchView &view)
{
    TSqlHelper helper;
    TQuery q;
    // In id order: the bar reads the same at every station and after every change.
    helper.OpenQuery(q, QStringLiteral("select tID, tName from GType order by tID"));
    view.BeginUpdate();
    view.Clear();
    // This first item gets no ID, and ReadSaleGoods takes an empty type as every type.
    Dress(*view.Items().Add(QStringLiteral("所有商品")), kTypeColor);
    for (q.First(); !q.Eof(); q.Next()) {
        TTouchItem *item = view.Items().Add(q.FieldByName(QStringLiteral("tName")).AsString());
        item->ID = q.FieldByName(QStringLiteral("tID")).AsString();
        Dress(*item, kTypeColor);
    }
    view.EndUpdate();
    if (view.Items().Count() > 0)
        view.SetItemIndex(0);
}

namespace {

// The goods on sale that `condition` (with its `params`) picks, by id, read on `db`.
QList<TSaleGoods> ReadSaleGoodsWhere(const QString &condition, TParameterMaps params,
                                     const QSqlDatabase &db = QSqlDatabase())
{
    // `condition` is appended to a where clause already begun, so it must be empty or start with "
    // and "; its values travel in `params`, not in the text.
    const QString sql = QStringLiteral("select gID, gName, gUnit, gSellM, gJM, gSpec from GoodsInfo where gIsSell <> 0")
                        + condition + QStringLiteral(" order by gID");
    TQuery q = OpenSqlOn(db, sql, params);
    QList<TSaleGoods> goods;
    goods.reserve(q.RecordCount());
    // By position, in the order of the select list.
    enum { cID, cName, cUnit, cPrice, cCode, cSpec };
    // The braces fill TSaleGoods in the order of its fields, where the price comes last although
    // it is the fourth column. A change to the select list must be matched in the enum above.
    for (q.First(); !q.Eof(); q.Next())
        goods.append({q.Fields(cID).AsString(), q.Fields(cName).AsString(), q.Fields(cUnit).AsString(),
                      q.Fields(cCode).AsString(), q.Fields(cSpec).AsString(), q.Fields(cPrice).AsMoney()});
    return goods;
}

} // namespace

QList<TSaleGoods> ReadSaleGoods(const QString &typeId, const QSqlDatabase &db)
{
    if (typeId.isEmpty())
        return ReadSaleGoodsWhere(QString(), {}, db);
    return ReadSaleGoodsWhere(QStringLiteral(" and gTypeID = :type"), {{QStringLiteral("type"), typeId.toInt()}}, db);
}

// `goods` is left untouched when nothing is found.
bool ReadSaleGoodsNow(const QString &id, TSaleGoods &goods)
{
    const QList<TSaleGoods> found = ReadSaleGoodsWhere(QStringLiteral(" and gID = :id"), {{QStringLiteral("id"), id}});
    if (found.isEmpty())
        return false;
    goods = found.first();
    return true;
}

QString SaleGoodsCaption(const TSaleGoods &goods)
{
    return goods.Name + QLatin1Char('\r') + QStringLiteral("￥") + MoneyText(goods.Price);
}

// The result holds places in `goods`, not places in `among`, so it can be passed back as `among`
// to narrow further: with `among` {2, 5, 7} and only goods[5] matching, it is {5}. Order is kept,
// a blank search keeps everything, and the places in `among` must exist in `goods`.
QList<int> MatchSaleGoods(const QList<TSaleGoods> &goods, const QList<int> *among, const QString &search)
{
    const QString typed = search.trimmed();
    QList<int> found;
    const int count = among ? among->size() : goods.size();
    for (int i = 0; i < count; ++i) {
        const int at = among ? among->at(i) : i;
        const TSaleGoods &g = goods[at];
        if (typed.isEmpty() || SearchMatches(typed, {g.ID, g.Name}, {g.QuickCode}))
            found.append(at);
    }
    return found;
}

QList<TSaleGoods> ShowGoodsTiles(TKWTouchView &view, const QList<TSaleGoods> &goods, const QList<int> &which)
{
    QList<TSaleGoods> shown;
    shown.reserve(which.size());
    view.BeginUpdate();
    view.Clear();
    for (const int at : which) {
        const TSaleGoods &g = goods[at];
        TTouchItem *tile = view.Items().Add(SaleGoodsCaption(g));
        tile->ID = g.ID;
        Dress(*tile, kLineColor);
        // Copied in step with the tiles, so a tile's index finds its goods in the result.
        shown.append(g);
    }
    view.EndUpdate();
    return shown;
}

QList<TSaleGoods> LoadGoodsTiles(TKWTouchView &view, const QString &typeId, const QString &search)
{
    const QList<TSaleGoods> goods = ReadSaleGoods(typeId);
    return ShowGoodsTiles(view, goods, MatchSaleGoods(goods, nullptr, search));
}

TSaleLine SaleLineOf(const TSaleGoods &goods)
{
    TSaleLine line;
    line.GoodsID = goods.ID;
    line.GoodsName = goods.Name;
    line.GoodsUnit = goods.Unit;
    line.QuickCode = goods.QuickCode;
    line.Spec = goods.Spec;
    line.Price = goods.Price;
    return line;
}

QString SaleLineCaption(const TSaleLine &line, int index)
{
    return QString::number(index + 1) + QStringLiteral("、") + line.GoodsName + QLatin1Char('\r')
           + QStringLiteral("    ￥") + MoneyText(line.Price) + QStringLiteral(" * ") + PlainNumberText(line.Quantity);
}

void RefreshSaleLineTexts(TKWTouchView &list, const TQuickSaleModel &sale)
{
    // Stops at the shorter of the two, so neither is read past its end when their lengths differ.
    for (int i = 0; i < list.Items().Count() && i < sale.Count(); ++i)
        list.Items()[i]->SetCaption(SaleLineCaption(sale.Line(i), i));
}

void AppendSaleLineItem(TKWTouchView &list, const TQuickSaleModel &sale)
{
    // The sale must already hold the new line: it is taken from the end, and an empty sale would
    // give index -1.
    const int index = sale.Count() - 1;
    TTouchItem *item = list.Items().Add(QString());
    Dress(*item, kLineColor);
    item->SetCaption(SaleLineCaption(sale.Line(index), index));
    list.SetItemIndex(item->Index());
}

// To be called after the sale has dropped the line, as the captions are rebuilt from what remains.
// Deleting index 1 of four moves the old third and fourth items up, and they become "2、" and "3、".
void DeleteSaleLineItem(TKWTouchView &list, const TQuickSaleModel &sale, int index)
{
    if (index < 0 || index >= list.Items().Count())
        return;
    list.Items().Delete(index);
    RefreshSaleLineTexts(list, sale);
}
