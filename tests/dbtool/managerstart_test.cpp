// A manager meeting what other processes left: the block of a manager that was killed, the
// block of an engine that root started as a service; and the engine password on its settings
// page. Managers run as their own processes (HallDbTool) where another one is in play.
#include "dbtool/engineblock.h"
#include "dbtool/engineconnection.h"
#include "dbtool/enginemessages.h"
#include "dbtool/dbtoolmainwindow.h"
#include "core/localengine.h"
#include "core/prompts.h"
#include "tests/dbtool/programfolder.h"
#include "tests/support/gtestqt.h"
#include "tests/support/modal.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <unistd.h>

namespace {

// Each test gets its own program folder and instance name. The in-process window and the manager
// processes meet through that folder's block, message socket and engine, so `config` has to be
// written before a helper asks for the socket name.
class ManagerStartTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid() && folder.addManager()); }
    // The window goes first, while `prompts` still exists: members are destroyed in reverse order,
    // so without this reset the recorder would be gone before the window that may still prompt.
    void TearDown() override { window.reset(); }

    // HallDbTool of the test folder as a process, run by `user` (empty: this account).
    void runManager(QProcess &manager, const QString &user = QString()) const
    {
        // The process inherits the environment of the test and adds the offscreen platform, so the
        // manager needs no display.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        manager.setProcessEnvironment(env);
        // Error output joins standard output, so the readAll() in a failure message shows both.
        manager.setProcessChannelMode(QProcess::MergedChannels);
        const QString program = folder.msde() + QStringLiteral("HallDbTool");
        // Switching user with runuser needs root. Neither branch waits for the start, so callers
        // poll the socket afterwards.
        if (user.isEmpty())
            manager.start(program);
        else
            manager.start(QStringLiteral("runuser"), {QStringLiteral("-u"), user, QStringLiteral("--"), program});
    }
    // The state a manager answers over its socket (0: none answers).
    bool waitForManagerState(int state, int ms = 60000) const
    {
        // A manager that is still starting gives 0, which matches none of the states awaited here,
        // so the polling goes on until `ms` has passed.
        return QTest::qWaitFor(
            [&] { return QueryEngineState(config.MessageSocketName(), 500, PackageAccount(folder.msde())) == state; },
            ms);
    }
    TDbToolMainWindow &openWindow(const QByteArray &admin)
    {
        // Port and instance belong to the folder, so rewriting the file changes only the
        // [AdminConfig] lines and the window meets the same block as an earlier manager.
        config = folder.writeConfig(admin);
        window = std::make_unique<TDbToolMainWindow>(config, QString());
        return *window;
    }
    bool waitForStatus(const QString &text, int ms = 60000) const
    {
        // qWaitFor runs the event loop between looks, which lets the window of this process go on
        // working. The label must equal `text` exactly, and openWindow() must have been called.
        return QTest::qWaitFor([&] { return window->StatusLabel()->text() == text; }, ms);
    }
    QString logText() const { return window->LogView()->toPlainText(); }

    TestProgramFolder folder;
    TEngineConfig config;
    std::unique_ptr<TDbToolMainWindow> window;
    TRecordedPrompts prompts;
};

TEST_F(ManagerStartTest, AManagerKilledWhileTheEngineWasStoppedDoesNotKeepTheNextFromStartingIt)
{
    // With AutoStart=0 the first manager stays at esStopped, so it dies without an engine behind
    // it.
    config = folder.writeConfig("AutoStart=0\n");
    QProcess first;
    runManager(first);
    // An answer over the socket proves that the manager is fully up before it is killed. SIGKILL
    // leaves it no chance to clean up.
    ASSERT_TRUE(waitForManagerState(esStopped)) << first.readAll().toStdString();
    ::kill(pid_t(first.processId()), SIGKILL);
    // The process has to be gone before the window opens, or the second manager would meet a live
    // one.
    ASSERT_TRUE(first.waitForFinished(10000));
    ASSERT_TRUE(QFile::exists("/dev/shm" + EngineBlockObjectName(config.BlockName()))); // the block outlived it

    TDbToolMainWindow &w = openWindow("AutoStart=1\n");
    ASSERT_TRUE(w.EngineBlockOpen());
    // The two log lines tell the cases apart: the first says that the manager made the interface
    // itself, the second that it joined an existing one. A leftover block without a living owner
    // must lead to the first.
    EXPECT_TRUE(logText().contains("自主创造通讯接口成功.")) << logText().toStdString();
    EXPECT_FALSE(logText().contains("连接到现有通讯接口."));
    ASSERT_TRUE(waitForStatus("运行")) << logText().toStdString();
    // The running state is checked in three ways: the manager's own connection, the mark of the
    // engine process and the TCP port.
    EXPECT_TRUE(w.Engine().Connected());
    EXPECT_TRUE(EngineAlive(config.AliveMarkPath()));
    EXPECT_TRUE(PortAnswers(folder.port));

    QTest::mouseClick(w.StopButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForStatus("停止", 30000)) << logText().toStdString();
}

TEST_F(ManagerStartTest, AnEngineThatRootStartedIsOpenedByTheRestaurantsUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to start the engine as a service would and a manager as another user";
    // The file is written before the chown, so the recursive change also hands Config.ini and the
    // copied manager to the user.
    config = folder.writeConfig("AutoStart=0\nSaveLogo=1\n");
    // The restaurant's folder belongs to its user.
    ASSERT_EQ(QProcess::execute("chown", {"-R", "nobody:", folder.path()}), 0);

    // At boot the service starts the engine as root, before any manager runs.
    TEngineConfig service = config;
    // Only the copy is marked as a service, and before its command line is built; `config` stays
    // as the manager will read it.
    service.Server.IsServices = true;
    const QStringList words = SplitCommandLine(service.EngineCommandLine());
    QProcess engine;
    engine.start(words.first(), words.mid(1));
    // Both the mark and the port are awaited, so the manager cannot look before the engine is
    // ready.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return EngineAlive(config.AliveMarkPath()) && PortAnswers(folder.port); }, 60000));

    // The restaurant's user opens the manager: it finds the engine and connects to it.
    QProcess manager;
    runManager(manager, QStringLiteral("nobody"));
    // The result is kept instead of asserted at once, so the manager's log can be read first and
    // shown with a failure. As AutoStart is 0, esRunning means that the manager found the engine
    // and did not start one.
    const bool running = waitForManagerState(esRunning);
    QFile managerLog(folder.msde() + QStringLiteral("管理器日志.txt"));
    // Each call reopens the file and so reads what the manager has written since; a file that
    // cannot be opened gives an empty text.
    const auto readLog = [&] {
        managerLog.close();
        return managerLog.open(QIODevice::ReadOnly) ? QString::fromUtf8(managerLog.readAll()) : QString();
    };
    QString said = readLog();
    ASSERT_TRUE(running) << said.toStdString() << manager.readAll().toStdString();
    EXPECT_FALSE(said.contains("通讯接口创建出错")) << said.toStdString();
    EXPECT_TRUE(said.contains("连接到现有通讯接口.")) << said.toStdString();
    EXPECT_TRUE(said.contains("测试连接成功")) << said.toStdString();

    // Stopping it is root's: that manager says so and keeps showing it running.
    ASSERT_TRUE(SendEngineMessage(config.MessageSocketName(), ENG_STOP, 0, PackageAccount(folder.msde())));
    // The refusal reaches the log some time after the message is sent, so the file is read again
    // until it appears.
    ASSERT_TRUE(QTest::qWaitFor([&] { return readLog().contains("无权停止"); }, 10000));
    EXPECT_EQ(QueryEngineState(config.MessageSocketName(), 2000, PackageAccount(folder.msde())), esRunning);
    EXPECT_TRUE(PortAnswers(folder.port));

    manager.terminate();
    EXPECT_TRUE(manager.waitForFinished(10000));
    // The test itself runs as root and so may end the engine that the manager could not.
    ASSERT_EQ(::kill(pid_t(engine.processId()), SIGTERM), 0);
    EXPECT_TRUE(engine.waitForFinished(30000));
    EXPECT_FALSE(PortAnswers(folder.port));
}

TEST_F(ManagerStartTest, TheSettingsPageShowsTheEnginePasswordOnlyToAnOperatorWithTheRight)
{
    TDbToolMainWindow &w = openWindow("AutoStart=0\n");
    EXPECT_TRUE(w.PasswordBox()->text().isEmpty()); // made by the first start
    QTest::mouseClick(w.StartButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForStatus("运行")) << logText().toStdString();
    // Read only now, because the first start makes the password.
    const QString password = LocalEnginePassword(folder.path());

    // The restaurant's operators: 1 may restore databases (right 25 of the front desk), 2 may
    // not, 3 may but is disabled.
    QString error;
    ASSERT_TRUE(w.Engine().RunSql("create database tavrin_cy owner sa", &error)) << error.toStdString();
    const QString restaurant =
        "Provider=SQLOLEDB.1;Integrated Security=SSPI;Initial Catalog=tavrin_cy;Data Source=(local)\\"
        + folder.instance;
    ASSERT_TRUE(OpenEngineConnection(restaurant, config, "operators", &error)) << error.toStdString();
    {
        QSqlQuery q(QSqlDatabase::database("operators"));
        // The strings of G1 and G2 differ only in their last character, the right in question, so
        // operator 2 is refused for that alone. Operator 3 shares G1 with operator 1 and differs
        // in pState 0.
        for (const char *statement :
             {"create table PersonnelInfo (pID varchar(10), pName varchar(20), pPassWord varchar(40), "
              "pPowerGroupID varchar(10), pState int)",
              "create table SetPowerGroup (sID varchar(10), sPower1 varchar(40))",
              "insert into SetPowerGroup values ('G1', '11111111111111111111111111'), "
              "('G2', '11111111111111111111111110')",
              "insert into PersonnelInfo values ('1', '店长', 'pw1', 'G1', 1), ('2', '收银', 'pw2', 'G2', 1), "
              "('3', '旧店长', 'pw3', 'G1', 0)"})
            ASSERT_TRUE(q.exec(statement)) << statement;
    }
    // The block above ends first because Qt requires that no query or database object still uses a
    // connection when it is removed.
    QSqlDatabase::removeDatabase("operators");

    QTabBar *tabs = w.Pages()->tabBar();
    int settings = 0;
    while (settings < tabs->count() && tabs->tabText(settings) != "设置")
        ++settings;
    // Without a tab of that name the loop stops at count(), which fails here before tabRect() is
    // asked for it.
    ASSERT_LT(settings, tabs->count());
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(settings).center());
    ASSERT_EQ(w.Pages()->currentIndex(), settings);
    // Hidden, the box does not even hold it.
    EXPECT_EQ(w.PasswordBox()->text(), QString(password.size(), u'*'));
    // The echo mode alone would not do: text() returns the real content in this mode too, hence
    // the check for asterisks before it.
    EXPECT_EQ(w.PasswordBox()->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(w.PasswordBox()->isReadOnly());

    struct Attempt {
        const char *id;
        const char *password;
        const char *refusal;
    };
    // Each row fails for one reason: unknown number, wrong password, missing right, disabled
    // account. The last two give the correct password, so the refusal cannot come from there.
    const Attempt refused[] = {
        {"9", "pw1", "用户编号不存在！"},
        {"1", "wrong", "密码错误！"},
        {"2", "pw2", "权限不足，请联系管理员！"},
        {"3", "pw3", "用户3的帐号已被停用!"},
    };
    // Each refusal is said and the dialog stays; "取消" leaves the password hidden.
    OnModal<QDialog>([&](QDialog &dialog) {
        for (const Attempt &a : refused) {
            auto *id = dialog.findChild<QLineEdit *>("OperatorId");
            auto *secret = dialog.findChild<QLineEdit *>("OperatorPassword");
            // The dialog stays open between attempts and keyClicks adds to what is there, so both
            // boxes are emptied first.
            id->clear();
            QTest::keyClicks(id, a.id);
            secret->clear();
            QTest::keyClicks(secret, a.password);
            QTest::keyClick(secret, Qt::Key_Return);
            // The texts all differ, so a prompt left from the previous attempt cannot pass for
            // this one. The empty case is handled because last() needs an entry.
            EXPECT_EQ(prompts.Entries().isEmpty() ? QString() : prompts.Entries().last().text, a.refusal) << a.id;
            EXPECT_TRUE(dialog.isVisible());
        }
        for (QPushButton *button : dialog.findChildren<QPushButton *>())
            if (button->text() == "取消")
                QTest::mouseClick(button, Qt::LeftButton);
    });
    // The handler above is set before this click, since the click opens the modal dialog.
    QTest::mouseClick(w.ShowPasswordButton(), Qt::LeftButton);
    EXPECT_EQ(w.PasswordBox()->echoMode(), QLineEdit::Password);
    EXPECT_NE(w.PasswordBox()->text(), password);
    EXPECT_EQ(w.ShowPasswordButton()->text(), "显示");

    OnModal<QDialog>([&](QDialog &dialog) {
        QTest::keyClicks(dialog.findChild<QLineEdit *>("OperatorId"), "1");
        QTest::keyClicks(dialog.findChild<QLineEdit *>("OperatorPassword"), "pw1");
        QTest::keyClick(dialog.findChild<QLineEdit *>("OperatorPassword"), Qt::Key_Return);
    });
    QTest::mouseClick(w.ShowPasswordButton(), Qt::LeftButton);
    EXPECT_EQ(w.PasswordBox()->echoMode(), QLineEdit::Normal);
    // displayText() is what a person sees; in Password mode it would give mask characters.
    EXPECT_EQ(w.PasswordBox()->displayText(), password);
    EXPECT_EQ(w.ShowPasswordButton()->text(), "隐藏");
    QTest::mouseClick(w.ShowPasswordButton(), Qt::LeftButton);
    EXPECT_EQ(w.PasswordBox()->echoMode(), QLineEdit::Password);
    // Hiding must also take the password out of the box again, not just mask it.
    EXPECT_NE(w.PasswordBox()->text(), password);
    EXPECT_EQ(w.ShowPasswordButton()->text(), "显示");

    QTest::mouseClick(w.StopButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForStatus("停止", 30000)) << logText().toStdString();
}

} // namespace
