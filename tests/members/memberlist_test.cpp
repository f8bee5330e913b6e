// The member list and the dialogs it opens: the search, the rights, the settled bills, the
// delete, the card change (what moves with the number and what keeps the old one, two stations
// taking one number), the password change and the import from a written workbook.
#include "controls/kwbutton.h"
#include "controls/kwcombobox.h"
#include "controls/kwedit.h"
#include "controls/kwnumericedit.h"
#include "controls/kwpngbutton.h"
#include "core/globals.h"
#include "members/membercardchangedialog.h"
#include "members/memberpassworddialog.h"
#include "service/memberchanges.h"
#include "members/memberimportform.h"
#include "members/membersform.h"
#include "core/cardpassword.h"
#include "service/memberrecords.h"
#include "service/topup.h"
#include "members/desktopupform.h"
#include "tests/members/memberfixture.h"
#include "tests/support/modal.h"
#include "tests/support/threads.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>

#include <QRegularExpression>

#include <barrier>
#include <xlsxwriter.h>

namespace {

// Runs the member list and the dialogs opened from it against a test database, covering search,
// rights, top-up, bills, delete, card change, import and password change. A test usually seeds
// rows, opens the list with List, selects a member with Locate and calls an action. Dialogs opened
// by an action run modally, so their handler is registered beforehand with OnNextDialog or OnModal
// and must close them. Results are read from the recorded prompts, the grid and the tables. One
// test leaves the forms aside and changes cards from two threads.
class MemberListTest : public ::testing::Test {
protected:
    // Gives M02 a birthday and card state 1, while M01 stays in the normal state. The search for
    // "05-06" and the refused top-ups rely on this difference.
    MemberListTest()
    {
        db.Exec("update Custom set cBirthday = '1990-05-06', cBirthday_Zt = 1, cCardStat = 1 where cId = 'M02'");
    }

    // The list reads its rows as it opens, so a test inserts what it wants listed before calling
    // this.
    std::unique_ptr<TMembersForm> List()
    {
        auto list = std::make_unique<TMembersForm>();
        list->show();
        list->activateWindow();
        QApplication::processEvents();
        return list;
    }

    // Reads the grid's proxy, so rows hidden by a filter are left out. Sorting makes the
    // comparison independent of the order on screen.
    QStringList Listed(TMembersForm &list)
    {
        QStringList numbers;
        for (int r = 0; r < list.cxGrid1->Proxy()->rowCount(); ++r)
            numbers << list.cxGrid1->Proxy()->index(r, 0).data().toString();
        numbers.sort();
        return numbers;
    }

    // With no entry at i, value() returns a default one, so a missing prompt fails the comparison
    // instead of crashing.
    QString Caption(int i) const { return db.prompts.Entries().value(i).caption; }

    MemberDatabase db;
};

// Writes the rows as a one-sheet workbook, the first row serving as the header. Each value goes in
// as text, amounts and dates included, and empty strings leave the cell unwritten, so the import
// also meets cells that do not exist.
QString WriteSheet(const QTemporaryDir &dir, const QList<QStringList> &rows)
{
    const QString path = dir.filePath("members.xlsx");
    lxw_workbook *book = workbook_new(path.toUtf8().constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].isEmpty())
                worksheet_write_string(sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c),
                                       rows[r][c].toUtf8().constData(), nullptr);
    // libxlsxwriter writes the file at this call and frees the workbook, so the path is usable
    // just after it.
    workbook_close(book);
    return path;
}

} // namespace

TEST_F(MemberListTest, SearchesAnyListedColumnAndTheLevel)
{
    auto list = List();
    EXPECT_EQ(Listed(*list), (QStringList{"M01", "M02"}));
    EXPECT_EQ(list->cxGrid1->FooterText(0), "共有2条记录");
    SaveShot(list.get(), "members-memberinfo");
    // The texts hit different columns: "银" the level name, "05-06" part of the birthday, "1390"
    // the phone, "zs" cjm and "m02" the number. Letter case does not matter, and the empty text
    // brings both members back.
    const struct {
        const char *text;
        QStringList found;
    } cases[] = {{"银", {"M02"}}, {"05-06", {"M02"}}, {"1390", {"M01"}},   {"zs", {"M01"}},
                 {"ZS", {"M01"}}, {"m02", {"M02"}},   {"", {"M01", "M02"}}};
    for (const auto &c : cases) {
        Type(list->KWEdit1, c.text);
        PressKey(list->KWEdit1, Qt::Key_Return);
        EXPECT_EQ(Listed(*list), c.found) << c.text;
    }
    // The search text is empty after the last case, so the level choice alone narrows the list to
    // M01.
    Choose(list->KWComboBox1, 1);
    EXPECT_EQ(Listed(*list), QStringList{"M01"});
    EXPECT_EQ(list->cxGrid1->Model()->RawValue(0, 12).toString(), "无");
}

TEST_F(MemberListTest, RightsAndStatesStopActionsBeforeAnyDialog)
{
    auto list = List();
    ASSERT_TRUE(list->Locate("cId", "M02"));
    // No dialog handler is registered here: the refusal has to come before a dialog opens, or the
    // call would wait in it.
    list->TopUpClick();
    EXPECT_EQ(db.prompts.Texts(), QStringList{"非正常状态的会员不能充值！"});

    gOperatorName = "clerk";
    gRightsMember = "0000000";
    db.prompts.Clear();
    // Eight actions must give exactly eight prompts. M02 is still selected, so the top-up shows
    // that the right is checked before the card state; otherwise its prompt would be the one seen
    // above.
    for (auto action : {&TMembersForm::AddClick, &TMembersForm::EditClick, &TMembersForm::DeleteClick,
                        &TMembersForm::TopUpClick, &TMembersForm::TransferClick, &TMembersForm::ChangeCardClick,
                        &TMembersForm::ImportClick, &TMembersForm::PasswordClick})
        (list.get()->*action)();
    EXPECT_EQ(db.prompts.Texts(), QStringList(8, "权限不足，请联系管理员！"));
}

// "充值" of the list (the front desk's 会员管理 and the back office's member list) reads the
// member's state from its row when pressed: 正常 opens the top-up, which books; 挂失 and a card
// reported lost at another station since the list was read are refused.
TEST_F(MemberListTest, TheTopUpButtonReadsTheStateFromTheMembersRow)
{
    auto list = List();
    // Searches for the member, selects it and presses the button. The ASSERT calls leave just the
    // lambda, not the test, which is why the caller checks the balance and prompts itself.
    const auto topUp = [&](const char *number, bool opens) {
        db.prompts.Clear();
        Type(list->KWEdit1, number);
        PressKey(list->KWEdit1, Qt::Key_Return);
        ASSERT_TRUE(list->Locate("cId", number));
        bool opened = false;
        // The handler is registered for the opening case alone, as nothing would consume it when
        // the top-up is refused.
        if (opens)
            OnModal<TDeskTopUpForm>([&](TDeskTopUpForm &form) {
                opened = true;
                ASSERT_TRUE(QTest::qWaitForWindowActive(&form)); // before the person types
                Type(form.ReceivedEdit, "50");
                PressKey(form.ReceivedEdit, Qt::Key_Return);
                Click(form.btnOK);
                // Ends the modal loop when the booking did not close the form, so a failure is
                // reported instead of hanging.
                if (form.isVisible())
                    form.reject();
            });
        Click(list->btnTopUp);
        EXPECT_EQ(opened, opens) << number;
    };
    // The balance goes from 100 to 150 with the confirmation as the sole prompt.
    topUp("M01", true);
    EXPECT_EQ(db.Value("select cMoney from Custom where cId = 'M01'"), "150.0000");
    EXPECT_EQ(db.prompts.Texts(), QStringList{"您是否确认给该会员充值50.00元？"});
    topUp("M02", false);
    EXPECT_EQ(db.prompts.Texts(), QStringList{"非正常状态的会员不能充值！"});
    // Another station reports M01 lost while the list still shows it 正常.
    Type(list->KWEdit1, "M01");
    // This refreshes the list before the state changes in the database, so the row on screen is
    // out of date when the button is pressed.
    PressKey(list->KWEdit1, Qt::Key_Return);
    db.Exec("update Custom set cCardStat = 1 where cId = 'M01'");
    db.prompts.Clear();
    Click(list->btnTopUp);
    EXPECT_EQ(db.prompts.Texts(), QStringList{"非正常状态的会员不能充值！"});
    EXPECT_EQ(db.Value("select cMoney from Custom where cId = 'M01'"), "150.0000");
}

TEST_F(MemberListTest, ShowsTheSettledBillsWithTheBillsOperator)
{
    // ZD1 settled the linked pair B1 (the master) and B2: its money once, on B1.
    db.Exec(
        "insert into BillInfo (bID, bPosID, bRoomID, bTableID, bManNum, bUser, bWaiter, bMebID, bDocNo, bMemo, bUseUnite,"
        " bMDocNo) values ('B1', '02', 'R1', 'T1', 4, '0007', '[001]小王', '', 'ZD1', 'x', 'M', 'B1'),"
        " ('B2', '02', 'R1', 'T2', 2, '0007', '[001]小王', '', 'ZD1', '', 'D', 'B1')");
    // Here 120 is consumed and 100 paid, so the two amount columns can be told apart.
    InsertCardSettlement(db, "ZD1", "2026-12-01 12:00:00", "120", "100");
    InsertCardSettlement(db, "ZD2", "2026-12-02 12:00:00", "50", "50");
    auto list = List();
    ASSERT_TRUE(list->Locate("cId", "M01"));
    list->ShowBills();
    EXPECT_EQ(list->Label1->text(), "会员编号：M01,会员名称：张三 的相关消费信息。");
    // ZD2 is a fast-food sale without a bill: not listed.
    ASSERT_EQ(list->cxGrid2->Model()->rowCount(), 2);
    // The rows are joined and sorted because the order of the two bills in the grid is not part of
    // what is tested.
    QStringList rows;
    for (int r = 0; r < 2; ++r) {
        QStringList row;
        for (int c = 0; c < 10; ++c)
            row << list->cxGrid2->Model()->RawValue(r, c).toString();
        rows << row.join('|');
    }
    rows.sort();
    // Station 01 comes from the settlement, though the bills carry 02, while the operator 0007
    // comes from the bill and not from the settlement's 0000. B2 shows 0 for both amounts, so
    // adding up the list does not count ZD1 twice.
    EXPECT_EQ(rows, (QStringList{"B1|2026-12-01 12:00:00|120.0000|100.0000|01|R1|T1|4|0007|[001]小王",
                                 "B2|2026-12-01 12:00:00|0|0|01|R1|T2|2|0007|[001]小王"}));
    EXPECT_EQ(list->cxGrid2->FooterText(0), "共有2条记录");
}

TEST_F(MemberListTest, DeleteAsksAndKeepsTheHistory)
{
    db.Exec("insert into MebPicture (pMebID) values ('M01')");
    db.Exec("insert into TransferInfo (tOutMebID, tInMebID, tMoney) values ('M01', 'M02', 5)");
    auto list = List();
    ASSERT_TRUE(list->Locate("cId", "M01"));
    // The queued cancel serves the first question, after which both members must still exist. The
    // second delete has nothing queued and gets the default answer, which confirms.
    db.prompts.QueueResult(prCancel);
    list->DeleteClick();
    EXPECT_EQ(db.Value("select count(*) from Custom"), "2");
    list->DeleteClick();
    EXPECT_EQ(db.prompts.Texts(), QStringList(2, "您确认要删除您所选的记录吗?"));
    EXPECT_EQ(Listed(*list), QStringList{"M02"});
    // The picture goes with the member, but the transfer stays, since it is also part of the
    // history of M02.
    EXPECT_EQ(db.Value("select count(*) from MebPicture"), "0");
    EXPECT_EQ(db.Value("select count(*) from TransferInfo"), "1");
    EXPECT_EQ(db.Value("select sContent from SysLog where sType = '删除'"), "删除会员张三,会员编号为:M01");
}

TEST_F(MemberListTest, CardChangeMovesTopUpsAndExchangesOnly)
{
    // One row for M01 in each of four tables: two have to follow the new number and two have to
    // keep the old one.
    db.Exec("insert into AppendMInfo (id, aMebID, aMoneyFact, aMoneyAppe) values ('AM1', 'M01', 10, 10)");
    db.Exec("insert into ChangeInfo (cID, cMemberID, cIntegral) values ('CI1', 'M01', 5)");
    InsertCardSettlement(db, "ZD1", "2026-12-01 12:00:00", "50", "50");
    db.Exec("insert into TransferInfo (tOutMebID, tInMebID, tMoney) values ('M01', 'M02', 5)");
    auto list = List();
    ASSERT_TRUE(list->Locate("cId", "M01"));
    OnNextDialog<TMemberCardChangeDialog>([this](TMemberCardChangeDialog *d) {
        EXPECT_EQ(d->lblOldNo->text(), "M01");
        EXPECT_EQ(d->lblBalance->text(), "100.00");
        EXPECT_EQ(d->lblPoints->text(), "7");
        // Two rounds of Enter, through the number and the memo, give one refusal each: first for
        // the empty number, then for M02. The focus must return to the number so that it can be
        // corrected.
        PressKey(d->edtNewNo, Qt::Key_Return);
        PressKey(d->edtMemo, Qt::Key_Return);
        // Empty, then a number in use: refused, the dialog stays.
        Type(d->edtNewNo, "M02");
        PressKey(d->edtNewNo, Qt::Key_Return);
        PressKey(d->edtMemo, Qt::Key_Return);
        EXPECT_EQ(d->focusWidget(), d->edtNewNo);
        SaveShot(d, "members-changecard");
        Type(d->edtNewNo, "M09");
        Click(d->btnOK);
        // Reached with the dialog open just when the change to M09 failed; closing it lets
        // ChangeCardClick return.
        if (d->isVisible())
            d->reject();
    });
    list->ChangeCardClick();
    EXPECT_EQ(db.prompts.Texts(), (QStringList{"更换的新卡号不能为空！", "该会员卡号已经存在，请重新输入！"}));
    EXPECT_EQ(Caption(0), "系统信息");
    // The list is read again after the change and its cursor follows the member to the new number.
    EXPECT_EQ(list->Current("cId"), "M09");
    EXPECT_EQ(db.Rows("select cId || '=' || cMoney from Custom order by cId"),
              (QStringList{"M02=20.0000", "M09=100.0000"}));
    EXPECT_EQ(db.Value("select aMebID from AppendMInfo"), "M09");
    EXPECT_EQ(db.Value("select cMemberID from ChangeInfo"), "M09");
    EXPECT_EQ(db.Value("select bMebID from ReckonBF"), "M01");
    EXPECT_EQ(db.Value("select tOutMebID from TransferInfo"), "M01");
    EXPECT_EQ(db.Value("select sContent from SysLog where sType = '修改'"), "会员换卡；由卡号：M01换成新卡号:M09");

    // A top-up still showing the old number at another station books nothing.
    TTopUp topUp;
    // M01 can no longer be loaded, so the summary of M02 is taken and given the old number. This
    // imitates a screen that was filled before the change.
    ASSERT_TRUE(LoadMemberSummary("M02", topUp.Member));
    topUp.Member.CardNo = "M01";
    topUp.Received = topUp.Credited = Money::FromInt(50);
    QSqlDatabase station = db.database.open();
    EXPECT_THROW(BookTopUp(station, topUp), ETopUpRefused);
    // The one row is AM1 from the start of the test; the refused top-up added none.
    EXPECT_EQ(db.Value("select count(*) from AppendMInfo"), "1");
}

TEST_F(MemberListTest, TwoStationsGivingOneNewNumberOneIsRefused)
{
    // Holds both threads until each has its connection open, so that the two changes overlap as
    // closely as possible.
    std::barrier start(2);
    QString outcome[2];
    RunOnThreads(2, [&](int i) {
        // Each thread opens its own connection, because Qt allows a connection to be used just in
        // the thread that created it. Each also writes its own slot of outcome, so no lock is
        // needed.
        QSqlDatabase station = db.database.open();
        start.arrive_and_wait();
        try {
            ChangeMemberCard(station, i == 0 ? "M01" : "M02", "M09");
            outcome[i] = "changed";
        } catch (const EHallError &e) {
            outcome[i] = e.Text();
        }
    });
    // Either thread may win, so the outcomes are sorted before the comparison. The loser has to
    // get the refusal in words, not the database's own error.
    QStringList outcomes{outcome[0], outcome[1]};
    outcomes.sort();
    EXPECT_EQ(outcomes, (QStringList{"changed", "该会员卡号已经存在，请重新输入！"}));
    EXPECT_EQ(db.Value("select count(*) from Custom where cId = 'M09'"), "1");
    // The losing member keeps its old number, and no row is lost or doubled.
    EXPECT_EQ(db.Value("select count(*) from Custom"), "2");
}

TEST_F(MemberListTest, ImportMapsByHeaderStopsAtAnEmptyNumberAndGoesOnAfterAFailure)
{
    QTemporaryDir dir;
    const QString bad = dir.filePath("bad.xlsx");
    QFile broken(bad);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a workbook");
    broken.close();
    // The columns are deliberately out of order. " M01 " is in use once trimmed, so it fails
    // without stopping the run. The row of M11 carries an amount, a date and points that cannot be
    // read. The empty number ends the reading, so M12 is never imported.
    const QString path =
        WriteSheet(dir, {
                            {"会员名称", "会员编号", "卡内金额", "会员生日", "开卡日期", "性别", "电话", "会员积分"},
                            {"王五", "M10", "100.5", "1990-05-06", "2026-01-02", "男", "111", "30"},
                            {"重复", " M01 ", "5", "", "", "", "", ""},
                            {"赵六", "M11", "abc", "05/06/1990", "", "女", "", "x"},
                            {"空号", "", "1", "", "", "", "", ""},
                            {"不读", "M12", "1", "", "", "", "", ""},
                        });
    TMemberImportForm dialog;
    dialog.show();
    QApplication::processEvents();
    db.prompts.QueueFileName(bad);
    Click(dialog.btnFile);
    // The first entry is the file question, the second the error. The import button stays disabled
    // because no sheet was loaded.
    ASSERT_EQ(db.prompts.Entries().size(), 2);
    EXPECT_TRUE(db.prompts.Entries()[1].text.startsWith("打开EXCEL失败,错误信息:"));
    EXPECT_EQ(Caption(1), "系统提示");
    EXPECT_FALSE(dialog.btnImport->isEnabled());

    db.prompts.Clear();
    db.prompts.QueueFileName(path);
    Click(dialog.btnFile);
    EXPECT_TRUE(dialog.btnImport->isEnabled());
    // Each row of MapGrid stands for one member field and holds a combo box with the sheet column
    // assigned to it.
    const auto mapped = [&](int row) {
        return qobject_cast<QComboBox *>(dialog.MapGrid->cellWidget(row, 1))->currentText();
    };
    EXPECT_EQ(mapped(0), "会员编号");
    EXPECT_EQ(mapped(1), "会员名称");
    EXPECT_EQ(mapped(10), "无"); // "联系电话" is not "电话"
    Click(dialog.btnImport);
    // Both entries come after the Clear: the file question, then the refusal to import without a
    // level.
    EXPECT_EQ(db.prompts.Texts(), (QStringList{"选择Excel", "请选择会员级别！"}));
    Choose(dialog.KWComboBox1, 1);
    SaveShot(&dialog, "members-import");
    Click(dialog.btnImport);
    EXPECT_EQ(dialog.Pages->currentIndex(), 1);
    // The server's reason may run over several lines.
    const QStringList memo = dialog.Memo->toPlainText().split('\n').filter(QRegularExpression("^(开始|导入会员)"));
    ASSERT_EQ(memo.size(), 5) << memo.join('\n').toStdString();
    EXPECT_EQ(memo[0], "开始导入数据");
    EXPECT_EQ(memo[1], "导入会员：王五成功");
    EXPECT_TRUE(memo[2].startsWith("导入会员：重复失败，失败原因：")) << memo[2].toStdString();
    EXPECT_EQ(memo[3], "导入会员：赵六成功");
    EXPECT_EQ(memo[4], "导入会员完成；导入成功2个，导入失败1个");
    // For M11 the unreadable values become 0.0000, no birthday with kind 0, and 0 points, instead
    // of failing the row. For M10 the readable birthday sets kind 1, and its 30 points go to both
    // cIntegral and cLastInteg. The chosen level 002 applies to both members.
    EXPECT_EQ(db.Rows("select cId, cName, cjm, cLevel, cMoney, cBirthday, cBirthday_Zt, cDateBegin, cSex,"
                      " cIntegral, cLastInteg, cMobileTel, cPassWord from Custom where cId in ('M10', 'M11', 'M12')"
                      " order by cId"),
              (QStringList{"M10|王五|WW|002|100.5000|1990-05-06|1|2026-01-02|男|30|30||",
                           "M11|赵六|ZL|002|0.0000||0||女|0|0||"}));
    // The whole run leaves one log row with its totals, not one per member.
    EXPECT_EQ(db.Value("select sContent from SysLog where sType = '添加'"), "导入会员；导入成功2个，导入失败1个");
    Click(dialog.btnDone);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(MemberListTest, PasswordChangeTakesAnImportedMembersEmptyPassword)
{
    db.Exec("update Custom set cPassWord = '' where cId = 'M02'");
    auto list = List();
    ASSERT_TRUE(list->Locate("cId", "M02"));
    // The first case has the right old password, so the differing new ones are to blame; the
    // second is wrong in the old password alone. In the last one " 88 " equals "88" because blanks
    // around it are dropped.
    const struct {
        const char *old, *fresh, *confirm, *text;
    } cases[] = {{"", "88", "89", "新密码与确认密码不相同，请重新输入！"},
                 {"x", "88", "88", "旧密码不正确，请重新输入！"},
                 {"", " 88 ", "88", "密码修改完成！"}};
    for (const auto &c : cases) {
        db.prompts.Clear();
        OnNextDialog<TMemberPasswordDialog>([&](TMemberPasswordDialog *d) {
            EXPECT_EQ(d->edtCardNo->text(), "M02");
            EXPECT_EQ(d->edtName->text(), "李四");
            Type(d->edtOld, c.old);
            PressKey(d->edtOld, Qt::Key_Return);
            Type(d->edtNew, c.fresh);
            PressKey(d->edtNew, Qt::Key_Return);
            Type(d->edtConfirm, c.confirm);
            PressKey(d->edtConfirm, Qt::Key_Return);
            // Enter has passed through the old, new and confirming fields and arrived at the
            // button, where one more Enter saves.
            EXPECT_EQ(d->focusWidget(), d->btnOK);
            SaveShot(d, "members-password");
            PressKey(d->btnOK, Qt::Key_Return);
            // The two refused cases leave the dialog open, and PasswordClick would not return
            // until it is closed.
            if (d->isVisible())
                d->reject();
        });
        list->PasswordClick();
        EXPECT_EQ(db.prompts.Texts(), QStringList{c.text}) << c.text;
        EXPECT_EQ(Caption(0), "系统信息");
    }
    const QString stored = db.Value("select cPassWord from Custom where cId = 'M02'");
    EXPECT_TRUE(CardPasswordMatches("88", stored)) << stored.toStdString();
    // The empty password that worked before the change must no longer be accepted.
    EXPECT_FALSE(CardPasswordMatches("", stored));
    EXPECT_EQ(db.Value("select sContent from SysLog where sType = '修改'"), "修改会员密码, 编号: M02,名称:李四");
}

// Card numbers run long: the number column shows the longest whole from the first reading on
// (before the list is laid out), and a column the person made wider stays so after a reading.
TEST_F(MemberListTest, TheNumberColumnShowsLongNumbersWhole)
{
    db.Exec(
        "insert into Custom (cId, cName, cjm, cPassWord, cLevel) values ('MI0126121500001', '王五', 'WW', '', '001')");
    auto list = List();
    const QAbstractItemView *cells = list->cxGrid1->View();
    // The width must exceed the bare text, as the cell also needs its margins; the size hint below
    // includes them.
    EXPECT_GT(list->cxGrid1->ColumnWidth(0), cells->fontMetrics().horizontalAdvance("MI0126121500001"));
    EXPECT_GE(list->cxGrid1->ColumnWidth(0), cells->sizeHintForColumn(0));
    // Stands in for a person dragging the column wider. The search that follows reads the rows
    // again, and fitting the column to its content at that point would undo the 300.
    list->cxGrid1->View()->horizontalHeader()->resizeSection(0, 300);
    Type(list->KWEdit1, "MI01");
    PressKey(list->KWEdit1, Qt::Key_Return);
    EXPECT_EQ(Listed(*list), QStringList{"MI0126121500001"});
    EXPECT_EQ(list->cxGrid1->ColumnWidth(0), 300);
}
