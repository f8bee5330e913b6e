// Invoices recorded on settlements (also by two stations at once), the cashiers' thirds of a
// month and the staff performance with its reservations.
#include "tests/reports/forms/settlementfixture.h"

#include "controls/kwcombobox.h"
#include "controls/kwlistview.h"
#include "controls/kwnumericedit.h"
#include "reports/forms/invoicequery.h"
#include "reports/forms/livetakingsform.h"
#include "reports/forms/cashierreview.h"
#include "reports/forms/staffsalessummary.h"

#include <QCheckBox>
#include <QSortFilterProxyModel>
#include <QTimer>

namespace {

// The values of `field` in the rows as shown.
QStringList Column(TReportGrid *grid, const QString &field)
{
    return GridValues(grid, field);
}

// googletest builds a new fixture object for each test, so every test here starts from a freshly
// seeded database.
class StaffAndInvoices : public ::testing::Test {
protected:
    QString Scalar(const QString &sql)
    {
        QSqlQuery q(db.database.open());
        EXPECT_TRUE(q.exec(sql) && q.next()) << sql.toStdString();
        return q.value(0).toString();
    }
    // Opens the invoice dialog of the current row and enters `amount` when it shows.
    void InvoiceCurrentRow(TInvoiceQuery &form, const QString &amount)
    {
        // The click below does not return while the dialog is open, so the typing has to come from
        // a timer that fires inside the dialog's own event loop. The timer must therefore be
        // running before the click.
        bool shown = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            TInvoiceDialog *dialog = form.findChild<TInvoiceDialog *>();
            if (!dialog || !dialog->isVisible())
                return;
            // Stopped before typing, so that events handled while the amount is saved cannot enter
            // it a second time.
            poll.stop();
            shown = true;
            Type(dialog->KWFloatEdit1, amount);
            QTest::keyClick(dialog->KWFloatEdit1, Qt::Key_Return);
            // A dialog still open after Enter would keep the click from returning. Rejecting it
            // turns a hang into a failed test.
            if (dialog->isVisible()) {
                ADD_FAILURE() << "Enter did not save";
                dialog->reject();
            }
        });
        poll.start();
        Click(form.KWPNGButton1);
        // Stays false when the form refuses the row without opening a dialog, so this helper suits
        // just the rows whose invoice still reads as 0 in the grid.
        EXPECT_TRUE(shown);
    }

    SettlementDatabase db;
};

TEST_F(StaffAndInvoices, AnInvoiceIsRecordedOnceEvenFromTwoStations)
{
    db.Settle(Row("ZD01", "2024-05-02 12:00:00"));
    db.Settle(Row("ZD02", "2024-05-03 12:00:00"));
    TInvoiceQuery form;
    form.show();
    Click(form.BitBtn1);
    TReportGrid *grid = form.findChild<TReportGrid *>();
    // The steps below address ZD01 as row 0 and ZD02 as row 1, so a different order must stop the
    // test here.
    ASSERT_EQ(Column(grid, "bDocNo"), (QStringList{"ZD01", "ZD02"}));

    // Recorded: the grid shows it on the same bill; 0 leaves the bill uninvoiced.
    grid->View()->setCurrentIndex(grid->Proxy()->index(1, 0));
    InvoiceCurrentRow(form, "12.5");
    EXPECT_EQ(grid->CurrentValue("bDocNo").toString(), "ZD02");
    EXPECT_EQ(Column(grid, "fpzt"), (QStringList{"未开发票", "已开发票"}));
    EXPECT_EQ(Column(grid, "bInvoice")[1], "12.50");
    grid->View()->setCurrentIndex(grid->Proxy()->index(0, 0));
    InvoiceCurrentRow(form, "0");
    EXPECT_EQ(Scalar("select bInvoice from ReckonBF where bDocNo = 'ZD01'").toDouble(), 0);
    grid->View()->setCurrentIndex(grid->Proxy()->index(1, 0)); // ZD02 has its invoice: told, no dialog
    Click(form.KWPNGButton1);
    EXPECT_EQ(db.prompts.Texts(), QStringList{"该单据已经开过发票，请重新选择！"});
    // The same text is expected again below; without clearing, the second refusal could not be
    // told from this one.
    db.prompts.Clear();

    // Another station invoices ZD01 after this grid read it: this station's amount is refused.
    db.Exec("update ReckonBF set bInvoice = 50 where bDocNo = 'ZD01' and bInvoice = 0");
    // The grid still holds 0 for ZD01, so the dialog opens and the refusal comes at saving. The
    // other station's 50 stays stored, the 80 is dropped, and the grid then shows 50.00, which it
    // can only have by reading the row again.
    grid->View()->setCurrentIndex(grid->Proxy()->index(0, 0));
    InvoiceCurrentRow(form, "80");
    EXPECT_EQ(db.prompts.Texts(), QStringList{"该单据已经开过发票，请重新选择！"});
    EXPECT_EQ(Scalar("select bInvoice from ReckonBF where bDocNo = 'ZD01'").toDouble(), 50);
    EXPECT_EQ(Column(grid, "bInvoice")[0], "50.00");

    // The status filter.
    TKWComboBox *status = form.Combo("KWCmbInvoice");
    // By now ZD02 has 12.50 and ZD01 has 50.00, so the uninvoiced list is empty and the next
    // choice, index 1, lists both.
    status->SetItemIndex(2); // "未开发票"
    Click(form.BitBtn1);
    EXPECT_TRUE(Column(grid, "bDocNo").isEmpty());
    status->SetItemIndex(1);
    Click(form.BitBtn1);
    EXPECT_EQ(Column(grid, "bDocNo"), (QStringList{"ZD01", "ZD02"}));
}

TEST_F(StaffAndInvoices, MonthThirdsEndAtTheNextMonth)
{
    // Four dates bound three thirds: each third runs from its date up to, but not including, the
    // next one. The last third takes whatever the month has left, 11 days in December and 9 in
    // February 2024, and December's end moves into the next year.
    EXPECT_EQ(MonthThirds(2024, 12), (QStringList{"2024-12-01", "2024-12-11", "2024-12-21", "2025-01-01"}));
    EXPECT_EQ(MonthThirds(2024, 2), (QStringList{"2024-02-01", "2024-02-11", "2024-02-21", "2024-03-01"}));
}

TEST_F(StaffAndInvoices, CashierAssessmentSumsEachThirdOfTheMonth)
{
    struct Settled {
        const char *docNo, *date, *user, *income;
    };
    // The times sit on the edges of the thirds: D2 is the last second of the first third, D3 the
    // last second of the year, and D4 and F2 fall exactly on an end date that no longer belongs to
    // the month.
    for (const Settled &s :
         {Settled{"D1", "2024-12-01 00:00:00", "0001", "10"}, Settled{"D2", "2024-12-10 23:59:59", "0001", "20"},
          Settled{"D3", "2024-12-31 23:59:59", "0001", "40"}, // the last third to the 31st
          Settled{"D4", "2025-01-01 00:00:00", "0001", "80"}, // next year
          Settled{"D5", "2024-12-15 12:00:00", "0002", "5"},  // only the middle third
          Settled{"F1", "2024-02-29 20:00:00", "0001", "7"},  // leap day
          Settled{"F2", "2024-03-01 00:00:00", "0001", "9"}}) {
        TSettlementRow row = Row(s.docNo, s.date);
        row.User = s.user;
        // Cash stays at Row's default of 10, so a total of 30.00 for D1 and D2 shows that the
        // income is summed and not the cash.
        row.Income = s.income;
        db.Settle(row);
    }
    TCashierReview form;
    form.show();
    // The year and month start from the test clock, 15 May 2024. Later steps type a month and
    // leave the year at 2024, which keeps D4 out.
    EXPECT_EQ(form.KWIntEdtYear->text(), "2024");
    EXPECT_EQ(form.KWIntEdtMonth->text(), "5");
    TReportGrid *grid = form.findChild<TReportGrid *>();
    Type(form.KWIntEdtMonth, "12");
    Click(form.BitBtn1);
    EXPECT_EQ(Column(grid, "bCashierName"), (QStringList{"张三", "李四"}));
    // For 张三 the first third is D1 and D2, 10 + 20 = 30.00 on two bills. 李四 settled just D5 in the
    // middle third, and the thirds without a bill read 0.00 and 0, not blank.
    EXPECT_EQ(Column(grid, "FirstGatherMoneyTotal"), (QStringList{"30.00", "0.00"}));
    EXPECT_EQ(Column(grid, "FirstGatherBillTotal"), (QStringList{"2", "0"}));
    EXPECT_EQ(Column(grid, "MiddleGatherMoneyTotal"), (QStringList{"0.00", "5.00"}));
    EXPECT_EQ(Column(grid, "LastGatherMoneyTotal"), (QStringList{"40.00", "0.00"}));
    EXPECT_EQ(Column(grid, "LastGatherBillTotal"), (QStringList{"1", "0"}));
    // The month is the sum of its thirds: 30 + 0 + 40 = 70.00 on 2 + 0 + 1 = 3 bills.
    EXPECT_EQ(Column(grid, "MonthGatherMoney"), (QStringList{"70.00", "5.00"}));
    EXPECT_EQ(Column(grid, "MonthGatherBill"), (QStringList{"3", "1"}));

    Type(form.KWIntEdtMonth, "2");
    Click(form.BitBtn1); // February of a leap year: the 29th is in, 1 March out; 李四 not listed
    EXPECT_EQ(Column(grid, "bCashierName"), QStringList{"张三"});
    // F1 alone gives the 7.00; the 9 of F2, settled at midnight on 1 March, would make it 16.00.
    EXPECT_EQ(Column(grid, "LastGatherMoneyTotal"), QStringList{"7.00"});
    EXPECT_EQ(Column(grid, "MonthGatherBill"), QStringList{"1"});

    Type(form.KWIntEdtMonth, "12");
    // "000" is contained in both 0001 and 0002, so a partial match would list two cashiers instead
    // of none. Return in the field runs the query without the button.
    Type(form.TextFilter("KWEdtItemId"), "000"); // the id exactly, not a part of it
    QTest::keyClick(form.TextFilter("KWEdtItemId"), Qt::Key_Return);
    EXPECT_TRUE(Column(grid, "bCashierId").isEmpty());
    Type(form.TextFilter("KWEdtItemId"), "0002");
    QTest::keyClick(form.TextFilter("KWEdtItemId"), Qt::Key_Return);
    // 0002 has a row in December because of D5.
    EXPECT_EQ(Column(grid, "bCashierId"), QStringList{"0002"});
}

TEST_F(StaffAndInvoices, StaffPerformanceCountsACancelledReservationInBothColumns)
{
    // One settlement with 100 received and 30 on account. The two updates that follow have no
    // where clause, which is fine while this is the sole settlement and bill in the database.
    TSettlementRow settled = Row("ZD01", "2024-05-02 12:00:00");
    settled.Income = "100";
    db.Settle(settled);
    db.Exec("update BillInfo set bManNum = 4");
    db.Exec("update ReckonBF set bArrear = 30");
    // State 1 is a cancelled reservation. 0001 made Y1 and the cancelled Y2, 0002 the cancelled
    // Y3; Y4 is from April, before the range the form opens with.
    db.Exec("insert into DestineInfo (dID, dNowDate, dAdmin, dState) values"
            " ('Y1', '2024-05-03 10:00:00', '0001', 0), ('Y2', '2024-05-04 10:00:00', '0001', 1),"
            " ('Y3', '2024-05-04 10:00:00', '0002', 1), ('Y4', '2024-04-30 10:00:00', '0002', 0),"
            " ('Y5', '2024-05-04 10:00:00', '9999', 0)"); // no staff row: dropped
    TStaffSalesSummary form;
    form.show();
    Click(form.BitBtn1);
    TReportGrid *grid = form.findChild<TReportGrid *>();
    // 0002 settled nothing and still has a row, with zeros in the bill, guest and money columns.
    EXPECT_EQ(Column(grid, "bUser"), (QStringList{"0001", "0002"}));
    EXPECT_EQ(Column(grid, "BillNum"), (QStringList{"1", "0"}));
    EXPECT_EQ(Column(grid, "GuestNum"), (QStringList{"4", "0"}));
    // 100.00 came in besides the 30.00 on account: 130.00 after reductions.
    EXPECT_EQ(Column(grid, "IncomeSum"), (QStringList{"130.00", "0.00"}));
    EXPECT_EQ(Column(grid, "PaymentSum"), (QStringList{"100.00", "0.00"}));
    EXPECT_EQ(Column(grid, "ArrearSum"), (QStringList{"30.00", "0.00"}));
    // Y1 and Y2 make 2 for 0001, of which 1 is cancelled. For 0002 the single Y3 counts as 1 in
    // both columns, so the first column is not net of cancellations.
    EXPECT_EQ(Column(grid, "DestineNum"), (QStringList{"2", "1"}));
    EXPECT_EQ(Column(grid, "CancelDestineNum"), (QStringList{"1", "1"}));

    form.Combo("cmbSeller")->SetItemIndex(form.Combo("cmbSeller")->findText("李四"));
    Click(form.BitBtn1);
    EXPECT_EQ(Column(grid, "bUser"), QStringList{"0002"});
}

} // namespace

namespace {

// Mixes records of today and of yesterday and checks which of them enter each figure; the database
// is a local because this test has no fixture class.
TEST(RunningFigures, CountTodayByTheProgramsClock)
{
    SettlementDatabase db; // today is 2024-05-15
    TSettlementRow settled = Row("ZD01", "2024-05-15 10:00:00");
    settled.Lines = {Line("G01", "1", "30"), Line("G02", "1", "20")};
    settled.Lines[1].State = 2; // complimentary
    db.Settle(settled);
    // The statements run in order: the guest number 1 goes to the settled bill before the open
    // bills K1 and K0 are inserted with their own 3 and 5.
    db.Exec("update BillInfo set bManNum = 1;"
            "update TableInfo set tState = 1 where tID = 'A1';"
            "insert into BillInfo (bID, bTableID, bInTime, bManNum, bInRoom) values"
            " ('K1', 'A1', '2024-05-15 11:00:00', 3, 1), ('K0', 'A2', '2024-05-14 21:00:00', 5, 1);"
            "insert into BillDetail (dBillID, dGoodsID, dGoodsNum, dGoodsPrice, dAgioPrice, dState) values"
            " ('K1', 'G01', 2, 10, 8, 0), ('K1', 'G02', 1, 20, 20, 2), ('K0', 'G03', 1, 5, 5, 0);"
            "insert into BillCancel (cDate, cGoodsNum, cGoodsPrice) values ('2024-05-15 12:00:00', 2, 6),"
            " ('2024-05-14 12:00:00', 1, 9);"
            "insert into AppendMInfo (id, aMoneyFact, aDate) values ('1', 100, '2024-05-15'), ('2', 50, '2024-05-14')");

    TLiveTakingsForm form;
    // The figures come from the form's worker: the window's events run till they are shown.
    bool refreshed = false;
    // Connected before show, because showing the form starts the first read and a signal missed
    // here would leave the wait below without an end.
    QObject::connect(&form, &TLiveTakingsForm::Refreshed, [&refreshed] { refreshed = true; });
    // Sleeps until the form reports new figures, then lowers the flag so that the next call waits
    // for the next refresh. There is no time limit, so call it just after something that triggers
    // a refresh.
    const auto awaitFigures = [&refreshed] {
        while (!refreshed)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        refreshed = false;
    };
    form.show(); // shows the figures read once
    awaitFigures();
    QStringList shown;
    for (int row = 0; row < form.LstVwRunningData->topLevelItemCount(); ++row)
        shown << form.LstVwRunningData->topLevelItem(row)->text(1);
    const QStringList expected{"4(个)", "33.33%", "2(个)", "1(个)", "21.00(元)", "30.00(元)", "51.00(元)", "12.75(元)",
                               "2(份)", "12.00(元)",
                               // the complimentary line of the open bill and the equal one settled: both
                               "2(份)", "40.00(元)", "100.00(元)"};
    // The list shows its values behind eight spaces, so the expected ones get the same before the
    // comparison.
    QStringList padded;
    for (const QString &e : expected)
        padded << QString(8, ' ') + e;
    EXPECT_EQ(shown, padded);
    EXPECT_EQ(form.LstVwRunningData->topLevelItem(7)->text(0), "今日人均消费额");

    // By hand only while "手动刷新" is checked; "自动刷新" hides the button.
    db.Exec("insert into AppendMInfo (id, aMoneyFact, aDate) values ('3', 1, '2024-05-15')");
    Click(form.BtnRefresh);
    awaitFigures();
    // Today's 100 and the new 1; the 50 dated yesterday stays out.
    EXPECT_EQ(form.LstVwRunningData->topLevelItem(12)->text(1).trimmed(), "101.00(元)");
    Click(form.ChkAutomaticRefresh);
    // The two check boxes exclude each other: checking the automatic one clears the manual one.
    EXPECT_FALSE(form.ChkManalRefresh->isChecked());
    EXPECT_TRUE(form.BtnRefresh->isHidden());
}

TEST(RunningFigures, NoGuestsAndNoTablesShowZero)
{
    // Without tables and guests, the share of occupied tables and the amount a head would both
    // divide by zero.
    SettlementDatabase db;
    db.Exec("delete from TableInfo");
    // Read directly, without a form or its worker. The positions match the list of the form: 1 is
    // the share of tables in use, 7 the amount a head.
    const QStringList figures = ReadRunningFigures(QDate(2024, 5, 15));
    // The zero case has its own short text, "0" and "0(元)", not "0.00%" or "0.00(元)".
    EXPECT_EQ(figures[1], "0");
    EXPECT_EQ(figures[7], "0(元)");
}

} // namespace
