// The terminal's texts: the status bar's clock.
#include "touchcore/postext.h"

#include <gtest/gtest.h>

// Fixed moments pin the clock's layout: fields are padded with zeros, so QTime(17, 5, 9) shows as
// 17:05:09, and the Chinese weekday stands between date and time.
TEST(PosClock, DateWeekdayAndTime)
{
    const struct {
        QDateTime moment;
        const char *text;
    } cases[] = {
        {QDateTime(QDate(2026, 12, 15), QTime(17, 5, 9)), "2026-12-15 周二 17:05:09"},
        {QDateTime(QDate(2027, 1, 3), QTime(0, 0, 0)), "2027-01-03 周日 00:00:00"},
        {QDateTime(QDate(2027, 1, 4), QTime(23, 59, 59)), "2027-01-04 周一 23:59:59"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PosClockText(c.moment), QString::fromUtf8(c.text));
}
