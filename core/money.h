#pragma once

#include "core/hallerror.h"

#include <QString>
#include <QVariant>

#include <compare>
#include <cstdint>

// Fixed-point currency: a 64-bit count of ten-thousandths, as the database's numeric(19,4)
// stores it. Nothing in the suite sums money in binary floating point.
// An amount or quantity beyond what a Money holds: a refusal, so every window that shows an
// action's failure (EHallError) shows it, and a transaction rolls back on it without a retry.
class EMoneyOverflow : public ERefused {
public:
    using ERefused::ERefused;
};
// Raises EMoneyOverflow.
[[noreturn]] void ThrowMoneyOverflow();

class Money {
public:
    constexpr Money() = default;

    static constexpr Money FromUnits(std::int64_t tenThousandths)
    {
        Money m;
        m.m_units = tenThousandths;
        return m;
    }
    static constexpr Money FromInt(std::int64_t yuan) { return FromUnits(Checked(yuan, 10000)); }
    // A floating value becomes money rounded to the nearest ten-thousandth, ties to even.
    static Money FromDouble(double value);
    // Reads "12.5", "-3", "0.00005" ...; digits beyond four decimals round half to even.
    // Returns false (and leaves `out` alone) for text that is not a plain decimal number.
    static bool TryParse(const QString &text, Money &out);
    // As TryParse; text that is not a number gives zero.
    static Money FromString(const QString &text);
    // From a value read from the database or a form: numeric texts, integers, doubles.
    static Money FromVariant(const QVariant &value);

    constexpr std::int64_t Units() const { return m_units; }
    double ToDouble() const { return static_cast<double>(m_units) / 10000.0; }
    // "12.5000": the exact form, four decimals, for binding to the database.
    QString ToString() const;
    // Rounded to `decimals` places (0..4), half to even.
    Money Rounded(int decimals) const;

    // Sums, differences and products never wrap: beyond the range they throw EMoneyOverflow.
    constexpr Money operator+(Money o) const
    {
        std::int64_t r = 0;
        if (__builtin_add_overflow(m_units, o.m_units, &r))
            ThrowMoneyOverflow();
        return FromUnits(r);
    }
    constexpr Money operator-(Money o) const
    {
        std::int64_t r = 0;
        if (__builtin_sub_overflow(m_units, o.m_units, &r))
            ThrowMoneyOverflow();
        return FromUnits(r);
    }
    constexpr Money operator-() const { return Money() - *this; }
    Money &operator+=(Money o) { return *this = *this + o; }
    Money &operator-=(Money o) { return *this = *this - o; }
    // Product with a quantity or rate (also fixed-point), rounded half to even.
    Money operator*(Money o) const;
    Money operator*(std::int64_t n) const { return FromUnits(Checked(m_units, n)); }
    // Quotient rounded half to even; division by zero gives zero.
    Money operator/(Money o) const;

    constexpr auto operator<=>(const Money &) const = default;
    constexpr bool IsZero() const { return m_units == 0; }

private:
    static constexpr std::int64_t Checked(std::int64_t a, std::int64_t b)
    {
        std::int64_t r = 0;
        if (__builtin_mul_overflow(a, b, &r))
            ThrowMoneyOverflow();
        return r;
    }

    std::int64_t m_units = 0;
};

Q_DECLARE_METATYPE(Money)
