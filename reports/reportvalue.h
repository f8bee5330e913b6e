#pragma once

// The values a report expression works with and the display formats of templates. Money
// stays a fixed-point Money from the column to the printed text; nothing passes through double.

#include "core/money.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <variant>

enum class TFieldKind;

class TReportValue {
public:
    TReportValue() = default;
    TReportValue(bool v) : m_v(v) {}
    TReportValue(qint64 v) : m_v(v) {}
    TReportValue(int v) : m_v(static_cast<qint64>(v)) {}
    TReportValue(Money v) : m_v(v) {}
    TReportValue(double v) : m_v(v) {}
    TReportValue(const QString &v) : m_v(v) {}
    TReportValue(const QDateTime &v) : m_v(v) {}

    // A column's value as the report sees it: numeric columns of kind Money become Money.
    static TReportValue FromVariant(const QVariant &value, TFieldKind kind);

    bool IsNull() const { return std::holds_alternative<std::monostate>(m_v); }
    bool IsText() const { return std::holds_alternative<QString>(m_v); }
    bool IsBool() const { return std::holds_alternative<bool>(m_v); }
    bool IsInteger() const { return std::holds_alternative<qint64>(m_v); }
    bool IsMoney() const { return std::holds_alternative<Money>(m_v); }
    bool IsFloat() const { return std::holds_alternative<double>(m_v); }
    bool IsNumber() const { return IsInteger() || IsMoney() || IsFloat(); }

    // The plain text of the value: numbers in their shortest decimal form ("12.5", "2").
    QString ToText() const;
    bool ToBool() const;
    qint64 ToInteger() const;
    // Numbers exactly; numeric texts parsed; anything else zero.
    Money ToMoney() const;
    double ToFloat() const;
    // Date-times, and texts such as "2024-05-01 12:30"; invalid otherwise.
    QDateTime ToDateTime() const;

    const QString *Text() const { return std::get_if<QString>(&m_v); }

private:
    std::variant<std::monostate, bool, qint64, Money, double, QString, QDateTime> m_v;
};

// Delphi's FormatFloat patterns: "0.00", "#,##0.00", "0.##", sections "pos;neg;zero",
// quoted literals. Money is rounded half to even, as MoneyText rounds.
QString FormatFloatPattern(const QString &pattern, Money value);
// Format's numeric specifiers: "%2.2f", "%10.2n", "%d", "%g", "%s", "%m".
QString FormatPrintf(const QString &spec, const TReportValue &value);
// FormatDateTime's patterns: yyyy yy mm m dd d hh h nn n ss s zzz, quoted literals.
QString FormatDateTimePattern(const QString &pattern, const QDateTime &value);

// A template's display format: kind ("fkNumeric", "fkDateTime", "fkText"...) and pattern.
struct TDisplayFormat {
    QString kind;
    QString pattern;
    bool IsSet() const { return !pattern.isEmpty() && kind != QLatin1String("fkText"); }
    // The value as the format shows it; values the format does not fit print plainly.
    QString Apply(const TReportValue &value) const;
};
