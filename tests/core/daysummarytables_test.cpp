// The day summaries' rebuild on the core alone: the marked days before today are summed from
// the settlements and their marks taken, today's stay marked, and a rebuild told to stop
// leaves every mark for the next one.
#include "core/daysummarytables.h"
#include "tests/support/globaldatabase.h"
#include "tests/support/globalsql.h"

#include <gtest/gtest.h>

TEST(DaySummaryTables, MarkedDaysBeforeTodayAreSummedAndTheirMarksTaken)
{
    GlobalDatabase global;
    const QSqlDatabase db = QSqlDatabase::database(kGlobalConnectionName);
    const QDate today(2026, 12, 14);
    // Two settlements on the 10th (G1 at 10 sold at 9 twice, then once more; a gift of G2)
    // and one today; inserting them marks both days.
    GlobalExec("insert into ReckonBF (bDocNo, bDate) values ('ZD1', '2026-12-10 12:00'), ('ZD2', '2026-12-10 19:30'), "
               "('ZD3', '2026-12-14 11:00')");
    GlobalExec(
        "insert into ReckonDT (dDocNo, dBeginTime, dGoodsID, dGoodsName, dGoodsUnit, dState, dGoodsNum, dGoodsPrice, "
        "dAgioPrice, dRateAgio) values "
        "('ZD1', '2026-12-10 11:50', 'G1', '鱼', '条', 0, 2, 10, 9, 0.9), "
        "('ZD2', '2026-12-10 19:00', 'G1', '鱼', '条', 0, 1, 10, 9, 0.9), "
        "('ZD2', '2026-12-10 19:00', 'G2', '茶', '壶', 2, 1, 5, 0, 0), "
        "('ZD3', '2026-12-14 10:50', 'G1', '鱼', '条', 0, 4, 10, 10, 1)");
    const QString goods =
        "select coalesce(string_agg(concat_ws('|', sDay, sGoodsID, sState, sQty, sMoney, sPriceMoney, sLines), "
        "' ' order by sDay, sGoodsID), '-') from SumDayGoods";
    const QString marks = "select string_agg(distinct mDay, ' ') from ReportDayMark";
    EXPECT_EQ(MarkedSummaryDays(db, today), 1);

    // Told to stop before its first round: nothing summed, nothing unmarked.
    EXPECT_EQ(RefreshDaySummaries(db, today, [](int, int) { return false; }), QStringList());
    EXPECT_EQ(GlobalText(goods), "-");
    EXPECT_EQ(GlobalText(marks), "2026-12-10 2026-12-14");

    EXPECT_EQ(RefreshDaySummaries(db, today), QStringList{"2026-12-10"});
    // G1: 3 at 10 sold at 9 = 27 of 30 in 2 lines; G2 given: 1 at 5, sold for 0.
    EXPECT_EQ(GlobalText(goods), "2026-12-10|G1|0|3.0000|27.0000|30.0000|2 2026-12-10|G2|2|1.0000|0.0000|5.0000|1");
    EXPECT_EQ(GlobalText(marks), "2026-12-14");
    EXPECT_EQ(MarkedSummaryDays(db, today), 0);
}
