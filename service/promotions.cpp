/*
 * Finds the one timed promotion in force at a moment, narrows it to a goods and a room, and works
 * out how much of an order gets its price. The promotion travels as the text "id&room" from
 * FindActivePromotion into GoodsPromotionOf, which reads and locks the goods' row;
 * PromotionalShare then only calculates on that row. Functions ending in "Of" take the text
 * already read, so one read can serve several goods. The sold count moves only when the caller
 * runs AddPromotionSales, which must share the transaction of the lock for the limit to hold.
 */
#include "service/promotions.h"

#include "service/billguard.h"

#include "core/textutil.h"

#include <algorithm>

// Appends, so the caller's own parameters stay. The four names are the placeholders of
// ActivePromotionQuery and must not be used for anything else in the same statement.
void AddActivePromotionParams(const QDateTime &moment, TParameterMaps &params)
{
    params.reserve(params.size() + 4);
    params.push_back({QStringLiteral("today"), DateText(0, moment.date())});
    params.push_back({QStringLiteral("now"), HourMinuteText(moment.time())});
    // Qt counts Monday as 1 to Sunday as 7. It is passed as text because the query searches for
    // the digit inside GWeek: a Wednesday gives "3", found in "135".
    params.push_back({QStringLiteral("weekDay"), QString::number(moment.date().dayOfWeek())});
    params.push_back({QStringLiteral("day"), moment.date().day()});
}

// Date and time bounds are inclusive and tested separately, so the hours apply on each day of the
// range. GUseRule 0 goes by weekday, 1 by day of the month, where GDay is stripped to its digits;
// without digits it becomes null and the row does not match. The lowest GLevel wins.
QString ActivePromotionQuery()
{
    return QStringLiteral(
        "select concat(id, '&', GTypeTableID) from GoodsAgioTimeBill "
        "where GCheckBs = 1 and GState = 1 and GDateB <= :today and GDateE >= :today "
        "and GTimeB <= :now and GTimeE >= :now "
        "and ((GUseRule = 0 and position(:weekDay in GWeek) > 0) "
        "  or (GUseRule = 1 and nullif(regexp_replace(GDay, '[^0-9]', '', 'g'), '')::integer = :day)) "
        "order by GLevel, id limit 1");
}

QString ActivePromotionSql(const QDateTime &moment, TParameterMaps &params)
{
    AddActivePromotionParams(moment, params);
    return ActivePromotionQuery();
}

// '12&3' gives '12' in room '3' and '' in room '5'; '12&0' gives '12' in every room. Text without
// '&' passes through whole, and null becomes ''. `activeSql` is repeated throughout the
// expression, so a column or a parameter suits it better than a subquery.
QString PromotionInRoomSql(const QString &activeSql, const QString &roomSql)
{
    return QStringLiteral(
               "coalesce(case when strpos(%1, '&') = 0 then %1 when substr(%1, strpos(%1, '&') + 1) in (%2, '0') "
               "then left(%1, strpos(%1, '&') - 1) else '' end, '')")
        .arg(activeSql, roomSql);
}

QString FindActivePromotion(const QSqlDatabase &db, const QDateTime &moment)
{
    TParameterMaps params;
    const QString sql = ActivePromotionSql(moment, params);
    const TQuery q = OpenSqlOn(db, sql, params);
    return q.IsEmpty() ? QString() : q.Fields(0).AsString();
}

bool FindGoodsPromotion(const QSqlDatabase &db, const QString &goodsId, const QString &roomId,
                        TGoodsPromotion &promotion, const QDateTime &moment)
{
    return GoodsPromotionOf(db, FindActivePromotion(db, moment), goodsId, roomId, promotion);
}

bool GoodsPromotionOf(const QSqlDatabase &db, const QString &active, const QString &goodsId, const QString &roomId,
                      TGoodsPromotion &promotion)
{
    // On false, here or below, `promotion` keeps whatever the caller had in it.
    if (active.isEmpty())
        return false;
    // The sold count is read by the same statement that locks the row, so it stays current until
    // the transaction ends. The casts give both parameters a definite type inside the case
    // expression.
    const TQuery q = OpenSqlOn(
        db,
        QStringLiteral("select BillID, GNum, GNumOnlyBill, GPrice, GSaleNum from GoodsAgioTimeBillInfo "
                       "where BillID = ")
            + PromotionInRoomSql(QStringLiteral("cast(:active as varchar)"), QStringLiteral("cast(:room as varchar)"))
            + QStringLiteral(" and Gid = :goods for update"),
        {{QStringLiteral("active"), active}, {QStringLiteral("room"), roomId}, {QStringLiteral("goods"), goodsId}});
    if (q.IsEmpty())
        return false;
    promotion.Id = q.FieldByName(QStringLiteral("BillID")).AsString();
    promotion.TotalLimit = q.FieldByName(QStringLiteral("GNum")).AsMoney();
    promotion.BillLimit = q.FieldByName(QStringLiteral("GNumOnlyBill")).AsMoney();
    promotion.Rate = q.FieldByName(QStringLiteral("GPrice")).AsMoney();
    promotion.Sold = q.FieldByName(QStringLiteral("GSaleNum")).AsMoney();
    return true;
}

// Each limit that is set can only lower the share. With 5 requested, a bill limit of 4 with 2 on
// the bill, and a total limit of 100 with 99 sold, it goes 5, 2, 1.
Money PromotionalShare(Money requested, const TGoodsPromotion &promotion, Money onBill)
{
    Money allowance = requested;
    if (!promotion.BillLimit.IsZero())
        allowance = std::min(allowance, promotion.BillLimit - onBill);
    if (!promotion.TotalLimit.IsZero())
        allowance = std::min(allowance, promotion.TotalLimit - promotion.Sold);
    // A limit already exceeded makes the difference negative; the share is then 0, never a
    // negative quantity.
    return allowance > Money() ? allowance : Money();
}

Money BillPromotionalShare(const QSqlDatabase &db, const QString &billId, const QString &goodsId, const QString &roomId,
                           Money quantity, TGoodsPromotion &promotion)
{
    return BillPromotionalShareOf(db, FindActivePromotion(db), billId, goodsId, roomId, quantity, promotion);
}

// A result of 0 can mean no promotion, with `promotion` untouched, or a used-up limit, with it
// filled. The row is locked before the bill's portions are summed, and a sum without grouping
// returns one row even for a bill with no such lines.
Money BillPromotionalShareOf(const QSqlDatabase &db, const QString &active, const QString &billId,
                             const QString &goodsId, const QString &roomId, Money quantity, TGoodsPromotion &promotion)
{
    if (!GoodsPromotionOf(db, active, goodsId, roomId, promotion))
        return Money();
    const Money onBill = OpenSqlOn(db,
                                   QStringLiteral("select coalesce(sum(dGoodsNum), 0) from BillDetail "
                                                  "where dBillID = :bill and dGoodsID = :goods and dIsSaleAgio = 1"),
                                   {{QStringLiteral("bill"), billId}, {QStringLiteral("goods"), goodsId}})
                             .Fields(0)
                             .AsMoney();
    return PromotionalShare(quantity, promotion, onBill);
}

// The addition is done in the database, not from a count read earlier. If no row matches, nothing
// changes and nothing is reported.
void AddPromotionSales(const QSqlDatabase &db, const QString &promotionId, const QString &goodsId, Money quantity)
{
    ExecSqlOn(db,
              QStringLiteral("update GoodsAgioTimeBillInfo set GSaleNum = GSaleNum + :qty "
                             "where BillID = :id and Gid = :goods"),
              {{QStringLiteral("qty"), QVariant::fromValue(quantity)},
               {QStringLiteral("id"), promotionId},
               {QStringLiteral("goods"), goodsId}});
}
