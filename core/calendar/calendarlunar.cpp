#include "core/calendar/calendarlunar.h"

#include "core/calendar/calendartables.h"

#include <QStringList>

#include <cstdlib>

namespace {

constexpr int kFirstYear = 1901;
constexpr int kLastYear = 2050;

bool InRange(const QDate &date)
{
    return date.isValid() && date.year() >= kFirstYear && date.year() <= kLastYear;
}

const QStringList &TermNames()
{
    static const QStringList names = {
        QStringLiteral("小寒"), QStringLiteral("大寒"), QStringLiteral("立春"), QStringLiteral("雨水"),
        QStringLiteral("惊蛰"), QStringLiteral("春分"), QStringLiteral("清明"), QStringLiteral("谷雨"),
        QStringLiteral("立夏"), QStringLiteral("小满"), QStringLiteral("芒种"), QStringLiteral("夏至"),
        QStringLiteral("小暑"), QStringLiteral("大暑"), QStringLiteral("立秋"), QStringLiteral("处暑"),
        QStringLiteral("白露"), QStringLiteral("秋分"), QStringLiteral("寒露"), QStringLiteral("霜降"),
        QStringLiteral("立冬"), QStringLiteral("小雪"), QStringLiteral("大雪"), QStringLiteral("冬至")};
    return names;
}

const QStringList &MonthNames()
{
    static const QStringList names = {QStringLiteral("一月"), QStringLiteral("二月"),   QStringLiteral("三月"),
                                      QStringLiteral("四月"), QStringLiteral("五月"),   QStringLiteral("六月"),
                                      QStringLiteral("七月"), QStringLiteral("八月"),   QStringLiteral("九月"),
                                      QStringLiteral("十月"), QStringLiteral("十一月"), QStringLiteral("十二月")};
    return names;
}

QString DayName(int day)
{
    static const QString digits = QStringLiteral("一二三四五六七八九十");
    if (day <= 10)
        return QStringLiteral("初") + digits[day - 1];
    if (day < 20)
        return QStringLiteral("十") + digits[day - 11];
    if (day == 20)
        return QStringLiteral("二十");
    if (day < 30)
        return QStringLiteral("廿") + digits[day - 21];
    return QStringLiteral("三十");
}

int FloorMod(int value, int divisor)
{
    return ((value % divisor) + divisor) % divisor;
}

} // namespace

int CalendarLunarValue(const QDate &date)
{
    if (!InRange(date))
        return 0;
    const quint8 *entry = kCalendarLunarYears[date.year() - kFirstYear];
    const int begin = entry[0] & 0x3F;
    const int leap = entry[3];
    const quint16 bits = quint16((entry[1] << 8) | entry[2]);

    int months[17];
    int lengths[16];
    months[0] = (entry[0] & 0x80) ? 12 : 11;
    if (entry[0] & 0x40)
        months[0] = -months[0];
    for (int k = 0; k < 16; ++k) {
        lengths[k] = (bits & (0x8000 >> k)) ? 30 : 29;
        months[k + 1] = leap == months[k] ? -leap : std::abs(months[k]) % 12 + 1;
    }

    const int d = date.dayOfYear() - 1;
    int month = months[0];
    int day = begin + d;
    if (d > lengths[0] - begin) {
        int f = lengths[0] - begin;
        int i = 1;
        while (i < 15 && d > f + lengths[i])
            f += lengths[i++];
        month = months[i];
        day = d - f;
    }
    return month > 0 ? month * 100 + day : month * 100 - day;
}

QString CalendarLunarText(const QDate &date)
{
    const int value = CalendarLunarValue(date);
    if (value == 0)
        return QString();
    const int month = std::abs(value) / 100;
    const QString leap = value < 0 ? QStringLiteral("闰") : QString();
    return leap + MonthNames()[month - 1] + QStringLiteral("\r\n") + DayName(std::abs(value) % 100);
}

QString CalendarSolarTerm(const QDate &date)
{
    if (!InRange(date))
        return QString();
    const quint8 b = kCalendarSolarTerms[date.year() - kFirstYear][date.month() - 1];
    const int day = date.day();
    const int termDay = day >= 15 ? 15 + (b & 0x0F) : 15 - (b >> 4);
    if (termDay != day)
        return QString();
    const int term = day < 16 ? 2 * date.month() - 1 : 2 * date.month();
    return TermNames()[term - 1];
}

QString CalendarYearText(const QDate &date)
{
    static const QString stems = QStringLiteral("甲乙丙丁戊己庚辛壬癸");
    static const QString branches = QStringLiteral("子丑寅卯辰巳午未申酉戌亥");
    static const QString animals = QStringLiteral("鼠牛虎兔龙蛇马羊猴鸡狗猪");
    if (!date.isValid())
        return QString();
    const int year = date.year();
    return QString(stems[FloorMod(year - 4, 10)]) + branches[FloorMod(year - 4, 12)] + QLatin1Char(' ')
           + animals[FloorMod(year - 4, 12)] + QStringLiteral("年");
}
