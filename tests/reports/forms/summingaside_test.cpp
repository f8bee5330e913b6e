// The first report after days without one sums those days on a worker: the window goes on
// taking input and shows the progress meanwhile, and the report then reads what a fresh
// rebuild gives.
#include "tests/reports/forms/salesfixture.h"

#include "controls/kwedit.h"
#include "reports/forms/daysummaries.h"
#include "reports/forms/goodssoldquery.h"

#include <QProgressBar>

namespace {

TEST(SummingAside, TheWindowTakesInputWhileTheDaysAreSummedAndTheReportReadsTheirSums)
{
    SalesDatabase db;
    // A week of days left unsummed besides the fixture's: more than a report sums at once.
    for (int d = 1; d <= 7; ++d)
        db.Settlement(QStringLiteral("ZX%1").arg(d), QStringLiteral("KX%1").arg(d),
                      QStringLiteral("2024-03-0%1 12:00:00").arg(d), QStringLiteral("2024-03-0%1 11:00:00").arg(d),
                      "01", "A1", "[0001]张三");
    TGoodsSoldQuery form;
    form.show();
    QApplication::processEvents();
    ASSERT_GT(MarkedSummaryDays(db.database.open(), CurrentDateTime().date()), 3);

    // Another station's rebuild holds the summaries: this one waits on its worker.
    QSqlDatabase other = db.database.open();
    QSqlQuery hold(other);
    ASSERT_TRUE(hold.exec("select pg_advisory_lock(hashtext('ReportDaySummaries'))"));
    bool seenWhileSumming = false;
    QString typed;
    int tries = 0;
    std::function<void()> poke = [&] {
        // Until the report is waiting on the worker (its connection is opened and the marked
        // days counted first, with the window's events going on).
        if (form.SummingBar->isHidden()) {
            if (++tries < 10000)
                QTimer::singleShot(1, &form, poke);
            return;
        }
        seenWhileSumming = form.SummingBar->isVisible();
        TKWEdit *edit = form.TextFilter("KWEdtBillId");
        QTest::keyClicks(edit, "G01");
        QApplication::processEvents();
        typed = edit->text();
        for (int k = 0; k < 3; ++k)
            QTest::keyClick(edit, Qt::Key_Backspace);
        Click(form.BitBtn1); // a second query waits for the one under way
        ASSERT_TRUE(hold.exec("select pg_advisory_unlock(hashtext('ReportDaySummaries'))"));
    };
    QTimer::singleShot(0, &form, poke);
    ClickTab(form.KWPageControl1, 2); // runs the goods summary
    EXPECT_TRUE(seenWhileSumming);
    EXPECT_EQ(typed, "G01");
    EXPECT_TRUE(form.SummingBar->isHidden());
    EXPECT_EQ(MarkedSummaryDays(db.database.open(), CurrentDateTime().date()), 0);
    const QStringList fields{"dGoodsID", "dSunNum", "dSumMoney", "dSumProfit", "dInterestRate"};
    const QStringList summed = GridRows(form.GoodsGrid, fields);
    // G01's gift sold and earned nothing.
    EXPECT_EQ(summed, (QStringList{"G01|3|20.00|12.00|60", "G02|1|6.00|4.00|66.67", "G03|1|50.00|30.00|60",
                                   "G05|1|0.00|0.00|0"}));

    // Every summary emptied and summed again from the rows in one go: the same report.
    db.Exec("delete from SumDayGoods; delete from SumDayWaiter; delete from SumDayTable; delete from SumDayMinute;"
            " delete from SumDayBill; delete from SumDayGift; delete from SumDayPos; delete from SumDayUser;"
            " insert into ReportDayMark (mDay) select distinct left(bDate, 10) from ReckonBF;"
            " insert into ReportDayMark (mDay) select distinct left(dBeginTime, 10) from ReckonDT");
    RefreshDaySummaries(db.database.open(), CurrentDateTime().date());
    Click(form.BitBtn1);
    EXPECT_EQ(GridRows(form.GoodsGrid, fields), summed);
    EXPECT_TRUE(db.prompts.Texts().isEmpty()) << db.prompts.Texts().join("|").toStdString();
}

} // namespace
