// The SMS form as a person uses it, against the stand-in gateway on a loopback port and a real
// database: logins, templates, the number list and its check, mass sends, imports, the
// password change and the send log.
#include "devices/smsimportdialog.h"
#include "devices/smspassworddialog.h"
#include "foundation/formregistry.h"
#include "foundation/startupservices.h"
#include "devices/smsform.h"
#include "devices/smsservices.h"
#include "controls/kwcombobox.h"
#include "controls/kwnumericedit.h"
#include "devices/smssettings.h"
#include "foundation/housegrid.h"
#include "core/textutil.h"
#include "tests/support/keys.h"
#include "tests/devices/smsfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <xlsxwriter.h>

namespace {

// Works the SMS form and its dialogs through simulated clicks and keys, while the fixture supplies
// the gateway, the database and a recorder for prompts. The helpers below turn widget access into
// a person's input, and the fixture class stores the gateway's endpoint before it builds a form
// for each test. Outcomes are read from the last prompt, the widgets, the stored settings, the SMS
// globals, the send log and the gateway's own files. The form reads settings and member levels
// while it is being built, so tests that change those first build another one.
void Click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// Clears line edits and plain-text memos only; in another kind of widget the text would be added
// to what is there.
void Retype(QWidget *edit, const QString &text)
{
    if (auto *line = qobject_cast<QLineEdit *>(edit))
        line->clear();
    if (auto *memo = qobject_cast<QPlainTextEdit *>(edit))
        memo->clear();
    edit->setFocus();
    TypeText(edit, text);
}

// Moves the combo to item `index` with the arrow keys, as a person on the keyboard does.
void Choose(QComboBox *combo, int index)
{
    combo->setFocus();
    // The sign gives the direction and the size the number of key presses: from 2 to 0 is two
    // presses of Up, and an item already current needs none.
    const int steps = index - combo->currentIndex();
    for (int i = 0; i < qAbs(steps); ++i)
        QTest::keyClick(combo, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
    EXPECT_EQ(combo->currentIndex(), index);
}

// Opens page `index` by a click on its tab.
void ShowPage(QTabWidget *pages, int index)
{
    QTabBar *bar = pages->tabBar();
    // tabRect is in the tab bar's own coordinates, which is why the click goes to the bar and not
    // to the tab widget.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    EXPECT_EQ(pages->currentIndex(), index);
}

// Types each line of `lines` into a memo with Enter between them.
void TypeLines(QPlainTextEdit *memo, const QStringList &lines)
{
    memo->clear();
    for (int i = 0; i < lines.size(); ++i) {
        // Enter goes before each line except the first, so an empty entry still makes a line and
        // no blank line is left at the end.
        if (i > 0)
            QTest::keyClick(memo, Qt::Key_Return);
        TypeText(memo, lines.at(i));
    }
}

class SmsFormTest : public ::testing::Test {
protected:
    // Runs before SetUp, so the endpoint is already stored as network 0 when the form is built.
    SmsFormTest() { WriteSetting("SMS_Net0_Str", f.gateway.endpoint); }

    void SetUp() override
    {
        form = std::make_unique<TSmsForm>();
        form->show();
    }

    // Prompts pile up until cleared, so this may be one from an earlier step; empty when there has
    // been none.
    QString LastMessage() const { return f.prompts.Entries().isEmpty() ? QString() : f.prompts.Entries().last().text; }

    // Declared before the form so that it is destroyed after it: the gateway and database outlive
    // the form using them.
    SmsFixture f;
    std::unique_ptr<TSmsForm> form;
};

} // namespace

// Walks through the refused logins first, then a successful one with the service switched off and
// another with it switched on.
TEST_F(SmsFormTest, LoginTellsEachAnswerAndStoresTheAccountOnlyWhenSwitchedOn)
{
    // Listening briefly yields a free port number; once closed, nothing answers there, which gives
    // network 1 a connection that fails at once.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    WriteSetting("SMS_Net1_Str", "127.0.0.1:" + QString::number(closed.serverPort()));
    closed.close();
    // The rows follow the order of the checks: empty name, blank password (a single space counts
    // as empty), unknown user, wrong password, unreachable network.
    struct Case {
        QString user, password;
        int net;
        QString message;
    } cases[] = {
        {"", "secret1", 0, "用户名称不能为空,请重新输入！"},
        {"hall", " ", 0, "用户密码不能为空,请重新输入！"},
        {"nobody", "secret1", 0, "用户名不存在或错误，请重新输入！"},
        {"hall", "wrong", 0, "密码错误，请重新输入！"},
        {"hall", "secret1", 1, "登录出错,请检查网络！"},
    };
    for (const Case &c : cases) {
        Retype(form->AdvEdit_Use, c.user);
        Retype(form->AdvEdit_Pass, c.password);
        Choose(form->ComboBox1, c.net);
        Click(form->BitBtn1);
        EXPECT_EQ(LastMessage(), c.message) << c.user.toStdString();
    }
    // None of the five failures has stored an endpoint.
    EXPECT_EQ(ReadSetting("Net_Str", "none"), "none");

    // Switched off: a successful login stores no account, but the endpoint.
    Choose(form->ComboBox1, 0);
    // The name is still "hall" from the last case, so only the network and the password are
    // entered again.
    Retype(form->AdvEdit_Pass, "secret1");
    Click(form->BitBtn1);
    EXPECT_EQ(LastMessage(), "登录成功！");
    // An empty value instead of the fallback "none" shows that the key was written, but without an
    // account.
    EXPECT_EQ(ReadSetting("SMS_Name", "none"), "");
    EXPECT_EQ(ReadSetting("SMS_Pass", "none"), "");
    EXPECT_EQ(ReadSetting("Net_Str", "none"), f.gateway.endpoint);
    EXPECT_EQ(form->Label18->text(), "12条");

    Click(form->CheckBox_Sms_Zt);
    EXPECT_TRUE(ReadSettingBool("SMS_Zt", false));
    Click(form->CheckBox_Run);
    Click(form->BitBtn1);
    EXPECT_EQ(ReadSetting("SMS_Name", ""), "hall");
    // The stored password is in protected form, so the plain text is compared through
    // ReadSmsPassword.
    EXPECT_TRUE(IsProtectedSetting(ReadSetting("SMS_Pass", "")));
    EXPECT_EQ(ReadSmsPassword(), "secret1");
    EXPECT_TRUE(ReadSettingBool("Auto_Smsdl", false));
    EXPECT_TRUE(gSmsOn);
    EXPECT_EQ(gSmsUser, "hall");
}

TEST_F(SmsFormTest, TemplatesShowTheFormsDefaultsAndSaveAfterTheCheck)
{
    // Switched on with nothing else stored: the form's own defaults.
    WriteSettingBool("SMS_Zt", true);
    // The fixture's form was built before the switch was stored, so a second one is needed to see
    // the defaults.
    TSmsForm on;
    EXPECT_FALSE(on.CheckBox_Run->isChecked());
    EXPECT_TRUE(on.CheckBox_Hyxfts->isChecked());
    EXPECT_EQ(on.Memo_Hysr->toPlainText(), "尊敬的<会员姓名>：在您生日到来之际，祝您身体健康，万事如意！");
    EXPECT_EQ(on.KWIntEdit_Hysr->Value(), 1);

    Retype(form->Memo_Hysr, "生日快乐[<会员姓名>]");
    Click(form->BitBtn4);
    EXPECT_EQ(LastMessage(), "短信内容中存在非法字符“[”，请修改后再保存！");
    // The refused character is left selected for the user to replace, and the fallback "none"
    // below shows that nothing was saved.
    EXPECT_EQ(form->Memo_Hysr->textCursor().selectedText(), "[");
    EXPECT_EQ(ReadSetting("hysr_nr", "none"), "none");

    Retype(form->Memo_Hysr, "<会员姓名>");
    QTest::keyClick(form->Memo_Hysr, Qt::Key_Return);
    TypeText(form->Memo_Hysr, "生日快乐");
    Click(form->BitBtn4);
    EXPECT_EQ(LastMessage(), "保存成功！");
    // The line break is stored as CR LF, while the memo of a newly built form gives it back as a
    // single newline.
    EXPECT_EQ(ReadSetting("hysr_nr", ""), "<会员姓名>\r\n生日快乐");
    EXPECT_EQ(gSmsBirthdayText, "<会员姓名>\r\n生日快乐");
    EXPECT_EQ(TSmsForm().Memo_Hysr->toPlainText(), "<会员姓名>\n生日快乐");

    Click(form->CheckBox_Hyxfts);
    Click(form->BitBtn8);
    EXPECT_TRUE(ReadSettingBool("Hyxf_Ts", false));
    EXPECT_TRUE(gSmsConsumeAsk);
    // This box has no save button pressed after it: the click alone changes both the setting and
    // the global.
    Click(form->CheckBox_Hysr);
    EXPECT_TRUE(ReadSettingBool("hysr_SMS", false));
    EXPECT_TRUE(gSmsBirthdayOn);
}

TEST_F(SmsFormTest, NumberCheckStopsAtTheFirstWrongLineAndSelectsIt)
{
    // Accepted are 11 digits starting with 1 and the longer numbers starting with 0, with empty
    // lines passed over. Ten digits starting with 1 fail on length, and 11 digits starting with 2
    // on the first digit. In the second case the trailing space is left out of the message and the
    // selection, and "12" is never reported because the check has already stopped.
    struct Case {
        QStringList lines;
        QString message, selected;
    } cases[] = {
        {{"13800000001", "", "075512345678", "01234567890"}, "检查完成，所有手机号全部合法！", ""},
        {{"13800000001", "2380000000 ", "12"}, "有非法的手机号[2380000000]，请修改后再发送短信！", "2380000000"},
        {{"1380000000"}, "有非法的手机号[1380000000]，请修改后再发送短信！", "1380000000"},
        {{"23800000001"}, "有非法的手机号[23800000001]，请修改后再发送短信！", "23800000001"},
        {{" "}, "请输入发送短信手机号码！", ""},
    };
    ShowPage(form->PageControl1, 3);
    for (const Case &c : cases) {
        TypeLines(form->Memo_Tel, c.lines);
        // The label counts every line of the memo, empty ones too: the first case shows 4.
        EXPECT_EQ(form->Label12->text(), QStringLiteral("共有%1个电话").arg(c.lines.size()));
        Click(form->lblCheckTel);
        EXPECT_EQ(LastMessage(), c.message);
        if (!c.selected.isEmpty()) {
            EXPECT_EQ(form->Memo_Tel->textCursor().selectedText(), c.selected);
        }
        f.prompts.Clear();
    }
}

TEST_F(SmsFormTest, MassSendShowsRefusedNumbersAndLogsOnce)
{
    // Logs in through the fixture, since sending needs an account and this test is not about the
    // login page.
    ASSERT_EQ(f.LogIn(), smsOk);
    f.gateway.WriteFile("refused_words.txt", "发票\n");
    ShowPage(form->PageControl1, 3);
    // "0123" does not stop the form from sending; it is there for the gateway to refuse.
    TypeLines(form->Memo_Tel, {"13800000001", "0123", "13800000002"});

    // Refused by the content check: the word selected, nothing sent, nothing logged.
    Retype(form->Memo_SMS, "代开发票");
    Click(form->Button4);
    EXPECT_EQ(LastMessage(), "短信内容含有非法关键字(发票)，请修改后再发送");
    EXPECT_EQ(form->Memo_SMS->textCursor().selectedText(), "发票");
    EXPECT_TRUE(f.SmsRecords().isEmpty());

    // 61 Chinese characters ask first; No stops.
    Retype(form->Memo_SMS, QString(61, QChar(0x597D)));
    // The answer must be queued before the click, because the question is asked and answered
    // within it.
    f.prompts.QueueResult(prNo);
    Click(form->Button4);
    EXPECT_EQ(f.prompts.Entries().last().kind, TPromptKind::Question);
    EXPECT_EQ(LastMessage(), "短信内容过长，可能会导致内容接收不全，是否继续?");
    EXPECT_TRUE(f.SmsRecords().isEmpty());

    // 60 go without a question.
    f.prompts.Clear();
    Retype(form->Memo_SMS, QString(60, QChar(0x597D)));
    EXPECT_EQ(form->Label14->text(), "您还可以输入0个字");
    Click(form->Button4);
    EXPECT_TRUE(f.prompts.Entries().isEmpty());
    EXPECT_EQ(form->Notebook1->currentIndex(), 1);
    EXPECT_EQ(form->Memo_Resut->toPlainText(), "部分号码或全部号码群发被拒绝！\n发送失败的号码：\n0123");
    // The whole batch makes one log row: all three numbers, the refused one included, then the
    // text, the result, the operator, a count of 1 and the kind of message.
    EXPECT_EQ(f.SmsRecords(),
              QStringList{"13800000001\n0123\n13800000002|" + QString(60, QChar(0x597D))
                          + "|部分号码或全部号码群发被拒绝！\n发送失败的号码：\n0123|[0001]张三|1|自定义发送"});
    // Three numbers less the refused "0123".
    EXPECT_EQ(f.gateway.Delivered().size(), 2);
    Click(form->btnBack);
    EXPECT_EQ(form->Notebook1->currentIndex(), 0);
}

// Follows numbers from the member and customer lists into the memo; each transfer replaces what
// the memo held.
TEST_F(SmsFormTest, MemberAndCustomerNumbersAreCollected)
{
    f.Exec("insert into ClientLevel(id, slevel) values('01', '金卡'), ('02', '银卡')");
    // M5 is kept out by its card state, which leaves five rows. Of those, M2 starts with 0, M3 has
    // ten digits and M6 has no number, so two are collected, M4's without its spaces.
    f.Exec("insert into Custom(cId, cName, cjm, cLevel, cMobileTel, cCardStat) values"
           "('M1', '张一', 'zy', '01', '13800000001', 0), ('M2', '张二', 'ze', '01', '03800000002', 0),"
           "('M3', '张三', 'zs', '02', '1380000000', 0), ('M4', '李四', 'ls', '02', ' 13800000004 ', 0),"
           "('M5', '王五', 'ww', '01', '13800000005', 1), ('M6', '赵六', 'zl', '02', '', 0)");
    // C3 is left out by its state, and C2 is listed but its number starts with 0, so one number is
    // collected.
    f.Exec("insert into CompanyInfo(cID, cName, cTel, cState) values('C1', '甲公司', '13900000001', 0),"
           "('C2', '乙公司', '02012345678', 0), ('C3', '丙公司', '13900000003', 1)");
    form = std::make_unique<TSmsForm>(); // the levels are read when the form is made
    form->show();
    ShowPage(form->PageControl1, 1);
    Click(form->Button1);
    EXPECT_EQ(form->DBGridEh1->Model()->rowCount(), 5);
    Click(form->Button3);
    EXPECT_EQ(form->PageControl1->currentIndex(), 3);
    EXPECT_EQ(form->Memo_Tel->toPlainText(), "13800000001\n13800000004");

    // The level "银卡" and a keyword.
    ShowPage(form->PageControl1, 1);
    Choose(form->KWComboBox2, form->KWComboBox2->findText("银卡"));
    // Choosing the level queries at once: M3, M4 and M6 hold it.
    EXPECT_EQ(form->DBGridEh1->Model()->rowCount(), 3);
    Retype(form->Edit1, "张");
    QTest::keyClick(form->Edit1, Qt::Key_Return);
    // The level and the keyword apply together, since M1 and M2 also match the name but have the
    // other level.
    ASSERT_EQ(form->DBGridEh1->Model()->rowCount(), 1);
    // The current row's number whatever its form.
    QTableView *view = form->DBGridEh1->View();
    const QPoint cell = view->visualRect(view->model()->index(0, 1)).center();
    // The first click makes the row current before the double click takes its number. Both go to
    // the viewport, whose coordinates visualRect uses.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell);
    EXPECT_EQ(form->Memo_Tel->toPlainText(), "1380000000");

    ShowPage(form->PageControl1, 2);
    Click(form->Button10);
    EXPECT_EQ(form->DBGridEh2->Model()->rowCount(), 2);
    Click(form->Button12);
    EXPECT_EQ(form->Memo_Tel->toPlainText(), "13900000001");
}

// Takes both import dialogs through a good file and a change of option, and the workbook dialog
// through a file it cannot open.
TEST_F(SmsFormTest, ImportsFromTextFilesAndWorkbooks)
{
    QTemporaryDir dir;
    QFile txt(dir.filePath("numbers.txt"));
    txt.open(QIODevice::WriteOnly);
    txt.write(QByteArray("13800000001,13800000002\n")); // UTF-8 digits; GBK would read the same
    txt.close();
    {
        TSmsTextImportDialog dialog;
        // The file dialog takes its answer from this queue, so the name has to be there before the
        // button is clicked.
        f.prompts.QueueFileName(txt.fileName());
        Click(dialog.btnFile);
        EXPECT_EQ(dialog.Memo1->toPlainText(), "13800000001,13800000002\n");
        Click(dialog.rbComma);
        EXPECT_EQ(dialog.Memo1->toPlainText(), "13800000001\n13800000002");
        EXPECT_EQ(dialog.Label12->text(), "共有2个电话");
        // The comma is back after the split, so each option works from the text as loaded and not
        // from what the memo shows.
        Click(dialog.rbEnter);
        EXPECT_EQ(dialog.Memo1->toPlainText(), "13800000001,13800000002");
    }

    const QString xlsx = dir.filePath("numbers.xlsx");
    lxw_workbook *book = workbook_new(xlsx.toUtf8().constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    worksheet_write_string(sheet, 0, 0, "张三", nullptr);
    // Stored as a number, not as text: the import has to give all 11 digits without a decimal part
    // or an exponent.
    worksheet_write_number(sheet, 0, 1, 13812345678.0, nullptr);
    worksheet_write_string(sheet, 1, 1, " 13900000002 ", nullptr);
    worksheet_write_string(sheet, 3, 1, "13900000004", nullptr); // below the first empty cell
    // The library writes the workbook on close, so the dialog cannot open it any earlier.
    workbook_close(book);
    QFile xls(dir.filePath("old.xls"));
    xls.open(QIODevice::WriteOnly);
    // 8 bytes and 504 zeros make a 512-byte file with no sheet in it, so opening it has to fail.
    xls.write(QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(504, '\0'));
    xls.close();
    {
        TSmsExcelImportDialog dialog;
        Retype(dialog.AdvEdit1, "2"); // no workbook yet: nothing to read
        EXPECT_EQ(dialog.Memo1->toPlainText(), "");
        f.prompts.QueueFileName(xlsx);
        Click(dialog.btnFile);
        EXPECT_EQ(dialog.Memo1->toPlainText(), "13812345678\n13900000002");
        EXPECT_EQ(dialog.Label12->text(), "共有2个电话");
        // Columns count from 1, and a new number reads the chosen workbook again without asking
        // for the file. Column 1 ends after one row because the cell below is empty.
        Retype(dialog.AdvEdit1, "1");
        EXPECT_EQ(dialog.Memo1->toPlainText(), "张三");

        f.prompts.QueueFileName(xls.fileName());
        Click(dialog.btnFile);
        ASSERT_FALSE(f.prompts.Entries().isEmpty());
        // Only the start is compared, as the rest is the reader's own error text.
        EXPECT_TRUE(LastMessage().startsWith("打开EXCEL失败,错误信息:")) << LastMessage().toStdString();
        EXPECT_EQ(f.prompts.Entries().last().caption, "系统提示");
        EXPECT_EQ(f.prompts.Entries().last().kind, TPromptKind::ErrorBox);
    }
}

TEST_F(SmsFormTest, PasswordChangeChecksBeforeAskingTheGateway)
{
    ASSERT_EQ(f.LogIn(), smsOk);
    // The dialog compares the old password with this global, which is why "secret9" is refused
    // below.
    gSmsPassword = "secret1";
    TSmsPasswordDialog dialog;
    dialog.show();
    struct Case {
        QString oldPw, newPw, confirm, message;
    } cases[] = {
        {"", "a", "a", "原始密码不能为空！"},
        {"secret1", "", " ", "新密码不能为空，请重新输入！"},
        {"secret1", "abc", "abd", "两次输入的密码不相同，请重新输入！"},
        {"secret9", "abc", "abc", "原始密码不能正确，请重新输入！"},
        {"secret1", "abc", "abc", "修改密码成功！请保管好您的帐号和密码，以免被盗用或丢失！"},
    };
    for (const Case &c : cases) {
        Retype(dialog.Edit3, c.oldPw);
        Retype(dialog.Edit4, c.newPw);
        Retype(dialog.ConfirmPasswordEdit, c.confirm);
        QTest::keyClick(dialog.ConfirmPasswordEdit, Qt::Key_Return);
        EXPECT_EQ(LastMessage(), c.message);
        // After each refusal the gateway's account file must be unchanged; only the last case may
        // alter it.
        if (c.message != cases[4].message) {
            EXPECT_EQ(f.gateway.ReadFile("accounts.txt"), "hall\tsecret1\t125\n");
        }
    }
    // A successful change has to reach three places together: the gateway, the global in use and
    // the stored setting.
    EXPECT_EQ(f.gateway.ReadFile("accounts.txt"), "hall\tabc\t125\n");
    EXPECT_EQ(gSmsPassword, "abc");
    EXPECT_EQ(ReadSmsPassword(), "abc");
}

TEST_F(SmsFormTest, SendLogIsQueriedExportedAndCleared)
{
    // 16 December 2026 is a Wednesday, so the row of the 14th falls on the Monday of the same week
    // and the row of the 1st in the same month.
    SetCurrentDateTimeForTests(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    f.Exec("insert into SMS_Record(Date_Time, Tel, nr, zt, U_Name, sl, bz) values"
           "('2026-12-01 09:00:00', '13800000001', '月初', '发送完成！', 'a', 1, '会员消费'),"
           "('2026-12-14 09:00:00', '13800000002', '周一', '发送完成！', 'a', 1, '会员交费'),"
           "('2026-12-16 08:00:00', '13800000003', '今天早', '发送完成！', 'a', 1, '生日提醒'),"
           "('2026-12-16 09:00:00', '13800000004', '今天晚', '发送完成！', 'a', 1, '自定义发送'),"
           "('2025-06-01 09:00:00', '13800000005', '去年', '发送完成！', 'a', 1, '自定义发送')");
    TSmsForm log;
    // Shortens each number to its last digit, which is unique among the rows, and keeps the order
    // of the grid.
    auto tels = [&] {
        QStringList result;
        for (int r = 0; r < log.dxDBGrid1->Model()->rowCount(); ++r)
            result << log.dxDBGrid1->Model()->RawValue(r, 1).toString().right(1);
        return result.join(',');
    };
    struct Case {
        int range;
        // Each range takes in at least the rows of the one before: 0 the day, 1 the week from
        // Monday, 2 the month; 3 still leaves out the 2025 row and 4 brings it in. That oldest row
        // then comes first, so the order is the reverse of insertion and not by date.
        QString tels;
    } cases[] = {{0, "4,3"}, {1, "4,3,2"}, {2, "4,3,2,1"}, {3, "4,3,2,1"}, {4, "5,4,3,2,1"}};
    for (const Case &c : cases) {
        log.QueryLogRange(c.range);
        EXPECT_EQ(tels(), c.tels) << c.range;
    }
    Retype(log.Edit2, "今天");
    QTest::keyClick(log.Edit2, Qt::Key_Return);
    EXPECT_EQ(tels(), "4,3");

    QTemporaryDir dir;
    // The name is given without an extension, and the export is expected to add .xlsx.
    f.prompts.QueueFileName(dir.filePath("log"));
    Click(log.Button7);
    EXPECT_TRUE(QFile::exists(dir.filePath("log.xlsx")));
    EXPECT_EQ(LastMessage(), "导出完成！");

    f.prompts.QueueResult(prNo);
    Click(log.Button9);
    EXPECT_EQ(LastMessage(), "是否要清除所有的短信记录?");
    EXPECT_EQ(f.SmsRecords().size(), 5);
    f.prompts.QueueResult(prYes);
    Click(log.Button9);
    // Two rows were showing under the keyword, but all five are gone: clearing ignores the filter.
    EXPECT_TRUE(f.SmsRecords().isEmpty());
    EXPECT_EQ(log.dxDBGrid1->Model()->rowCount(), 0);
    SetCurrentDateTimeForTests(QDateTime());
}

// Exercises the hooks that RegisterSmsServices installs: the login at start-up from stored
// settings, and the form opened by its registered name.
TEST_F(SmsFormTest, StartUpHooksLogInAndTheMenuOpensTheForm)
{
    RegisterSmsServices();
    WriteSettingBool("SMS_Zt", true);
    WriteSettingBool("hysr_SMS", true);
    WriteSetting("SMS_Name", "hall");
    WriteSmsPassword("secret1");
    WriteSetting("Net_Str", f.gateway.endpoint);
    QLabel status;
    StartupServices().LoadSmsSettings(&status);
    EXPECT_EQ(status.text(), "短信账号登录成功；短信余额：12");
    EXPECT_TRUE(StartupServices().SmsBirthdayOn());

    QString opened;
    // Set up before the form is run, because that call blocks in the modal form's event loop. The
    // timer fires inside the loop, notes name and title, and closes the form so that the call
    // returns.
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        opened = modal ? modal->objectName() + " " + modal->windowTitle() : QString();
        if (modal)
            modal->close();
    });
    RunRegisteredForm("TF_SMS", "短信发送");
    EXPECT_EQ(opened, "TF_SMS 短信发送");
    // The hooks are shared by the whole program, so they are cleared to keep later tests from
    // calling them.
    StartupServices().LoadSmsSettings = nullptr;
    StartupServices().SmsBirthdayOn = nullptr;
    StartupServices().SendBirthdaySms = nullptr;
}
