// Scheduled tasks against a real engine run by the launcher in a temporary program folder:
// starts and stops through the manager's message socket, SQL scripts through RunSqlScript and
// psql, programs, and failures that leave the minute's other tasks running.
#include "dbtool/enginecontrol.h"
#include "dbtool/tasks.h"
#include "core/inifile.h"
#include "tests/dbtool/otheraccount.h"
#include "tests/dbtool/programfolder.h"
#include "tests/support/gtestqt.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

void WriteFile(const QString &path, const QByteArray &content, int mode = 0644)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
    f.close();
    ::chmod(QFile::encodeName(path).constData(), mode_t(mode));
}

QStringList Rows(const QString &connection)
{
    QStringList rows;
    QSqlQuery q(QSqlDatabase::database(connection));
    if (q.exec(QStringLiteral("select who from taskrows order by who")))
        while (q.next())
            rows << q.value(0).toString();
    return rows;
}

TEST(ScheduledTasks, StartScriptsProgramsAndStopRunInTheirMinutes)
{
    TestProgramFolder folder;
    ASSERT_TRUE(folder.isValid());
    const QString task = folder.msde() + "Task/";
    ASSERT_TRUE(QDir().mkpath(task));
    ASSERT_TRUE(QFile::copy(HALL_RUN_SQL_SCRIPT, task + "RunSqlScript"));
    WriteFile(task + "a.sql", "insert into taskrows values ('a');\n");
    WriteFile(task + "nightly.sql", "insert into taskrows values ('b $Port');\n");
    WriteFile(task + "marker.sh", "#!/bin/sh\ntouch \"$(dirname \"$0\")/program-ran\"\n", 0755);
    WriteFile(task + "open.sh", "#!/bin/sh\ntouch \"$(dirname \"$0\")/open-ran\"\n", 0757);
    const QString at1 = R"(????-??-?? +? 10:01)", at2 = R"(????-??-?? +? 10:02)", at3 = R"(????-??-?? +? 10:03)";
    TEngineConfig config = folder.writeConfig(
        QStringLiteral("[Task]\nCount=9\n"
                       "0_Acti=1\n0_Name=start\n0_Time=%1\n0_Type=2\n"
                       "1_Acti=1\n1_Name=first\n1_Time=%2\n1_Type=0\n1_Cmd_=a.sql\n"
                       "2_Acti=1\n2_Name=missing\n2_Time=%2\n2_Type=0\n2_Cmd_=none.sql\n"
                       "3_Acti=1\n3_Name=no kind\n3_Time=%2\n3_Type=-1\n"
                       "4_Acti=1\n4_Name=second\n4_Time=%2\n4_Type=0\n4_Cmd_=nightly.sql\n"
                       "5_Acti=0\n5_Name=inactive\n5_Time=%2\n5_Type=0\n5_Cmd_=a.sql\n"
                       "6_Acti=1\n6_Name=program\n6_Time=%2\n6_Type=1\n6_Cmd_=$RunPathTask/marker.sh\n"
                       "7_Acti=1\n7_Name=writable\n7_Time=%2\n7_Type=1\n7_Cmd_=$RunPathTask/open.sh\n"
                       "8_Acti=1\n8_Name=stop\n8_Time=%3\n8_Type=3\n")
            .arg(at1, at2, at3)
            .toUtf8());
    TEngineControl control(config);
    ASSERT_EQ(control.OpenBlock(), TEngineBlock::obCreated);
    QStringList log;
    TTaskList tasks(config, [&](TColor colour, const QString &text) { log << (colour == clRed ? "red:" : "") + text; });
    tasks.LoadTasks();
    ASSERT_EQ(tasks.Tasks.size(), 9);
    EXPECT_EQ(tasks.Tasks[0].LRT, "从未运行过");
    const QDateTime ten(QDate(2030, 1, 1), QTime(10, 0));
    tasks.RecomputeNextRuns(ten);
    EXPECT_EQ(tasks.Tasks[1].NextRun, "2030-01-01 10:02");

    // 10:01 starts the engine through the start button's message.
    tasks.RunDueTasks(ten.addSecs(60));
    ASSERT_TRUE(QTest::qWaitFor([&] { return control.State() == esRunning; }, 120000));
    ASSERT_TRUE(control.RunSql("create table taskrows (who text)", nullptr));

    // 10:02: both scripts run, each with its own expanded copy, around the failing tasks.
    tasks.RunDueTasks(ten.addSecs(120));
    const QString expectedB = "b " + QString::number(config.Server.Port);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Rows(control.TestConnectionName()).size() == 2; }, 20000));
    EXPECT_EQ(Rows(control.TestConnectionName()), QStringList({"a", expectedB}));
    EXPECT_TRUE(log.contains("  计划任务  在 2030-01-01 10:02 执行任务 \"missing\"")) << log.join('\n').toStdString();
    EXPECT_TRUE(log.filter("red:").filter("none.sql").size() == 1) << log.join('\n').toStdString();
    EXPECT_TRUE(log.contains("  计划任务  在 2030-01-01 10:02 执行任务 \"no kind\""));
    EXPECT_FALSE(log.join('\n').contains("inactive"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(task + "program-ran"); }, 10000));
    // As root a file that others may change is not run.
    if (::geteuid() == 0) {
        EXPECT_EQ(log.filter("red:").filter("open.sh").size(), 1) << log.join('\n').toStdString();
    }
    // The copies are gone once their runs ended; the runs' output is in the log file.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QDir(task).entryList({"Temp*"}, QDir::Files).isEmpty(); }, 10000));
    QFile runLog(task + "RunSqlScript.log");
    ASSERT_TRUE(runLog.open(QIODevice::ReadOnly));
    EXPECT_EQ(runLog.readAll().count("psql: 0"), 2);

    // The list was saved with the new last runs.
    const TIniFile ini(config.ConfigFile());
    EXPECT_EQ(ini.ReadString("Task", "4_LRT_", ""), "2030-01-01 10:02");
    EXPECT_EQ(ini.ReadString("Task", "2_LRT_", ""), "2030-01-01 10:02");
    EXPECT_EQ(ini.ReadString("Task", "5_LRT_", "x"), "");
    EXPECT_EQ(ini.ReadString("Task", "8_LRT_", "x"), "");
    EXPECT_EQ(tasks.Tasks[4].NextRun, "2030-01-02 10:02");

    // 10:03 stops it.
    tasks.RunDueTasks(ten.addSecs(180));
    EXPECT_TRUE(QTest::qWaitFor([&] { return control.State() == esStopped; }, 30000));
    EXPECT_EQ(ini.ReadString("Task", "8_LRT_", ""), "2030-01-01 10:03");
}

TEST(ScheduledTasks, AsRootOnlyProgramsNoOtherAccountCouldChangeRun)
{
    OtherAccount other;
    if (!other.ready())
        GTEST_SKIP() << "needs root and another account";
    TestProgramFolder folder;
    ASSERT_TRUE(folder.isValid());
    struct Case {
        const char *name;
        int folderMode;   // of the program's own folder
        bool otherOwnsIt; // the program belongs to the other account
        bool runs;
    };
    const Case cases[] = {
        {"safe", 0755, false, true},           {"sticky", 01777, false, true}, // nobody may swap what is root's there
        {"openfolder", 0777, false, false}, // anyone could put another file in its place
        {"groupfolder", 0775, false, false},   {"othersfile", 0755, true, false}, // the other account's program
        {"othersfileopen", 0777, true, false}, // the other account's program in a world-writable folder
    };
    QByteArray lines = "[Task]\nCount=" + QByteArray::number(std::size(cases)) + "\n";
    const QString at = R"(????-??-?? +? 10:01)";
    int n = 0;
    for (const Case &c : cases) {
        const QString dir = folder.path() + "/" + c.name;
        ASSERT_TRUE(QDir().mkpath(dir));
        ::chmod(QFile::encodeName(dir).constData(), mode_t(c.folderMode));
        WriteFile(dir + "/run.sh", "#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\n", 0755);
        if (c.otherOwnsIt) {
            ASSERT_EQ(::chown(QFile::encodeName(dir + "/run.sh").constData(), other.uid(), gid_t(-1)), 0);
        }
        lines += QStringLiteral("%1_Acti=1\n%1_Name=%2\n%1_Time=%3\n%1_Type=1\n%1_Cmd_=%4/run.sh\n")
                     .arg(n++)
                     .arg(c.name, at, dir)
                     .toUtf8();
    }
    TEngineConfig config = folder.writeConfig(lines);
    QStringList log;
    TTaskList tasks(config, [&](TColor colour, const QString &text) { log << (colour == clRed ? "red:" : "") + text; });
    tasks.LoadTasks();
    tasks.RecomputeNextRuns(QDateTime(QDate(2030, 1, 1), QTime(10, 0)));
    tasks.RunDueTasks(QDateTime(QDate(2030, 1, 1), QTime(10, 1)));
    for (const Case &c : cases) {
        const QString dir = folder.path() + "/" + c.name;
        if (c.runs) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(dir + "/ran"); }, 10000)) << c.name;
        } else {
            EXPECT_EQ(log.filter("red:").filter("不以 root 身份运行: " + dir + "/run.sh").size(), 1)
                << c.name << log.join('\n').toStdString();
        }
    }
    QTest::qWait(500);
    for (const Case &c : cases)
        EXPECT_EQ(QFile::exists(folder.path() + "/" + c.name + "/ran"), c.runs) << c.name;
}

TEST(ScheduledTasks, CommandsKeepTheListAndItsFileInStep)
{
    TestProgramFolder folder;
    ASSERT_TRUE(folder.isValid());
    TEngineConfig config = folder.writeConfig();
    TTaskList tasks(config, [](TColor, const QString &) {});
    tasks.LoadTasks();
    EXPECT_TRUE(tasks.Tasks.isEmpty());
    tasks.NewTask("backup", R"(????-??-?? +? 03:00)", 0, "backup.sql");
    tasks.NewTask("bad", "junk", -1, "");
    ASSERT_EQ(tasks.Tasks.size(), 2);
    EXPECT_FALSE(tasks.Tasks[0].Acti); // a new task waits for 启用
    EXPECT_EQ(tasks.Tasks[1].NextRun, "日期格式错误");
    tasks.EnableTask(0, true);
    tasks.EditTask(1, "weekly", R"(????-??-?? +1 12:00)", 1, "/bin/true");
    tasks.DeleteTask(0);

    TTaskList again(config, [](TColor, const QString &) {});
    again.LoadTasks();
    ASSERT_EQ(again.Tasks.size(), 1);
    EXPECT_EQ(again.Tasks[0].Name, "weekly");
    EXPECT_EQ(again.Tasks[0].Type, 1);
    EXPECT_EQ(again.Tasks[0].Cmd, "/bin/true");
    EXPECT_FALSE(again.Tasks[0].Acti);
    EXPECT_EQ(again.Tasks[0].LRT, "从未运行过");
    const TIniFile ini(config.ConfigFile());
    EXPECT_EQ(ini.ReadSection("Task"),
              QStringList({"Count", "0_Acti", "0_Name", "0_Time", "0_LRT_", "0_Type", "0_Cmd_"}));
}

TEST(ScheduledTasks, DayWordsNameTheWeekAroundToday)
{
    const QDate today(2024, 3, 1);
    EXPECT_EQ(DayWords("2024-02-27 08:00 2024-02-28 2024-02-29 2024-03-01 2024-03-02 2024-03-03 2024-03-04 2024-03-05",
                       today),
              "大前天 08:00 前天 昨天 今天 明天 后天 大后天 2024-03-05");
}

} // namespace
