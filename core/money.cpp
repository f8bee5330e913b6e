/*
 * Does the parsing, formatting and rounding arithmetic of amounts held as whole ten-thousandths.
 * Products, quotients and Rounded work in 128 bits and pass through DivRoundHalfEven, so ties are
 * settled in one place and a result outside 64 bits throws. Text and doubles come in through
 * TryParse, which uses the same division for digits past the fourth decimal. RoundedSql writes the
 * same tie rule as an SQL expression.
 */
#include "core/money.h"
#include "core/moneymath.h"

#include <QLocale>

#include <cmath>

namespace {

// Divides with rounding half to even (banker's rounding), for any signs.
std::int64_t DivRoundHalfEven(__int128 num, __int128 den)
{
    // The remainder test and the tie comparison below rely on a positive divisor.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    __int128 q = num / den;
    __int128 r = num % den;
    // C++ division truncates toward zero; this makes it a floor with a remainder from 0 to den -
    // 1. For -25000 / 10000, q = -2 and r = -5000 become -3 and 5000.
    if (r < 0) {
        r += den;
        q -= 1;
    }
    // Doubling the remainder finds the half without fractions: the tie above has the odd q = -3
    // and rises to -2, while 25000 / 10000 stays at 2.
    const __int128 twice = 2 * r;
    if (twice > den || (twice == den && (q % 2 != 0)))
        q += 1;
    if (q > INT64_MAX || q < INT64_MIN)
        ThrowMoneyOverflow();
    return static_cast<std::int64_t>(q);
}

} // namespace

void ThrowMoneyOverflow()
{
    throw EMoneyOverflow(QStringLiteral("金额或数量超出允许范围！"));
}

Money Money::FromDouble(double value)
{
    // Through the shortest decimal text that reads back as the same double, so 0.1 is 1000
    // units and 0.00015 (a tie) rounds to even, as the amount typed would.
    Money m;
    if (std::isfinite(value))
        TryParse(QString::number(value, 'g', QLocale::FloatingPointShortest), m);
    return m;
}

bool Money::TryParse(const QString &text, Money &out)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return false;
    int i = 0;
    bool negative = false;
    if (s[0] == QLatin1Char('-') || s[0] == QLatin1Char('+')) {
        negative = s[0] == QLatin1Char('-');
        i = 1;
    }
    __int128 digits = 0;
    int scale = 0;
    bool seenPoint = false;
    bool seenDigit = false;
    int exponent = 0;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c.isDigit() && c.unicode() < 128) {
            seenDigit = true;
            // After the point, digits beyond this bound are dropped without raising scale, so the
            // value stays aligned; before it, a dropped digit would change the magnitude.
            if (digits < (__int128(1) << 100)) {
                digits = digits * 10 + (c.unicode() - '0');
                if (seenPoint)
                    ++scale;
            } else if (!seenPoint) {
                return false; // far beyond any amount
            }
        } else if (c == QLatin1Char('.') && !seenPoint) {
            seenPoint = true;
        } else if ((c == QLatin1Char('e') || c == QLatin1Char('E')) && seenDigit) {
            bool ok = false;
            exponent = s.mid(i + 1).toInt(&ok);
            if (!ok || exponent > 30 || exponent < -30)
                return false;
            break;
        } else {
            return false;
        }
    }
    if (!seenDigit)
        return false;
    // Now the decimals net of the exponent: "1.25e1" has digits 125 and scale 2 - 1 = 1, so three
    // more tens give 125000 units.
    scale -= exponent;
    __int128 units;
    if (scale <= 4) {
        units = digits;
        for (int k = scale; k < 4; ++k)
            units *= 10;
    } else {
        // "0.00015" has digits 15 and scale 5, so 15 / 10 ties to the even 2 units.
        __int128 den = 1;
        for (int k = 4; k < scale; ++k)
            den *= 10;
        units = DivRoundHalfEven(digits, den);
    }
    if (units > INT64_MAX)
        return false;
    out.m_units = static_cast<std::int64_t>(negative ? -units : units);
    return true;
}

Money Money::FromString(const QString &text)
{
    Money m;
    TryParse(text, m);
    return m;
}

Money Money::FromVariant(const QVariant &value)
{
    // Tested first, so a stored Money keeps its units without a detour through text.
    if (value.typeId() == qMetaTypeId<Money>())
        return value.value<Money>();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: return FromDouble(value.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short: return FromInt(value.toLongLong());
    default: return FromString(value.toString());
    }
}

QString Money::ToString() const
{
    const bool negative = m_units < 0;
    // Negating as unsigned also gives the magnitude of the smallest 64-bit value, whose signed
    // negation would overflow.
    const std::uint64_t abs = negative ? 0 - static_cast<std::uint64_t>(m_units) : static_cast<std::uint64_t>(m_units);
    // Every amount a statement binds is written here, digit by digit from the right: "-12.5000".
    char text[32];
    char *out = text + sizeof text;
    std::uint64_t rest = abs;
    for (int k = 0; k < 4; ++k, rest /= 10)
        *--out = static_cast<char>('0' + rest % 10);
    *--out = '.';
    // Runs at least once, so 5 units become "0.0005" with a digit before the point.
    do {
        *--out = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (negative)
        *--out = '-';
    return QString::fromLatin1(out, text + sizeof text - out);
}

Money Money::Rounded(int decimals) const
{
    if (decimals >= 4)
        return *this;
    if (decimals < 0)
        decimals = 0;
    std::int64_t step = 1;
    for (int k = decimals; k < 4; ++k)
        step *= 10;
    // 12.3450 to two decimals: 123450 / 100 ties to 1234, and times 100 gives 123400 units.
    return FromUnits(DivRoundHalfEven(m_units, step)) * step;
}

Money Money::operator*(Money o) const
{
    // Both factors carry the scale of 10000, so one is divided out: 15000 * 2500 / 10000 = 3750
    // units.
    return FromUnits(DivRoundHalfEven(static_cast<__int128>(m_units) * o.m_units, 10000));
}

Money Money::operator/(Money o) const
{
    if (o.m_units == 0)
        return Money();
    // The scale would cancel out, so the dividend gets it once more beforehand: 1 / 3 is 100000000
    // / 30000 = 3333 units.
    return FromUnits(DivRoundHalfEven(static_cast<__int128>(m_units) * 10000, o.m_units));
}

Money ProductSumQuotient(Money a, Money b, Money c, Money d, Money divisor)
{
    if (divisor.IsZero())
        return Money();
    // The products are added unrounded, so only the final quotient is rounded; the divisor's units
    // also take out the extra scale.
    const __int128 sum = static_cast<__int128>(a.Units()) * b.Units() + static_cast<__int128>(c.Units()) * d.Units();
    return Money::FromUnits(DivRoundHalfEven(sum, divisor.Units()));
}

Money ProductQuotient(Money a, Money b, Money divisor)
{
    return ProductSumQuotient(a, b, Money(), Money(), divisor);
}

QString RoundedSql(const QString &expression, int decimals)
{
    // A half of the last place kept goes to the even neighbour: truncated where that is even,
    // else away from 0 (where round() takes it).
    const QString scale = QLatin1Char('1') + QString(decimals, QLatin1Char('0'));
    // The text is pasted in four times below, so the expression must give the same value each
    // time. With two decimals, 2.345 gives 234.5 and is truncated to 2.34, while 2.355 gives 235.5
    // and rounds to 2.36.
    const QString x = QStringLiteral("cast(%1 as numeric)").arg(expression);
    return QStringLiteral("(case when mod(abs(%1) * %2, 1) = 0.5 and mod(trunc(abs(%1) * %2), 2) = 0"
                          " then trunc(%1 * %2) / %2 else round(%1, %3) end)")
        .arg(x, scale)
        .arg(decimals);
}
