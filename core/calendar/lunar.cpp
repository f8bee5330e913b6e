/*
 * Turns a solar date into lunar numbers by counting days from 1901-01-01 and taking off whole
 * lunar years, then whole months, with lengths read from tables. SolarToLunarParts does the
 * counting; SolarToLunar and kind 1 of LunarDateText build on it and pass its refusal on as an
 * invalid date or empty text. The other kinds only format the solar date, so they work outside the
 * range too.
 */
#include "core/calendar/lunar.h"

#include "core/calendar/calendartables.h"

namespace {

constexpr int kFirstYear = 1901;
const QDate kFirstDay(1901, 1, 1);
const QDate kLastDay(2051, 2, 10);
// Days from 1901-01-01 to the lunar new year of 1901 (1901-02-19).
constexpr int kNewYear1901 = 49;

int LeapMonth(int year)
{
    // One byte holds two years: 1901 is the high half of byte 0, 1902 its low half; 0 means no
    // leap month.
    const int i = year - kFirstYear;
    const quint8 pair = kLunarLeapMonths[i / 2];
    return i % 2 == 0 ? pair >> 4 : pair & 0x0F;
}

// The length of the month in bit `k` (0 = the first month) of the lunar year.
int MonthLength(int year, int k)
{
    return (kLunarMonthBits[year - kFirstYear] & (0x8000 >> k)) ? 30 : 29;
}

int YearLength(int year)
{
    const int months = LeapMonth(year) ? 13 : 12;
    int days = 0;
    for (int k = 0; k < months; ++k)
        days += MonthLength(year, k);
    return days;
}

QString ZeroPadded(int value, int width)
{
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

QString ReplaceDigits(QString text, const QString &digits)
{
    for (QChar &c : text) {
        if (c.isDigit())
            c = digits[c.digitValue()];
    }
    return text;
}

} // namespace

bool SolarToLunarParts(const QDate &date, int &year, int &month, int &day)
{
    year = month = day = 0;
    // These bounds also keep the table indexes within 1901 to 2050.
    if (!date.isValid() || date < kFirstDay || date > kLastDay)
        return false;
    qint64 n = kFirstDay.daysTo(date);
    if (n < kNewYear1901) {
        // Months 11 (29 days, from 1900-12-22) and 12 of lunar year 1900.
        year = 1900;
        month = n > 18 ? 12 : 11;
        // n = 0 is day 11 of month 11, n = 18 its day 29, n = 19 day 1 of month 12.
        day = int(n > 18 ? n - 18 : n + 11);
        return true;
    }
    n -= kNewYear1901;
    year = kFirstYear;
    while (n >= YearLength(year))
        n -= YearLength(year++);
    const int leap = LeapMonth(year);
    month = 1;
    int k = 0;
    // `k` counts the months as they run, `month` holds their number. With leap month 4, k = 3 is
    // the regular month and k = 4 the leap one: a day falling there breaks out with `month` still
    // 4.
    while (n >= MonthLength(year, k)) {
        n -= MonthLength(year, k++);
        if (month == leap) {
            if (n < MonthLength(year, k))
                break;
            n -= MonthLength(year, k++);
        }
        ++month;
    }
    day = int(n) + 1;
    return true;
}

QDate SolarToLunar(const QDate &date)
{
    int year, month, day;
    if (!SolarToLunarParts(date, year, month, day))
        return QDate();
    return QDate(year, month, day);
}

QString LunarDateText(int kind, const QDate &date)
{
    if (!date.isValid())
        return QString();
    const QString year = ZeroPadded(date.year(), 4);
    const QString month = ZeroPadded(date.month(), 2);
    const QString day = QString::number(date.day());
    const QString written = year + QStringLiteral("年") + month + QStringLiteral("月") + day + QStringLiteral("日");
    switch (kind) {
    case 1: {
        int lunarYear, lunarMonth, lunarDay;
        if (!SolarToLunarParts(date, lunarYear, lunarMonth, lunarDay))
            return QString();
        return ZeroPadded(lunarMonth, 2) + QLatin1Char('-') + ZeroPadded(lunarDay, 2);
    }
    case 2: return year + QLatin1Char('-') + month + QLatin1Char('-') + day;
    case 3: return year + QLatin1Char('/') + month + QLatin1Char('/') + day;
    case 4: return written;
    // Digits are replaced one by one, so day 12 reads 一二.
    case 5: return ReplaceDigits(written, QStringLiteral("○一二三四五六七八九"));
    case 6: return ReplaceDigits(written, QStringLiteral("零壹贰叁肆伍陆柒捌玖"));
    default: return QString();
    }
}
