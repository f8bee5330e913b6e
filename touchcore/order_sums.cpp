// A bill's arithmetic: the discount scheme per goods type, the service fee, the round-off and
// the total of an open or a settled bill. The scheme's rate and the round-off are the front
// desk's own routines.
#include "touchcore/order.h"

#include "service/billguard.h"
#include "service/checkout.h"
#include "service/checkoutmember.h"

TBillSums BillSumsOf(Money goods, Money schemeDiscount, Money agioMoney, Money serviceRate, int roundMode)
{
    TBillSums s;
    s.GoodsSum = goods;
    s.AgioSum = agioMoney + schemeDiscount;
    s.ServiceFee = (goods * serviceRate).Rounded(4);
    s.RoundOff = RoundOffAmount(roundMode, goods + s.ServiceFee - s.AgioSum);
    s.AgioSum += s.RoundOff;
    s.Total = goods - s.AgioSum + s.ServiceFee;
    return s;
}

namespace {

// The bill's goods sum under the scheme; throws EDatabaseError.
Money AgioSumOf(const QSqlDatabase &db, const QString &billId, const QString &schemeId)
{
    const std::vector<TSchemeRate> scheme = LoadSchemeRates(schemeId, db);
    // A line whose goods or type is gone keeps its full price: it is no discount.
    TQuery q = OpenSqlOn(db,
                         QStringLiteral("select d.dGoodsNum * d.dAgioPrice, d.dGoodsID, coalesce(t.tID, -1) "
                                        "from BillDetail d left join GoodsInfo g on g.gID = d.dGoodsID "
                                        "left join GType t on t.tID = g.gTypeID where d.dBillID = :bill"),
                         {{QStringLiteral("bill"), billId}});
    Money sum;
    for (q.First(); !q.Eof(); q.Next())
        sum +=
            (q.Fields(0).AsMoney() * SchemeRateOf(scheme, q.Fields(2).AsInteger(), q.Fields(1).AsString())).Rounded(4);
    return sum;
}

} // namespace

Money BillGoodsAtScheme(const QSqlDatabase &db, const QString &billId, const QString &schemeId)
{
    if (!schemeId.isEmpty())
        return AgioSumOf(db, billId, schemeId);
    return OpenSqlOn(db,
                     QStringLiteral("select coalesce(sum(dGoodsNum * dAgioPrice), 0) from BillDetail "
                                    "where dBillID = :bill"),
                     {{QStringLiteral("bill"), billId}})
        .Fields(0)
        .AsMoney();
}

Money TOrder::CalcRoundOff(int mode, Money amount)
{
    return RoundOffAmount(mode, amount);
}

Money TOrder::GetAgioSum(const QString &billId, const QString &schemeId)
{
    if (schemeId.isEmpty())
        return Money();
    Money sum;
    Try([&] { sum = AgioSumOf(Connection(), billId, schemeId); });
    return sum;
}

Money TOrder::GetAgioRate(const QString &billId, const QString &schemeId, const QString &goodsId)
{
    if (schemeId.isEmpty())
        return Money::FromInt(1);
    Money rate;
    Try([&] {
        const TQuery q =
            OpenSqlOn(Connection(),
                      QStringLiteral("select coalesce(g.gTypeID, -1) from BillDetail d left join GoodsInfo g "
                                     "on g.gID = d.dGoodsID where d.dBillID = :bill and d.dGoodsID = :goods limit 1"),
                      {{QStringLiteral("bill"), billId}, {QStringLiteral("goods"), goodsId}});
        if (!q.IsEmpty())
            rate = SchemeRateOf(LoadSchemeRates(schemeId, Connection()), q.Fields(0).AsInteger(), goodsId);
    });
    return rate;
}

bool TOrder::CalcBill(const QString &billId, const QString &schemeId, Money agioMoney, Money serviceRate, int roundMode,
                      TBillSums &sums)
{
    return Try([&] {
        const Money goods = OpenSqlOn(Connection(),
                                      QStringLiteral("select coalesce(sum(dGoodsNum * dAgioPrice), 0) from BillDetail "
                                                     "where dBillID = :bill"),
                                      {{QStringLiteral("bill"), billId}})
                                .Fields(0)
                                .AsMoney();
        Money scheme;
        if (!schemeId.isEmpty())
            scheme = goods - AgioSumOf(Connection(), billId, schemeId);
        sums = BillSumsOf(goods, scheme, agioMoney, serviceRate, roundMode);
    });
}

bool TOrder::CalcReckonedBill(const QString &billId, const QString &schemeId, Money agioMoney, Money serviceRate,
                              int roundMode, TBillSums &sums)
{
    return Try([&] {
        // A settled line holds the price after the scheme. The price before it is the line's own
        // (its list price at the rate it carried on the bill, dLineRate), whichever program
        // settled it: the terminal stores the scheme's rate alone, the front desk the line's whole
        // rate. A line settled before its own rate was recorded: the price over the rate (a line
        // the scheme gave away counts nothing either way).
        const TQuery q = OpenSqlOn(
            Connection(),
            QStringLiteral("select coalesce(sum(r.dGoodsNum * r.dAgioPrice), 0), coalesce(sum(r.dGoodsNum * case when "
                           "r.dLineRate is not null then round(r.dGoodsPrice * r.dLineRate, 4) when r.dRateAgio = 0 "
                           "then 0 else round(r.dAgioPrice / r.dRateAgio, 4) end), 0) from ReckonDT r "
                           "join BillInfo b on b.bDocNo = r.dDocNo and b.bDocNo <> '' where b.bID = :bill"),
            {{QStringLiteral("bill"), billId}});
        const Money settled = q.Fields(0).AsMoney();
        if (schemeId.isEmpty())
            sums = BillSumsOf(settled, Money(), agioMoney, serviceRate, roundMode);
        else {
            const Money before = q.Fields(1).AsMoney();
            sums = BillSumsOf(before, before - settled, agioMoney, serviceRate, roundMode);
        }
    });
}
