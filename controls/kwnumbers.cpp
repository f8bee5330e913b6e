/*
 * Turns doubles into display text and reads such text back. Finite numbers go through toDecimal
 * first, which does the rounding and leaves a short string of digits with an exponent; the text
 * builders then only place digits, zeros and separators. They return text without a sign, which
 * FloatToStrF adds at the end. Reading strips the decorations and leaves the parsing to Qt.
 */
#include "controls/kwnumbers.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// A value as decimal digits: 0.d1d2d3... x 10^exponent, so exponent counts the digits before
// the point. No digits means zero.
struct Decimal {
    bool negative = false;
    QString digits;
    int exponent = 0;
};

// Rounds to at most `significant` digits and `decimals` digits after the point, halves away
// from zero, and drops trailing zeros.
Decimal toDecimal(double value, int significant, int decimals)
{
    Decimal d;
    if (value == 0)
        return d;
    // Fifteen significant digits are what a double holds for sure; so a value read from "1.005"
    // rounds as the decimal a person typed, not as its binary neighbour 1.00499999...
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
    const QString text = QString::fromLatin1(buffer);
    const int e = text.indexOf(QLatin1Char('e'));
    // The text has the shape "1.00500000000000e+00". The point is skipped by position, and the
    // exponent grows by one because Decimal has its point before the first digit: 1.005 becomes
    // 100500000000000 with exponent 1.
    d.digits = text.left(1) + text.mid(2, e - 2);
    d.exponent = text.mid(e + 1).toInt() + 1;
    d.negative = value < 0;

    // The tighter limit wins. 1.005 at two decimals keeps 1 + 2 = 3 digits; 0.005 has exponent -2
    // and keeps 0, so its first digit alone decides; 0.0005 gives -1, is too small to round up and
    // becomes zero.
    const int keep = std::min(significant, d.exponent + decimals);
    if (keep < 0) {
        d.digits.clear();
    } else if (keep < d.digits.size()) {
        const bool up = d.digits[keep] >= QLatin1Char('5');
        d.digits.truncate(keep);
        if (up) {
            // Carries through trailing nines: 99.995 at two decimals keeps 9999, which turns to
            // 0000, and the prepended 1 with the raised exponent makes 100. With nothing kept,
            // 0.005 goes the same way to 0.01.
            int i = keep - 1;
            for (; i >= 0 && d.digits[i] == QLatin1Char('9'); --i)
                d.digits[i] = QLatin1Char('0');
            if (i >= 0) {
                d.digits[i] = QChar(d.digits[i].unicode() + 1);
            } else {
                d.digits.prepend(QLatin1Char('1'));
                ++d.exponent;
            }
        }
    }
    while (d.digits.endsWith(QLatin1Char('0')))
        d.digits.chop(1);
    // This drops the sign too, so -0.001 at two decimals shows as 0.00 and not as -0.00.
    if (d.digits.isEmpty())
        d = Decimal();
    return d;
}

QString groupThousands(const QString &integer)
{
    QString grouped;
    for (int i = 0; i < integer.size(); ++i) {
        // Counts from the right end: 1234567 gets separators at i = 1 and i = 4. The test for i >
        // 0 keeps 123456 from starting with one.
        if (i > 0 && (integer.size() - i) % 3 == 0)
            grouped += KWThousandSeparator;
        grouped += integer[i];
    }
    return grouped;
}

QString fixedText(const Decimal &d, int digits, bool thousands)
{
    QString integer =
        d.exponent > 0 ? d.digits.left(d.exponent).leftJustified(d.exponent, QLatin1Char('0')) : QStringLiteral("0");
    if (thousands)
        integer = groupThousands(integer);
    QString fraction;
    for (int i = 0; i < digits; ++i) {
        // Position of this decimal within the digits; outside them it is a zero. 0.01 has the
        // digit 1 and exponent -1, so the positions -1 and 0 give "01".
        const int at = d.exponent + i;
        fraction += at >= 0 && at < d.digits.size() ? d.digits[at] : QLatin1Char('0');
    }
    return digits > 0 ? integer + KWDecimalSeparator + fraction : integer;
}

QString exponentText(int exponent, int minDigits, bool plusSign)
{
    QString sign = exponent < 0 ? QStringLiteral("-") : plusSign ? QStringLiteral("+") : QString();
    return QStringLiteral("E") + sign
           + QString::number(std::abs(exponent)).rightJustified(std::clamp(minDigits, 0, 4), QLatin1Char('0'));
}

// d.ddd with `mantissaDigits` digits (trailing zeros dropped when `trim`).
QString scientificText(const Decimal &d, int mantissaDigits, int minExponentDigits, bool trim, bool plusSign)
{
    QString mantissa = d.digits.isEmpty() ? QStringLiteral("0") : d.digits;
    if (!trim)
        mantissa = mantissa.leftJustified(mantissaDigits, QLatin1Char('0'), true);
    QString text = mantissa.left(1);
    if (mantissa.size() > 1)
        text += KWDecimalSeparator + mantissa.mid(1);
    // One less than Decimal's exponent, since here a digit stands before the point: 12345 with
    // exponent 4 gives 1.2345E3.
    return text + exponentText(d.digits.isEmpty() ? 0 : d.exponent - 1, minExponentDigits, plusSign);
}

QString generalText(const Decimal &d, int precision, int digits)
{
    if (d.digits.isEmpty())
        return QStringLiteral("0");
    // 0.0001 has exponent -3 and stays plain; 0.00001 has -4 and turns scientific.
    if (d.exponent > precision || d.exponent < -3)
        return scientificText(d, precision, digits, true, false);
    return fixedText(d, std::max(0, int(d.digits.size()) - d.exponent), false);
}

} // namespace

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits)
{
    // NaN and infinity must be dealt with first: toDecimal relies on printed digits and an
    // exponent.
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    precision = std::clamp(precision, 2, 15);
    digits = std::clamp(digits, 0, 18);

    QString text;
    bool negative = false;
    switch (format) {
    case ffGeneral:
    case ffExponent: {
        const Decimal d = toDecimal(value, precision, 9999);
        negative = d.negative;
        text =
            format == ffGeneral ? generalText(d, precision, digits) : scientificText(d, precision, digits, false, true);
        break;
    }
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
        const Decimal d = toDecimal(value, precision, digits);
        negative = d.negative;
        // With more integer digits than precision the general form takes over: 12345678901 at
        // precision 9 becomes 1.23456789E10.
        text = d.exponent > precision ? generalText(d, precision, 0) : fixedText(d, digits, format != ffFixed);
        if (format == ffCurrency)
            return KWCurrencyString + (negative ? QStringLiteral("-") : QString()) + text;
        break;
    }
    }
    return negative ? QLatin1Char('-') + text : text;
}

std::optional<int> IntFromText(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<double> FloatFromText(const QString &text)
{
    QString plain = text;
    plain.remove(KWCurrencyString).remove(QLatin1Char(' ')).remove(KWThousandSeparator);
    bool negate = false;
    const int open = plain.indexOf(QLatin1Char('('));
    // The opening bracket alone decides the sign: "(5" reads as -5.
    if (open >= 0) {
        plain.remove(open, 1);
        const int close = plain.indexOf(QLatin1Char(')'));
        if (close >= 0)
            plain.remove(close, 1);
        negate = true;
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    if (!ok)
        return std::nullopt;
    return negate ? -value : value;
}
