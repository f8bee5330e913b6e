/*
 * Fills touch views with tiles from the database: the goods types, the goods of one type, or one
 * goods by id. The two goods fills share one query and differ in filter and colours. A goods tile
 * carries its id, name, price and sold-out figure as data, so code that handles a touch need not
 * take the caption apart. Each fill replaces the view's former tiles.
 */
#include "order/goodstiles.h"

#include "controls/kwcommon.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"
#include "touchcontrols/kwtouchview.h"
#include "service/saleout.h"
#include "touchcore/resstr.h"

namespace {

constexpr TColor kTypeColor = 0xEAEBC2;
constexpr TColor kFoundWithFigure = 0xC8D0D4;
constexpr TColor kFoundWithoutFigure = 0x6994E3;
constexpr TColor kTypeGoodsColor = 0xF9D59D;

void SetTileFont(TTouchItem *item)
{
    item->Font.setPointSize(12);
    item->FontColor = Qt::black;
}

// The goods tiles of the goods on sale that `filter` selects; a tile's colour by whether it has
// a figure. Goods not for sale (the minimum charge's 最低消费补差) are never sold out or priced.
void FillGoodsTiles(TKWTouchView *view, const QString &filter, const QVariant &value, TColor withFigure,
                    TColor withoutFigure)
{
    TSqlHelper helper;
    TQuery rows;
    // The filter text becomes part of the SQL while its value is bound as `key`, so a filter must
    // be fixed text naming :key, and typed input belongs in the value.
    helper.OpenQueryParams(
        rows,
        QStringLiteral("select gID, gName, gSellM, gSaleOut, ") + kSaleOutValueSql
            + QStringLiteral(" as SaleOut from GoodsInfo left join SaleOut on gID = GoodsID where gIsSell = 1 and ")
            + filter + QStringLiteral(" order by gID"),
        {TParameterMap(QStringLiteral("key"), value)});
    view->BeginUpdate();
    view->Clear();
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const QString id = rows.Fields(0).AsString().trimmed();
        const Money price = rows.Fields(2).AsMoney();
        const QVariant figureValue = rows.Fields(4).Value();
        // A null figure becomes an empty string, which stands for no limit; a figure of zero keeps
        // its text, so the tile still counts as having one.
        const QString figure = figureValue.isNull() ? QString() : PlainNumberText(Money::FromVariant(figureValue));
        TTouchItem *item =
            view->Items().Add(GoodsTileCaption(id, rows.Fields(1).AsString(), PlainNumberText(price), figure));
        item->ID = id;
        item->GoodsName = rows.Fields(1).AsString().trimmed();
        item->Price = price;
        item->Spec = figure;
        item->SetColor(KWColor(figure.isEmpty() ? withoutFigure : withFigure));
        SetTileFont(item);
    }
    view->EndUpdate();
}

} // namespace

// Three lines parted by carriage returns: G001, Tea, 12 and 5 give G001, Tea and ￥12[5]. A
// negative figure such as -1 is left out of the caption, though the tile keeps it in Spec.
QString GoodsTileCaption(const QString &goodsId, const QString &name, const QString &price, const QString &figure)
{
    QString last = ResText(QStringLiteral("R032")) + price.trimmed();
    if (!figure.isEmpty() && !figure.startsWith(QLatin1Char('-')))
        last += QLatin1Char('[') + figure.trimmed() + QLatin1Char(']');
    return goodsId.trimmed() + QLatin1Char('\r') + name.trimmed() + QLatin1Char('\r') + last;
}

// An id that matches no goods on sale leaves the view empty.
void FillGoodsTileById(TKWTouchView *view, const QString &goodsId)
{
    // Typed on the keyboard, a lettered id may come in either case.
    FillGoodsTiles(view, QStringLiteral("upper(gID) = upper(:key)"), goodsId.trimmed(), kFoundWithFigure,
                   kFoundWithoutFigure);
}

void FillGoodsTilesByType(TKWTouchView *view, int typeId)
{
    // Both colours are the same here, so within a type the figure in brackets, not the colour,
    // marks a goods with a limit.
    FillGoodsTiles(view, QStringLiteral("gTypeID = :key"), typeId, kTypeGoodsColor, kTypeGoodsColor);
}

void FillGoodsTypeTiles(TKWTouchView *view)
{
    TSqlHelper helper;
    TQuery rows;
    helper.OpenQuery(rows, QStringLiteral("select tID, tName from GType order by tID"));
    view->BeginUpdate();
    view->Clear();
    for (rows.First(); !rows.Eof(); rows.Next()) {
        TTouchItem *item = view->Items().Add(rows.Fields(1).AsString().trimmed());
        item->ID = rows.Fields(0).AsString().trimmed();
        item->SetColor(KWColor(kTypeColor));
        SetTileFont(item);
    }
    view->EndUpdate();
}
