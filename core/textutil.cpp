#include "core/textutil.h"

#include "core/gbk.h"

#include <QRegularExpression>

#include <stdexcept>

namespace {

QDateTime gClockOverride;

} // namespace

QDateTime CurrentDateTime()
{
    return gClockOverride.isValid() ? gClockOverride : QDateTime::currentDateTime();
}

void SetCurrentDateTimeForTests(const QDateTime &moment)
{
    gClockOverride = moment;
}

QString DateTimeText(int kind, const QDateTime &moment)
{
    switch (kind) {
    case 0:
        return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    case 1:
        return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case 2:
        return moment.toString(QStringLiteral("MM-dd HH:mm"));
    default:
        return QString();
    }
}

QString NowText(int kind)
{
    if (kind == 3)
        return TodayText();
    return DateTimeText(kind, CurrentDateTime());
}

QString TodayText()
{
    return DateText(0, CurrentDateTime().date());
}

QString TimeNowText()
{
    return CurrentDateTime().toString(QStringLiteral("HH:mm"));
}

QString FormatDateYMD(const QDateTime &moment)
{
    return DateText(0, moment.date());
}

QString DateText(int kind, const QDate &date)
{
    switch (kind) {
    case 0:
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    case 1:
        return date.toString(QStringLiteral("yy-MM-dd"));
    default:
        return QString();
    }
}

QString MoneyText(Money amount)
{
    const QString exact = amount.Rounded(2).ToString(); // "12.5000"
    return exact.left(exact.size() - 2);
}

QString PlainNumberText(Money amount)
{
    QString text = amount.ToString(); // "-12.5000"
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString FormatNumber(const QString &format, Money amount)
{
    const QStringList sections = format.split(QLatin1Char(';'));
    QString section = sections.value(0);
    bool minus = amount < Money();
    if (minus && !sections.value(1).isEmpty()) {
        section = sections[1]; // writes its own sign
        minus = false;
    } else if (amount.IsZero() && !sections.value(2).isEmpty()) {
        section = sections[2];
    }
    static const QString digitChars = QStringLiteral("0#,.");
    int first = 0;
    while (first < section.size() && !digitChars.contains(section[first]))
        ++first;
    int last = section.size() - 1;
    while (last >= first && !digitChars.contains(section[last]))
        --last;
    const QString pattern = section.mid(first, last - first + 1);
    const int point = pattern.indexOf(QLatin1Char('.'));
    const QString integerPattern = point < 0 ? pattern : pattern.left(point);
    const QString decimalPattern = point < 0 ? QString() : pattern.mid(point + 1);
    const int zeros = static_cast<int>(decimalPattern.count(QLatin1Char('0')));
    const int hashes = static_cast<int>(decimalPattern.count(QLatin1Char('#')));
    const int maxDecimals = std::min(4, zeros + hashes);
    const int minDecimals = std::min(maxDecimals, zeros);

    const Money rounded = (amount < Money() ? -amount : amount).Rounded(maxDecimals);
    const QString exact = rounded.ToString(); // "1234.5000"
    const int dot = exact.indexOf(QLatin1Char('.'));
    QString whole = exact.left(dot);
    QString fraction = exact.mid(dot + 1, maxDecimals);
    while (fraction.size() > minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    const int minWhole = static_cast<int>(integerPattern.count(QLatin1Char('0')));
    if (whole == QLatin1String("0") && minWhole == 0)
        whole.clear();
    while (whole.size() < minWhole)
        whole.prepend(QLatin1Char('0'));
    if (integerPattern.contains(QLatin1Char(',')))
        for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3)
            whole.insert(i, QLatin1Char(','));
    QString number = whole;
    if (!fraction.isEmpty())
        number += QLatin1Char('.') + fraction;
    if (minus && !rounded.IsZero())
        number.prepend(QLatin1Char('-'));
    return section.left(first) + number + section.mid(last + 1);
}

QDateTime ParseDateTime(const QString &text)
{
    static const QRegularExpression form(QStringLiteral(
        R"(^\s*(\d{4})-(\d{1,2})-(\d{1,2})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    const QRegularExpressionMatch m = form.match(text);
    if (m.hasMatch()) {
        const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (date.isValid() && time.isValid())
            return QDateTime(date, time);
    }
    throw std::invalid_argument("'" + text.toStdString() + "' is not a valid date and time");
}

int ByteWidth(const QString &text)
{
    return static_cast<int>(ToGbk(text).size());
}

QString FitText(const QString &text, int width, int alignment)
{
    QByteArray bytes = ToGbk(text);
    if (width < 0)
        width = 0;
    QByteArray result;
    if (bytes.size() > width) {
        result = bytes.left(width);
    } else {
        const int spare = width - static_cast<int>(bytes.size());
        switch (alignment) {
        case 3:
            result = bytes + QByteArray(spare, ' ');
            break;
        case 4:
            result = QByteArray(spare, ' ') + bytes;
            break;
        case 5:
            result = QByteArray(spare / 2, ' ') + bytes + QByteArray(spare / 2, ' ');
            break;
        default:
            return QString();
        }
    }
    if (!result.isEmpty() && IsGbkLeadByte(result, static_cast<int>(result.size()) - 1))
        result[result.size() - 1] = ' ';
    return FromGbk(result);
}

QString LeftChars(const QString &text, int n)
{
    // Characters, not UTF-16 units, so a character outside the basic plane stays whole.
    const QList<uint> codes = text.toUcs4();
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(codes.constData()),
                             qBound(0, n, static_cast<int>(codes.size())));
}

void DeleteLeft(QString &text, int n)
{
    if (n <= 0)
        return;
    text = FromGbk(ToGbk(text).mid(n));
}

void DeleteRight(QString &text, int n)
{
    if (n <= 0 || text.isEmpty())
        return;
    const QByteArray bytes = ToGbk(text);
    text = FromGbk(bytes.left(qMax<qsizetype>(0, bytes.size() - n)));
}

QString ZeroPad(long long number, int digits)
{
    return QStringLiteral("%1").arg(number, digits, 10, QLatin1Char('0'));
}

QString TextInBrackets(const QString &text)
{
    const int open = static_cast<int>(text.indexOf(QLatin1Char('[')));
    const int close = static_cast<int>(text.indexOf(QLatin1Char(']')));
    if (open < 0 || close < 0 || close < open)
        return QString();
    return text.mid(open + 1, close - open - 1);
}

QVariant IfThenVariant(bool flag, const QVariant &a, const QVariant &b)
{
    return flag ? a : b;
}

bool IsValidIndex(int index, const QStringList &list)
{
    return index >= 0 && index < list.size();
}

QString ReservationStateName(int state)
{
    switch (state) {
    case 0:
        return QStringLiteral("已订");
    case 1:
        return QStringLiteral("取消");
    case 2:
        return QStringLiteral("过期");
    case 3:
        return QStringLiteral("已经开单");
    default:
        return QString();
    }
}

QString SmsMoneyText(Money amount)
{
    QString text = amount.ToString(); // four decimals
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}
