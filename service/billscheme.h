#pragma once

// A bill's own discount scheme (打折, BillInfo.bAgioFoodID, given at a touch terminal) wherever the
// bill is settled: the schemes' rows read by the statement that reads the lines, each line rated
// as the terminal rates it, and the words that name the scheme and who gave it. The rate of a goods
// under a scheme is SchemeRateOf (checkoutmember.h), the one rule of the member levels too.

#include "service/checkout.h"
#include "service/checkoutmember.h"

#include <QJsonArray>
#include <QString>

#include <utility>
#include <vector>

// The rows of the discount schemes whose ids the SQL text array `ids` holds, as one JSON array of
// [scheme, goods type, rate, excluded goods] rows: a scalar subquery for a statement that reads
// them alongside its own work.
QString SchemeRatesJsonSql(const QString &ids);

// The rows SchemeRatesJsonSql read, by scheme id (trimmed).
using TSchemeRates = std::vector<std::pair<QString, std::vector<TSchemeRate>>>;
TSchemeRates SchemeRatesFromJson(const QJsonArray &rows);
// The rows of scheme `id` among them; none when it has none.
const std::vector<TSchemeRate> &SchemeRatesOf(const TSchemeRates &schemes, const QString &id);

// A bill's line under its bill's scheme, rated as the terminal rates it: the line's price as it
// stands (a promotion's or a gift's rate kept) times the rate of its goods type `typeId` (-1 when
// the goods or its type is gone: full price), its amount to four decimals. A line the scheme
// leaves at full price is not touched.
void RateAtBillScheme(TCheckoutLine &line, const std::vector<TSchemeRate> &scheme, int typeId);

// The bills' schemes that a line of the checkout still stands at, each as its name and who gave
// it ("八折（[0001]张三）"), joined by "，"; empty when none does.
QString BillSchemesText(const TCheckoutModel &model);
