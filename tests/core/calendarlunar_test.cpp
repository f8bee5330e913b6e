// The month calendar's day hints: lunar value and text, solar terms and the sexagenary year,
// checked at the edges, against the per-lunar-year table, ICU's Chinese calendar and an
// astronomical computation of the solar terms.
#include "core/calendar/calendarlunar.h"
#include "core/calendar/lunar.h"
#include "tests/core/differingruns.h"
#include "tests/core/icuchinesecalendar.h"
#include "tests/support/gtestqt.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(CalendarLunarValue, EdgesOfMonthsYearsAndTheTable)
{
    const struct {
        QDate date;
        int value;
    } cases[] = {
        {QDate(1900, 12, 31), 0},     {QDate(1901, 1, 1), 1111},
        {QDate(1901, 2, 19), 101},    {QDate(2000, 1, 1), 1125},
        {QDate(2023, 3, 21), 230},    {QDate(2023, 3, 22), -201}, // leap month 2
        {QDate(2023, 4, 19), -229},   {QDate(2023, 4, 20), 301},
        {QDate(2024, 1, 1), 1120},    {QDate(2024, 2, 9), 1230},
        {QDate(2024, 2, 10), 101},    {QDate(2024, 12, 31), 1201},
        {QDate(2025, 1, 1), 1202},    {QDate(2025, 7, 25), -601}, // leap month 6
        {QDate(2033, 12, 22), -1101}, {QDate(2033, 12, 31), -1110},
        {QDate(2034, 1, 1), -1111}, // the year begins in leap month 11
        {QDate(2034, 1, 19), -1129},  {QDate(2034, 1, 20), 1201},
        {QDate(1933, 7, 22), -530}, // the days of new moons in Beijing time
        {QDate(1933, 7, 23), 601},    {QDate(1954, 11, 25), 1101},
        {QDate(1954, 12, 24), 1130},  {QDate(1956, 12, 2), 1101},
        {QDate(1978, 9, 3), 801},     {QDate(2050, 12, 31), 1118},
        {QDate(2051, 1, 1), 0},       {QDate(), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(CalendarLunarValue(c.date), c.value);
    }
}

TEST(CalendarLunarText, MonthAndDayNames)
{
    const struct {
        QDate date;
        const char16_t *text;
    } cases[] = {
        {QDate(2024, 1, 1), u"十一月\r\n二十"},
        {QDate(2024, 2, 10), u"一月\r\n初一"},
        {QDate(2023, 3, 22), u"闰二月\r\n初一"},
        {QDate(2034, 1, 1), u"闰十一月\r\n十一"},
        {QDate(2024, 2, 9), u"十二月\r\n三十"},
        {QDate(2024, 2, 19), u"一月\r\n初十"},
        {QDate(2024, 2, 20), u"一月\r\n十一"},
        {QDate(2024, 2, 29), u"一月\r\n二十"},
        {QDate(2024, 3, 1), u"一月\r\n廿一"},
        {QDate(1900, 12, 31), u""},
        {QDate(2051, 1, 1), u""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(CalendarLunarText(c.date), QString::fromUtf16(c.text));
    }
}

TEST(CalendarSolarTerm, NamedOnTheirDaysOnly)
{
    const struct {
        QDate date;
        const char16_t *term;
    } cases[] = {
        {QDate(2024, 1, 6), u"小寒"},   {QDate(2024, 1, 7), u""},      {QDate(2024, 1, 20), u"大寒"},
        {QDate(2024, 2, 4), u"立春"},   {QDate(2024, 2, 19), u"雨水"}, {QDate(2024, 6, 21), u"夏至"},
        {QDate(2024, 12, 21), u"冬至"}, {QDate(2024, 12, 15), u""},    {QDate(1901, 1, 6), u"小寒"},
        {QDate(2050, 12, 22), u"冬至"}, {QDate(1900, 12, 22), u""},    {QDate(2051, 1, 5), u""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(CalendarSolarTerm(c.date), QString::fromUtf16(c.term));
    }
}

TEST(CalendarYearText, StemBranchAndAnimalOfTheSolarYear)
{
    EXPECT_EQ(CalendarYearText(QDate(2024, 1, 1)), QStringLiteral("甲辰 龙年"));
    EXPECT_EQ(CalendarYearText(QDate(2024, 12, 31)), QStringLiteral("甲辰 龙年"));
    EXPECT_EQ(CalendarYearText(QDate(2023, 6, 1)), QStringLiteral("癸卯 兔年"));
    EXPECT_EQ(CalendarYearText(QDate(1901, 1, 1)), QStringLiteral("辛丑 牛年"));
    EXPECT_EQ(CalendarYearText(QDate(1984, 1, 1)), QStringLiteral("甲子 鼠年"));
    EXPECT_EQ(CalendarYearText(QDate(2, 1, 1)), QStringLiteral("壬戌 狗年"));
    EXPECT_EQ(CalendarYearText(QDate()), QString());
}

// The calendar's per-solar-year table and the per-lunar-year table are kept apart; they must
// tell the same month and day on every day both cover.
TEST(CalendarLunarValue, AgreesWithThePerLunarYearTable)
{
    for (QDate date(1901, 1, 1); date <= QDate(2050, 12, 31); date = date.addDays(1)) {
        int year, month, day;
        ASSERT_TRUE(SolarToLunarParts(date, year, month, day));
        ASSERT_EQ(std::abs(CalendarLunarValue(date)), month * 100 + day) << date.toString(Qt::ISODate).toStdString();
    }
}

// Days on which ICU's reckoning parts from the tables, for the reasons told with the same
// list in lunar_test.cpp; around a leap month the runs are longer here, as this table also
// tells a leap month from its regular month.
const QStringList kKnownIcuDifferences = {
    "1906-04-23..1906-05-22", "1917-03-23..1917-05-20", "1922-06-25..1922-08-22", "1954-02-03..1954-03-04",
    "1955-02-22..1955-03-23", "1987-07-26..1987-09-22", "1999-01-17..1999-02-15", "2012-08-17..2012-09-15",
    "2018-11-07..2018-12-06", "2027-02-06..2027-03-07", "2030-02-02..2030-03-03",
};

TEST(CalendarLunarValue, AgreesWithIcuOverTheWholeRange)
{
    IcuChineseCalendar icu;
    ASSERT_TRUE(icu.valid());
    const QStringList differences = DifferingRuns(QDate(1901, 1, 1), QDate(2050, 12, 31), [&](const QDate &date) {
        const IcuLunarDate expected = icu.lunar(date);
        const int day = expected.month * 100 + expected.day;
        return CalendarLunarValue(date) != (expected.leap ? -day : day);
    });
    EXPECT_EQ(differences, kKnownIcuDifferences);
}

// The apparent longitude of the sun in degrees at a Julian day (low-precision theory, good to
// about 0.01 degree, some fifteen minutes of the sun's motion; ΔT, about a minute, is left out).
double SunLongitude(double julianDay)
{
    const double pi = 3.14159265358979323846;
    const double rad = pi / 180;
    const double t = (julianDay - 2451545.0) / 36525;
    const double l0 = 280.46646 + 36000.76983 * t + 0.0003032 * t * t;
    const double m = (357.52911 + 35999.05029 * t - 0.0001537 * t * t) * rad;
    const double c = (1.914602 - 0.004817 * t - 0.000014 * t * t) * std::sin(m)
                     + (0.019993 - 0.000101 * t) * std::sin(2 * m) + 0.000289 * std::sin(3 * m);
    const double omega = (125.04 - 1934.136 * t) * rad;
    const double longitude = l0 + c - 0.00569 - 0.00478 * std::sin(omega);
    return std::fmod(std::fmod(longitude, 360) + 360, 360);
}

// The Julian day (UT) at which the sun reaches `degrees`, searched within ten days of `near`.
double TermInstant(double degrees, double near)
{
    double low = near - 10, high = near + 10;
    for (int i = 0; i < 50; ++i) {
        const double middle = (low + high) / 2;
        const double ahead = std::fmod(SunLongitude(middle) - degrees + 540, 360) - 180;
        (ahead < 0 ? low : high) = middle;
    }
    return low;
}

// The term days of the table against the computation, for the first and last years of the
// table, a few between and the year whose row is known by heart (2024). A term within twenty
// minutes of midnight in China is beyond the computation's precision and is not judged.
TEST(CalendarSolarTerm, AgreesWithTheSunsLongitude)
{
    int judged = 0;
    QStringList tooCloseToCall, differences;
    for (int year : {1901, 1950, 1985, 2000, 2024, 2049, 2050}) {
        for (int month = 1; month <= 12; ++month) {
            for (int second = 0; second < 2; ++second) {
                const double degrees = std::fmod(285 + 30 * (month - 1) + 15 * second, 360);
                const QDate guess(year, month, second ? 21 : 6);
                const double instant = TermInstant(degrees, double(guess.toJulianDay()) - 0.5);
                const double chinaDays = instant + 0.5 + 8.0 / 24; // days from noon to midnight
                const QDate day = QDate::fromJulianDay(qint64(std::floor(chinaDays)));
                const double fromMidnight = (chinaDays - std::floor(chinaDays)) * 24 * 60;
                const QString where = day.toString(Qt::ISODate);
                if (fromMidnight < 20 || fromMidnight > 24 * 60 - 20) {
                    tooCloseToCall << where;
                    continue;
                }
                ++judged;
                const int term = 2 * month - 1 + second;
                if (CalendarSolarTerm(day).isEmpty() || CalendarSolarTerm(day.addDays(1)) != ""
                    || CalendarSolarTerm(day.addDays(-1)) != "")
                    differences << where + " term " + QString::number(term);
            }
        }
    }
    EXPECT_EQ(differences, QStringList());
    EXPECT_GE(judged, 7 * 24 - 8) << tooCloseToCall.join(' ').toStdString();
}

} // namespace
