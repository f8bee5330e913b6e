/*
 * Decides whether a goods counts as sold out and maintains the two things that decide it, the mark
 * and the portion limits. The check is layered: SaleOutValue reads the value, IsSoldOutValue
 * judges it, and SoldOutQuestion turns the verdict into text. Both tile lists go through
 * GoodsTiles, which keeps them to goods for sale. LoadQuantityLimits and SaveQuantityLimits belong
 * together, since the save needs the sold count that the load put in each entry.
 */
#include "service/saleout.h"
#include "core/searchtext.h"

#include "service/billguard.h"
#include "core/sqlhelper.h"

namespace {

// Id, quick code or name holding the search text.
const TSearchColumns kGoodsColumns{{QStringLiteral("gID"), QStringLiteral("gName")}, {QStringLiteral("gJM")}};

// `where` is joined into the SQL as it stands, so it must be a non-empty condition with its values
// in `params`. A bare `or` in it would escape the gIsSell test. substr counts characters, not
// bytes, so a Chinese name is never cut inside a character.
QList<TSaleOutGoods> GoodsTiles(const QSqlDatabase &db, const QString &where, const TParameterMaps &params)
{
    const TQuery q = OpenSqlOn(db,
                               QStringLiteral("select gTypeID, gID, substr(gName, 1, 6) as gName from GoodsInfo "
                                              "where gIsSell = 1 and ")
                                   + where + QStringLiteral(" order by gID"),
                               params);
    QList<TSaleOutGoods> goods;
    for (int r = 0; r < q.RecordCount(); ++r)
        goods << TSaleOutGoods{q.Value(r, 0).toInt(), q.Value(r, 1).toString(), q.Value(r, 2).toString()};
    return goods;
}

} // namespace

std::optional<Money> SaleOutValue(const QString &goodsId, const QSqlDatabase &db)
{
    const TQuery q = OpenSqlOn(db,
                               QStringLiteral("select ") + kSaleOutValueSql
                                   + QStringLiteral(" from GoodsInfo left join SaleOut on SaleOut.GoodsID = "
                                                    "GoodsInfo.gID where GoodsInfo.gID = :id"),
                               {{QStringLiteral("id"), goodsId}});
    // An unknown goods and one without a limit both give no value. Null must stay apart from 0,
    // because IsSoldOutValue takes 0 as sold out.
    if (q.IsEmpty() || q.Value(0, 0).isNull())
        return std::nullopt;
    return Money::FromVariant(q.Value(0, 0));
}

// A remainder of 3 is not sold out, 0 and -2 are, and no value is not. Negative remainders occur
// because ordering may go on past the limit.
bool IsSoldOutValue(const std::optional<Money> &value)
{
    return value && *value <= Money();
}

bool IsGoodsSoldOut(const QString &goodsId, const QSqlDatabase &db)
{
    return IsSoldOutValue(SaleOutValue(goodsId, db));
}

// Makes no check itself: a caller that already holds the value can test it with IsSoldOutValue and
// build the question without another query.
QString SoldOutQuestionText(const QString &goodsId, const QString &goodsName)
{
    return QLatin1Char('[') + goodsId + QStringLiteral("]<RED>") + goodsName
           + QStringLiteral("</C>已经<MAROON><B>沽清</F></C>,是否<RED>取消</C>该消费项目?");
}

QString SoldOutQuestion(const QString &goodsId, const QString &goodsName, const QSqlDatabase &db)
{
    return IsGoodsSoldOut(goodsId, db) ? SoldOutQuestionText(goodsId, goodsName) : QString();
}

// The inner join drops types with nothing for sale. The count includes goods marked sold out, so
// it can be higher than the number LoadAvailableGoods lists for the type.
QList<TSaleOutCategory> LoadSaleOutCategories(const QSqlDatabase &db)
{
    const TQuery q = OpenSqlOn(db, QStringLiteral("select tID, substr(tName, 1, 6), count(*) from GType "
                                                  "join GoodsInfo on gTypeID = tID and gIsSell = 1 "
                                                  "group by tID, tName order by tID"));
    QList<TSaleOutCategory> categories;
    for (int r = 0; r < q.RecordCount(); ++r)
        categories << TSaleOutCategory{q.Value(r, 0).toInt(), q.Value(r, 1).toString(), q.Value(r, 2).toInt()};
    return categories;
}

QList<TSaleOutGoods> LoadAvailableGoods(int typeId, const QString &search, const QSqlDatabase &db)
{
    const QString text = search.trimmed();
    // A search of blanks only counts as no search, and the category applies again.
    if (!text.isEmpty()) {
        TParameterMaps params;
        // SearchCondition also fills `params` with the values its text refers to, so the two must
        // go into the same query.
        const QString match = SearchCondition(kGoodsColumns, text, params);
        return GoodsTiles(db, QStringLiteral("gSaleOut = 0 and ") + match, params);
    }
    return GoodsTiles(db, QStringLiteral("gSaleOut = 0 and gTypeID = :t"), {{QStringLiteral("t"), typeId}});
}

QList<TSaleOutGoods> LoadTempSoldOutGoods(const QSqlDatabase &db)
{
    return GoodsTiles(db, QStringLiteral("gSaleOut = 1"), {});
}

// Only the mark changes; SaleOut is left alone. A goods whose mark is cleared is therefore still
// sold out if its limit is used up.
void SetTempSaleOut(const QStringList &goodsIds, bool saleOut, const QSqlDatabase &db)
{
    if (goodsIds.isEmpty())
        return;
    ExecSqlOn(db, QStringLiteral("update GoodsInfo set gSaleOut = :flag where gID = any(cast(:ids as text[]))"),
              {{QStringLiteral("flag"), saleOut ? 1 : 0}, {QStringLiteral("ids"), TextArrayParam(goodsIds)}});
}

// With GoodsQty 10 and SaleQty 4 the entry holds Quantity 6 and SoldAtLoad 4. A limit whose goods
// no longer exists is not listed, so the next save of this list deletes it.
QList<TQuantityLimit> LoadQuantityLimits(const QSqlDatabase &db)
{
    const TQuery q = OpenSqlOn(db, QStringLiteral("select GoodsID, gName, gUnit, GoodsQty - SaleQty, SaleQty "
                                                  "from SaleOut join GoodsInfo on gID = GoodsID order by GoodsID"));
    QList<TQuantityLimit> limits;
    for (int r = 0; r < q.RecordCount(); ++r)
        limits << TQuantityLimit{q.Value(r, 0).toString(), q.Value(r, 1).toString(), q.Value(r, 2).toString(),
                                 Money::FromVariant(q.Value(r, 3)), Money::FromVariant(q.Value(r, 4))};
    return limits;
}

// Say 6 was shown with 4 sold at load, one more portion is ordered elsewhere (SaleQty 5), and 8 is
// typed. GoodsQty becomes 8 and SaleQty 5 - 4 = 1, leaving 7. Each goods may be listed only once,
// as a second entry would subtract its sold count again.
void SaveQuantityLimits(const QList<TQuantityLimit> &limits, const QSqlDatabase &db)
{
    QStringList ids;
    for (const TQuantityLimit &limit : limits)
        ids << limit.GoodsId;
    RunBillTransaction(db, [&] {
        // `<> all` is true for every row when the array is empty, so saving an empty list removes
        // every limit.
        ExecSqlOn(db, QStringLiteral("delete from SaleOut where GoodsID <> all(cast(:ids as text[]))"),
                  {{QStringLiteral("ids"), TextArrayParam(ids)}});
        // Relative to what the ordering stations have added since the load; a row that another
        // station's save dropped meanwhile comes back from 0.
        for (const TQuantityLimit &limit : limits)
            ExecSqlOn(db,
                      QStringLiteral("insert into SaleOut (GoodsID, GoodsQty, SaleQty) values (:id, :qty, 0) "
                                     "on conflict (GoodsID) do update set GoodsQty = excluded.GoodsQty, "
                                     "SaleQty = SaleOut.SaleQty - :sold"),
                      {{QStringLiteral("id"), limit.GoodsId},
                       {QStringLiteral("qty"), MoneyParam(limit.Quantity)},
                       {QStringLiteral("sold"), MoneyParam(limit.SoldAtLoad)}});
    });
}

QString SaveQuantityLimitsErrorText(const QString &reason)
{
    return QStringLiteral("保存[沽清菜品]时发生错误!原因:<br><RED>") + reason + QStringLiteral("</C>");
}

// Takes no connection, unlike the other routines here: TSqlHelper chooses it. Goods marked sold
// out are included, since only gIsSell is tested.
void OpenSellableGoods(TQuery &query, const QString &search)
{
    const QString text = search.trimmed();
    QString sql = QStringLiteral("select gID, gJM, gName, gUnit from GoodsInfo where gIsSell = 1");
    TParameterMaps params;
    if (!text.isEmpty()) {
        sql += QStringLiteral(" and ") + SearchCondition(kGoodsColumns, text, params);
    }
    TSqlHelper().OpenQueryParams(query, sql + QStringLiteral(" order by gTypeID, gID"), params);
}
