#pragma once

// The texts of the number edits. The separators are fixed, never the machine's locale: '.' for
// decimals, ',' for thousands, and "¥" as the currency string.
#include <QString>

#include <optional>

inline const QChar KWDecimalSeparator = QLatin1Char('.');
inline const QChar KWThousandSeparator = QLatin1Char(',');
inline const QString KWCurrencyString = QStringLiteral("¥");

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// A value as text: Precision significant digits at most, Digits after the point (ffFixed,
// ffNumber, ffCurrency) or the least exponent digits (ffGeneral, ffExponent). Halves round away
// from zero. Currency is "¥1,234.50" and "¥-1,234.50".
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits);

// A decimal integer, or nothing when the text is no 32-bit integer.
std::optional<int> IntFromText(const QString &text);

// The float edit's reading: currency string, spaces and thousand separators are ignored, and a
// number in brackets is negative: "(1,234.50)" is -1234.5.
std::optional<double> FloatFromText(const QString &text);
