#pragma once

// Money arithmetic beyond the operators of Money (core/money.h).

#include "core/money.h"

#include <QString>

// (a x b + c x d) / divisor: both products kept whole (eight decimals), summed exactly and
// divided once, rounded half to even (a moving average cost: held quantity x cost + moved
// quantity x price, over the new quantity). A zero divisor gives zero; a result beyond a
// Money throws EMoneyOverflow.
Money ProductSumQuotient(Money a, Money b, Money c, Money d, Money divisor);

// a x b / divisor, the product kept whole and divided once, rounded half to even (a share of a
// total in proportion to a part of a sum). A zero divisor gives zero.
Money ProductQuotient(Money a, Money b, Money divisor);

// SQL for the numeric `expression` rounded half to even to `decimals` places (0 to 4), as
// Money::Rounded rounds: the server's round() takes a half away from 0.
QString RoundedSql(const QString &expression, int decimals);
