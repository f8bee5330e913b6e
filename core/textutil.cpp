/*
 * Turns moments, days, money and text into the fixed forms that screens and receipts share, and
 * parses dates back. What needs the present moment asks CurrentDateTime, so a moment set by a test
 * reaches the day, time and stamp texts alike. The date and time forms are built by FixedFields,
 * with Qt's formatter as the fallback for values outside its range. The display formats share
 * PlanNumber, which keeps the decimals FormattedValue rounds to equal to those FormatNumber works
 * with. The width functions convert to GBK, cut or pad bytes, and convert back.
 */
#include "core/textutil.h"

#include "core/gbk.h"

#include <QRegularExpression>

#include <algorithm>

#include <stdexcept>

namespace {

// A default-constructed QDateTime is invalid, so the machine's clock is used until a test sets a
// moment.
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

namespace {

// The fixed forms below are written field by field: every line, order and promotion check stamps
// its moment with them, and the general formatter reads its pattern anew each time, several times
// the cost. A date it could not write in four digits goes the general way, which writes it as before.
bool WritesFieldByField(const QDate &date)
{
    // Outside these bounds FixedFields would write wrong digits: 12345 in a field of four keeps
    // only "2345", and a negative year has negative remainders.
    return date.isValid() && date.year() >= 0 && date.year() <= 9999;
}

// One number of a fixed form: its digits (zero-padded to `width`) and the character after it.
struct TFixedField {
    // Must not be negative, since the digits are taken with % 10.
    int value;
    int width;
    // Zero means that nothing follows the digits.
    char16_t after = 0;
};

// Measures the text first and then fills it in place, with a single allocation. Digits are written
// from the right of each field, so a value wider than its field loses its leading digits; callers
// keep the values in range.
QString FixedFields(std::initializer_list<TFixedField> fields)
{
    qsizetype size = 0;
    for (const TFixedField &f : fields)
        size += f.width + (f.after ? 1 : 0);
    // The characters hold nothing defined yet, so the loop below must write exactly `size` of
    // them: both loops have to treat `after` alike.
    QString text(size, Qt::Uninitialized);
    QChar *out = text.data();
    for (const TFixedField &f : fields) {
        int value = f.value;
        for (int k = f.width - 1; k >= 0; --k, value /= 10)
            out[k] = QChar(u'0' + value % 10);
        out += f.width;
        if (f.after)
            *out++ = QChar(f.after);
    }
    return text;
}

} // namespace

QString DateTimeText(int kind, const QDateTime &moment)
{
    const QDate date = moment.date();
    const QTime time = moment.time();
    // An invalid moment must not reach FixedFields, because an invalid time reports -1 for its
    // parts; toString gives "" for it.
    const bool direct = moment.isValid() && WritesFieldByField(date);
    switch (kind) {
    case 0:
        return direct ? FixedFields({{date.year(), 4, u'-'},
                                     {date.month(), 2, u'-'},
                                     {date.day(), 2, u' '},
                                     {time.hour(), 2, u':'},
                                     {time.minute(), 2}})
                      : moment.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    case 1:
        return direct ? FixedFields({{date.year(), 4, u'-'},
                                     {date.month(), 2, u'-'},
                                     {date.day(), 2, u' '},
                                     {time.hour(), 2, u':'},
                                     {time.minute(), 2, u':'},
                                     {time.second(), 2}})
                      : moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case 2:
        return direct ? FixedFields(
                   {{date.month(), 2, u'-'}, {date.day(), 2, u' '}, {time.hour(), 2, u':'}, {time.minute(), 2}})
                      : moment.toString(QStringLiteral("MM-dd HH:mm"));
    default: return QString();
    }
}

QString HourMinuteText(const QTime &time)
{
    return time.isValid() ? FixedFields({{time.hour(), 2, u':'}, {time.minute(), 2}})
                          : time.toString(QStringLiteral("HH:mm"));
}

QString NowText(int kind)
{
    // DateTimeText has no form for the day alone, so kind 3 is answered here.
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
    return HourMinuteText(CurrentDateTime().time());
}

QString FormatDateYMD(const QDateTime &moment)
{
    return DateText(0, moment.date());
}

QString DateText(int kind, const QDate &date)
{
    const bool direct = WritesFieldByField(date);
    switch (kind) {
    case 0:
        return direct ? FixedFields({{date.year(), 4, u'-'}, {date.month(), 2, u'-'}, {date.day(), 2}})
                      : date.toString(QStringLiteral("yyyy-MM-dd"));
    case 1:
        // The century is dropped by the remainder and the width keeps the zero: 2005 becomes "05".
        return direct ? FixedFields({{date.year() % 100, 2, u'-'}, {date.month(), 2, u'-'}, {date.day(), 2}})
                      : date.toString(QStringLiteral("yy-MM-dd"));
    default: return QString();
    }
}

QString CompactDateText(const QDate &date)
{
    // Fields without a following character run together: 7 March 2024 gives "240307".
    return WritesFieldByField(date) ? FixedFields({{date.year() % 100, 2}, {date.month(), 2}, {date.day(), 2}})
                                    : date.toString(QStringLiteral("yyMMdd"));
}

QString MoneyText(Money amount)
{
    // Money's text carries four decimals, so after rounding to two the last two are zeros and can
    // be cut: 12.345 becomes "12.3400", then "12.34".
    const QString exact = amount.Rounded(2).ToString(); // "12.5000"
    return exact.left(exact.size() - 2);
}

QString PlainNumberText(Money amount)
{
    QString text = amount.ToString(); // "-12.5000"
    // The decimal point stops this loop, so a whole number keeps its own zeros: "100.0000" shrinks
    // to "100." and then to "100".
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

namespace {

// How a display format writes one amount: the section chosen by its sign, where the digits
// stand in it and the decimals written.
struct TNumberPlan {
    QString Section;
    // First and Last enclose the digit characters, both included; Last below First means the
    // section has none.
    int First = 0;
    int Last = -1;
    QString IntegerPattern;
    int MaxDecimals = 0;
    int MinDecimals = 0;
    // Whether FormatNumber must add the minus itself.
    bool Minus = false;
};

TNumberPlan PlanNumber(const QString &format, Money amount)
{
    TNumberPlan plan;
    const QStringList sections = format.split(QLatin1Char(';'));
    // value() gives "" for a section that is not there, so a missing or empty second or third
    // section falls back to the first.
    plan.Section = sections.value(0);
    plan.Minus = amount < Money();
    if (plan.Minus && !sections.value(1).isEmpty()) {
        plan.Section = sections[1]; // writes its own sign
        plan.Minus = false;
    } else if (amount.IsZero() && !sections.value(2).isEmpty()) {
        plan.Section = sections[2];
    }
    const QString &section = plan.Section;
    // Whatever stands before the first and after the last of these characters is kept as text: in
    // "¥,0.00元" First is 1 and Last is 5. A comma or point in the surrounding text would count as
    // part of the number.
    static const QString digitChars = QStringLiteral("0#,.");
    while (plan.First < section.size() && !digitChars.contains(section[plan.First]))
        ++plan.First;
    plan.Last = section.size() - 1;
    while (plan.Last >= plan.First && !digitChars.contains(section[plan.Last]))
        --plan.Last;
    const QString pattern = section.mid(plan.First, plan.Last - plan.First + 1);
    const int point = pattern.indexOf(QLatin1Char('.'));
    plan.IntegerPattern = point < 0 ? pattern : pattern.left(point);
    const QString decimalPattern = point < 0 ? QString() : pattern.mid(point + 1);
    const int zeros = static_cast<int>(decimalPattern.count(QLatin1Char('0')));
    const int hashes = static_cast<int>(decimalPattern.count(QLatin1Char('#')));
    // Only the counts matter, not the order: "0.###" has no zeros and three hashes, giving at most
    // three decimals and at least none.
    plan.MaxDecimals = std::min(4, zeros + hashes);
    plan.MinDecimals = std::min(plan.MaxDecimals, zeros);
    return plan;
}

} // namespace

int FormatDecimals(const QString &format)
{
    // Any positive amount would do; it selects the first section.
    return PlanNumber(format, Money::FromInt(1)).MaxDecimals;
}

Money FormattedValue(const QString &format, Money amount)
{
    return amount.Rounded(PlanNumber(format, amount).MaxDecimals);
}

QString FormatNumber(const QString &format, Money amount)
{
    const TNumberPlan plan = PlanNumber(format, amount);
    const QString &section = plan.Section;
    const int first = plan.First;
    const int last = plan.Last;
    const int maxDecimals = plan.MaxDecimals;
    const int minDecimals = plan.MinDecimals;
    const QString &integerPattern = plan.IntegerPattern;
    const bool minus = plan.Minus;

    // The magnitude is rounded and the sign added last, so a section that writes its own sign does
    // not get a second one. Rounding half to even treats both signs alike, which keeps this equal
    // to FormattedValue.
    const Money rounded = (amount < Money() ? -amount : amount).Rounded(maxDecimals);
    const QString exact = rounded.ToString(); // "1234.5000"
    const int dot = exact.indexOf(QLatin1Char('.'));
    QString whole = exact.left(dot);
    QString fraction = exact.mid(dot + 1, maxDecimals);
    // With "0.###", 12.5 starts as "500" and ends as "5"; 12 ends with no fraction, and then no
    // point is written either.
    while (fraction.size() > minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    const int minWhole = static_cast<int>(integerPattern.count(QLatin1Char('0')));
    // A pattern without "0" before the point drops a lone zero: 0.5 in "#.00" is written ".50".
    if (whole == QLatin1String("0") && minWhole == 0)
        whole.clear();
    while (whole.size() < minWhole)
        whole.prepend(QLatin1Char('0'));
    // Working from the right keeps the remaining positions valid: 1234567 becomes "1234,567", then
    // "1,234,567".
    if (integerPattern.contains(QLatin1Char(',')))
        for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3)
            whole.insert(i, QLatin1Char(','));
    QString number = whole;
    if (!fraction.isEmpty())
        number += QLatin1Char('.') + fraction;
    // An amount that rounds to zero gets no added minus: -0.004 in "0.00" is written "0.00".
    if (minus && !rounded.IsZero())
        number.prepend(QLatin1Char('-'));
    return section.left(first) + number + section.mid(last + 1);
}

QDateTime ParseDateTime(const QString &text)
{
    static const QRegularExpression form(
        QStringLiteral(R"(^\s*(\d{4})-(\d{1,2})-(\d{1,2})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    const QRegularExpressionMatch m = form.match(text);
    if (m.hasMatch()) {
        const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        // Groups that did not take part capture "", which toInt reads as 0, so a day without a
        // time means midnight.
        const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        // The pattern checks only the shape; 2023-02-30 matches it and is turned away here.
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
    // A text fitted to a width is one line: a line break would push its rest to the line's start.
    QByteArray bytes = ToGbk(OneLineText(text));
    if (width < 0)
        width = 0;
    QByteArray result;
    if (bytes.size() > width) {
        result = bytes.left(width);
    } else {
        const int spare = width - static_cast<int>(bytes.size());
        switch (alignment) {
        case 3: result = bytes + QByteArray(spare, ' '); break;
        case 4: result = QByteArray(spare, ' ') + bytes; break;
        case 5: result = QByteArray(spare / 2, ' ') + bytes + QByteArray(spare / 2, ' '); break;
        default: return QString();
        }
    }
    // The cut may have left the first half of a two-byte character at the end. The byte's value
    // alone cannot tell, since GBK's lead and trail ranges overlap, so the whole text and the
    // position are passed.
    if (!result.isEmpty() && IsGbkLeadByte(result, static_cast<int>(result.size()) - 1))
        result[result.size() - 1] = ' ';
    return FromGbk(result);
}

QString LeftChars(const QString &text, int n)
{
    // Characters, not UTF-16 units, so a character outside the basic plane stays whole.
    const QList<uint> codes = text.toUcs4();
    // The bound matters on both sides: fromUcs4 takes a size of -1 to mean zero-terminated text,
    // and a larger n would read past the list.
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(codes.constData()),
                             qBound(0, n, static_cast<int>(codes.size())));
}

void DeleteLeft(QString &text, int n)
{
    if (n <= 0)
        return;
    // n counts bytes, so deleting 2 from "中a" leaves "a".
    text = FromGbk(ToGbk(text).mid(n));
}

void DeleteRight(QString &text, int n)
{
    if (n <= 0 || text.isEmpty())
        return;
    const QByteArray bytes = ToGbk(text);
    // Deleting more bytes than there are leaves an empty text.
    text = FromGbk(bytes.left(qMax<qsizetype>(0, bytes.size() - n)));
}

QString ZeroPad(long long number, int digits)
{
    // `digits` is a minimum: 7 at three digits gives "007", while 12345 stays whole.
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

bool IsValidIndex(int index, const QStringList &list)
{
    return index >= 0 && index < list.size();
}

QString ReservationStateName(int state)
{
    switch (state) {
    case 0: return QStringLiteral("已订");
    case 1: return QStringLiteral("取消");
    case 2: return QStringLiteral("过期");
    case 3: return QStringLiteral("已经开单");
    default: return QString();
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
    // A negative zero would be stripped down to "-0", which is written without its sign.
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}
