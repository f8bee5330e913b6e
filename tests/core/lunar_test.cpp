// Lunar dates by lunar year: month and year edges, leap months, the ends of the table, the
// text forms, and the whole range held against ICU's Chinese calendar.
#include "core/calendar/lunar.h"
#include "tests/core/differingruns.h"
#include "tests/core/icuchinesecalendar.h"
#include "tests/support/gtestqt.h"

#include <gtest/gtest.h>

namespace {

TEST(SolarToLunarParts, EdgesOfMonthsYearsAndTheTable)
{
    const struct {
        QDate date;
        int year, month, day;
    } cases[] = {
        {QDate(1901, 1, 1), 1900, 11, 11},
        {QDate(1901, 1, 19), 1900, 11, 29},
        {QDate(1901, 1, 20), 1900, 12, 1},
        {QDate(1901, 2, 18), 1900, 12, 30},
        {QDate(1901, 2, 19), 1901, 1, 1},
        {QDate(1903, 6, 25), 1903, 5, 1}, // 1903 leap month 5, returned as month 5
        {QDate(1903, 7, 24), 1903, 6, 1},
        {QDate(2023, 3, 21), 2023, 2, 30}, // the regular month 2
        {QDate(2023, 3, 22), 2023, 2, 1},  // the leap month 2
        {QDate(2023, 4, 19), 2023, 2, 29},
        {QDate(2023, 4, 20), 2023, 3, 1},
        {QDate(2024, 2, 9), 2023, 12, 30},
        {QDate(2024, 2, 10), 2024, 1, 1},
        {QDate(2033, 12, 22), 2033, 11, 1}, // leap month 11
        {QDate(2034, 1, 20), 2033, 12, 1},
        {QDate(2051, 2, 10), 2050, 12, 29},
        // First days of months: the day of the new moon in Beijing time.
        {QDate(1906, 4, 22), 1906, 3, 29}, // 23:52 local mean time on 23 April
        {QDate(1906, 4, 23), 1906, 4, 1},
        {QDate(1933, 7, 22), 1933, 5, 30}, // 00:03 on 23 July: leap month 5 has 30 days
        {QDate(1933, 7, 23), 1933, 6, 1},
        {QDate(1954, 11, 24), 1954, 10, 29}, // 20:30 on 25 November
        {QDate(1954, 11, 25), 1954, 11, 1},
        {QDate(1954, 12, 24), 1954, 11, 30},
        {QDate(1956, 12, 1), 1956, 10, 29}, // 16:12 on 2 December
        {QDate(1956, 12, 2), 1956, 11, 1},
        {QDate(1978, 9, 2), 1978, 7, 30}, // 00:08 on 3 September
        {QDate(1978, 9, 3), 1978, 8, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        int year = -1, month = -1, day = -1;
        EXPECT_TRUE(SolarToLunarParts(c.date, year, month, day));
        EXPECT_EQ(year, c.year);
        EXPECT_EQ(month, c.month);
        EXPECT_EQ(day, c.day);
    }
}

TEST(SolarToLunarParts, OutsideTheTable)
{
    for (const QDate &date : {QDate(1900, 12, 31), QDate(2051, 2, 11), QDate(2100, 1, 1), QDate()}) {
        SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
        int year = -1, month = -1, day = -1;
        EXPECT_FALSE(SolarToLunarParts(date, year, month, day));
        EXPECT_EQ(year, 0);
        EXPECT_EQ(month, 0);
        EXPECT_EQ(day, 0);
    }
}

TEST(SolarToLunar, DateOfTheLunarNumbers)
{
    EXPECT_EQ(SolarToLunar(QDate(2024, 2, 10)), QDate(2024, 1, 1));
    EXPECT_EQ(SolarToLunar(QDate(2023, 3, 22)), QDate(2023, 2, 1));
    EXPECT_EQ(SolarToLunar(QDate(1901, 1, 1)), QDate(1900, 11, 11));
    // Lunar 2024-02-30 and 2023-02-29 have no solar counterpart, nor has a date out of range.
    EXPECT_FALSE(SolarToLunar(QDate(2024, 4, 8)).isValid());
    EXPECT_FALSE(SolarToLunar(QDate(2023, 4, 19)).isValid());
    EXPECT_FALSE(SolarToLunar(QDate(1900, 12, 31)).isValid());
}

TEST(LunarDateText, Kinds)
{
    const struct {
        int kind;
        QDate date;
        const char16_t *text;
    } cases[] = {
        {1, QDate(2024, 2, 10), u"01-01"},
        {1, QDate(2024, 4, 8), u"02-30"}, // a day SolarToLunar cannot give
        {1, QDate(2023, 3, 22), u"02-01"},
        {1, QDate(2051, 2, 11), u""},
        {2, QDate(2024, 3, 7), u"2024-03-7"},
        {3, QDate(2024, 3, 7), u"2024/03/7"},
        {4, QDate(2024, 3, 7), u"2024年03月7日"},
        {4, QDate(2024, 12, 25), u"2024年12月25日"},
        {5, QDate(2024, 3, 7), u"二○二四年○三月七日"},
        {5, QDate(2010, 10, 10), u"二○一○年一○月一○日"},
        {6, QDate(2024, 3, 7), u"贰零贰肆年零叁月柒日"},
        {0, QDate(2024, 3, 7), u""},
        {7, QDate(2024, 3, 7), u""},
        {4, QDate(), u""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(LunarDateText(c.kind, c.date), QString::fromUtf16(c.text));
    }
}

// Days on which ICU's reckoning parts from the table, which is reckoned from the new moons and
// principal terms in Beijing time to the second: ICU starts a month a day off where a new moon
// falls within a quarter of an hour of midnight in China (1954, 1955, 1999, 2012, 2018, 2027,
// 2030) and places a leap month otherwise where a principal term does (1917, 1922, 1987); in
// 1906 the new moon fell at 23:52 on 23 April in Beijing's local mean time, the calendar's
// time then, and at 00:06 on the 24th at UTC+8.
const QStringList kKnownIcuDifferences = {
    "1906-04-23..1906-05-22", "1917-03-23..1917-04-20", "1922-06-25..1922-07-23", "1954-02-03..1954-03-04",
    "1955-02-22..1955-03-23", "1987-07-26..1987-08-23", "1999-01-17..1999-02-15", "2012-08-17..2012-09-15",
    "2018-11-07..2018-12-06", "2027-02-06..2027-03-07", "2030-02-02..2030-03-03",
};

// Every day of the table against ICU, which reckons the calendar from the moon and the sun.
TEST(SolarToLunarParts, AgreesWithIcuOverTheWholeRange)
{
    IcuChineseCalendar icu;
    ASSERT_TRUE(icu.valid());
    const QStringList differences = DifferingRuns(QDate(1901, 1, 1), QDate(2051, 2, 10), [&](const QDate &date) {
        int year, month, day;
        EXPECT_TRUE(SolarToLunarParts(date, year, month, day));
        const IcuLunarDate expected = icu.lunar(date);
        return year != expected.year || month != expected.month || day != expected.day;
    });
    EXPECT_EQ(differences, kKnownIcuDifferences);
}

} // namespace
