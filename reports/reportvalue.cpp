/*
 * Converts report values between types and turns them into printed text. A column's value enters
 * through FromVariant, the To... conversions read it as another type, and TDisplayFormat::Apply
 * picks a formatter by the format's kind, falling back to ToText where the value does not fit.
 * Number patterns work on Money: FormatPrintf builds a FormatFloat pattern for its fixed-point
 * specifiers, FormatFloatPattern chooses the section and settles the sign, and FormatSection lays
 * out strings of digits, so a decimal amount is not disturbed by binary rounding.
 */
#include "reports/reportvalue.h"

#include "core/textutil.h"
#include "reports/reportdata.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// "12.5000" -> "12.5", "3.0000" -> "3".
QString ShortMoneyText(Money value)
{
    QString text = value.ToString();
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

// Digits of |value| rounded to `decimals` places: integer part and fraction digits.
void SplitDigits(Money value, int decimals, QString &integerPart, QString &fraction)
{
    // Money holds four decimals, so rounding stops there and further places are filled with zeros
    // below: 12.34 at six decimals gives "12" and "340000".
    const int kept = std::min(decimals, 4);
    const QString exact = value.Rounded(kept).ToString(); // "-12.3400"
    QString unsignedText = exact.startsWith(QLatin1Char('-')) ? exact.mid(1) : exact;
    // The cuts below rely on ToString writing a decimal point. For "-12.3400" and two decimals the
    // sign is dropped, dot is 2, and the parts are "12" and "34".
    const int dot = static_cast<int>(unsignedText.indexOf(QLatin1Char('.')));
    integerPart = unsignedText.left(dot);
    fraction = unsignedText.mid(dot + 1, kept);
    while (fraction.size() < decimals)
        fraction += QLatin1Char('0');
}

// Takes bare digits; a sign would be counted as one. A comma goes in wherever the digits still to
// come are a multiple of three: in "1234567" before positions 1 and 4, giving "1,234,567".
QString GroupThousands(const QString &digits)
{
    QString out;
    const int n = static_cast<int>(digits.size());
    for (int k = 0; k < n; ++k) {
        if (k > 0 && (n - k) % 3 == 0)
            out += QLatin1Char(',');
        out += digits[k];
    }
    return out;
}

bool IsPlaceholder(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(',');
}

// One section of a FormatFloat pattern applied to a non-negative value.
QString FormatSection(const QString &section, Money value)
{
    // The first unbroken run of placeholders is the body. Text before it goes to the prefix; once
    // the body has ended, everything goes to the suffix, even further placeholders.
    QString prefix, suffix, body;
    bool inBody = false, bodyDone = false;
    for (int k = 0; k < section.size(); ++k) {
        const QChar c = section[k];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A quoted literal also ends the body. With no closing quote the rest of the section
            // is literal, and k moves to the end so that the loop stops.
            const int end = static_cast<int>(section.indexOf(c, k + 1));
            const QString literal = section.mid(k + 1, end < 0 ? -1 : end - k - 1);
            (inBody || bodyDone ? suffix : prefix) += literal;
            if (inBody) {
                inBody = false;
                bodyDone = true;
            }
            k = end < 0 ? static_cast<int>(section.size()) : end;
            continue;
        }
        if (IsPlaceholder(c) && !bodyDone) {
            inBody = true;
            body += c;
        } else {
            if (inBody) {
                inBody = false;
                bodyDone = true;
            }
            (bodyDone ? suffix : prefix) += c;
        }
    }
    const int dot = static_cast<int>(body.indexOf(QLatin1Char('.')));
    const QString intPattern = dot < 0 ? body : body.left(dot);
    const QString fracPattern = dot < 0 ? QString() : body.mid(dot + 1);
    // Both signs allow a decimal, but just the zeros demand one. "0.##" keeps up to two: 12.5
    // prints as "12.5" and 3 as "3", without a point.
    const int decimals = static_cast<int>(fracPattern.count(QLatin1Char('0')) + fracPattern.count(QLatin1Char('#')));
    const int minDecimals = static_cast<int>(fracPattern.count(QLatin1Char('0')));
    const int minInteger = static_cast<int>(intPattern.count(QLatin1Char('0')));
    const bool thousands = intPattern.contains(QLatin1Char(','));

    QString integerPart, fraction;
    SplitDigits(value, decimals, integerPart, fraction);
    while (fraction.size() > minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // Leading zeros come off first and are put back as far as the pattern asks: 0.5 is ".50" under
    // "#.00" and "0.50" under "0.00". A zero value in a section of plain text leaves no digits at
    // all, just the text.
    while (integerPart.startsWith(QLatin1Char('0')) && integerPart.size() > 0)
        integerPart.remove(0, 1);
    while (integerPart.size() < minInteger)
        integerPart.prepend(QLatin1Char('0'));
    // Grouping comes after the padding so that added zeros are grouped too: 5 under "0,000" is
    // "0,005".
    if (thousands)
        integerPart = GroupThousands(integerPart);
    QString text = integerPart;
    if (!fraction.isEmpty())
        text += QLatin1Char('.') + fraction;
    return prefix + text + suffix;
}

} // namespace

TReportValue TReportValue::FromVariant(const QVariant &value, TFieldKind kind)
{
    // A null text column becomes an empty text, so IsText holds for it; the other kinds become the
    // null value. Both print as nothing.
    if (value.isNull() || !value.isValid())
        return kind == TFieldKind::Text ? TReportValue(QString()) : TReportValue();
    switch (kind) {
    case TFieldKind::Money: return Money::FromVariant(value);
    case TFieldKind::Integer: return static_cast<qint64>(value.toLongLong());
    case TFieldKind::Float: return value.toDouble();
    case TFieldKind::Boolean: return value.toBool();
    case TFieldKind::DateTime: return value.toDateTime();
    case TFieldKind::Text: break;
    }
    return value.toString();
}

QString TReportValue::ToText() const
{
    return std::visit(
        [](const auto &v) -> QString {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return QString();
            else if constexpr (std::is_same_v<T, bool>)
                return v ? QStringLiteral("True") : QStringLiteral("False");
            else if constexpr (std::is_same_v<T, qint64>)
                return QString::number(v);
            else if constexpr (std::is_same_v<T, Money>)
                return ShortMoneyText(v);
            else if constexpr (std::is_same_v<T, double>)
                return QString::number(v, 'g', 15);
            else if constexpr (std::is_same_v<T, QString>)
                return v;
            else {
                // Midnight stands for a date without a time: 2024-05-01 00:00 prints as
                // "2024-05-01".
                if (v.time() == QTime(0, 0))
                    return v.date().toString(QStringLiteral("yyyy-MM-dd"));
                return v.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            }
        },
        m_v);
}

// Texts other than "True" in any case, date-times and null are false; so is the text "1", though
// the number 1 is true.
bool TReportValue::ToBool() const
{
    if (const bool *b = std::get_if<bool>(&m_v))
        return *b;
    if (IsNumber())
        return !ToMoney().IsZero();
    if (const QString *s = Text())
        return s->compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    return false;
}

qint64 TReportValue::ToInteger() const
{
    if (const qint64 *i = std::get_if<qint64>(&m_v))
        return *i;
    // Units counts ten-thousandths, so after rounding to a whole the division is exact: 12.6
    // becomes 13.0000, which is 130000 units, and then 13.
    return ToMoney().Rounded(0).Units() / 10000;
}

Money TReportValue::ToMoney() const
{
    if (const Money *m = std::get_if<Money>(&m_v))
        return *m;
    if (const qint64 *i = std::get_if<qint64>(&m_v))
        return Money::FromInt(*i);
    if (const double *d = std::get_if<double>(&m_v))
        return Money::FromDouble(*d);
    if (const bool *b = std::get_if<bool>(&m_v))
        return Money::FromInt(*b ? 1 : 0);
    if (const QString *s = Text())
        return Money::FromString(s->trimmed());
    return Money();
}

double TReportValue::ToFloat() const
{
    // A double is returned as it is, since the way through Money would cut it to four decimals.
    if (const double *d = std::get_if<double>(&m_v))
        return *d;
    return ToMoney().ToDouble();
}

QDateTime TReportValue::ToDateTime() const
{
    if (const QDateTime *dt = std::get_if<QDateTime>(&m_v))
        return *dt;
    if (const QString *s = Text()) {
        // A text that does not parse gives an invalid date-time, which Apply takes as the sign to
        // print the value plainly.
        try {
            return ParseDateTime(*s);
        } catch (...) {
            return QDateTime();
        }
    }
    return QDateTime();
}

QString FormatFloatPattern(const QString &pattern, Money value)
{
    const QStringList sections = pattern.split(QLatin1Char(';'));
    if (value.IsZero() && sections.size() > 2 && !sections[2].isEmpty())
        return FormatSection(sections[2], value);
    // The section for negatives gets the absolute value and must bring its own sign: -5 under
    // "0.00;(0.00)" prints "(5.00)".
    if (value < Money() && sections.size() > 1 && !sections[1].isEmpty())
        return FormatSection(sections[1], -value);
    const QString text = FormatSection(sections[0], value < Money() ? -value : value);
    // A value that rounds to zero shows no sign.
    const bool hasDigit =
        std::any_of(text.begin(), text.end(), [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); });
    // The minus goes in front of the section's prefix: -5 under "$0.00" is "-$5.00", while -0.004
    // under "0.00" stays "0.00".
    return value < Money() && hasDigit ? QLatin1Char('-') + text : text;
}

QString FormatPrintf(const QString &spec, const TReportValue &value)
{
    static const QRegularExpression form(QStringLiteral(R"(^(.*?)%(-?)(\d*)(?:\.(\d+))?([dfngsme])(.*)$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    // The captures are the text before, the minus, the width, the precision, the type and the text
    // after. A spec without such a specifier comes back unchanged.
    const QRegularExpressionMatch m = form.match(spec);
    if (!m.hasMatch())
        return spec;
    const QChar type = m.captured(5).at(0).toLower();
    const int width = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    const bool hasPrecision = !m.captured(4).isEmpty();
    const int precision = m.captured(4).toInt();
    QString body;
    switch (type.unicode()) {
    case 'd': body = QString::number(value.ToInteger()); break;
    case 'f':
    case 'e':
        body = FormatFloatPattern(hasPrecision && precision > 0
                                      ? QStringLiteral("0.") + QString(precision, QLatin1Char('0'))
                                      : QStringLiteral("0"),
                                  value.ToMoney());
        break;
    case 'n':
    case 'm': {
        const int places = hasPrecision ? precision : 2;
        // "%10.2n" with 1234.5 builds "#,##0.00", gets "1,234.50" and is padded on the left to ten
        // characters.
        body = FormatFloatPattern(places > 0 ? QStringLiteral("#,##0.") + QString(places, QLatin1Char('0'))
                                             : QStringLiteral("#,##0"),
                                  value.ToMoney());
        break;
    }
    case 'g': body = value.IsNumber() ? ShortMoneyText(value.ToMoney()) : value.ToText(); break;
    default: body = value.ToText(); break;
    }
    if (body.size() < width)
        body = m.captured(2).isEmpty() ? body.rightJustified(width) : body.leftJustified(width);
    return m.captured(1) + body + m.captured(6);
}

QString FormatDateTimePattern(const QString &pattern, const QDateTime &value)
{
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    // Tells whether m means minutes. An hour sets it, a separator leaves it, and y, m or d clears
    // it: in "yyyy-mm-dd hh:mm" the first mm is the month, the second the minutes.
    bool afterHour = false;
    const int n = static_cast<int>(pattern.size());
    auto run = [&](int k, QChar c) {
        int len = 0;
        while (k + len < n && pattern[k + len].toLower() == c)
            ++len;
        return len;
    };
    for (int k = 0; k < n;) {
        const QChar c = pattern[k];
        const QChar lc = c.toLower();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = static_cast<int>(pattern.indexOf(c, k + 1));
            out += pattern.mid(k + 1, end < 0 ? -1 : end - k - 1);
            k = end < 0 ? n : end + 1;
            continue;
        }
        const int len = run(k, lc);
        auto two = [](int v, int len) {
            return len >= 2 ? QString::number(v).rightJustified(2, QLatin1Char('0')) : QString::number(v);
        };
        switch (lc.unicode()) {
        case 'y':
            out += len >= 3 ? QString::number(d.year())
                            : QString::number(d.year() % 100).rightJustified(2, QLatin1Char('0'));
            afterHour = false;
            break;
        case 'm':
            out += afterHour ? two(t.minute(), len) : two(d.month(), len);
            afterHour = false;
            break;
        case 'd':
            out += two(d.day(), len);
            afterHour = false;
            break;
        case 'h':
            out += two(t.hour(), len);
            afterHour = true;
            break;
        case 'n': out += two(t.minute(), len); break;
        case 's': out += two(t.second(), len); break;
        case 'z': out += QString::number(t.msec()).rightJustified(len >= 3 ? 3 : 1, QLatin1Char('0')); break;
        default: out += QString(len, c); break;
        }
        k += len;
    }
    return out;
}

QString TDisplayFormat::Apply(const TReportValue &value) const
{
    if (!IsSet())
        return value.ToText();
    if (kind == QLatin1String("fkNumeric")) {
        if (!value.IsNumber())
            return value.ToText();
        return pattern.contains(QLatin1Char('%')) ? FormatPrintf(pattern, value)
                                                  : FormatFloatPattern(pattern, value.ToMoney());
    }
    if (kind == QLatin1String("fkDateTime")) {
        const QDateTime dt = value.ToDateTime();
        return dt.isValid() ? FormatDateTimePattern(pattern, dt) : value.ToText();
    }
    if (kind == QLatin1String("fkBoolean") && value.IsBool()) {
        // The pattern lists the word for false first: "No,Yes" prints "Yes" for true. A word
        // missing from the list falls back to ToText.
        const QStringList words = pattern.split(QLatin1Char(','));
        return words.value(value.ToBool() ? 1 : 0, value.ToText());
    }
    return value.ToText();
}
