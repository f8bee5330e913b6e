// The member account queries as the member desk works them: a day's top-ups and the reprint of
// a top-up receipt, birthdays over solar and lunar month-days, transfers from the first minute
// of the begin day, and one member's statement with its kinds.
#include "controls/kwcombobox.h"
#include "controls/kwedit.h"
#include "devices/core/escpos.h"
#include "devices/receipts.h"
#include "core/gbk.h"
#include "members/cardstatementquery.h"
#include "members/memberbirthdayquery.h"
#include "members/membertransferquery.h"
#include "members/topupquery.h"
#include "service/topup.h"
#include "tests/devices/printerlistener.h"
#include "tests/members/memberfixture.h"
#include "tests/reports/forms/salesfixture.h"

#include <QMenu>
#include <QPushButton>

namespace {

// Drives the account query forms as a user would and compares whole grid columns, in row order,
// with the expected text. The constructor seeds three top-ups on top of the members MemberDatabase
// brings, and a test adds the bills, transfers or birthdays it needs before it shows its form.
// From there control runs through the form: a range, a combo or a typed search refills the grid,
// and GridValues reads back what the user would see. Searches and kinds stay set on a form between
// steps, so the order of the steps within a test matters.
class AccountQueryTest : public ::testing::Test {
protected:
    // Two top-ups fall on the clock's day and one on the day before, so today gives two rows and
    // this month three. The first differs in received (500) and credited (600), which shows which
    // of the two a column holds. The operator 王五 took just the M02 row, so a search for that name
    // has one hit.
    AccountQueryTest()
    {
        // Clock: 2026-12-14 12:30.
        db.Exec(
            "insert into AppendMInfo (id, aMoneyFact, aMoneyAppe, aCompID, aAdmin, aClientName, aMebID, aDate) values"
            " ('AM01261214001', 500, 600, '01', 'admin', '', 'M01', '2026-12-14'),"
            " ('AM01261214002', 100, 100, '02', '王五', '', 'M02', '2026-12-14'),"
            " ('AM01261213001', 300, 300, '01', 'admin', '', 'M01', '2026-12-13')");
    }

    MemberDatabase db;
};

TEST_F(AccountQueryTest, TopUpsOfOneDayAndTheSearch)
{
    auto form = Shown<TTopUpQuery>();
    QuickRange(*form, "今天");
    EXPECT_EQ(GridValues(form->cxGrid1, "aMebID"), (QStringList{"M01", "M02"}));
    // The credited amount is shown: 600.00 for M01, where 500 was received.
    EXPECT_EQ(GridValues(form->cxGrid1, "aMoneyAppe"), (QStringList{"600.00", "100.00"}));
    // The search looks at number, name, quick code, station and operator.
    struct Case {
        const char *Text;
        QStringList Members;
    } cases[] = {{"张三", {"M01"}}, {"ls", {}}, {"LS", {"M02"}}, {"王五", {"M02"}}, {"'", {}}, {"", {"M01", "M02"}}};
    // The cases run on one form, each text replacing the one before. "LS" finds M02 while "ls"
    // finds nobody, so case counts. A lone quote has to match nothing without upsetting the query,
    // which the prompt check after the loop would reveal. The empty text comes last and clears the
    // search for the month range below.
    for (const Case &c : cases) {
        TypeAndEnter(form->TextFilter("KWEdit1"), QString::fromUtf8(c.Text));
        EXPECT_EQ(GridValues(form->cxGrid1, "aMebID"), c.Members) << c.Text;
    }
    EXPECT_TRUE(db.prompts.Texts().isEmpty()) << db.prompts.Texts().join('\n').toStdString();
    QuickRange(*form, "本月");
    // The row of the 13th was inserted last but comes first, so the grid is ordered by date.
    EXPECT_EQ(GridValues(form->cxGrid1, "aDate"), (QStringList{"2026-12-13", "2026-12-14", "2026-12-14"}));
}

TEST_F(AccountQueryTest, TheReprintPrintsTodaysBalance)
{
    TPrinterListener printer;
    gPosPrint.PosPrint = printer.Name();
    gPosPrint.PosPrintStyle = 1;
    gPosPrint.PosWidth = 58;
    WriteSettingBool(PosLayoutKey("KWCheckBox_Pos_Show"), false);
    db.Exec("update Custom set cTel = '0571-1234' where cId = 'M01'");
    auto form = Shown<TTopUpQuery>();
    QuickRange(*form, "本月");
    // One row alone has this date, so the click is unambiguous, and its 300 cannot be mistaken for
    // the 500 and 600 of the 14th.
    ClickRow(form->cxGrid1, "aDate", "2026-12-13");
    QAction *reprint = nullptr;
    for (QAction *a : form->cxGrid1->PopupMenu->actions())
        if (a->text() == "补 打 小 票")
            reprint = a;
    // An assertion rather than an expectation, because the next line dereferences the action.
    ASSERT_NE(reprint, nullptr);
    reprint->trigger();
    // The job arrives as GBK bytes. After the split, contains() compares whole lines, so a label
    // with a different amount does not pass.
    const QStringList lines = FromGbk(printer.Job()).split(QLatin1Char('\n'));
    // The print setup is a global that outlives the fixture, so it goes back to its defaults for
    // later tests.
    gPosPrint = TPosPrint();
    EXPECT_TRUE(lines.contains("实收金额: 300.00元")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("卡内存入: 300.00元"));
    // The balance now, not the 100 + 300 after that top-up.
    EXPECT_TRUE(lines.contains("当前余额: 100.00元"));
    EXPECT_TRUE(db.prompts.Texts().isEmpty()) << db.prompts.Texts().join('\n').toStdString();
}

TEST_F(AccountQueryTest, BirthdaysBySolarAndLunarMonthDays)
{
    // B01 sits on the first day of the range used below and B04 one day before it. B02 is lunar
    // (kind 2) and is matched by its month-day as stored. B05 has no birthday and must neither
    // appear nor raise a prompt. The differing years show that the year plays no part.
    db.Exec("insert into Custom (cId, cName, cjm, cBirthday, cBirthday_Zt) values"
            " ('B01', '冬至', 'DZ', '1990-12-20', 1), ('B02', '腊月', 'LY', '1985-12-31', 2),"
            " ('B03', '元旦', 'YD', '2000-01-05', 1), ('B04', '前日', 'QR', '1990-12-19', 1),"
            " ('B05', '无日', 'WR', '', 1)");
    auto form = Shown<TMemberBirthdayQuery>();
    struct Case {
        int FromMonth, FromDay, ToMonth, ToDay;
        const char *Kind;
        QStringList Members;
    } cases[] = {
        {12, 20, 12, 31, "所有", {"B01", "B02"}},
        {12, 20, 12, 31, "公历", {"B01"}},
        {12, 20, 12, 31, "农历", {"B02"}},
        {12, 20, 1, 10, "所有", {}}, // over the new year: nobody, as the range is written
        {1, 1, 1, 10, "所有", {"B03"}},
    };
    // Both ends count: 12-20 to 12-31 takes B01 on its first day and B02 on its last. The kind
    // then splits that same pair into solar and lunar.
    for (const Case &c : cases) {
        // The combos are chosen by zero-based index, so December is entry 11 and the 20th is entry
        // 19.
        Choose(form->cmbFromMonth, c.FromMonth - 1);
        Choose(form->cmbFromDay, c.FromDay - 1);
        Choose(form->cmbToMonth, c.ToMonth - 1);
        Choose(form->cmbToDay, c.ToDay - 1);
        PickEntry(form->Combo("cmbBirthdayKind"), QString::fromUtf8(c.Kind));
        Click(form->BitBtn1);
        EXPECT_EQ(GridValues(form->cxGrid1, "cId"), c.Members)
            << c.FromMonth << "-" << c.FromDay << ".." << c.ToMonth << "-" << c.ToDay << " " << c.Kind;
    }
    EXPECT_TRUE(db.prompts.Texts().isEmpty()) << db.prompts.Texts().join('\n').toStdString();
}

TEST_F(AccountQueryTest, TransfersFromTheFirstMinuteOfTheBeginDay)
{
    // The first two rows lie one minute apart on either side of the month's start. The third is
    // later than the clock's 12:30 on the same day, so it is found only if the range runs to the
    // end of its last day.
    db.Exec(
        "insert into TransferInfo (tOutMebID, tOutMebName, tInMebID, tInMebName, tDate, tMoney, tAdmin, tComputerID)"
        " values ('M01', '张三', 'M02', '李四', '2026-12-01 00:00', 10, 'admin', '01'),"
        " ('M01', '张三', 'M02', '李四', '2026-11-30 23:59', 20, 'admin', '01'),"
        " ('M02', '李四', 'M01', '张三', '2026-12-14 23:59', 30, '王五', '02')");
    auto form = Shown<TMemberTransferQuery>();
    QuickRange(*form, "本月");
    EXPECT_EQ(GridValues(form->cxGrid1, "tDate"), (QStringList{"2026-12-01 00:00", "2026-12-14 23:59"}));
    // Neither member has this name, so the hit comes from the operator column.
    TypeAndEnter(form->TextFilter("KWEdit1"), "王五");
    EXPECT_EQ(GridValues(form->cxGrid1, "tMoney"), (QStringList{"30.00"}));
    // 李四 receives in one transfer and pays in the other; two rows mean both sides are searched.
    TypeAndEnter(form->TextFilter("KWEdit1"), "李四");
    EXPECT_EQ(GridValues(form->cxGrid1, "tMoney").size(), 2);
    // The search for 李四 is still set, and the November row matches it too.
    QuickRange(*form, "上月");
    EXPECT_EQ(GridValues(form->cxGrid1, "tMoney"), (QStringList{"20.00"}));
}

TEST_F(AccountQueryTest, TheStatementOfOneMember)
{
    // A bill of 120 of which the member paid 50 by card: the statement shows what was received.
    InsertCardSettlement(db, "ZD01261214001", "2026-12-14 11:05", "120", "110", "50");
    // A second top-up of 600.00 today, alike in every column the statement shows: two rows.
    TTopUp again;
    // Without the member loaded, the booking below would have nobody to credit, so the test stops
    // here.
    ASSERT_TRUE(LoadMemberSummary(QStringLiteral("M01"), again.Member));
    again.Received = Money::FromInt(500);
    again.Credited = Money::FromInt(600);
    BookTopUp(QSqlDatabase::database(kGlobalConnectionName), again);
    // Each transfer is one row seen from two sides: the 10 is 转出 in the statement of M01 and 转入 in
    // that of M02.
    db.Exec(
        "insert into TransferInfo (tOutMebID, tOutMebName, tInMebID, tInMebName, tDate, tMoney, tAdmin, tComputerID)"
        " values ('M01', '张三', 'M02', '李四', '2026-12-14 09:00', 10, 'admin', '01'),"
        " ('M02', '李四', 'M01', '张三', '2026-12-12 18:30', 30, 'admin', '02')");
    auto form = Shown<TCardStatementQuery>();
    Click(form->BitBtn1);
    EXPECT_EQ(GridValues(form->cxGrid1, "cId"), (QStringList{"M01", "M02"}));
    ClickRow(form->cxGrid1, "cId", "M01");
    // Top-ups carry a date without a time. Compared as text, "2026-12-14" comes before "2026-12-14
    // 09:00", so they stand ahead of that day's timed movements.
    EXPECT_EQ(GridValues(form->cxGrid2, "cDate"), (QStringList{"2026-12-12 18:30", "2026-12-13", "2026-12-14",
                                                               "2026-12-14", "2026-12-14 09:00", "2026-12-14 11:05"}));
    EXPECT_EQ(GridValues(form->cxGrid2, "cMemo"), (QStringList{"转入", "充值", "充值", "充值", "转出", "消费"}));
    // The bill appears as 110.00, neither its total of 120 nor the 50 paid by card. Amounts carry
    // no sign: the 10.00 paid out is told from the 30.00 received by cMemo alone.
    EXPECT_EQ(GridValues(form->cxGrid2, "cMoney"),
              (QStringList{"30.00", "300.00", "600.00", "600.00", "10.00", "110.00"}));
    struct Case {
        const char *Kind;
        QStringList Memos;
    } cases[] = {{"会员消费", {"消费"}},
                 {"会员充值", {"充值", "充值", "充值"}},
                 {"储值卡转出", {"转出"}},
                 {"储值卡转入", {"转入"}},
                 {"全部记录", {"转入", "充值", "充值", "充值", "转出", "消费"}}};
    // Picking a kind refilters at once, with no further click. The last case returns to 全部记录, so
    // the statement of M02 below is not narrowed.
    for (const Case &c : cases) {
        PickEntry(form->Combo("cmbMoveKind"), QString::fromUtf8(c.Kind));
        EXPECT_EQ(GridValues(form->cxGrid2, "cMemo"), c.Memos) << c.Kind;
    }
    ClickRow(form->cxGrid1, "cId", "M02");
    EXPECT_EQ(GridValues(form->cxGrid2, "cMemo"), (QStringList{"转出", "充值", "转入"}));
    // A search that finds nobody leaves no movements either.
    TypeAndEnter(form->TextFilter("KWEdit1"), "nobody");
    EXPECT_TRUE(GridValues(form->cxGrid1, "cId").isEmpty());
    EXPECT_TRUE(GridValues(form->cxGrid2, "cMebId").isEmpty());
    EXPECT_TRUE(db.prompts.Texts().isEmpty()) << db.prompts.Texts().join('\n').toStdString();
}

} // namespace
