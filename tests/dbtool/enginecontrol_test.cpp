// Start, stop, the states and the connection test of the engine.
#include "dbtool/engineconnection.h"
#include "core/localengine.h"
#include "tests/dbtool/enginefixture.h"
#include "tests/support/gtestqt.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sys/stat.h>

namespace {

using EngineControlTest = EngineTest;

// Follows one engine through its whole life: block opened, cluster made, server running,
// statements and logins tried, orderly stop. Later checks rely on what earlier steps left behind,
// such as the database the login opens.
TEST_F(EngineControlTest, FirstStartInitialisesTheClusterThenRunsConnectsAndStops)
{
    TEngineControl &c = makeControl();
    ASSERT_EQ(c.OpenBlock(), TEngineBlock::obCreated);
    EXPECT_EQ(c.State(), esStopped);
    // Opening the block makes no cluster; that is left to the first Start.
    EXPECT_FALSE(QFile::exists(msde() + "Data/cluster/PG_VERSION"));

    c.Start();
    ASSERT_TRUE(waitForState(esRunning)) << log.join('\n').toStdString();
    EXPECT_TRUE(QFile::exists(msde() + "Data/cluster/PG_VERSION"));
    EXPECT_TRUE(logHas("SQLServer 开始启动.")) << log.join('\n').toStdString();
    EXPECT_TRUE(logHas("测试连接成功"));
    // Checked apart from the state, because an engine can count as running while the test
    // connection has failed.
    EXPECT_TRUE(c.Connected());
    EXPECT_TRUE(EngineAlive(config.AliveMarkPath()));

    // The manager's statements run on the test connection.
    QString error;
    // Created in small letters because the connection string's "Tavrin_Cy" is folded to that name
    // when it is parsed.
    EXPECT_TRUE(c.RunSql("create database tavrin_cy", &error)) << error.toStdString();
    EXPECT_FALSE(c.RunSql("no such statement", &error));
    EXPECT_TRUE(logHas("RunSqlErr \"no such statement\""));

    // The restaurant programs' way in: "sa" with the password setting over TCP.
    ASSERT_TRUE(OpenEngineConnection("Password=" + LocalEnginePassword(folder->path())
                                         + ";User ID=sa;Initial Catalog=Tavrin_Cy;Data Source=127.0.0.1,"
                                         + QString::number(port),
                                     config, "restaurant", &error))
        << error.toStdString();
    // Qt keeps connections in a list under their names, so this one is taken out again before the
    // engine is stopped.
    QSqlDatabase::removeDatabase("restaurant");
    EXPECT_FALSE(OpenEngineConnection("Password=wrong;User ID=sa;Initial Catalog=master;Data Source=127.0.0.1,"
                                          + QString::number(port),
                                      config, "wrong", &error));

    // With a test connection the server is asked to shut down, so the state is first esStopping
    // and the end is waited for. Without one, Stop ends the engine by force and is at esStopped
    // when it returns.
    c.Stop();
    EXPECT_EQ(c.State(), esStopping);
    ASSERT_TRUE(waitForState(esStopped, 30000)) << log.join('\n').toStdString();
    EXPECT_TRUE(logHas("SQLServer 结束."));
    EXPECT_FALSE(c.Connected());
    // Polled, since the launcher may still hold its mark for a moment after the manager shows the
    // stopped state.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !EngineAlive(config.AliveMarkPath()); }, 5000));
    EXPECT_FALSE(PortAnswers(port));
    // PostgreSQL removes this file in an orderly shutdown; a killed server would leave it behind.
    EXPECT_FALSE(QFile::exists(msde() + "Data/cluster/postmaster.pid"));
}

// Covers two ways to die, told apart by their log lines: a killed launcher is noticed by the
// manager's probe, a killed server is reported by the launcher that is still alive.
TEST_F(EngineControlTest, AKilledEngineIsSeenAndNothingOfItIsLeft)
{
    TEngineControl &c = makeControl();
    ASSERT_EQ(c.OpenBlock(), TEngineBlock::obCreated);
    c.Start();
    ASSERT_TRUE(waitForState(esRunning)) << log.join('\n').toStdString();
    const int pid = folder->launcherPid();
    // Must hold before the kill: process id 0 would signal the test's own process group, and 1 is
    // the system's init process.
    ASSERT_GT(pid, 1);

    // The launcher dies without a word: the alive probe notices within a second or two.
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    ASSERT_TRUE(waitForState(esStopped, 5000));
    EXPECT_TRUE(logHas("SQL被意外中止了."));
    // The server follows its launcher.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !PortAnswers(port); }, 10000));

    // A server killed under a live launcher is reported by the launcher.
    c.Start();
    // This start needs the port free, as a taken port makes a start fail; hence the wait above for
    // the old server to close it.
    ASSERT_TRUE(waitForState(esRunning)) << log.join('\n').toStdString();
    QFile pidFile(msde() + "Data/cluster/postmaster.pid");
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    // The first line of postmaster.pid is the server's process id.
    const int postmaster = pidFile.readLine().trimmed().toInt();
    ASSERT_GT(postmaster, 1);
    ASSERT_EQ(::kill(postmaster, SIGKILL), 0);
    ASSERT_TRUE(waitForState(esStopped, 10000));
    EXPECT_TRUE(logHas("SQL 强制结束."));
}

TEST_F(EngineControlTest, ARestartedManagerFindsItsRunningEngine)
{
    {
        TEngineControl &first = makeControl();
        ASSERT_EQ(first.OpenBlock(), TEngineBlock::obCreated);
        first.Start();
        ASSERT_TRUE(waitForState(esRunning)) << log.join('\n').toStdString();
        // Passing false leaves the engine running. The control is then destroyed, which ends the
        // life of `first` too; the inner block keeps the name from being used afterwards.
        first.CloseBlock(false); // the manager ends; the engine runs on
        control.reset();
    }
    ASSERT_TRUE(EngineAlive(config.AliveMarkPath()));
    // Emptied so that the checks below cannot be met by lines the first manager logged.
    log.clear();
    TEngineControl &second = makeControl();
    // obOpened means the block was already there, kept by the running engine. No Start follows:
    // the second manager reaches esRunning from what it finds.
    ASSERT_EQ(second.OpenBlock(), TEngineBlock::obOpened);
    EXPECT_TRUE(logHas("连接到现有通讯接口."));
    EXPECT_TRUE(logHas("读取旧日志."));
    EXPECT_TRUE(logHas("database system is ready to accept connections")); // the old log replayed
    ASSERT_TRUE(waitForState(esRunning, 30000)) << log.join('\n').toStdString();
    EXPECT_TRUE(second.Connected());

    // The engine reports to the new manager.
    second.Stop();
    ASSERT_TRUE(waitForState(esStopped, 30000)) << log.join('\n').toStdString();
    EXPECT_TRUE(logHas("SQLServer 结束."));
    EXPECT_FALSE(EngineAlive(config.AliveMarkPath()));
}

TEST_F(EngineControlTest, StopWithoutATestConnectionEndsTheWholeServerByForce)
{
    {
        TEngineControl &first = makeControl();
        ASSERT_EQ(first.OpenBlock(), TEngineBlock::obCreated);
        first.Start();
        ASSERT_TRUE(waitForState(esRunning)) << log.join('\n').toStdString();
        first.CloseBlock(false);
        control.reset();
    }
    // A manager whose connection test fails (here: it looks on another port) still counts the
    // engine as running, but cannot ask it to shut down.
    const int enginePort = port;
    // Only the manager's idea of the port changes; the engine stays on the one it was started
    // with, kept in enginePort for the check at the end. Both connection strings use the
    // configured port, so neither reaches the server.
    config.Server.Port = FreePort();
    log.clear();
    TEngineControl &second = makeControl();
    ASSERT_EQ(second.OpenBlock(), TEngineBlock::obOpened);
    ASSERT_TRUE(waitForState(esRunning, 30000));
    EXPECT_TRUE(logHas("测试连接失败, 部分功能将无法启动.")) << log.join('\n').toStdString();
    EXPECT_TRUE(logHas("连接方法 2 失败."));
    EXPECT_FALSE(second.Connected());
    QString error;
    EXPECT_FALSE(second.RunSql("select 1", &error));
    EXPECT_EQ(error, "没有与数据库建立ADO连接.");

    // The shutdown statement fails for want of a connection, with the same text RunSql gave above,
    // and Stop falls back to force. The state is therefore checked at once, without waiting.
    second.Stop();
    EXPECT_EQ(second.State(), esStopped);
    EXPECT_TRUE(logHas("运行关闭SQL语句错误：没有与数据库建立ADO连接."));
    EXPECT_TRUE(logHas("进程模式强制结束SQL."));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !PortAnswers(enginePort); }, 5000));
    // The killed launcher's lock goes as its process is taken down, not always before the
    // server's port closes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !EngineAlive(config.AliveMarkPath()); }, 5000));
}

TEST_F(EngineControlTest, AnEngineThatNeverReportsTimesOut)
{
    // An engine program that ends at once without a word.
    const QString fake = msde() + "Binn/Sqlservr";
    // Removed first so that the script becomes a new file; were the entry a link, writing through
    // it would change the program it points to.
    QFile::remove(fake);
    QFile script(fake);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nexit 0\n");
    // Closed before it is started, because Linux does not execute a file that is still open for
    // writing.
    script.close();
    script.setPermissions(script.permissions() | QFile::ExeOwner);
    TEngineControl &c = makeControl();
    // Set before Start and well below the 10 seconds waited for the stopped state.
    c.StartTimeoutMs = 1500;
    ASSERT_EQ(c.OpenBlock(), TEngineBlock::obCreated);
    c.Start();
    // The program's quick exit is not itself taken as the end: the state stays at starting until
    // the 1500 ms are over, and the log then speaks of a timeout.
    EXPECT_EQ(c.State(), esStarting);
    ASSERT_TRUE(waitForState(esStopped, 10000));
    EXPECT_TRUE(logHas("SQLServer 启动超时, 强制结束."));
}

// Under root the server runs as the postgres account, which a folder with mode 0700 owned by
// another account shuts out. The start has to end in esStopped with a line naming that folder.
TEST_F(EngineControlTest, AClusterTheServerAccountCannotReachFailsClearly)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the server runs as another account only under root";
    ::chmod(QFile::encodeName(folder->path()).constData(), 0700);
    TEngineControl &c = makeControl();
    ASSERT_EQ(c.OpenBlock(), TEngineBlock::obCreated);
    c.Start();
    ASSERT_TRUE(waitForState(esStopped, 30000));
    EXPECT_TRUE(logHas(QStringLiteral("postgres 用户无法进入文件夹 %1").arg(folder->path())))
        << log.join('\n').toStdString();
}

TEST_F(EngineControlTest, ATakenPortFailsClearly)
{
    // Holds the port until the test ends, so the server has no chance to bind it during the start.
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::AnyIPv4, quint16(port)));
    TEngineControl &c = makeControl();
    ASSERT_EQ(c.OpenBlock(), TEngineBlock::obCreated);
    c.Start();
    ASSERT_TRUE(waitForState(esStopped, 30000));
    EXPECT_TRUE(logHas(QStringLiteral("端口 %1 已被占用").arg(port))) << log.join('\n').toStdString();
    EXPECT_FALSE(EngineAlive(config.AliveMarkPath()));
}

TEST_F(EngineControlTest, AMissingLauncherFailsAtOnce)
{
    QFile::remove(msde() + "Binn/Sqlservr");
    // The paths were worked out while the launcher still existed, so they are built again after
    // its removal.
    config.InitEnginePaths(msde() + "HallDbTool"); // Exe shortens to nothing
    config.LoadConfig();
    TEngineControl &c = makeControl();
    ASSERT_EQ(c.OpenBlock(), TEngineBlock::obCreated);
    // Attached after OpenBlock, so it counts only the changes Start makes: to esStarting and back
    // to esStopped. Both come before Start returns, as nothing here waits for events.
    QSignalSpy states(&c, &TEngineControl::stateChanged);
    c.Start();
    EXPECT_EQ(c.State(), esStopped);
    ASSERT_EQ(states.size(), 2);
    EXPECT_EQ(states[0][0].toInt(), esStarting);
    EXPECT_TRUE(logHas("SqlServer 启动失败."));
}

TEST_F(EngineControlTest, ServiceModeWithoutSystemdReturnsToStopped)
{
    // This folder exists only where systemd is the running init system, the same test systemd's
    // own library uses.
    if (QFileInfo(QStringLiteral("/run/systemd/system")).isDir())
        GTEST_SKIP() << "systemd runs here; a test does not register real services";
    config.Server.IsServices = true;
    TEngineControl &c = makeControl();
    ASSERT_EQ(c.OpenBlock(), TEngineBlock::obCreated);
    c.Start();
    // The failed service start is handled inside Start, so the state is already back without
    // waiting.
    EXPECT_EQ(c.State(), esStopped);
    EXPECT_TRUE(logHas("以服务模式启动."));
    EXPECT_TRUE(logHas("服务启动失败")) << log.join('\n').toStdString();
}

TEST_F(EngineControlTest, MessagesReachTheManagerOverItsSocket)
{
    TEngineControl &c = makeControl();
    // Before the block is mapped a message is not answered.
    EXPECT_EQ(c.OnMessage(ENG_QUERY_STATE, 0), 0);
    ASSERT_EQ(c.OpenBlock(), TEngineBlock::obCreated);
    QSignalSpy shown(&c, &TEngineControl::showRequested);
    EXPECT_TRUE(SendEngineMessage(config.MessageSocketName(), ENG_SHOW));
    // The manager lives in this thread, so the message is handled only once this wait runs the
    // event loop.
    EXPECT_TRUE(shown.wait(5000));
    // Any program may ask for the state. The answer needs the manager's event loop, so the
    // question is asked from a thread.
    std::atomic<qint32> answer{-1};
    // The lambda writes `answer` from the other thread while this one polls it, hence the atomic;
    // -1 stands for no answer yet.
    std::unique_ptr<QThread> asker(QThread::create([&] { answer = QueryEngineState(config.MessageSocketName()); }));
    asker->start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer != -1; }, 5000));
    // The thread has to be finished before `asker` is destroyed, since Qt aborts the program when
    // a running QThread is deleted.
    asker->wait();
    EXPECT_EQ(answer, esStopped);
}

} // namespace
