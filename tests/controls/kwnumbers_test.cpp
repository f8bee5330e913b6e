// The number texts of the edits: formatting with fixed separators and the reading rules.
#include "controls/kwnumbers.h"
#include "tests/support/gtestqt.h"

#include <gtest/gtest.h>

namespace {

TEST(FloatToStrF, FormatsAsTheFormatSays)
{
    // Precision limits the significant digits and digits sets the decimals: with 4 and 6,
    // 1.23456789012 is rounded to 1.235 and then filled up to 1.235000. A value with more whole
    // digits than the precision turns to exponent form, so 1e10 gives 1E10 at precision 9, while
    // 123456789 just fits. Halves round away from zero, and 1.005 gives 1.01 although its binary
    // value lies slightly below. A result of zero loses its minus sign.
    const struct {
        double value;
        TFloatFormat format;
        int precision, digits;
        const char *expected;
    } cases[] = {
        {0, ffFixed, 9, 2, "0.00"},
        {1234.5, ffFixed, 9, 2, "1234.50"},
        {1234.5, ffNumber, 9, 2, "1,234.50"},
        {-1234567.891, ffNumber, 15, 1, "-1,234,567.9"},
        {0.125, ffFixed, 9, 2, "0.13"},
        {-0.125, ffFixed, 9, 2, "-0.13"},
        {2.5, ffFixed, 9, 0, "3"},
        {1.005, ffFixed, 9, 2, "1.01"},
        {0.285, ffFixed, 9, 2, "0.29"},
        {99.999, ffFixed, 9, 2, "100.00"},
        {-0.001, ffFixed, 9, 2, "0.00"},
        {123456789, ffFixed, 9, 2, "123456789.00"},
        {1.23456789012, ffFixed, 4, 6, "1.235000"},
        {1e10, ffFixed, 9, 2, "1E10"},
        {1234.5, ffGeneral, 15, 0, "1234.5"},
        {0.000012, ffGeneral, 15, 0, "1.2E-5"},
        {1234.5, ffExponent, 4, 2, "1.235E+03"},
        {88, ffCurrency, 9, 2, "¥88.00"},
        {-1234.5, ffCurrency, 9, 2, "¥-1,234.50"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits), QString::fromUtf8(c.expected))
            << c.value << " format " << c.format;
}

TEST(FloatFromText, IgnoresCurrencySpacesAndThousandsAndReadsBracketsAsNegative)
{
    // An optional keeps a real zero apart from a text that is no number: "0.00" gives 0 and "abc"
    // gives nothing. Spaces are ignored even inside the number, and "¥-1,234.50" is the form in
    // which ffCurrency writes negative amounts.
    const struct {
        const char *text;
        std::optional<double> expected;
    } cases[] = {
        {"(1,234.50)", -1234.5}, {"¥1,234.50", 1234.5}, {"¥-1,234.50", -1234.5},
        {" 12 .5", 12.5},        {"1e3", 1000},         {"0.00", 0},
        {"abc", std::nullopt},   {"", std::nullopt},    {"-", std::nullopt},
        {"1.2.3", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FloatFromText(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(IntFromText, ReadsDecimalIntegersOnly)
{
    // 99999999999 does not fit into an int and gives no value; it is neither cut off nor clamped.
    const struct {
        const char *text;
        std::optional<int> expected;
    } cases[] = {
        {"42", 42},
        {"-7", -7},
        {"+3", 3},
        {"", std::nullopt},
        {"12a", std::nullopt},
        {"1.5", std::nullopt},
        {"99999999999", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IntFromText(QString::fromUtf8(c.text)), c.expected) << c.text;
}

} // namespace
