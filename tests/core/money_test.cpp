/*
 * Holds Money, an amount counted in whole ten-thousandths, to results worked out by hand. Amounts
 * are built from text, integers, doubles or raw units, go through an operator and are compared as
 * four-decimal text or as units. Rounding runs through the tests of conversion, display, products
 * and shares: a tie goes to the even neighbour. The last test pushes operations past the 64-bit
 * range, where an exception must come in place of a wrapped amount.
 */
#include "core/money.h"
#include "core/moneymath.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"
#include "tests/support/gtestqt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>

TEST(Money, SumsThatGoWrongInBinaryFloatingPointAreExact)
{
    Money total;
    // 0.1 is exactly 1000 units, so ten additions give 10000 units, which is 1; a double would end
    // just below it.
    for (int i = 0; i < 10; ++i)
        total += Money::FromString("0.1");
    EXPECT_EQ(total, Money::FromInt(1));

    // Amounts whose nearest double lies below them: 1.005 x 1000 and 0.29 x 100 in binary give
    // 1004.9999... and 28.999..., which a cut to units would lose a unit of.
    EXPECT_EQ((Money::FromString("1.005") * Money::FromInt(1000)).ToString(), "1005.0000");
    EXPECT_EQ((Money::FromString("0.29") * Money::FromInt(100)).ToString(), "29.0000");

    EXPECT_EQ((Money::FromString("0.1") + Money::FromString("0.2")).ToString(), "0.3000");
    EXPECT_EQ((Money::FromString("1.15") * Money::FromInt(3)).ToString(), "3.4500");
}

TEST(Money, ConvertsWithRoundingHalfToEven)
{
    struct Case {
        const char *text;
        const char *exact;
    };
    // 0.00005 is half a unit and goes to the even 0, 0.00015 is 1.5 units and goes to 2, 0.00025
    // is 2.5 and also goes to 2. Signs mirror this, and an exponent or surrounding blanks are
    // accepted.
    const Case cases[] = {
        {"12.5", "12.5000"},   {"-3", "-3.0000"},       {"0.00005", "0.0000"}, {"0.00015", "0.0002"},
        {"0.00025", "0.0002"}, {"-0.00015", "-0.0002"}, {"1e2", "100.0000"},   {" 7.25 ", "7.2500"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Money::FromString(c.text).ToString(), c.exact) << c.text;

    EXPECT_EQ(Money::FromDouble(0.1).Units(), 1000);
    // No double equals 0.00015, yet it must round as the text does, to 2 units.
    EXPECT_EQ(Money::FromDouble(0.00015).Units(), 2);
    EXPECT_EQ(Money::FromDouble(2.675).ToString(), "2.6750");
    // The lowest value has no positive counterpart in 64 bits, so its text cannot come from plain
    // negation.
    EXPECT_EQ(Money::FromUnits(std::numeric_limits<std::int64_t>::min()).ToString(), "-922337203685477.5808");
    EXPECT_EQ(Money::FromUnits(std::numeric_limits<std::int64_t>::max()).ToString(), "922337203685477.5807");
    // The whole part is 0 and carries no sign, so the minus has to come from the amount itself.
    EXPECT_EQ(Money::FromUnits(-7).ToString(), "-0.0007");

    Money m;
    for (const char *bad : {"", "abc", "1.2.3", "12a", "--1"})
        EXPECT_FALSE(Money::TryParse(bad, m)) << bad;
}

TEST(Money, ShowsTwoDecimals)
{
    struct Case {
        const char *amount;
        const char *shown;
    };
    // Ties at the third decimal go to the even cent: 0.125 gives 0.12, 0.135 gives 0.14.
    const Case cases[] = {
        {"12.5", "12.50"}, {"3", "3.00"},     {"0.125", "0.12"},
        {"0.135", "0.14"}, {"-2.5", "-2.50"}, {"1234567.891", "1234567.89"},
        {"0", "0.00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MoneyText(Money::FromString(c.amount)), c.shown) << c.amount;
}

TEST(Money, MultipliesAndDividesAsFixedPoint)
{
    // Price × rate, rounded to ten-thousandths half to even.
    EXPECT_EQ((Money::FromString("38") * Money::FromString("0.85")).ToString(), "32.3000");
    // 3 units halved are 1.5 units, rounded to the even 2.
    EXPECT_EQ((Money::FromString("0.0003") * Money::FromString("0.5")).ToString(), "0.0002");
    EXPECT_EQ((Money::FromString("10") / Money::FromString("3")).ToString(), "3.3333");
    // Dividing by a zero amount gives zero and does not throw.
    EXPECT_EQ((Money::FromString("10") / Money()).ToString(), "0.0000");

    // A part's share of a total, the product kept whole: 7 of 30 x 100 is 23.3333; 1 of 8 x
    // 0.0004 is half a unit, rounded to the even 0; 3 of 8 x 0.0004 is 1.5 units, rounded to 2.
    struct Share {
        const char *part, *total, *sum, *share;
    };
    const Share shares[] = {
        {"7", "100", "30", "23.3333"},
        {"1", "0.0004", "8", "0.0000"},
        {"3", "0.0004", "8", "0.0002"},
        {"-7", "100", "30", "-23.3333"},
        {"5", "12", "0", "0.0000"},
        {"900000000", "900000000", "900000000", "900000000.0000"}, // a product beyond 64 bits
    };
    for (const Share &c : shares)
        EXPECT_EQ(
            ProductQuotient(Money::FromString(c.part), Money::FromString(c.total), Money::FromString(c.sum)).ToString(),
            c.share)
            << c.part << " x " << c.total << " / " << c.sum;
}

TEST(Money, DetectsOverflowInsteadOfWrapping)
{
    const Money top = Money::FromUnits(INT64_MAX);
    const Money bottom = Money::FromUnits(INT64_MIN);
    // 1e14 is 1e18 units and still fits; times 38 it is 3.8e19, past the limit of about 9.2e18.
    const Money quantity = Money::FromString("100000000000000"); // 1e14 portions
    const std::function<Money()> overflows[] = {
        [&] { return top + Money::FromUnits(1); },
        [&] { return bottom - Money::FromUnits(1); },
        [&] { return -bottom; },
        [&] {
            Money m = top;
            return m += Money::FromUnits(1);
        },
        [&] {
            Money m = bottom;
            return m -= Money::FromUnits(1);
        },
        [&] { return quantity * Money::FromInt(38); }, // a line amount that once wrapped negative
        [&] { return top * std::int64_t(2); },
        [&] { return Money::FromInt(INT64_MAX / 1000); },
        [&] { return top / Money::FromString("0.5"); },
        [&] { return top.Rounded(0); },
    };
    // The outer handler must catch each overflow; a failure added inside does not stop the loop,
    // so the remaining operations still run.
    for (size_t i = 0; i < std::size(overflows); ++i) {
        SCOPED_TRACE(i);
        try {
            // A refusal, not a server failure: a handler for the server's errors lets it pass.
            try {
                const Money wrapped = overflows[i]();
                ADD_FAILURE() << "gave " << wrapped.ToString().toStdString();
            } catch (const EDatabaseError &) {
                ADD_FAILURE() << "caught as a database failure";
            }
        } catch (const EMoneyOverflow &e) {
            EXPECT_EQ(e.Text(), "金额或数量超出允许范围！");
        }
    }
    // Up to the edge they hold.
    EXPECT_EQ(top - Money::FromUnits(1) + Money::FromUnits(1), top);
    // The result fits, but the product of the raw units, about 1.0e19, does not fit in 64 bits, so
    // the step before rescaling needs a wider type.
    EXPECT_EQ((Money::FromInt(99999) * Money::FromInt(999999)).ToString(), "99998900001.0000");
}
