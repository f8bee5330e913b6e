// The lunar months reckoned again from the instants of the new moons and the principal terms,
// by the rules of the Chinese calendar in Beijing time, and both lunar tables held against
// that reckoning on every day they cover.
#include "core/calendar/calendarlunar.h"
#include "core/calendar/lunar.h"
#include "tests/core/differingruns.h"
#include "tests/core/moonsandterms.h"
#include "tests/support/gtestqt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

struct ReckonedMonth {
    QDate first; // its first day
    int year = 0;
    int month = 0;
    bool leap = false;
};

// China's standard time (UTC+8) from 1929-01-01 00:00 on; Beijing's local mean time
// (116°25′ E, UTC+7:45:40) before.
constexpr qint64 kStandardTimeFrom = -1293840000 - 8 * 3600; // 1929-01-01 00:00 at UTC+8

QDate ChinaDay(qint64 utcSeconds)
{
    const qint64 offset = utcSeconds < kStandardTimeFrom ? 7 * 3600 + 45 * 60 + 40 : 8 * 3600;
    const qint64 seconds = utcSeconds + offset;
    const qint64 days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    return QDate(1970, 1, 1).addDays(days);
}

QDateTime ChinaTime(qint64 utcSeconds)
{
    return QDateTime::fromSecsSinceEpoch(utcSeconds, Qt::OffsetFromUTC, 8 * 3600);
}

// A month begins on the day of its new moon; month 11 holds the winter solstice; when 13
// months lie between one month 11 and the next, the first without a principal term is leap
// and takes the number of the month before it.
std::vector<ReckonedMonth> ReckonMonths()
{
    std::vector<QDate> starts;
    for (qint64 moon : kNewMoons)
        starts.push_back(ChinaDay(moon));
    std::vector<bool> holdsTerm(starts.size()), holdsSolstice(starts.size());
    for (size_t k = 0; k < std::size(kPrincipalTerms); ++k) {
        const QDate day = ChinaDay(kPrincipalTerms[k]);
        const auto next = std::upper_bound(starts.begin(), starts.end(), day);
        if (next == starts.begin() || next == starts.end())
            continue;
        const size_t i = size_t(next - starts.begin()) - 1;
        holdsTerm[i] = true;
        if (k % 12 == 0) // the list starts with a winter solstice
            holdsSolstice[i] = true;
    }

    std::vector<ReckonedMonth> months;
    size_t eleven = starts.size();
    for (size_t i = 0; i + 1 < starts.size(); ++i) {
        if (!holdsSolstice[i])
            continue;
        if (eleven < i) {
            const bool leapYear = i - eleven == 13;
            bool leapTaken = false;
            int month = 10;
            for (size_t j = eleven; j < i; ++j) {
                ReckonedMonth m;
                m.first = starts[j];
                if (leapYear && !leapTaken && !holdsTerm[j])
                    m.leap = leapTaken = true;
                else
                    month = month % 12 + 1;
                m.month = month;
                // Months 11 and 12 belong to the lunar year that began before them.
                m.year = m.first.year() - (month >= 11 && m.first.month() < 6 ? 1 : 0);
                months.push_back(m);
            }
        }
        eleven = i;
    }
    return months;
}

const std::vector<ReckonedMonth> &Months()
{
    static const std::vector<ReckonedMonth> months = ReckonMonths();
    return months;
}

// The reckoned month that holds `date`.
const ReckonedMonth &MonthOf(const QDate &date)
{
    const auto next = std::upper_bound(Months().begin(), Months().end(), date,
                                       [](const QDate &d, const ReckonedMonth &m) { return d < m.first; });
    return *(next - 1);
}

// The reckoning meets what is known of the calendar from elsewhere, so the instants it starts
// from are those of the moon and the sun.
TEST(LunarReckoning, MeetsKnownMonthsAndInstants)
{
    const struct {
        QDate first;
        int year, month;
        bool leap;
    } cases[] = {
        {QDate(1901, 2, 19), 1901, 1, false},  {QDate(2023, 3, 22), 2023, 2, true},
        {QDate(2024, 2, 10), 2024, 1, false},  {QDate(2033, 12, 22), 2033, 11, true},
        {QDate(2034, 1, 20), 2033, 12, false}, {QDate(2051, 2, 11), 2051, 1, false},
    };
    ASSERT_LE(Months().front().first, QDate(1901, 1, 1));
    ASSERT_GT(Months().back().first, QDate(2051, 2, 11));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first.toString(Qt::ISODate).toStdString());
        const ReckonedMonth &m = MonthOf(c.first);
        EXPECT_EQ(m.first, c.first);
        EXPECT_EQ(m.year, c.year);
        EXPECT_EQ(m.month, c.month);
        EXPECT_EQ(m.leap, c.leap);
    }

    const auto newMoonNear = [](const QDateTime &when) {
        return *std::min_element(std::begin(kNewMoons), std::end(kNewMoons), [&](qint64 a, qint64 b) {
            return qAbs(a - when.toSecsSinceEpoch()) < qAbs(b - when.toSecsSinceEpoch());
        });
    };
    // The new moons of 25 November 1954 (20:30 in China) and of 9 February 2024 (22:59 UTC).
    const QDateTime moon1954(QDate(1954, 11, 25), QTime(20, 30), Qt::OffsetFromUTC, 8 * 3600);
    EXPECT_LE(qAbs(newMoonNear(moon1954) - moon1954.toSecsSinceEpoch()), 60)
        << ChinaTime(newMoonNear(moon1954)).toString(Qt::ISODate).toStdString();
    const QDateTime moon2024(QDate(2024, 2, 9), QTime(22, 59), Qt::UTC);
    EXPECT_LE(qAbs(newMoonNear(moon2024) - moon2024.toSecsSinceEpoch()), 60);
    // The winter solstice of 2024 at 09:20 UTC on 21 December: term 12 × 124 of the list.
    EXPECT_LE(
        qAbs(kPrincipalTerms[12 * 124] - QDateTime(QDate(2024, 12, 21), QTime(9, 20), Qt::UTC).toSecsSinceEpoch()), 60);
}

// Every day of the lunar range, through both tables, against the reckoning: no day may differ.
TEST(LunarReckoning, BothTablesAgreeOnEveryDay)
{
    const QStringList byLunarYear = DifferingRuns(QDate(1901, 1, 1), QDate(2051, 2, 10), [](const QDate &date) {
        int year, month, day;
        const ReckonedMonth &m = MonthOf(date);
        return !SolarToLunarParts(date, year, month, day) || year != m.year || month != m.month
               || day != m.first.daysTo(date) + 1;
    });
    EXPECT_EQ(byLunarYear, QStringList());

    const QStringList bySolarYear = DifferingRuns(QDate(1901, 1, 1), QDate(2050, 12, 31), [](const QDate &date) {
        const ReckonedMonth &m = MonthOf(date);
        const int value = m.month * 100 + int(m.first.daysTo(date)) + 1;
        return CalendarLunarValue(date) != (m.leap ? -value : value);
    });
    EXPECT_EQ(bySolarYear, QStringList());
}

} // namespace
