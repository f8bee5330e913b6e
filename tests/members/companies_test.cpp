// Companies on credit and the repayment of their credit rows: one repayment of a row however
// many stations press at once, the credit query's rows and filters, the company list and its
// dialog (numbers drawn again, names refused on add only), and the member rights.
#include "controls/kwbutton.h"
#include "controls/kwcheckbox.h"
#include "controls/kwedit.h"
#include "controls/kwnumericedit.h"
#include "controls/kwpngbutton.h"
#include "foundation/formregistry.h"
#include "members/companiesform.h"
#include "members/tallyquery.h"
#include "tests/members/memberfixture.h"
#include "tests/support/stations.h"
#include "tests/support/gridtexts.h"
#include "tests/support/pdfpreview.h"
#include "tests/support/threads.h"

#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTimeEdit>

#include <barrier>

namespace {

// Seeds a fresh database for each test with two companies, one of them stopped, and four credit
// rows. The expected dates below rest on the clock being set to 2026-12-14 12:30 and the operator
// being admin.
class CompaniesTest : public ::testing::Test {
protected:
    CompaniesTest()
    {
        // The totals are picked so a repayment shows at once: 350 less the row of 200 leaves 150,
        // and 80 less the stopped company's row of 80 leaves 0.
        db.Exec("insert into CompanyInfo (cID, cName, cDeputy, cState, cSumMoney, cTallyMone) values"
                " ('CP01261201001', '星光公司', '王经理', 0, 350, 1000),"
                " ('CP01261201002', '旧厂', '', 1, 80, 0)");
        // Three days tell the ranges apart: the 14th holds two open rows, the 13th one repaid row,
        // the 12th the stopped company's open row. The memo 周年宴 lets a search single out one row.
        // Empty strings rather than nulls keep Credit() readable.
        db.Exec("insert into ReckonArrear (oDocNo, oClientID, oClientName, oDate, oMoney, oIsBack, oBackDate, oUser,"
                " oMemo) values"
                " ('ZD01261214001', 'CP01261201001', '星光公司', '2026-12-14 11:00:00', 100, 0, '', '', ''),"
                " ('ZD01261214002', 'CP01261201001', '星光公司', '2026-12-14 11:30:00', 200, 0, '', '', '周年宴'),"
                " ('ZD01261212001', 'CP01261201002', '旧厂', '2026-12-12 20:00:00', 80, 0, '', '', ''),"
                " ('ZD01261213001', 'CP01261201001', '星光公司', '2026-12-13 12:00:00', 50, 1, '2026-12-13 18:00',"
                " '王五', '')");
    }

    // Makes the row of `docNo` current, as a click on it does.
    static void ClickRow(TTallyQuery &form, const QString &docNo)
    {
        // The position counts rows as the grid shows them, so it is looked up through the proxy
        // below. A missing number gives -1, and the failed ASSERT then leaves only this helper
        // while the calling test goes on.
        const int row = GridValues(form.cxGrid1, "oDocNo").indexOf(docNo);
        ASSERT_GE(row, 0) << docNo.toStdString();
        QTableView *view = form.cxGrid1->View();
        // visualRect answers in viewport coordinates, which is why the click goes to the viewport
        // and not to the view itself.
        const QRect cell = view->visualRect(form.cxGrid1->Proxy()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // An operator holding every member right but those listed.
    static void WithoutMemberRights(std::initializer_list<int> positions)
    {
        gOperatorName = QStringLiteral("张三");
        gOperator = QStringLiteral("[0001]张三");
        // Twenty rights, all granted, then the listed ones taken away. Positions count from 1, so
        // {10} clears index 9, and they must lie within 1 to 20. Call this before making the form,
        // whose buttons already show the missing right when it appears.
        gRightsMember = QString(20, QLatin1Char('1'));
        for (int p : positions)
            gRightsMember[p - 1] = QLatin1Char('0');
    }

    // Gives the repayment state as "back|date|user": "0||" is an open row, "1|2026-12-14
    // 12:30|admin" a repaid one. In SQL a null in one of the fields would turn the whole text
    // null, and it would read as empty.
    QString Credit(const QString &docNo)
    {
        return db.Value("select oIsBack || '|' || oBackDate || '|' || oUser from ReckonArrear where oDocNo = '" + docNo
                        + "'");
    }

    // A member, so it is ready before the constructor body inserts and outlives the forms, which
    // are locals of the tests.
    MemberDatabase db;
};

} // namespace

// Two stations race for the same row in each round, and exactly one may win. Afterwards the rows,
// the company's total and the log must all agree with the winners noted here.
TEST_F(CompaniesTest, TwoStationsRepayingOneCreditLowerTheTotalOnce)
{
    // Thirty rows of 100 make up the 3000 owed, so the total ends at 0 only if each row is
    // deducted once. A single double deduction would leave -100.
    constexpr int kRounds = 30;
    db.Exec("insert into CompanyInfo (cID, cName, cSumMoney) values ('CP01261201009', '赛马公司', 3000)");
    // generate_series includes both ends, hence kRounds - 1. The numbers run from ZD9000 to
    // ZD9029, padded to three digits just as the loop builds them.
    db.Exec(
        QStringLiteral("insert into ReckonArrear (oDocNo, oClientID, oClientName, oDate, oMoney)"
                       " select 'ZD9' || lpad(n::text, 3, '0'), 'CP01261201009', '赛马公司', '2026-12-14 10:00:00', 100"
                       " from generate_series(0, %1) as n")
            .arg(kRounds - 1));
    QStringList winners;
    TStations stations(2, [&](int) { return db.database.open(); });
    for (int round = 0; round < kRounds; ++round) {
        const QString docNo = QStringLiteral("ZD9%1").arg(round, 3, 10, QLatin1Char('0'));
        // Each thread writes only the slot of its own index, so the results need no lock.
        bool repaid[2] = {false, false};
        QString failure[2];
        stations.Run([&](int i, QSqlDatabase &station) {
            try {
                repaid[i] = RepayCredit(station, docNo, i == 0 ? QStringLiteral("甲") : QStringLiteral("乙"));
            } catch (const EHallError &e) {
                // Kept as text and checked after the run, because an ASSERT in the lambda would
                // leave only the lambda. Losing the race is no error: the loser gets false, not an
                // exception.
                failure[i] = e.Text();
            }
        });
        ASSERT_TRUE(failure[0].isEmpty() && failure[1].isEmpty())
            << failure[0].toStdString() << failure[1].toStdString();
        // Fails both when the two calls succeed and when neither does.
        ASSERT_NE(repaid[0], repaid[1]) << "round " << round;
        winners << (repaid[0] ? "甲" : "乙");
    }
    // Padded numbers sort in the order of the rounds, so the users stored can be compared with the
    // winners one by one. A loser that wrote its name over the winner's would show up here.
    EXPECT_EQ(db.Rows("select oUser from ReckonArrear where oDocNo like 'ZD9%' and oIsBack = 1 order by oDocNo"),
              winners);
    EXPECT_EQ(db.Value("select cSumMoney from CompanyInfo where cID = 'CP01261201009'"), "0.0000");
    EXPECT_EQ(db.Value("select count(*) from SysLog where sType = '还款' and sContent = '往来单位赛马公司还款100元'"),
              QString::number(kRounds));
}

// Follows one row through the command: cancelled, confirmed, pressed again once repaid, and
// pressed on a row that another station has repaid in the meantime.
TEST_F(CompaniesTest, RepayingMarksTheRowAndLowersTheCompanyOnce)
{
    auto form = Shown<TTallyQuery>();
    EXPECT_EQ(form->BeginText().left(10), "2026-12-14");
    EXPECT_EQ(form->EndText().left(10), "2026-12-14");
    EXPECT_FALSE(form->dtpBeginTime->isVisible());
    Click(form->BitBtn1);
    // The query covers today unless the range is changed, so the rows of the 12th and 13th stay
    // out and the footer adds 100 and 200 to 300.00.
    EXPECT_EQ(GridValues(form->cxGrid1, "oDocNo"), (QStringList{"ZD01261214001", "ZD01261214002"}));
    EXPECT_EQ(form->cxGrid1->FooterText(0), "共有2条记录");
    EXPECT_EQ(form->cxGrid1->FooterText(4), "300.00");
    // The search edit's Enter runs the query.
    Type(form->TextFilter("KWEdit1"), "周年");
    PressKey(form->TextFilter("KWEdit1"), Qt::Key_Return);
    ASSERT_EQ(GridValues(form->cxGrid1, "oDocNo"), QStringList{"ZD01261214002"});
    SaveShot(form.get(), "members-querytally");

    // The question answered Cancel: nothing.
    db.prompts.QueueResult(prCancel);
    Click(form->btnRepay);
    EXPECT_EQ(db.prompts.Texts(), QStringList{"您确认要为您选择的客户还款？"});
    EXPECT_EQ(Credit("ZD01261214002"), "0||");

    // No answer is queued this time, and the recorder then lets the question pass as confirmed.
    // Clearing first keeps the earlier question out of the comparison.
    db.prompts.Clear();
    Click(form->btnRepay);
    EXPECT_EQ(db.prompts.Texts(), QStringList{"您确认要为您选择的客户还款？"});
    EXPECT_EQ(Credit("ZD01261214002"), "1|2026-12-14 12:30|admin");
    // 350 less the 200 of this row.
    EXPECT_EQ(db.Value("select cSumMoney from CompanyInfo where cID = 'CP01261201001'"), "150.0000");
    EXPECT_EQ(db.Rows("select sType, sContent, sAdmin from SysLog"),
              QStringList{"还款|往来单位星光公司还款200元|[0000]admin"});
    // No query is run in between: the command itself brings the grid up to date.
    EXPECT_EQ(GridValues(form->cxGrid1, "sback"), QStringList{"是"});

    // Repaid already: the command does nothing, not even ask.
    db.prompts.Clear();
    Click(form->btnRepay);
    EXPECT_TRUE(db.prompts.Texts().isEmpty());
    EXPECT_EQ(db.Value("select cSumMoney from CompanyInfo where cID = 'CP01261201001'"), "150.0000");

    // Repaid by another station after this one read the row: asked, then nothing more.
    Type(form->TextFilter("KWEdit1"), "ZD01261214001");
    Click(form->BitBtn1);
    // Written behind the form's back, so its grid still shows the row as open. That is why the
    // question is still asked, and the database has to decide.
    db.Exec("update ReckonArrear set oIsBack = 1, oUser = '王五' where oDocNo = 'ZD01261214001'");
    db.prompts.Clear();
    Click(form->btnRepay);
    EXPECT_EQ(db.prompts.Texts(), QStringList{"您确认要为您选择的客户还款？"});
    // The back date stays empty and the user stays 王五, which shows that the late command wrote
    // nothing over the other station's repayment.
    EXPECT_EQ(Credit("ZD01261214001"), "1||王五");
    EXPECT_EQ(db.Value("select cSumMoney from CompanyInfo where cID = 'CP01261201001'"), "150.0000");
    EXPECT_EQ(db.Value("select count(*) from SysLog"), "1");
}

// CheckBox1 limits the list to open rows and takes effect without the query button. The quick
// ranges do the same.
TEST_F(CompaniesTest, OnlyOpenRowsAndStoppedCompanies)
{
    auto form = Shown<TTallyQuery>();
    // Yesterday holds only a repaid row.
    QuickRange(*form, "昨天");
    EXPECT_EQ(GridValues(form->cxGrid1, "sback"), QStringList{"是"});
    EXPECT_EQ(GridValues(form->cxGrid1, "oUser"), QStringList{"王五"});
    Click(form->CheckBox1);
    // An active model without rows means the query ran and found nothing, unlike a query that was
    // never run.
    EXPECT_TRUE(form->cxGrid1->ReportModel()->Active());
    EXPECT_TRUE(GridValues(form->cxGrid1, "oDocNo").isEmpty());

    QuickRange(*form, "所有");
    EXPECT_EQ(GridValues(form->cxGrid1, "oDocNo"), (QStringList{"ZD01261212001", "ZD01261214001", "ZD01261214002"}));
    // The stopped company keeps its row and is repaid like any other, from the row's menu.
    ClickRow(*form, "ZD01261212001");
    // The entry is taken by its place in the menu, so its caption is checked before it is
    // triggered. A reordered menu then fails here instead of running another command.
    QAction *repay = form->cxGrid1->PopupMenu->actions().value(1);
    ASSERT_EQ(repay->text(), "还         款");
    repay->trigger();
    QApplication::processEvents();
    EXPECT_EQ(Credit("ZD01261212001"), "1|2026-12-14 12:30|admin");
    EXPECT_EQ(db.Value("select cSumMoney from CompanyInfo where cID = 'CP01261201002'"), "0.0000");
    // With the filter still on, the row just repaid drops out of the list. Clearing the box brings
    // back all four rows.
    EXPECT_EQ(GridValues(form->cxGrid1, "oDocNo"), (QStringList{"ZD01261214001", "ZD01261214002"}));
    Click(form->CheckBox1);
    EXPECT_EQ(GridValues(form->cxGrid1, "oDocNo").size(), 4);
}

// Position 10 of the member rights guards the query and position 11 the repayment. Without the
// first, every way into the query tried here must stay shut, not just the disabled button.
TEST_F(CompaniesTest, WithoutTheRightsNothingIsQueriedOrRepaid)
{
    WithoutMemberRights({10});
    auto form = Shown<TTallyQuery>();
    EXPECT_EQ(form->BitBtn1->text(), "未授权");
    EXPECT_FALSE(form->BitBtn1->isEnabled());
    Click(form->BitBtn1);
    Type(form->TextFilter("KWEdit1"), "ZD");
    PressKey(form->TextFilter("KWEdit1"), Qt::Key_Return);
    Click(form->CheckBox1);
    QuickRange(*form, "所有");
    EXPECT_FALSE(form->cxGrid1->ReportModel()->Active());
    EXPECT_TRUE(db.prompts.Texts().isEmpty());

    // The rights are changed before the new form is made. The query works now, while the repayment
    // answers with the refusal in place of its question.
    WithoutMemberRights({11});
    form = Shown<TTallyQuery>();
    EXPECT_EQ(form->BitBtn1->text(), "查询");
    Click(form->BitBtn1);
    ASSERT_EQ(GridValues(form->cxGrid1, "oDocNo").size(), 2);
    Click(form->btnRepay);
    EXPECT_EQ(db.prompts.Texts(), QStringList{"权限不足，请联系管理员！"});
    // The one row counted is the fixture's own repaid row.
    EXPECT_EQ(db.Value("select count(*) from ReckonArrear where oIsBack = 1"), "1");
}

TEST_F(CompaniesTest, TheProposedNumberIsDrawnAgainAndATypedOneKept)
{
    auto dialog = Shown<TCompanyDialog>();
    // CP, station 01, the day 261214 and a three-digit counter. The fixture's companies carry the
    // day 261201, so the counter starts at 001.
    EXPECT_EQ(dialog->KWEdit1->text(), "CP01261214001");
    EXPECT_EQ(dialog->focusWidget(), dialog->KWEdit1);
    SaveShot(dialog.get(), "members-addcompany");
    // Another station saves the same number meanwhile.
    db.Exec("insert into CompanyInfo (cID, cName) values ('CP01261214001', '别家')");
    Type(dialog->KWEdit2, "新华书店");
    PressKey(dialog->KWEdit2, Qt::Key_Return);
    EXPECT_EQ(dialog->focusWidget(), dialog->KWEdit3);
    Type(dialog->KWEdit3, "李四");
    Type(dialog->KWFloatEdit1, "500");
    Click(dialog->KWCheckBox1);
    // The proposed number was left alone, so saving draws the next one, 002, instead of refusing
    // the number taken meanwhile. The dialog shows the number really saved.
    Click(dialog->btnOK);
    ASSERT_EQ(dialog->result(), QDialog::Accepted) << db.prompts.Texts().join("|").toStdString();
    EXPECT_EQ(dialog->KWEdit1->text(), "CP01261214002");
    // The ticked box is stored as state 1 and the 500 as the credit limit, while the amount owed
    // starts at 0.
    EXPECT_EQ(db.Value("select cID || '|' || cName || '|' || cDeputy || '|' || cState || '|' || cSumMoney || '|' ||"
                       " cTallyMone from CompanyInfo where cName = '新华书店'"),
              "CP01261214002|新华书店|李四|1|0.0000|500.0000");
    EXPECT_EQ(db.Rows("select sType, sContent from SysLog"),
              QStringList{"添加|添加往来单位CP01261214002,单位编号为:新华书店"});

    // A number typed over is the number saved.
    auto typed = Shown<TCompanyDialog>();
    EXPECT_EQ(typed->KWEdit1->text(), "CP01261214003");
    Type(typed->KWEdit1, "K-01");
    Type(typed->KWEdit2, "第一食堂");
    Click(typed->btnOK);
    ASSERT_EQ(typed->result(), QDialog::Accepted);
    EXPECT_EQ(db.Value("select cName from CompanyInfo where cID = 'K-01'"), "第一食堂");
}

// Every case spoils one field and keeps the other valid, so the warning and the focus can come
// from that fault alone.
TEST_F(CompaniesTest, TheAddDialogRefuses)
{
    // A lone space counts as empty, and a name is compared without its outer spaces: " 星光公司 "
    // clashes with the stored 星光公司.
    const struct {
        const char *number, *name, *text, *focus;
    } cases[] = {
        {" ", "新店", "单位编号不能为空! ", "KWEdit1"},
        {"K-02", " ", "单位名称不能为空! ", "KWEdit2"},
        {"CP01261201002", "新店", "单位编号已经存在！", "KWEdit1"},
        {"K-03", " 星光公司 ", "单位名称已经存在！", "KWEdit2"},
    };
    for (const auto &c : cases) {
        auto d = Shown<TCompanyDialog>();
        db.prompts.Clear();
        Type(d->KWEdit1, c.number);
        Type(d->KWEdit2, c.name);
        Click(d->btnOK);
        ASSERT_EQ(db.prompts.Entries().size(), 1) << c.text;
        EXPECT_EQ(db.prompts.Entries()[0].kind, TPromptKind::Warning);
        EXPECT_EQ(db.prompts.Entries()[0].text, c.text);
        EXPECT_EQ(d->focusWidget()->objectName(), c.focus);
        // A refusal leaves the dialog open for correction, and nothing reaches the companies or
        // the log.
        EXPECT_TRUE(d->isVisible());
    }
    EXPECT_EQ(db.Value("select count(*) from CompanyInfo"), "2");
    EXPECT_EQ(db.Value("select count(*) from SysLog"), "0");
}

TEST_F(CompaniesTest, StationsAddingAtOnce)
{
    // Both left the proposed number: two numbers. Both typed one name: one company.
    const struct {
        // The cases build on each other: the first uses up 001 and 002, so the second is proposed
        // 003. The refusals are listed sorted, with the empty text of a success first.
        const char *names[2];
        QStringList rows;
        QStringList refusals;
    } cases[] = {
        {{"甲公司", "乙公司"}, {"CP01261214001", "CP01261214002"}, {"", ""}},
        {{"丙公司", "丙公司"}, {"CP01261214003"}, {"", "单位名称已经存在！"}},
    };
    for (const auto &c : cases) {
        // Read once before the threads start, so both stations hold the same number, as two
        // dialogs opened side by side would.
        const QString proposed = ProposedCompanyId();
        std::barrier start(2);
        QString refusal[2];
        RunOnThreads(2, [&](int i) {
            QSqlDatabase station = db.database.open();
            TCompany company;
            company.Id = proposed;
            company.Name = QString::fromUtf8(c.names[i]);
            // Waits until both threads have opened their connections, so the time taken to connect
            // does not pull the two saves apart.
            start.arrive_and_wait();
            try {
                // Returns the reason of a refusal, or an empty text when the company was saved.
                // Passing the proposed number next to an equal Id marks it as untouched, so it may
                // be drawn again.
                refusal[i] = AddCompany(station, company, proposed);
            } catch (const EHallError &e) {
                refusal[i] = e.Text();
            }
            station.close();
        });
        // Either thread may win, so the answers are sorted before they are compared.
        QStringList refusals{refusal[0], refusal[1]};
        refusals.sort();
        EXPECT_EQ(refusals, c.refusals);
        EXPECT_EQ(db.Rows(QStringLiteral("select cID from CompanyInfo where cName in ('%1', '%2') order by cID")
                              .arg(QString::fromUtf8(c.names[0]), QString::fromUtf8(c.names[1]))),
                  c.rows);
    }
}

TEST_F(CompaniesTest, TheListModifiesDeletesAndSearches)
{
    auto list = Shown<TCompaniesForm>();
    EXPECT_EQ(GridValues(list->cxGrid1, "cID"), (QStringList{"CP01261201001", "CP01261201002"}));
    EXPECT_EQ(GridValues(list->cxGrid1, "sState"), (QStringList{"正常", "停用"}));
    EXPECT_EQ(list->cxGrid1->FooterText(0), "共有2条记录");
    SaveShot(list.get(), "members-companyinfo");
    // Part of the deputy's name is enough to find the company. Emptying the field and querying
    // again brings back both rows for the steps below.
    Type(list->KWEdit1, "王经");
    PressKey(list->KWEdit1, Qt::Key_Return);
    EXPECT_EQ(GridValues(list->cxGrid1, "cID"), QStringList{"CP01261201001"});
    list->KWEdit1->clear();
    Click(list->btnQuery);

    // Modifying to a name in use is accepted; the list returns to the row.
    ASSERT_TRUE(list->Locate("cID", "CP01261201002"));
    // Set up before the click, because the click opens the dialog and the lines after it already
    // rely on its outcome.
    OnNextDialog<TCompanyDialog>([](TCompanyDialog *d) {
        EXPECT_EQ(d->windowTitle(), "修改往来单位");
        EXPECT_FALSE(d->KWEdit1->isEnabled());
        EXPECT_EQ(d->KWEdit1->text(), "CP01261201002");
        EXPECT_TRUE(d->KWCheckBox1->isChecked());
        SaveShot(d, "members-addcompany-edit");
        // Another company's name, which the add dialog would refuse. The click on the ticked box
        // clears it, so the company goes from state 1 to 0.
        Type(d->KWEdit2, "星光公司");
        Click(d->KWCheckBox1);
        Click(d->btnOK);
    });
    Click(list->KWPNGButton2);
    EXPECT_EQ(list->Current("cID"), "CP01261201002");
    EXPECT_EQ(db.Rows("select cID, cName, cState from CompanyInfo order by cID"),
              (QStringList{"CP01261201001|星光公司|0", "CP01261201002|星光公司|0"}));
    // The limit travels through the dialog unchanged.
    ASSERT_TRUE(list->Locate("cID", "CP01261201001"));
    OnNextDialog<TCompanyDialog>([](TCompanyDialog *d) {
        EXPECT_DOUBLE_EQ(d->KWFloatEdit1->Value(), 1000);
        Click(d->btnOK);
    });
    Click(list->KWPNGButton2);
    EXPECT_EQ(db.Value("select cTallyMone from CompanyInfo where cID = 'CP01261201001'"), "1000.0000");

    // Delete after the question; Cancel keeps the row. Credit rows stay.
    ASSERT_TRUE(list->Locate("cID", "CP01261201002"));
    db.prompts.Clear();
    // One Cancel is queued for two clicks: the first keeps the row, the second finds no queued
    // answer and deletes it. Both ask the same question.
    db.prompts.QueueResult(prCancel);
    Click(list->KWPNGButton3);
    EXPECT_EQ(db.Value("select count(*) from CompanyInfo"), "2");
    Click(list->KWPNGButton3);
    EXPECT_EQ(db.prompts.Texts(), QStringList(2, "您确认要删除您所选的记录？"));
    EXPECT_EQ(GridValues(list->cxGrid1, "cID"), QStringList{"CP01261201001"});
    EXPECT_EQ(db.Value("select count(*) from ReckonArrear where oClientID = 'CP01261201002'"), "1");
    // Two modifications and one deletion: the save that changed nothing is logged too, the
    // cancelled deletion is not.
    EXPECT_EQ(db.Rows("select sType, sContent from SysLog order by id"),
              (QStringList{"修改|修改往来单位CP01261201002,单位编号为:星光公司",
                           "修改|修改往来单位CP01261201001,单位编号为:星光公司",
                           "删除|删除往来单位CP01261201002,单位编号为:星光公司"}));
}

// Position 9 guards the whole list. The query button is disabled, while the add, modify and delete
// buttons can still be clicked and each answers with the refusal.
TEST_F(CompaniesTest, WithoutTheListRightNothingIsReadOrChanged)
{
    WithoutMemberRights({9});
    auto list = Shown<TCompaniesForm>();
    EXPECT_EQ(list->btnQuery->text(), "未授权");
    EXPECT_FALSE(list->btnQuery->isEnabled());
    // The list normally fills itself when shown, so an empty model proves that this first load is
    // held back as well.
    EXPECT_EQ(list->cxGrid1->Model()->rowCount(), 0);
    Type(list->KWEdit1, "星");
    PressKey(list->KWEdit1, Qt::Key_Return);
    EXPECT_EQ(list->cxGrid1->Model()->rowCount(), 0);
    for (TKWPNGButton *b : {list->KWPNGButton1, list->KWPNGButton2, list->KWPNGButton3})
        Click(b);
    EXPECT_EQ(db.prompts.Texts(), QStringList(3, "权限不足，请联系管理员！"));
}

TEST_F(CompaniesTest, BothListsPrintWhatTheyShow)
{
    TPdfPreview preview(db.folder.filePath("shown.pdf"));
    auto credit = Shown<TTallyQuery>();
    // Nothing queried: nothing printed.
    credit->PrintMenu->actions().value(0)->trigger();
    EXPECT_TRUE(preview.shown.isEmpty());
    Click(credit->BitBtn1);
    credit->PrintMenu->actions().value(0)->trigger();
    // The preview collects the report names over the whole test, so the later check lists both
    // reports.
    ASSERT_EQ(preview.shown, QStringList{"FrTallyQuery.fr3"});
    QString text = preview.Text();
    EXPECT_TRUE(text.contains("统计时间:2026-12-14至2026-12-14")) << text.toStdString();
    EXPECT_TRUE(text.contains("ZD01261214001")) << text.toStdString();
    EXPECT_TRUE(text.contains("300.00")) << text.toStdString();

    auto list = Shown<TCompaniesForm>();
    list->PrintMenu->actions().value(0)->trigger();
    ASSERT_EQ(preview.shown, (QStringList{"FrTallyQuery.fr3", "FrCompanyInfo.fr3"}));
    text = preview.Text();
    EXPECT_TRUE(text.contains("星光公司") && text.contains("旧厂") && text.contains("停用")) << text.toStdString();
    // What the list keeps hidden is not printed.
    EXPECT_FALSE(text.contains("当前挂账总额")) << text.toStdString();
    EXPECT_TRUE(db.prompts.Texts().isEmpty()) << db.prompts.Texts().join("|").toStdString();
}

TEST_F(CompaniesTest, TheProgramsOpenTheFormsByClassName)
{
    for (const char *name : {"TF_CompanyInfo", "TF_QueryTally", "TF_MemberSet"}) {
        const TFormFactory make = RegisteredFormClass(name);
        // An unknown name gives an empty factory, and the ASSERT stops the test before it is
        // called.
        ASSERT_TRUE(make) << name;
        // The factory hands out a bare pointer, so the unique_ptr takes ownership and deletes the
        // form at the end of each round.
        std::unique_ptr<TBaseForm> form(make());
        EXPECT_TRUE(form) << name;
    }
}
