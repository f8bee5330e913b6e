/*
 * Reads the touch terminals' discount schemes out of a statement's JSON column, applies them to
 * checkout lines and names those in effect. The SQL fragment's row layout is the positional
 * contract of the parser, so the two must change together. The rows end up grouped by scheme id,
 * one bill's group then rates its lines, and the mark left on a rated line decides whether its
 * scheme is named.
 */
#include "service/billscheme.h"

#include <algorithm>

// The rate travels as text because a JSON number would be parsed into a double; the coalesce turns
// the null of no rows into an empty array.
QString SchemeRatesJsonSql(const QString &ids)
{
    return QStringLiteral("(select coalesce(json_agg(json_build_array(x.dID, x.dTypeID, cast(x.dAgio as text), "
                          "x.exclude)), '[]') from SetAgioDetail x where x.dID = any(%1))")
        .arg(ids);
}

TSchemeRates SchemeRatesFromJson(const QJsonArray &rows)
{
    TSchemeRates schemes;
    for (const QJsonValue &row : rows) {
        const QJsonArray r = row.toArray();
        const QString id = r.at(0).toString().trimmed();
        auto it = std::find_if(schemes.begin(), schemes.end(), [&](const auto &s) { return s.first == id; });
        if (it == schemes.end())
            it = schemes.insert(schemes.end(), {id, {}});
        it->second.push_back({r.at(1).toInt(), Money::FromString(r.at(2).toString()), r.at(3).toString()});
    }
    return schemes;
}

const std::vector<TSchemeRate> &SchemeRatesOf(const TSchemeRates &schemes, const QString &id)
{
    // A static empty vector, so that the returned reference outlives the call; any other result
    // points into `schemes`, which must outlive its use.
    static const std::vector<TSchemeRate> none;
    for (const auto &[scheme, rates] : schemes)
        if (scheme == id)
            return rates;
    return none;
}

void RateAtBillScheme(TCheckoutLine &line, const std::vector<TSchemeRate> &scheme, int typeId)
{
    // A price of 20 at 0.9 for 2 pieces stands at 18 and 36; a scheme rate of 0.8 makes it 0.72,
    // 14.4 and 28.8.
    const Money rate = SchemeRateOf(scheme, typeId, line.dGoodsID);
    if (rate == Money::FromInt(1))
        return;
    // The terminal takes the line's amount as it stands and the scheme's rate of it; the rate
    // shown is the line's whole rate, so that price × rate × quantity still reads as its amount.
    line.dRateAgio = line.dRateAgio * rate;
    line.dAgioPrice = line.dAgioPrice * rate;
    line.dSum = line.dSum * rate; // to four decimals, as its product
    line.AtBillScheme = true;
}

QString BillSchemesText(const TCheckoutModel &model)
{
    QStringList named;
    for (const TOutTable &bill : model.Bills) {
        if (bill.AgioFoodID.isEmpty())
            continue;
        const bool standing = std::any_of(model.Lines.begin(), model.Lines.end(), [&](const TCheckoutLine &l) {
            return l.AtBillScheme && l.dBillID == bill.bID;
        });
        if (!standing)
            continue;
        const QString name = (bill.AgioFoodName.isEmpty() ? bill.AgioFoodID : bill.AgioFoodName) + QStringLiteral("（")
                             + bill.AgioFoodUser + QStringLiteral("）");
        if (!named.contains(name))
            named << name;
    }
    return named.join(QStringLiteral("，"));
}
