// The database maintenance forms driven as a person drives them: buttons, typed text and the
// answers to their questions.
#include "foundation/backupform.h"
#include "foundation/formregistry.h"
#include "foundation/databasemaintenanceform.h"
#include "foundation/maintenanceforms.h"
#include "foundation/restoreform.h"
#include "foundation/upgradedatabaseform.h"
#include "core/backup.h"
#include "core/backupmail.h"
#include "core/inifile.h"
#include "core/packfile.h"
#include "core/protectedsettings.h"
#include "core/restore.h"
#include "core/rights.h"
#include "tests/desk/deskfixture.h"
#include "tests/support/smtpsink.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Points the program's globals at the fixture's own desk before each test body, so a form built in
// a test finds this database's name, an operator id and a key file in the fixture's folder.
class Maintenance : public ::testing::Test {
protected:
    Maintenance()
    {
        // Has to come before a mail password is written or read; the key file then lives in the
        // fixture's folder with the test's other files.
        SetProtectedSettingsKeyPath(desk.folder.filePath("protected.key"));
        gDbName = desk.database.name();
        gOperatorId = "0000";
    }

    // Can be called again with the same name: mkpath succeeds on an existing folder, so tests also
    // use the call to spell the expected path.
    QString Folder(const QString &name)
    {
        QDir(desk.folder.path()).mkpath(name);
        return desk.folder.filePath(name);
    }

    // Returns the first column only, in the query's own order, so a query that yields several rows
    // needs an order by. A failing query is recorded as a test failure and gives an empty list.
    QStringList Rows(const QString &sql)
    {
        QStringList rows;
        QSqlQuery q(desk.dm.con_Global());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        while (q.next())
            rows << q.value(0).toString();
        return rows;
    }

    void Exec(const QString &sql)
    {
        QSqlDatabase con = desk.dm.con_Global();
        execOrFail(con, sql);
    }

    // A click on the button's caption (a check box reacts only there).
    void Click(QAbstractButton *button)
    {
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
    }

    // Replaces the old text through key events, as typing does. An empty text sends no further
    // keys and so leaves the field empty.
    void Retype(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    // Built before the constructor's body runs, which already reads its folder and database name.
    DeskDatabase desk;
};

} // namespace

TEST_F(Maintenance, ManualBackupAsksForAFolderAndLogsIt)
{
    TBackupForm form;
    form.show();
    Click(form.btn_Backup);
    EXPECT_EQ(desk.prompts.Texts(), QStringList{"备份路径不能为空！"});

    const QString folder = Folder("手工");
    // The answer has to be queued before the click, because the button asks for the folder while
    // the click is still being handled.
    desk.prompts.QueueFileName(folder);
    Click(form.btn_bfPath);
    EXPECT_EQ(form.Edit_bf->text(), folder);
    // The prompts accumulate, so they are cleared to leave only those of the next click for the
    // comparison.
    desk.prompts.Clear();
    Click(form.btn_Backup);
    EXPECT_EQ(desk.prompts.Texts(), QStringList{"备份路径完成！备份路径：" + folder});
    const QStringList files = QDir(folder).entryList(QDir::Files);
    // Stops the test here on a wrong count, since files[0] is read next.
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].startsWith(gDbName + "_") && files[0].endsWith(".Dat"));
    EXPECT_EQ(ReadSetting("Backups", ""), folder);
    EXPECT_EQ(Rows("select sContent from SysLog where sType = '数据备份'"),
              QStringList{"手工备份数据，备份路径：" + folder});
}

TEST_F(Maintenance, SavingTheAutomaticBackupArmsTheTimer)
{
    TBackupForm form;
    form.show();
    // Two switches, each guarding its own part: chk_Auto enables the whole group, chk_Yx the mail
    // button inside the form.
    EXPECT_FALSE(form.grp_Auto->isEnabled());
    Click(form.chk_Auto);
    EXPECT_TRUE(form.grp_Auto->isEnabled());
    EXPECT_FALSE(form.btn_Email->isEnabled());
    Click(form.chk_Yx);
    EXPECT_TRUE(form.btn_Email->isEnabled());

    Click(form.btnSave);
    EXPECT_EQ(desk.prompts.Texts(), QStringList{"备份路径不能为空！"});
    desk.prompts.Clear();
    desk.prompts.QueueFileName(Folder("自动"));
    Click(form.btn_zdbfPath);
    // The interval is left empty on purpose: saving turns it into 1, both in the field and in the
    // settings.
    Retype(form.edt_Sj, "");
    Retype(form.edt_Bl, "3");
    Click(form.btnSave);
    // The folder chooser's title is recorded as a prompt too, so it stands before the message of
    // the save.
    EXPECT_EQ(desk.prompts.Texts(), QStringList({"选择备份的路径", "保存完成！"}));
    EXPECT_EQ(form.edt_Sj->text(), "1");
    EXPECT_TRUE(ReadSettingBool("AutoBackups", false));
    EXPECT_EQ(ReadSetting("AutoBackups_Path", ""), Folder("自动"));
    EXPECT_EQ(ReadSettingInt("AutoBackups_Sj", 0), 1);
    EXPECT_EQ(ReadSettingInt("AutoBackups_Bl", 0), 3);
    EXPECT_TRUE(ReadSettingBool("AutoBackups_Yx", false));
    EXPECT_TRUE(desk.dm.Timer1_bf->isActive());
    // The interval is saved in hours and the timer runs in milliseconds: 1 * 60 * 60 * 1000 =
    // 3600000.
    EXPECT_EQ(desk.dm.Timer1_bf->interval(), 3600000);

    // A second opening shows what was saved.
    TBackupForm again;
    // The second form is never shown, so the saved values must already be loaded by its
    // constructor.
    EXPECT_TRUE(again.chk_Auto->isChecked());
    EXPECT_EQ(again.Edit_zdbf->text(), Folder("自动"));
    EXPECT_EQ(again.edt_Bl->text(), "3");
}

TEST_F(Maintenance, MailSettingsNeedEveryFieldAndKeepThePasswordProtected)
{
    TBackupForm backups;
    TBackupEmailForm form(&backups);
    form.show();
    form.activateWindow();
    EXPECT_FALSE(form.edt_Port->isEnabled());

    const QList<QAction *> presets = form.btn_smtp->findChild<QMenu *>()->actions();
    ASSERT_EQ(presets.size(), 2);
    EXPECT_EQ(presets[0]->text(), "QQ邮箱SMTP服务器");
    // The second preset goes first, so that the switch to the other one is seen turning SSL on,
    // enabling the port and filling in 465.
    presets[1]->trigger();
    EXPECT_EQ(form.edt_smtp->text(), "smtp.163.com");
    EXPECT_FALSE(form.chk_SSL->isChecked());
    EXPECT_FALSE(form.edt_Port->isEnabled());
    presets[0]->trigger();
    EXPECT_EQ(form.edt_smtp->text(), "smtp.qq.com");
    EXPECT_TRUE(form.chk_SSL->isChecked());
    EXPECT_TRUE(form.edt_Port->isEnabled());
    EXPECT_EQ(form.edt_Port->text(), "465");

    QTest::keyClicks(form.edt_Add, "shop@qq.com");
    Click(form.btnSave);
    ASSERT_EQ(desk.prompts.Entries().size(), 1);
    EXPECT_EQ(desk.prompts.Entries()[0].text, "请输入邮箱密码！");
    EXPECT_EQ(desk.prompts.Entries()[0].caption, "系统信息");
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.focusWidget(), form.edt_Pwd);
    // A refused save writes nothing at all: the settings file has not even been created.
    EXPECT_FALSE(QFile::exists(desk.folder.filePath("SysSetup.ini")));

    desk.prompts.Clear();
    QTest::keyClicks(form.edt_Pwd, "abcd1234");
    Click(form.btnSave);
    EXPECT_EQ(desk.prompts.Texts(), QStringList{"保存完成！"});
    EXPECT_FALSE(form.isVisible());
    const TEmailSettings s = ReadEmailSettings();
    EXPECT_EQ(s.smtp, "smtp.qq.com");
    EXPECT_EQ(s.Port, "465");
    EXPECT_TRUE(s.SSL);
    EXPECT_EQ(s.EmailAdd, "shop@qq.com");
    EXPECT_EQ(s.EmailPassword, "abcd1234");
    // Reads the raw value from the file, because ReadEmailSettings gives the password back in
    // plain text and could not show how it is stored.
    EXPECT_TRUE(
        IsProtectedSetting(TIniFile(desk.folder.filePath("SysSetup.ini")).ReadString("Email", "EmailPassword", "")));
}

TEST_F(Maintenance, TestMailSendsAFreshBackupPackedOnce)
{
    SmtpSink sink("shop@example.com", "abcd1234");
    TEmailSettings mail;
    mail.smtp = "127.0.0.1";
    mail.Port = sink.port();
    mail.EmailAdd = "shop@example.com";
    mail.EmailPassword = "abcd1234";
    // Written before the mail form is built, so its fields start with the sink's address and login
    // and the test click has a complete set to save.
    WriteEmailSettings(mail);
    // Set by hand; the form's saving must leave it.
    TIniFile(desk.folder.filePath("SysSetup.ini")).WriteString("Email", "CA_File", sink.caFile());
    const QString folder = Folder("自动");
    TBackupForm backups;
    backups.show();
    // The box is ticked only to enable the folder button and is then unticked, which leaves a
    // chosen folder with automatic backups off.
    Click(backups.chk_Auto);
    desk.prompts.QueueFileName(folder);
    Click(backups.btn_zdbfPath);
    Click(backups.chk_Auto);
    TBackupEmailForm form(&backups);
    form.show();

    // Without automatic backups the test only saves.
    desk.prompts.Clear();
    Click(form.btn_Test);
    EXPECT_EQ(desk.prompts.Texts(), QStringList());
    // Mails go out in the background, so an empty log means something only once pending mails have
    // been waited for.
    WaitForBackupMails();
    EXPECT_EQ(sink.authLog(), QByteArray());

    Click(backups.chk_Auto);
    Click(form.btn_Test);
    EXPECT_EQ(desk.prompts.Texts(), QStringList{"邮件已经发送，请稍后查看邮箱！"});
    WaitForBackupMails();
    const QStringList backupsMade = QDir(folder).entryList(QDir::Files);
    // Exactly one file also shows that the first click, with automatic backups off, made no
    // backup.
    ASSERT_EQ(backupsMade.size(), 1);
    const QStringList attachments = QDir(sink.message(0)).entryList({"*.zipx"}, QDir::Files);
    ASSERT_EQ(attachments, QStringList{backupsMade[0] + ".zipx"});
    QFile unpacked(UnpackFile(sink.message(0) + "/" + attachments[0]));
    QFile backup(folder + "/" + backupsMade[0]);
    ASSERT_TRUE(unpacked.open(QIODevice::ReadOnly) && backup.open(QIODevice::ReadOnly));
    // One unpacking must give the backup's own bytes; a file packed twice would still be packed
    // here and differ.
    EXPECT_EQ(unpacked.readAll(), backup.readAll());
    // Messages count from 0, so a missing message 1 means that a single mail arrived.
    EXPECT_FALSE(QFile::exists(sink.message(1)));
    EXPECT_EQ(sink.authLog(), QByteArray("LOGIN ok tls\n"));
}

TEST_F(Maintenance, RestoreFormPutsAPackedBackupBack)
{
    // Room 90 goes in before the backup and room 91 after it, so the rows tell the state: 90 and
    // 91 mean untouched, 90 alone means restored.
    Exec("insert into RoomInfo(rID, rName) values('90', '备份前')");
    const QString folder = Folder("bak");
    const QString dat = folder + "/before.Dat";
    ASSERT_TRUE(BackupDatabaseTo(dat));
    const QString packed = PackFile(dat);
    ASSERT_EQ(packed, dat + ".zipx");
    // Removed so that its presence at the end can only come from the restore unpacking it again.
    QFile::remove(dat);
    QFile::copy(packed, folder + "/capital.Dat.ZIPX");
    Exec("insert into RoomInfo(rID, rName) values('91', '备份后')");

    TRestoreForm form;
    form.show();
    Click(form.btn_Restore);
    ASSERT_EQ(desk.prompts.Entries().size(), 1);
    EXPECT_EQ(desk.prompts.Entries()[0].text, "恢复文件不能为空，请选择要恢复的文件！");
    EXPECT_EQ(desk.prompts.Entries()[0].caption, "系统信息");

    // The successful restore has to stay last: it takes away room 91, which the cases before it
    // still expect to find.
    const struct {
        const char *what;
        QString file;
        int answer;
        QStringList rooms; // rooms 90 and 91 afterwards
        bool restored;
    } cases[] = {
        {"answered No", packed, prNo, {"90", "91"}, false},
        // Only the exact extension is unpacked: the packed bytes are no backup.
        {"extension in capitals", folder + "/capital.Dat.ZIPX", prYes, {"90", "91"}, false},
        {"packed backup", packed, prYes, {"90"}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        desk.prompts.Clear();
        desk.prompts.QueueFileName(c.file);
        Click(form.btn_Choose);
        EXPECT_EQ(form.Edit_File->text(), c.file);
        desk.prompts.QueueResult(c.answer);
        Click(form.btn_Restore);
        const auto &asked = desk.prompts.Entries();
        // Entry 0 is the file chooser and entry 1 the question. A No ends there with two entries,
        // while a Yes adds the outcome as the last one.
        ASSERT_GE(asked.size(), 2);
        EXPECT_EQ(asked[1].kind, TPromptKind::Question);
        EXPECT_EQ(asked[1].text, "恢复数据会使以前的数据丢失，确定要恢复吗？");
        EXPECT_EQ(asked[1].caption, "系统提示");
        if (c.answer == prNo)
            EXPECT_EQ(asked.size(), 2);
        else if (c.restored)
            EXPECT_EQ(asked.last().text, "恢复完成！");
        else
            EXPECT_NE(asked.last().text, "恢复完成！");
        EXPECT_EQ(Rows("select rID from RoomInfo where rID in ('90', '91') order by rID"), c.rooms);
    }
    // The unpacked backup stays beside the packed one; nothing was unpacked from the other.
    EXPECT_TRUE(QFile::exists(dat));
    EXPECT_FALSE(QFile::exists(folder + "/capital.Dat"));
}

TEST_F(Maintenance, ConsoleRunsTypedSqlAndNeverLeavesATransactionOpen)
{
    TDatabaseMaintenanceForm form;
    form.show();
    // The first case commits a rate of 90 and the later ones must leave it there. In the second,
    // the update to 70 succeeds, but its begin is never ended, so the console rolls it back and
    // says so after the success text.
    const struct {
        const char *sql;
        QString tip; // what the tip starts with
        bool rolledBack;
        QString rate; // SystemSet.sRate afterwards
    } cases[] = {
        {"update SystemSet set sRate = 90", "执行代码完成！", false, "90.0000"},
        {"begin; update SystemSet set sRate = 70", "执行代码完成！", true, "90.0000"},
        {"selec 1", "ERROR:  syntax error", false, "90.0000"},
        // A batch with a syntax error never starts; one that fails while running may leave
        // an aborted transaction behind.
        {"begin; update SystemSet set sRate = 60; select 1/0", "ERROR:  division by zero", true, "90.0000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        desk.prompts.Clear();
        form.Memo1->clear();
        QTest::keyClicks(form.Memo1, c.sql);
        Click(form.btn_Run);
        ASSERT_EQ(desk.prompts.Entries().size(), 1);
        EXPECT_EQ(desk.prompts.Entries()[0].kind, TPromptKind::TipBox);
        const QString tip = desk.prompts.Entries()[0].text;
        EXPECT_TRUE(tip.startsWith(c.tip)) << tip.toStdString();
        // Compares both ways: the rollback notice must appear when a transaction was left open and
        // must be absent otherwise.
        EXPECT_EQ(tip.endsWith("代码留下了未结束的事务，已经回滚！"), c.rolledBack) << tip.toStdString();
        // The program's next write is its own again, seen by every other station.
        desk.dm.WriteLog("控制台", c.sql);
        // A separate connection sees committed rows only. Had the console left its transaction
        // open, the log row just written would be invisible here and the count 0 instead of 1.
        QSqlDatabase other = desk.database.open();
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec(QString("select (select sRate from SystemSet), count(*) from SysLog where sContent = '%1'")
                               .arg(QString(c.sql).replace("'", "''"))));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), c.rate);
        EXPECT_EQ(q.value(1).toInt(), 1);
    }
}

TEST_F(Maintenance, ConsoleAsksForTheRestoreRight)
{
    RegisterMaintenanceForms();
    gOperatorName = "张三";
    gRightsFront = QString(30, '1');
    // Rights are numbered from 1 and the string is indexed from 0. Every other front right stays
    // on, so the refusal can only come from this one.
    gRightsFront[FrontRight::RestoreDatabase - 1] = '0';
    // Opened by its registered name, not constructed directly as in the console test above, so
    // that the check for the right is part of the path.
    RunRegisteredForm("TF_Sjkwh", "数据库维护");
    EXPECT_EQ(desk.prompts.Texts(), QStringList{"权限不足，请联系管理员！"});
}

TEST_F(Maintenance, UpgradeFormRerunsEveryStepAndKeepsOperatorsValues)
{
    // The two values stand for an operator's own choice, which the rerun steps must not reset.
    Exec("insert into GoodsInfo(gID, gName, gMobile, gMobile_Ld) values('0101', '宫保鸡丁', 1, 2)");
    TUpgradeDatabaseForm form;
    form.show();
    Click(form.btn_Upgrade);
    ASSERT_EQ(desk.prompts.Entries().size(), 1);
    EXPECT_EQ(desk.prompts.Entries()[0].text, "升级数据库完成！");
    EXPECT_EQ(desk.prompts.Entries()[0].caption, "系统信息");
    // Expects 43 rows, one for each version from 0 to 42, with id = Ver + 44, as in 86:42. No id
    // below 44 remains, so the rerun does not leave a second row for a version.
    EXPECT_EQ(
        Rows("select id || ':' || Ver from Data_Ver order by id"),
        QStringList({"44:0",  "45:1",  "46:2",  "47:3",  "48:4",  "49:5",  "50:6",  "51:7",  "52:8",  "53:9",  "54:10",
                     "55:11", "56:12", "57:13", "58:14", "59:15", "60:16", "61:17", "62:18", "63:19", "64:20", "65:21",
                     "66:22", "67:23", "68:24", "69:25", "70:26", "71:27", "72:28", "73:29", "74:30", "75:31", "76:32",
                     "77:33", "78:34", "79:35", "80:36", "81:37", "82:38", "83:39", "84:40", "85:41", "86:42"}));
    EXPECT_EQ(Rows("select gMobile || ',' || gMobile_Ld from GoodsInfo where gID = '0101'"), QStringList{"1,2"});
    // Still a single row after the rerun: the steps do not add another set of defaults.
    EXPECT_EQ(Rows("select count(*) from Mobile_Set"), QStringList{"1"});
}
