// The day summaries never disagree with the rows: after each change that the settlement, its
// undo and the clean-up make, and after the rebuild a report runs first, every figure read
// through the summaries equals the same figure summed over the raw rows.
#include "tests/reports/forms/settlementfixture.h"

#include "core/money.h"
#include "core/schemaupgrade.h"
#include "reports/forms/daysummaries.h"

#include <QSqlRecord>

namespace {

class DaySummaries : public ::testing::Test {
protected:
    QSqlDatabase Station() { return db.database.open(); }

    // The rows of `sql` as sorted texts, numbers in one exact form.
    QStringList Rows(QSqlDatabase conn, const TBoundSql &sql)
    {
        QSqlQuery q(conn);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        const TParsedSql parsed = ParseSqlParameters(sql.Text);
        EXPECT_TRUE(q.prepare(parsed.text)) << q.lastError().text().toStdString();
        for (const QString &name : parsed.names)
            for (const auto &[key, value] : sql.Params)
                if (key.compare(name, Qt::CaseInsensitive) == 0) {
                    q.addBindValue(value);
                    break;
                }
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString() << " " << parsed.text.toStdString();
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            for (int k = 0; k < q.record().count(); ++k) {
                const QVariant v = q.value(k);
                bool number = false;
                v.toString().toDouble(&number);
                cells << (number ? Money::FromVariant(v).ToString() : v.toString());
            }
            rows << cells.join(QLatin1Char('|'));
        }
        rows.sort();
        return rows;
    }

    // Rebuilds as a report does, then compares every summary over several ranges.
    void ExpectAgreement(const QString &change)
    {
        SCOPED_TRACE(change.toStdString());
        const QDate today = CurrentDateTime().date();
        QSqlDatabase conn = Station();
        RefreshDaySummaries(conn, today);
        const QString end = today.toString("yyyy-MM-dd") + " 23:59";
        const QList<QPair<QString, QString>> ranges{{"2000-01-01 00:00", end},
                                                    {"2024-05-10 12:00", end},
                                                    {"2024-05-10 00:00", "2024-05-10 23:59"},
                                                    {"2024-05-09 00:00", "2024-05-14 23:59"}};
        int figures = 0;
        for (const TDaySummary &s : ::DaySummaries())
            for (const auto &[begin, finish] : ranges) {
                SCOPED_TRACE((s.Table + " " + begin + " .. " + finish).toStdString());
                const QStringList raw = Rows(conn, RawSummedSql(s, begin, finish));
                EXPECT_EQ(Rows(conn, SummedSql(s, begin, finish, today)), raw);
                figures += raw.size();
            }
        EXPECT_GT(figures, 0);
    }

    void Undo(const QString &docNo)
    {
        // What the undo does to the settlement's rows, in one transaction.
        db.Exec("begin; delete from ReckonDT where dDocNo = '" + docNo + "'; delete from ReckonBF where bDocNo = '"
                + docNo + "'; update BillInfo set bInRoom = 1, bUNReckon = 1 where bDocNo = '" + docNo + "'; commit");
    }

    SettlementDatabase db;
};

TEST_F(DaySummaries, AgreeWithTheRowsAfterEveryChange)
{
    // Settled in the past with a linked group, a gift and a waiter.
    TSettlementRow group = Row("ZD01", "2024-05-10 19:30:00");
    group.Bills = {Bill("M1", "02", "B1", "M1"), Bill("D1", "01", "A1", "M1")};
    group.Lines = {Line("G01", "2", "20"), Line("G02", "1", "35.5"), Line("G01", "1", "0")};
    group.Lines[1].Bill = "D1";
    group.Lines[2].State = 2;
    db.Settle(group);
    db.Exec("update ReckonDT set dWaiter = '[0001]张三' where dGoodsID = 'G01'");
    TSettlementRow other = Row("ZD02", "2024-05-12 08:05:00");
    other.Lines = {Line("G03", "3", "8")};
    db.Settle(other);
    ExpectAgreement("settled on past days");

    // A fast-food sale: a settlement and its lines without a bill, at no cash point.
    db.Exec("insert into ReckonBF (bDocNo, bDate, bUser, bConsumeM, bIncomeM, bCash, bPOSID, bZt)"
            " values ('ZD07', '2024-05-12 09:00:00', '0001', 20, 20, 20, '', 3);"
            "insert into ReckonDT (dDocNo, dBillID, dGoodsID, dGoodsNum, dGoodsPrice, dAgioPrice, dBeginTime, dZt)"
            " values ('ZD07', '', 'G02', 2, 10, 10, '2024-05-12 09:00:00', 3)");
    ExpectAgreement("a sale without a bill");

    // A return: the returned quantity as a negative line of the settlement.
    TSettlementRow returned = Row("ZD03", "2024-05-11 12:00:00");
    returned.Lines = {Line("G01", "3", "20"), Line("G01", "-1", "20")};
    db.Settle(returned);
    ExpectAgreement("a return");

    // Lines changed alone, without their settlement's head: a quantity, and a gift's line time
    // moved to the day before its settlement (gifts are summed by their line's day). No program
    // updates settled lines; these stand for a change made to them outside the programs, which
    // the marking trigger on update still catches.
    db.Exec("update ReckonDT set dGoodsNum = 4 where dDocNo = 'ZD03' and dGoodsNum = 3");
    ExpectAgreement("a line changed alone");
    db.Exec("update ReckonDT set dBeginTime = '2024-05-09 22:00:00' where dDocNo = 'ZD01' and dState = 2");
    ExpectAgreement("a gift ordered the day before");

    // Settled today, then the day passes.
    TSettlementRow todays = Row("ZD04", "2024-05-15 11:00:00");
    todays.Lines = {Line("G02", "2", "35.5")};
    db.Settle(todays);
    ExpectAgreement("settled today");
    SetCurrentDateTimeForTests(QDateTime(QDate(2024, 5, 16), QTime(9, 0)));
    ExpectAgreement("the next day");

    // Settled and undone on the same day, before and after the day passes.
    TSettlementRow undone = Row("ZD05", "2024-05-16 10:00:00");
    undone.Lines = {Line("G03", "1", "8")};
    db.Settle(undone);
    ExpectAgreement("settled again");
    Undo("ZD05");
    ExpectAgreement("undone on the day");
    Undo("ZD02"); // and one of days ago, as a direct repair would
    ExpectAgreement("undone days later");
    SetCurrentDateTimeForTests(QDateTime(QDate(2024, 5, 17), QTime(9, 0)));
    ExpectAgreement("the day after the undo");

    // The range clean-up of old data.
    db.Exec(
        "begin;"
        " delete from ReckonDT where dDocNo in (select bDocNo from ReckonBF where bDate between '2024-05-10 00:00' and '2024-05-10 23:59');"
        " delete from BillInfo where bDocNo in (select bDocNo from ReckonBF where bDate between '2024-05-10 00:00' and '2024-05-10 23:59');"
        " delete from ReckonBF where bDate between '2024-05-10 00:00' and '2024-05-10 23:59';"
        " commit");
    TSettlementRow keep = Row("ZD06", "2024-05-14 10:00:00");
    keep.Lines = {Line("G04", "1", "12")};
    db.Settle(keep);
    ExpectAgreement("cleaned up");
}

TEST_F(DaySummaries, ManyDaysAreSummedInRoundsThatEachShowTheirProgress)
{
    // Fifteen past days: three rounds of at most a week, and a day settled twice.
    for (int d = 1; d <= 15; ++d) {
        TSettlementRow s = Row(QStringLiteral("ZD%1").arg(d, 2, 10, QLatin1Char('0')),
                               QStringLiteral("2024-04-%1 12:00:00").arg(d, 2, 10, QLatin1Char('0')));
        s.Lines = {Line(d % 2 ? "G01" : "G02", QString::number(d), "10")};
        db.Settle(s);
    }
    TSettlementRow again = Row("ZD16", "2024-04-08 20:00:00");
    again.Lines = {Line("G01", "2", "10")};
    db.Settle(again);
    QList<QPair<int, int>> steps;
    const QStringList days = RefreshDaySummaries(Station(), CurrentDateTime().date(), [&](int done, int total) {
        steps.append({done, total});
        return true;
    });
    EXPECT_EQ(days.size(), 15);
    EXPECT_EQ(days.first(), "2024-04-01");
    EXPECT_EQ(steps, (QList<QPair<int, int>>{{0, 15}, {7, 15}, {14, 15}, {15, 15}}));
    ExpectAgreement("summed in rounds");

    // Stopped after a round: the days not summed stay marked for the next rebuild.
    db.Exec("insert into ReportDayMark (mDay) select distinct left(bDate, 10) from ReckonBF");
    const QStringList first =
        RefreshDaySummaries(Station(), CurrentDateTime().date(), [](int done, int) { return done == 0; });
    EXPECT_EQ(first.size(), 7);
    EXPECT_EQ(RefreshDaySummaries(Station(), CurrentDateTime().date()).size(), 8);
    ExpectAgreement("stopped and summed again");
}

TEST_F(DaySummaries, TwoStationsSettlingAcrossARebuildNeitherWaitNorGetLost)
{
    SetCurrentDateTimeForTests(QDateTime(QDate(2024, 5, 17), QTime(0, 1)));
    TSettlementRow earlier = Row("ZD01", "2024-05-16 12:00:00");
    earlier.Lines = {Line("G01")};
    db.Settle(earlier);
    // Two stations settle just before midnight and commit after it; a report rebuilds in
    // between, while both hold their settlement open.
    QSqlDatabase a = Station();
    QSqlDatabase b = Station();
    QSqlQuery qa(a);
    QSqlQuery qb(b);
    ASSERT_TRUE(qa.exec("begin"));
    ASSERT_TRUE(qb.exec("begin"));
    ASSERT_TRUE(qa.exec(
        "insert into ReckonBF (bDocNo, bDate, bIncomeM, bConsumeM) values ('ZD02', '2024-05-16 23:59:40', 30, 30);"
        "insert into ReckonDT (dDocNo, dBillID, dGoodsID, dGoodsNum, dAgioPrice, dGoodsPrice)"
        " values ('ZD02', 'K2', 'G02', 3, 10, 10)"));
    ASSERT_TRUE(qb.exec(
        "insert into ReckonBF (bDocNo, bDate, bIncomeM, bConsumeM) values ('ZD03', '2024-05-16 23:59:50', 8, 8);"
        "insert into ReckonDT (dDocNo, dBillID, dGoodsID, dGoodsNum, dAgioPrice, dGoodsPrice)"
        " values ('ZD03', 'K3', 'G03', 1, 8, 8)"));
    EXPECT_EQ(RefreshDaySummaries(Station(), CurrentDateTime().date()), QStringList{"2024-05-16"});
    ASSERT_TRUE(qa.exec("commit"));
    ASSERT_TRUE(qb.exec("commit"));
    // Their marks outlived the rebuild that could not see them.
    ExpectAgreement("two stations");
    QSqlQuery count(Station());
    ASSERT_TRUE(count.exec("select sum(sQty) from SumDayGoods where sDay = '2024-05-16'"));
    ASSERT_TRUE(count.next());
    EXPECT_EQ(Money::FromVariant(count.value(0)).ToString(), Money::FromVariant(QVariant("5")).ToString());
}

TEST_F(DaySummaries, EmptiedSettlementsEmptyTheSummaries)
{
    TSettlementRow old = Row("ZD01", "2024-05-01 12:00:00");
    old.Lines = {Line("G01")};
    db.Settle(old);
    RefreshDaySummaries(Station(), CurrentDateTime().date());
    db.Exec("truncate ReckonBF");
    QSqlQuery q(Station());
    ASSERT_TRUE(q.exec("select (select count(*) from SumDayGoods) + (select count(*) from SumDayMinute)"
                       " + (select count(*) from SumDayPos) + (select count(*) from SumDayUser)"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
}

} // namespace

namespace {

TEST(DaySummaryUpgrade, MarksEveryDayAlreadySettled)
{
    SettlementDatabase db;
    db.Exec("drop trigger reckonbf_mark_insert on ReckonBF; drop trigger reckonbf_mark_update on ReckonBF;"
            "drop trigger reckonbf_mark_delete on ReckonBF; drop trigger reckonbf_clear on ReckonBF;"
            "drop function p_MarkReportDays; drop function p_ClearReportDays;"
            "drop table ReportDayMark, SumDayGoods, SumDayWaiter, SumDayTable, SumDayMinute;"
            "delete from Data_Ver where Ver > 7");
    db.Settle(Row("ZD01", "2023-12-31 23:00:00"));
    db.Settle(Row("ZD02", "2024-05-01 09:00:00"));
    db.Settle(Row("ZD03", "2024-05-01 10:00:00"));
    UpgradeSchema();
    QSqlQuery q(db.database.open());
    ASSERT_TRUE(q.exec("select distinct mDay from ReportDayMark order by 1"));
    QStringList days;
    while (q.next())
        days << q.value(0).toString();
    EXPECT_EQ(days, (QStringList{"2023-12-31", "2024-05-01"}));
}

TEST(DaySummaryUpgrade, TheCashPointAndOperatorSummariesAreFilledForEveryDayAlreadySummed)
{
    SettlementDatabase db;
    db.Settle(Row("ZD01", "2024-05-01 09:00:00"));
    TSettlementRow second = Row("ZD02", "2024-05-02 10:00:00");
    second.Income = "25";
    db.Settle(second);
    const QDate today = CurrentDateTime().date();
    RefreshDaySummaries(db.database.open(), today);
    // A database of the version before: its other summaries current, none per cash point or operator.
    db.Exec("drop table SumDayPos, SumDayUser; delete from Data_Ver where Ver > 16");
    UpgradeSchema();
    RefreshDaySummaries(db.database.open(), today);
    QSqlQuery q(db.database.open());
    ASSERT_TRUE(
        q.exec("select sDay || ' ' || sPosID || ' ' || sIncomeM::numeric(10,2) from SumDayPos"
               " union all select sDay || ' ' || sUser || ' ' || sIncome::numeric(10,2) from SumDayUser order by 1"));
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString();
    EXPECT_EQ(rows, (QStringList{"2024-05-01 0001 10.00", "2024-05-01 01 10.00", "2024-05-02 0001 25.00",
                                 "2024-05-02 01 25.00"}));
}

// A linked group's money on its master bill only: the days summed before with the money on
// every bill of the group are summed again after the upgrade, the other days left as they are.
TEST(DaySummaryUpgrade, ALinkedGroupsMoneyIsSummedOnceAgain)
{
    SettlementDatabase db;
    TSettlementRow group = Row("ZD01", "2024-05-01 12:00:00");
    group.Consume = group.Income = group.Cash = "100";
    group.Bills = {Bill("M1", "02", "B1", "M1"), Bill("D1", "01", "A1", "M1")};
    db.Settle(group);
    db.Settle(Row("ZD02", "2024-05-02 10:00:00"));
    const QDate today = CurrentDateTime().date();
    RefreshDaySummaries(db.database.open(), today);
    // As the version before summed them: the group's 100.00 on each of its bills; the single
    // bill's day with a figure nobody summed, which stays.
    db.Exec("update SumDayBill set sConsume = 100, sIncome = 100 where sDay = '2024-05-01';"
            "update SumDayUser set sIncome = 200 where sDay = '2024-05-01';"
            "update SumDayBill set sConsume = 7 where sDay = '2024-05-02';"
            "delete from Data_Ver where Ver > 23");
    UpgradeSchema();
    RefreshDaySummaries(db.database.open(), today);
    QSqlQuery q(db.database.open());
    ASSERT_TRUE(q.exec("select sDay || ' ' || sTableID || ' ' || sBills || ' ' || sConsume::numeric(10,2) || ' '"
                       " || sIncome::numeric(10,2) from SumDayBill"
                       " union all select sDay || ' ' || sUser || ' ' || sBills || ' ' || sIncome::numeric(10,2)"
                       " from SumDayUser order by 1"));
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString();
    EXPECT_EQ(rows,
              (QStringList{"2024-05-01 0001 2 100.00", "2024-05-01 A1 1 0.00 0.00", "2024-05-01 B1 1 100.00 100.00",
                           "2024-05-02 0001 1 10.00", "2024-05-02 A1 1 7.00 10.00"}));
}

// The reports read the terminal's consumption from its lines' list prices and key the openers by
// number: a day the version before summed with the terminal's stored figures and its "[0001]张三"
// is summed again after the upgrade; a day of the front desk's alone is left as it was summed.
TEST(DaySummaryUpgrade, ATerminalsDayIsSummedAgainWithItsListPricesAndOpenersNumber)
{
    SettlementDatabase db;
    // The terminal's: a 10.00 dish and a 10.00 one given away, 3.00 rounded off, 7.00 stored.
    TSettlementRow terminal = Row("ZD01", "2024-05-01 12:00:00");
    terminal.Consume = terminal.Income = terminal.Cash = "7";
    terminal.Trunc = "3";
    terminal.Lines = {Line("G01"), Line("G02")};
    terminal.Lines[1].State = 2;
    db.Settle(terminal);
    db.Exec("update ReckonBF set bZt = 2 where bDocNo = 'ZD01';"
            "update ReckonDT set dAgioPrice = 0 where dDocNo = 'ZD01' and dState = 2;"
            "update BillInfo set bUser = '[0001]张三' where bDocNo = 'ZD01'");
    db.Settle(Row("ZD02", "2024-05-02 10:00:00"));
    const QDate today = CurrentDateTime().date();
    RefreshDaySummaries(db.database.open(), today);
    // As the version before summed them; the desk's day with a figure nobody summed, which stays.
    db.Exec("update SumDayBill set sConsume = 7, sDeduct = 0 where sDay = '2024-05-01';"
            "update SumDayUser set sUser = '[0001]张三' where sDay = '2024-05-01';"
            "update SumDayBill set sConsume = 8 where sDay = '2024-05-02';"
            "delete from Data_Ver where Ver > 39");
    UpgradeSchema();
    RefreshDaySummaries(db.database.open(), today);
    QSqlQuery q(db.database.open());
    ASSERT_TRUE(q.exec("select sDay || ' ' || sConsume::numeric(10,2) || ' ' || sDeduct::numeric(10,2) from SumDayBill"
                       " union all select sDay || ' ' || sUser || ' ' || sIncome::numeric(10,2) from SumDayUser"
                       " order by 1"));
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString();
    EXPECT_EQ(rows, (QStringList{"2024-05-01 0001 7.00", "2024-05-01 20.00 13.00", "2024-05-02 0001 10.00",
                                 "2024-05-02 8.00 0.00"}));
}

} // namespace
