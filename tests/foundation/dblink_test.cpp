// Reaching the database: connection strings, the start-up connect loop and the creation of
// the database of a new installation, against the real server.
#include "controls/kwbutton.h"
#include "controls/kwedit.h"
#include "core/dblink.h"
#include "foundation/dblinkform.h"
#include "core/prompts.h"
#include "core/globals.h"
#include "core/inifile.h"
#include "core/localengine.h"
#include "core/lockholders.h"
#include "core/processes.h"
#include "core/protectedsettings.h"
#include "core/sqlhelper.h"
#include "tests/support/loopbacksockets.h"
#include "tests/support/ownserver.h"
#include "tests/support/testdatabase.h"
#include "tests/support/threads.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

namespace {

// What a person reads when the stored password cannot be read.
const QString kDamagedPassword =
    QStringLiteral("保存的数据库密码已损坏，无法读取，请重新输入密码，测试连接后保存连接。");

// Builds settings for the maintenance database "postgres", so the tests can start before the
// database named in gDbName exists. Fields not set here keep the defaults of TConnectionSettings,
// and a test that needs a wrong password or a short time-out changes its own copy.
TConnectionSettings MasterOf(const TestServer &server)
{
    TConnectionSettings s;
    s.host = server.host;
    s.port = server.port;
    s.user = server.user;
    s.password = server.password;
    s.database = "postgres";
    return s;
}

// Gives each test its own program folder and its own database name. gDbName serves twice: as the
// file name of the backup in the folder and, in lower case, as the name of the database on the
// server. The tests therefore break or remove the backup through folder.filePath(gDbName) and look
// on the server for gDbName.toLower().
class DatabaseLink : public ::testing::Test {
protected:
    DatabaseLink()
    {
        // The key path lies in the temporary folder, so passwords protected during a test depend
        // on no key outside it.
        SetProtectedSettingsKeyPath(folder.filePath("protected.key"));
        InitGlobals(folder.path());
        // The process id and a random number from 0 to 999999 keep test programs that share one
        // server from working on the same database.
        gDbName = QStringLiteral("Prep_%1_%2")
                      .arg(QCoreApplication::applicationPid())
                      .arg(QRandomGenerator::global()->bounded(1000000));
        QFile::copy(TestDatabase::shippedDatabasePath(), folder.filePath(gDbName));
        // This session stays on "postgres" because PostgreSQL refuses to drop the database that
        // the dropping session is connected to.
        admin = server.open("postgres");
    }
    ~DatabaseLink() override
    {
        // "with (force)" ends sessions that are still connected, such as one a test left open;
        // without it the drop would fail. "if exists" covers the tests in which no database was
        // made.
        QSqlQuery(admin).exec(QStringLiteral("drop database if exists %1 with (force)").arg(gDbName.toLower()));
        QSqlQuery(admin).exec(
            QStringLiteral("drop database if exists %1_restoring with (force)").arg(gDbName.toLower()));
        // gDbName is global and outlives the fixture, so it must not go on naming the dropped
        // database.
        gDbName = "Tavrin_Cy";
    }

    // Lists the databases whose names begin with the stem, so a leftover with a suffix such as
    // "_restoring" shows up beside the finished database. Comparing the result with a one-element
    // list thus also proves that nothing else was left.
    QStringList DatabasesLike(const QString &stem)
    {
        QStringList names;
        QSqlQuery q(admin);
        // QString::arg leaves "%%" as it is; in a LIKE pattern two wildcards match the same names
        // as one. The names are sorted so that the list can be compared directly.
        q.exec(
            QStringLiteral("select datname from pg_database where datname like '%1%%' order by 1").arg(stem.toLower()));
        while (q.next())
            names << q.value(0).toString();
        return names;
    }

    // Members are destroyed in reverse order, so the folder is removed last, after the admin
    // handle is gone.
    QTemporaryDir folder;
    TestServer server = TestServer::fromEnvironment();
    QSqlDatabase admin;
};

} // namespace

// Sends connection strings from BuildConnectionString through SettingsFromConnectionString and
// checks what comes back. No server is contacted; the folder's Config.ini and certificate file
// decide the answers for the local engine.
TEST(ConnectionStrings, LeadToTheRightServer)
{
    QTemporaryDir folder;
    InitGlobals(folder.path());
    QDir().mkpath(folder.filePath("MSDE"));
    // The name and port differ from the other values expected below, so a result of 7811 can come
    // only from this file.
    TIniFile(folder.filePath("MSDE/Config.ini")).WriteString("SQLServerConfig", "Name", "Shop");
    TIniFile(folder.filePath("MSDE/Config.ini")).WriteInteger("SQLServerConfig", "Port", 7811);

    struct Case {
        QString source;
        QString host;
        int port;
    };
    // A plain host gets port 5432, and a number after a comma replaces it. "(LOCAL)" in either
    // case becomes 127.0.0.1. The instance Tavrin leads to 7799 although Config.ini names another
    // engine, while "shop" finds "Shop" and its port 7811 without regard to case.
    const Case cases[] = {
        {"db.lan", "db.lan", 5432},           {"192.168.1.5,7799", "192.168.1.5", 7799},
        {"(LOCAL)", "127.0.0.1", 5432},       {"(local)\\Tavrin", "127.0.0.1", 7799},
        {"(LOCAL)\\shop", "127.0.0.1", 7811},
    };
    for (const Case &c : cases) {
        const TConnectionSettings s =
            SettingsFromConnectionString(BuildConnectionString("pw", "sa", "Tavrin_Cy", c.source));
        EXPECT_EQ(s.host, c.host) << c.source.toStdString();
        EXPECT_EQ(s.port, c.port) << c.source.toStdString();
        EXPECT_EQ(s.user, "sa");
        EXPECT_EQ(s.database, "Tavrin_Cy");
    }
    // The password holds a semicolon and a quote, the characters that delimit values in such a
    // string; it must come back unchanged and not end the field early.
    const QString text = BuildConnectionString("a;b\"c", "sa", "master", "(LOCAL)");
    EXPECT_TRUE(text.startsWith("Provider=SQLOLEDB.1;Password="));
    const TConnectionSettings s = SettingsFromConnectionString(text);
    EXPECT_EQ(s.password, "a;b\"c");
    EXPECT_EQ(s.database, "postgres"); // the maintenance database
    // An instance name that is neither Tavrin nor the one in Config.ini is an error; it does not
    // fall back to a default port.
    EXPECT_THROW(SettingsFromConnectionString(BuildConnectionString("", "sa", "x", "(LOCAL)\\Nope")), EDatabaseError);

    // The local engine is the one this folder's Config.ini names, under its name and port.
    EXPECT_TRUE(LocalEngineConnectionString().endsWith("Data Source=(LOCAL)\\Shop"))
        << LocalEngineConnectionString().toStdString();
    EXPECT_EQ(SettingsFromConnectionString(LocalEngineConnectionString()).port, 7811);
    // Its certificate, once published, is what its server must prove to hold.
    EXPECT_TRUE(SettingsFromConnectionString(LocalEngineConnectionString()).serverCertificate.isEmpty());
    // The file can stay empty: the settings carry its path, not its contents. The check above had
    // to run before the file existed.
    QFile certificate(LocalEngineCertificatePath(folder.path()));
    ASSERT_TRUE(certificate.open(QIODevice::WriteOnly));
    certificate.close();
    EXPECT_EQ(SettingsFromConnectionString(LocalEngineConnectionString()).serverCertificate, certificate.fileName());
    // The local engine is recognised by loopback address and port as well as by instance name. The
    // same port on another host, checked next, gets no certificate.
    EXPECT_EQ(SettingsFromConnectionString(BuildConnectionString("pw", "sa", "x", "127.0.0.1,7811")).serverCertificate,
              certificate.fileName());
    EXPECT_TRUE(SettingsFromConnectionString(BuildConnectionString("pw", "sa", "x", "192.168.1.5,7811"))
                    .serverCertificate.isEmpty());
}

TEST_F(DatabaseLink, ANewInstallationGetsTheShippedDatabase)
{
    ASSERT_TRUE(PrepareDatabase(MasterOf(server)));
    // The server holds the name in lower case, so it must be opened that way although gDbName has
    // capitals.
    QSqlDatabase db = server.open(gDbName.toLower());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("select count(*) from Data_Ver"));
    ASSERT_TRUE(q.next());
    // Rows in Data_Ver show that the backup's contents were restored, not just an empty database
    // created.
    EXPECT_EQ(q.value(0).toInt(), 43);

    // An existing database is left alone.
    ASSERT_TRUE(q.exec("insert into RoomInfo(rID, rName) values('01', 'kept')"));
    // Closing the connection also invalidates its queries, which is why a new QSqlQuery is made
    // after reopening. The row inserted above is the marker: had the second PrepareDatabase
    // restored the backup again, it would be gone.
    db.close();
    ASSERT_TRUE(PrepareDatabase(MasterOf(server)));
    db.open();
    QSqlQuery again(db);
    ASSERT_TRUE(again.exec("select rName from RoomInfo"));
    ASSERT_TRUE(again.next());
    EXPECT_EQ(again.value(0).toString(), "kept");
    db.close();
}

TEST_F(DatabaseLink, FailuresLeaveNoHalfMadeDatabase)
{
    // A backup that breaks half-way.
    QFile broken(folder.filePath(gDbName));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The first statement succeeds and the second fails because its table does not exist, so there
    // is something half made to clear away.
    broken.write("create table RoomInfo(rID varchar(10));\ninsert into Nowhere values(1);\n");
    broken.close();
    EXPECT_THROW(PrepareDatabase(MasterOf(server)), EDatabaseError);
    // The search by prefix also covers names with a suffix, so a database left under a working
    // name would fail this check.
    EXPECT_EQ(DatabasesLike(gDbName), QStringList());

    // No backup at all.
    QFile::remove(folder.filePath(gDbName));
    // A try block instead of EXPECT_THROW, because the text of the error is checked too. FAIL()
    // returns from the test if nothing is thrown.
    try {
        PrepareDatabase(MasterOf(server));
        FAIL();
    } catch (const EHallError &e) {
        EXPECT_EQ(e.Text(), "数据库文件未找到，请重新安装本软件！");
    }

    // A wrong password.
    QFile::copy(TestDatabase::shippedDatabasePath(), folder.filePath(gDbName));
    TConnectionSettings wrong = MasterOf(server);
    // Appending a character makes the password wrong whatever the real one is. The backup was put
    // back just before, so its absence cannot be the error reported.
    wrong.password += "x";
    try {
        PrepareDatabase(wrong);
        FAIL();
    } catch (const EDatabaseError &e) {
        // The person reads the program's sentence, not the client library's.
        EXPECT_EQ(e.Text(),
                  QStringLiteral("数据库服务器%1:%2拒绝登录，请检查用户名和密码。").arg(wrong.host).arg(wrong.port));
    }

    // A server that is not there fails within the connect time-out.
    TConnectionSettings away = MasterOf(server);
    away.host = "127.0.0.1";
    away.port = 1;
    away.connectTimeoutSeconds = 3;
    QElapsedTimer timer;
    timer.start();
    EXPECT_THROW(PrepareDatabase(away), EDatabaseError);
    // The limit is well above the 3 seconds of the connect time-out, so a slow machine passes
    // while a wait without time-out does not.
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_EQ(DatabasesLike(gDbName), QStringList());
}

// Both stations call PrepareDatabase for the same missing database at the same time. The one that
// finds the other at work must also end in success.
TEST_F(DatabaseLink, TwoStationsTestingAtOnceMakeOneDatabase)
{
    // Each thread writes only the element with its own index, so no lock is needed; the checks
    // read them after RunOnThreads has returned.
    bool results[2] = {false, false};
    QString errors[2];
    auto station = [&](int i) {
        try {
            results[i] = PrepareDatabase(MasterOf(server));
        } catch (const std::exception &e) {
            // The failure is kept as text, so that the checks below can tell which station failed
            // and why.
            errors[i] = QString::fromUtf8(e.what());
        }
    };
    RunOnThreads(2, station);
    EXPECT_EQ(errors[0], "");
    EXPECT_EQ(errors[1], "");
    EXPECT_TRUE(results[0] && results[1]);
    EXPECT_EQ(DatabasesLike(gDbName), QStringList{gDbName.toLower()});
}

// Plays the start-up of an unconfigured station with a callback in place of the dialog. The
// callback receives the reason, saves a link and returns true to try again or false to give up.
TEST_F(DatabaseLink, ConnectLoopShowsTheDialogUntilItConnects)
{
    // The database is made beforehand, so a failure below can come from the link settings and not
    // from a missing database.
    ASSERT_TRUE(PrepareDatabase(MasterOf(server)));
    TDM dm;
    QStringList reasons;
    // The back office of station 03: its session carries both from the start.
    const QString station = gMachineNo;
    WriteSetting(QStringLiteral("CompID"), QStringLiteral("03"));
    gProgram = TProgram::Office;
    // Nothing configured: the dialog comes first; it saves the server's settings.
    const bool connected = ConnectDatabase(dm, [&](const QString &reason) {
        reasons << reason;
        TDbLink link;
        link.sevIP = server.host + "," + QString::number(server.port);
        link.sevPort = QString::number(server.port);
        link.sevName = server.user;
        link.sevPwd = reasons.size() == 1 ? "wrong" : server.password; // the first save is mistyped
        WriteDbLink(link);
        return true;
    });
    EXPECT_TRUE(connected);
    // The first call comes because nothing is configured, the second because "wrong" was refused.
    // The second save holds the right password, so there is no third call.
    ASSERT_EQ(reasons.size(), 2);
    EXPECT_EQ(reasons[0], ""); // nothing was configured: no failure to tell
    // The mistyped password brings the dialog back with the server's reason.
    EXPECT_EQ(reasons[1], QStringLiteral("连接数据库时发生错误!原因:数据库服务器%1:%2拒绝登录，请检查用户名和密码。")
                              .arg(server.host)
                              .arg(server.port));
    EXPECT_TRUE(dm.con_Global().isOpen());
    QSqlQuery named(dm.con_Global());
    // pg_backend_pid() picks this connection's own row, so other sessions on the server do not
    // matter.
    ASSERT_TRUE(named.exec("select application_name from pg_stat_activity where pid = pg_backend_pid()"));
    ASSERT_TRUE(named.next());
    EXPECT_EQ(named.value(0).toString(), "HallOffice 03");
    // The program and station number are global and would otherwise carry over into later tests.
    gProgram = TProgram::None;
    gMachineNo = station;
    // The password is kept protected in system.ini.
    EXPECT_TRUE(IsProtectedSetting(TIniFile(folder.filePath("system.ini")).ReadString("DBLINK", "sevPwd", "")));

    // Cleared first, so the -1 expected below can come only from the loop that is given up.
    gStartupAbort = 0;
    TDM other;
    // Starts from the link saved above and changes just the password, so the refused login is the
    // sole reason for the callback.
    TDbLink broken = ReadDbLink();
    broken.sevPwd = "wrong";
    WriteDbLink(broken);
    // Returning false stands for a person leaving the dialog: the loop ends without a connection
    // and gStartupAbort becomes -1.
    EXPECT_FALSE(ConnectDatabase(other, [](const QString &) { return false; }));
    EXPECT_EQ(gStartupAbort, -1);
    gStartupAbort = 0;
}

TEST(LinkErrors, OneCleanLinePerLineOfTheServerText)
{
    // The tab that indents a continuation line goes, the line break before it stays, a trailing
    // line break is dropped and the two spaces after "FATAL:" become one. Text that is already
    // clean passes unchanged.
    const struct {
        QString raw;
        QString shown;
    } cases[] = {
        {"connection to server at \"127.0.0.1\", port 1 failed: Connection refused\n\tIs the server "
         "running on that host and accepting TCP/IP connections?\n",
         "connection to server at \"127.0.0.1\", port 1 failed: Connection refused\nIs the server "
         "running on that host and accepting TCP/IP connections?"},
        {"FATAL:  password authentication failed for user \"sa\"\n",
         "FATAL: password authentication failed for user \"sa\""},
        {"数据库文件未找到，请重新安装本软件！", "数据库文件未找到，请重新安装本软件！"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ServerErrorText(c.raw), c.shown) << c.raw.toStdString();
    // The action's name comes first and the reason is cleaned in the same way: "a\n\tb" ends as
    // "a\nb".
    EXPECT_EQ(ActionErrorText("测试连接", "a\n\tb"), "测试连接时发生错误!原因:a\nb");
}

// The folder has no MSDE directory, so there is neither a manager to start nor an engine
// configured.
TEST(LocalEngine, NoManagerMeansNoEngine)
{
    QTemporaryDir folder;
    InitGlobals(folder.path());
    EXPECT_FALSE(StartLocalEngine(1000));
}

namespace {

// A program folder whose engine manager is a copy of `program`, its engine on an unused port.
QString ProgramFolder(const QTemporaryDir &root, const QString &name, const QString &program)
{
    const QString folder = root.filePath(name);
    QDir().mkpath(folder + "/MSDE");
    QFile::copy(program, folder + "/MSDE/HallDbTool");
    // The owner's right to execute is set explicitly, so the copy can be started whatever rights
    // came with the source.
    QFile(folder + "/MSDE/HallDbTool").setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    TIniFile config(folder + "/MSDE/Config.ini");
    config.WriteString("SQLServerConfig", "Name", "Tavrin");
    config.WriteInteger("SQLServerConfig", "Port", 1);
    return folder;
}

} // namespace

// Two program folders hold managers with the same file name. The running one of the other folder
// must not be taken for this folder's own, or this installation's engine would never be started.
TEST(LocalEngine, TheManagerOfThisFolderIsStartedThoughAnotherRuns)
{
    QTemporaryDir root;
    // Another installation's manager runs (a program named HallDbTool that stays up).
    const QString other = ProgramFolder(root, "other", "/usr/bin/sleep");
    QProcess running;
    // The argument goes to the copied sleep: it stays up for 60 seconds, longer than the waits
    // below, and is killed at the end.
    running.start(other + "/MSDE/HallDbTool", {"60"});
    ASSERT_TRUE(running.waitForStarted());
    // This installation's manager leaves a mark when it starts.
    const QString mine = ProgramFolder(root, "mine", "/usr/bin/sleep");
    QFile::remove(mine + "/MSDE/HallDbTool");
    QFile script(mine + "/MSDE/HallDbTool");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The mark has a relative path, so it lands in the manager's working directory. The wait below
    // looks in MSDE, which means the manager has to be started with that folder as its working
    // directory.
    script.write("#!/bin/sh\necho started > started\n");
    // Linux refuses to execute a file that is still open for writing, so the script must be closed
    // before it is started.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::link(other + "/MSDE/HallDbTool", root.filePath("linked"));

    // A program is recognised by the file it runs from: a link to that file counts as running,
    // while a file of the same name in another folder does not. A path that does not exist is
    // simply not running.
    const struct {
        QString path;
        bool running;
    } cases[] = {
        {other + "/MSDE/HallDbTool", true},
        {root.filePath("linked"), true}, // the same file by another way
        {mine + "/MSDE/HallDbTool", false},
        {root.filePath("missing/HallDbTool"), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsProgramRunning(c.path), c.running) << c.path.toStdString();

    InitGlobals(mine);
    EXPECT_FALSE(StartLocalEngine(0)); // nothing answers on its port
    // The false above tells about the engine, not the manager, which was started all the same. It
    // runs as a separate process, so its mark is waited for, up to 5 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(mine + "/MSDE/started"); }, 5000));
    running.kill();
    running.waitForFinished();
}

TEST(Processes, FoundByFileNameOrPathWithoutRegardToCase)
{
    // The test program itself is a process certain to be running.
    const QString self = QCoreApplication::applicationFilePath();
    const QString name = QFileInfo(self).fileName();
    EXPECT_TRUE(IsProcessRunning(name));
    EXPECT_TRUE(IsProcessRunning(name.toUpper()));
    EXPECT_TRUE(IsProcessRunning(self));
    // The name without its last character must not match, so a mere prefix of a running program's
    // name is not enough.
    EXPECT_FALSE(IsProcessRunning(name.left(name.size() - 1)));
}

namespace {

// Replaces an edit's text by keys, as a person types over it.
void TypeOver(TKWEdit *edit, const QString &text)
{
    // Real key events pass through the edit's own key handling, which setText would bypass.
    // Select-all and delete come first because keyClicks would otherwise add to the text already
    // there.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

} // namespace

TEST_F(DatabaseLink, LinkDialogSavesOnlyAfterASuccessfulTest)
{
    // The recorder exists before the form, so it catches prompts from the start. Its list only
    // grows during this test.
    TRecordedPrompts prompts;
    TDbLinkForm form;
    form.show();
    EXPECT_EQ(form.edtIP->text(), "(LOCAL)"); // no local engine found at start-up
    EXPECT_FALSE(form.btnSave->isEnabled());
    // Returns the total of prompts so far, so a test that shows one message raises the number by
    // one and a silent one leaves it unchanged.
    auto test = [&] {
        QTest::mouseClick(form.btnTest, Qt::LeftButton);
        return prompts.Entries().size();
    };

    // Errors in the dialog's language with the server's text, one clean line each.
    TypeOver(form.edtIP, "127.0.0.1,1");
    TypeOver(form.edtName, server.user);
    TypeOver(form.edtPwd, "wrong");
    // One mark for each of the five characters of "wrong"; the text itself is not shown.
    EXPECT_EQ(form.edtPwd->displayText(), "#####");
    ASSERT_EQ(test(), 1);
    EXPECT_EQ(prompts.Entries()[0].kind, TPromptKind::TipBox);
    const QString refused = prompts.Texts().last();
    EXPECT_EQ(refused, "测试连接时发生错误!原因:无法连接数据库服务器127.0.0.1:1：服务器没有运行，或这个端口没有开放。");
    // The address is now right, but "wrong" is still in the password box, so the error changes
    // from an unreachable server to a refused login.
    TypeOver(form.edtIP, server.host + "," + QString::number(server.port));
    ASSERT_EQ(test(), 2);
    EXPECT_EQ(prompts.Texts().last(),
              QStringLiteral("测试连接时发生错误!原因:数据库服务器%1:%2拒绝登录，请检查用户名和密码。")
                  .arg(server.host)
                  .arg(server.port));
    EXPECT_FALSE(form.btnSave->isEnabled());
    // Neither failed test may have created the database.
    EXPECT_EQ(DatabasesLike(gDbName), QStringList());

    TypeOver(form.edtPwd, server.password);
    ASSERT_EQ(test(), 3);
    EXPECT_TRUE(form.btnSave->isEnabled());
    EXPECT_EQ(prompts.Texts().last(), "连接成功！");
    // The successful test has also created the database, which the dialog needs for the stations.
    EXPECT_EQ(DatabasesLike(gDbName), QStringList{gDbName.toLower()});
    // Read back before btnSave has been clicked.
    EXPECT_EQ(ReadDbLink().sevName, server.user);

    // Again: the database exists, and the test says so.
    ASSERT_EQ(test(), 4);
    EXPECT_TRUE(form.btnSave->isEnabled());
    EXPECT_EQ(prompts.Texts().last(), "连接成功！");

    // Installed with SoftVer set: the database is not looked at, nothing is shown.
    TIniFile(folder.filePath("system.ini")).WriteInteger("DBLINK", "SoftVer", 1);
    QFile::remove(folder.filePath(gDbName));
    // The count stays at 4: success enables the button without a message, although the backup is
    // gone.
    EXPECT_EQ(test(), 4);
    EXPECT_TRUE(form.btnSave->isEnabled());

    // Without the shipped backup and SoftVer 0, the reinstall message.
    TIniFile(folder.filePath("system.ini")).WriteInteger("DBLINK", "SoftVer", 0);
    ASSERT_EQ(test(), 5);
    // An earlier success does not keep the button enabled; the latest test decides. The message
    // comes even though this test has not dropped the database made above.
    EXPECT_FALSE(form.btnSave->isEnabled());
    EXPECT_EQ(prompts.Texts().last(), "数据库文件未找到，请重新安装本软件！");
}

// Start-up and the link dialog's test tell a closed port, a server that drops the connection
// and one that offers no encryption in the same plain sentences, naming the address: nothing of
// the client library's English reaches the person.
TEST_F(DatabaseLink, StartUpAndTheLinkDialogTellAnUnreachableServerInTheSameWords)
{
    TOwnServer plain(false);
    ASSERT_TRUE(plain.ready());
    int closedPort = 0;
    // Listening yields a port number that was free, and closing at once leaves nobody behind it,
    // so a connection there is refused.
    close(ListenOnLoopback(closedPort));
    int droppingPort = 0;
    const int listener = ListenOnLoopback(droppingPort);
    // Until the join below, the checks are EXPECT and not ASSERT: an ASSERT would return early and
    // destroy a std::thread that can still be joined, which ends the whole program.
    std::thread dropper([listener] {
        for (int client; (client = accept(listener, nullptr, nullptr)) >= 0;) {
            // Some of the client's first message is read before closing, so the connection breaks
            // after the client has spoken, not while it connects.
            char request[64];
            (void)recv(client, request, sizeof request, 0);
            close(client);
        }
    });
    const struct {
        int port;
        const char *sentence;
    } cases[] = {
        {closedPort, "无法连接数据库服务器127.0.0.1:%1：服务器没有运行，或这个端口没有开放。"},
        {droppingPort, "数据库服务器127.0.0.1:%1中断了连接，请确认数据库服务器正在运行后重试。"},
        {plain.server().port,
         "数据库服务器127.0.0.1:%1没有开启加密连接（SSL），本系统只通过加密连接登录，请在服务器上开启SSL后重试。"},
    };
    // Each server is tried in two ways: through a stored link as at start-up, then through text
    // typed into the dialog. Both must give the same sentence after their own opening words.
    for (const auto &c : cases) {
        const QString sentence = QString::fromUtf8(c.sentence).arg(c.port);
        SCOPED_TRACE(sentence.toStdString());
        TDbLink link;
        link.sevIP = "127.0.0.1," + QString::number(c.port);
        link.sevPort = QString::number(c.port);
        link.sevName = server.user;
        link.sevPwd = server.password;
        WriteDbLink(link);
        TDM dm;
        QStringList reasons;
        EXPECT_FALSE(ConnectDatabase(dm, [&](const QString &reason) {
            reasons << reason;
            // Giving up at once ends the loop after one attempt, so exactly one reason is
            // expected.
            return false;
        }));
        // The refused dialog has set this global to -1; it is cleared for the next case and for
        // later tests.
        gStartupAbort = 0;
        EXPECT_EQ(reasons, QStringList{"连接数据库时发生错误!原因:" + sentence});

        // Made anew for each case, so the list compared below holds this case's message alone.
        TRecordedPrompts prompts;
        TDbLinkForm form;
        form.show();
        TypeOver(form.edtIP, "127.0.0.1," + QString::number(c.port));
        TypeOver(form.edtName, server.user);
        TypeOver(form.edtPwd, server.password);
        QTest::mouseClick(form.btnTest, Qt::LeftButton);
        EXPECT_EQ(prompts.Texts(), QStringList{"测试连接时发生错误!原因:" + sentence});
    }
    // Shutting the listener down wakes the thread blocked in accept, which then fails and ends its
    // loop. Without this the join could wait forever.
    shutdown(listener, SHUT_RDWR);
    close(listener);
    dropper.join();
}

TEST_F(DatabaseLink, LinkDialogSaysWhyItCameBack)
{
    TRecordedPrompts prompts;
    TDbLinkForm form(nullptr, "连接数据库时发生错误!原因:FATAL: password authentication failed for user \"sa\"");
    form.show();
    // The reason is not expected at the moment show() returns, so the events are run until it
    // appears, for up to 2 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompts.Entries().isEmpty(); }, 2000));
    EXPECT_EQ(prompts.Texts(),
              QStringList{"连接数据库时发生错误!原因:FATAL: password authentication failed for user \"sa\""});
    // Once: showing the dialog again says nothing more.
    form.hide();
    form.show();
    // Gives a second message, if one were queued by showing the form again, the chance to appear
    // before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(prompts.Entries().size(), 1);
}

// A stored password that can no longer be read (here cut short): the dialog comes with the
// reason, without trying the server, and its password box is empty, not the stored text.
TEST_F(DatabaseLink, ADamagedStoredPasswordIsNamedByTheDialog)
{
    TDbLink link;
    link.sevIP = server.host + "," + QString::number(server.port);
    link.sevPort = QString::number(server.port);
    link.sevName = server.user;
    link.sevPwd = server.password;
    // Saved in the normal way first, so the text cut short below is a genuine protected password.
    WriteDbLink(link);
    TIniFile ini(folder.filePath("system.ini"));
    QString stored = ini.ReadString("DBLINK", "sevPwd", "");
    stored.chop(4);
    // Written straight to the file, because WriteDbLink would take the damaged text for a new
    // password and protect it.
    ASSERT_TRUE(ini.WriteString("DBLINK", "sevPwd", stored));

    TDM dm;
    QStringList reasons;
    EXPECT_FALSE(ConnectDatabase(dm, [&](const QString &reason) {
        reasons << reason;
        return false;
    }));
    // The sentence stands alone, without the opening words that a failed connection attempt puts
    // before its reason.
    EXPECT_EQ(reasons, QStringList{kDamagedPassword});
    gStartupAbort = 0;

    TRecordedPrompts prompts;
    // The form gets the program's own constant while the check uses the copy at the top of this
    // file, so a change to the wording is noticed.
    TDbLinkForm form(nullptr, kDamagedPasswordText);
    form.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompts.Entries().isEmpty(); }, 2000));
    EXPECT_EQ(prompts.Texts(), QStringList{kDamagedPassword});
    EXPECT_EQ(form.edtPwd->text(), "");
    // The rest of the stored link is still filled in; just the password has to be typed again.
    EXPECT_EQ(form.edtName->text(), server.user);
}
