// Backups and restores against the test server: names, pruning, the timer, and a live
// database that survives every failed restore.
#include "core/backup.h"
#include "core/globals.h"
#include "core/packfile.h"
#include "core/protectedsettings.h"
#include "core/restore.h"
#include "core/sqlhelper.h"
#include "tests/support/globaldatabase.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <thread>
#include <unistd.h>

namespace {

// ASSERT_TRUE leaves only this function, not the calling test, and it compiles here because the
// return type is void. WriteOnly truncates, so touching an existing path replaces its old content.
void Touch(const QString &path, const QByteArray &bytes = "x")
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QStringList Files(const QString &folder)
{
    // Hidden files are listed too, so a partial dump under a dot name would show up as an extra
    // entry. Directories are left out, and the order by name lets results be compared with a
    // sorted list.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Gives -1 when the query fails or returns no row, so a dead connection is never mistaken for a
// count of 0.
int Count(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        return -1;
    return q.value(0).toInt();
}

// The program folder in a temporary directory, the database of the test as gDbName.
class BackupFixture : public ::testing::Test {
protected:
    // A fresh fixture is built for each test, so a test may point gDbName elsewhere without
    // disturbing the next one that uses this fixture.
    BackupFixture()
    {
        SetProtectedSettingsKeyPath(folder.filePath("protected.key"));
        InitGlobals(folder.path());
        gDbName = db.database.name();
        gOperator = "[0000]admin";
        gOperatorId = "0000";
    }

    // mkpath also succeeds when the folder exists, so calling this repeatedly with one name is
    // fine.
    QString Folder(const QString &name)
    {
        QDir(folder.path()).mkpath(name);
        return folder.filePath(name);
    }

    // Scratch and replaced copies of the database still on the server.
    int LeftoverDatabases()
    {
        QSqlDatabase server = db.database.open();
        // The backslash makes the underscore after the name literal: for a database t1 the pattern
        // matches t1_x but neither t1 itself nor t1x. A failed query yields -1, which also fails
        // the checks for 0.
        return Count(server,
                     QString("select count(*) from pg_database where datname like '%1\\_%%'").arg(gDbName.toLower()));
    }

    // Declared before db, so the folder is created first and removed last, after the database
    // object is gone.
    QTemporaryDir folder;
    GlobalDatabase db;
};

} // namespace

TEST(BackupNames, CarryTheMomentWithoutLeadingZeros)
{
    gDbName = "Tavrin_Cy";
    // Month, day, hour and minute are unpadded, so names don't sort by time as text. The next case
    // shows that a folder already ending in a slash doesn't get a second one.
    EXPECT_EQ(BackupFileName("/b", QDateTime(QDate(2024, 3, 5), QTime(9, 7))), "/b/Tavrin_Cy_2024_3_5_9_7.Dat");
    EXPECT_EQ(BackupFileName("/b/", QDateTime(QDate(2024, 12, 25), QTime(23, 0))), "/b/Tavrin_Cy_2024_12_25_23_0.Dat");
    // The moment is found although the database name itself contains an underscore and the packed
    // file carries a second extension.
    EXPECT_EQ(BackupFileMoment("Tavrin_Cy_2024_3_5_10_0.Dat.zipx"), QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    EXPECT_FALSE(BackupFileMoment("notes.Dat").isValid());
}

TEST(BackupPruning, KeepsTheNewestByTheMomentInTheName)
{
    const QStringList backups{"T_2024_3_4_23_59.Dat", "T_2024_3_5_8_30.Dat.zipx", "T_2024_3_5_9_7.Dat",
                              "Other_2024_3_5_9_50.Dat"};
    const QString newest = "T_2024_3_5_10_0.Dat";
    const QStringList others{"notes.txt", "old.DAT", "readme.Dat.bak"};
    // Each case has five backups: the four above and the one just written. By moment they run
    // 10:00, 9:50, 9:07, 8:30 and 23:59 the day before, so keeping 3 drops the last two. The
    // database prefix plays no part, as Other_ competes with T_ for the same places.
    const struct {
        const char *what;
        int keep;
        QString newest;
        QStringList remaining; // backup files left, by name
    } cases[] = {
        // "_5_10_0" sorts before "_5_9_7" as text, yet it is the newest and stays.
        {"keep 3", 3, newest, {"Other_2024_3_5_9_50.Dat", "T_2024_3_5_10_0.Dat", "T_2024_3_5_9_7.Dat"}},
        {"keep 1", 1, newest, {"T_2024_3_5_10_0.Dat"}},
        {"keep 0 keeps all", 0, newest, backups + QStringList{newest}},
        {"keep more than there are", 9, newest, backups + QStringList{newest}},
        // A clock set back: the file just written is never the one to go.
        {"file just written looks oldest", 2, "T_2020_1_1_0_0.Dat", {"Other_2024_3_5_9_50.Dat", "T_2020_1_1_0_0.Dat"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        for (const QString &name : backups + others + QStringList{c.newest})
            Touch(dir.filePath(name));
        // A directory named like a backup must survive pruning; Files() doesn't list directories,
        // hence the separate check below.
        QDir(dir.path()).mkdir("folder.Dat");
        PruneBackupFilesKeeping(dir.filePath(c.newest), c.keep);
        QStringList expected = c.remaining + others;
        expected.sort();
        EXPECT_EQ(Files(dir.path()), expected);
        EXPECT_TRUE(QDir(dir.filePath("folder.Dat")).exists());
    }
}

TEST(BackupTimer, IntervalStaysWithinWhatATimerHolds)
{
    // QTimer takes its interval as an int of milliseconds, at most 2147483647. 596 hours make
    // 2145600000 and still fit, while 597 would make 2149200000 and overflow, so longer settings
    // stay at 596 hours. Zero and negative hours become one hour.
    const struct {
        int hours;
        int ms;
    } cases[] = {{1, 3600000},         {24, 86400000}, {596, 2145600000}, {597, 2145600000},
                 {100000, 2145600000}, {0, 3600000},   {-3, 3600000}};
    for (const auto &c : cases)
        EXPECT_EQ(AutoBackupInterval(c.hours), c.ms) << c.hours;
}

TEST_F(BackupFixture, ADumpReplacesTheTargetOnlyWhenComplete)
{
    const QString dir = Folder("bak");
    const QString file = BackupFileName(dir);
    ASSERT_TRUE(BackupDatabaseTo(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // PGDMP is the signature that opens an archive in pg_dump's custom format.
    EXPECT_EQ(f.read(5), QByteArray("PGDMP"));
    // The same QFile is opened again further down, and opening one that is already open fails.
    f.close();
    EXPECT_EQ(Files(dir), QStringList{QFileInfo(file).fileName()});

    // A dump that fails keeps the earlier file and leaves no part behind.
    Touch(file, "earlier backup");
    // Dumping a database that doesn't exist forces the failure, once over an existing target and
    // once for a new name.
    gDbName = "no_such_database";
    EXPECT_FALSE(BackupDatabaseTo(file));
    EXPECT_FALSE(BackupDatabaseTo(dir + "/new.Dat"));
    EXPECT_EQ(Files(dir), QStringList{QFileInfo(file).fileName()});
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("earlier backup"));
}

TEST_F(BackupFixture, TimerTickBacksUpLogsAndPrunes)
{
    const QString dir = Folder("auto");
    WriteSettingBool("AutoBackups", true);
    // The spaces around the path must be trimmed: the log row checked below holds the path without
    // them.
    WriteSetting("AutoBackups_Path", " " + dir + " ");
    WriteSettingInt("AutoBackups_Sj", 2);
    WriteSettingInt("AutoBackups_Bl", 2);
    // With the new dump there will be four backups and the setting keeps two, so only the new one
    // and the latest of these three may remain.
    for (const char *old : {"x_2020_1_1_1_1.Dat", "x_2020_1_1_1_2.Dat.zipx", "x_2020_1_1_1_3.Dat"})
        Touch(dir + "/" + old);
    SetupAutoBackupTimer();
    EXPECT_TRUE(db.dm.Timer1_bf->isActive());
    EXPECT_EQ(db.dm.Timer1_bf->interval(), 2 * 3600000);

    // The tick is called directly instead of waiting two hours for the timer.
    Timer1_bfTimer();
    ASSERT_TRUE(AutoBackupRunning());
    Timer1_bfTimer(); // a tick while the dump runs does nothing
    QDeadlineTimer limit(120000);
    // The dump finishes through the event loop, so the test has to pump events; sleeping alone
    // would not let it complete. The deadline keeps a stuck dump from hanging the run.
    while (AutoBackupRunning() && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_FALSE(AutoBackupRunning());

    const QStringList files = Files(dir);
    ASSERT_EQ(files.size(), 2) << files.join(",").toStdString();
    // The list is sorted by name, and the test database's name is expected to sort before "x_",
    // which puts the new dump first.
    EXPECT_EQ(files[1], "x_2020_1_1_1_3.Dat");
    EXPECT_TRUE(files[0].startsWith(gDbName + "_"));
    QSqlQuery q(db.dm.con_Global());
    ASSERT_TRUE(q.exec("select sType, sContent from SysLog where sType = '数据备份'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toString(), "自动备份数据，备份路径：" + dir + "/" + files[0]);
    EXPECT_FALSE(q.next()) << "one backup, one log row";

    WriteSettingBool("AutoBackups", false);
    SetupAutoBackupTimer();
    EXPECT_FALSE(db.dm.Timer1_bf->isActive());
}

TEST_F(BackupFixture, RestoreBringsBackTheRowsWhileAnotherConnectionIsOpen)
{
    QSqlDatabase con = db.dm.con_Global();
    // Row 90 is in the dump and row 91 is added after it. Finding 90 without 91 afterwards shows
    // that the content was replaced, not merged or left alone.
    execOrFail(con, "insert into RoomInfo(rID, rName) values('90', '备份前')");
    const QString file = Folder("bak") + "/before.Dat";
    ASSERT_TRUE(BackupDatabaseTo(file));
    execOrFail(con, "insert into RoomInfo(rID, rName) values('91', '备份后')");
    // PostgreSQL will not drop or rename a database while other sessions are connected to it, so
    // this open connection is what the restore has to overcome.
    QSqlDatabase other = db.database.open();
    ASSERT_EQ(Count(other, "select count(*) from RoomInfo where rID in ('90', '91')"), 2);

    RestoreDatabase(file, "Frnt0000");

    con = db.dm.con_Global();
    EXPECT_EQ(Count(con, "select count(*) from RoomInfo where rID = '90'"), 1);
    EXPECT_EQ(Count(con, "select count(*) from RoomInfo where rID = '91'"), 0);
    // The other station lost its session; the operator holds the login slot again.
    EXPECT_EQ(Count(other, "select 1"), -1);
    QSqlDatabase fresh = db.database.open();
    EXPECT_EQ(Count(fresh, QString("select LineData from p_LineData('%1Frnt0000')").arg(gDbName)), 1);
    EXPECT_EQ(LeftoverDatabases(), 0);
}

TEST_F(BackupFixture, BadFilesLeaveTheLiveDatabaseWhole)
{
    QSqlDatabase con = db.dm.con_Global();
    const QString file = Folder("bak") + "/good.Dat";
    ASSERT_TRUE(BackupDatabaseTo(file));
    // This row is newer than the dump and exists only in the live database, so its presence after
    // each failure proves that the live data was not swapped out.
    execOrFail(con, "insert into RoomInfo(rID, rName) values('92', '现在')");
    QFile good(file);
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray dump = good.readAll();

    // The half file still begins with a valid header, so it tests a failure further into the
    // archive than the other two do.
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"not a backup", "这不是备份文件"},
        {"cut in half", dump.left(dump.size() / 2)},
        {"empty", QByteArray()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString bad = Folder("bak") + "/bad.Dat";
        Touch(bad, c.bytes);
        EXPECT_THROW(RestoreDatabase(bad, "Frnt0000"), EDatabaseError);
        con = db.dm.con_Global();
        EXPECT_EQ(Count(con, "select count(*) from RoomInfo where rID = '92'"), 1);
    }
    EXPECT_EQ(LeftoverDatabases(), 0);
}

TEST_F(BackupFixture, AKilledRestoreLeavesTheLiveDatabaseWhole)
{
    // The rows inserted next hold 200 characters of three UTF-8 bytes each, about 120 MB over
    // 200000 rows.
    QSqlDatabase con = db.dm.con_Global();
    // Enough rows that the restore is still running when it is killed.
    execOrFail(con,
               "insert into SysLog(sType, sContent) select 'x', repeat('行', 200) from generate_series(1, 200000)");
    const QString file = Folder("bak") + "/big.Dat";
    ASSERT_TRUE(BackupDatabaseTo(file));
    execOrFail(con, "insert into RoomInfo(rID, rName) values('93', '现在')");

    // Kills the restoring pg_restore (a child of this process) as soon as it is there.
    std::atomic<bool> killed{false};
    // Ends the search if pg_restore never appears; without it the join below would wait forever.
    std::atomic<bool> stop{false};
    // Started before the restore, because RestoreDatabase blocks this thread until it has finished
    // or failed.
    std::thread killer([&] {
        const QByteArray self = QByteArray::number(getpid());
        while (!killed && !stop) {
            for (const QString &pid : QDir("/proc").entryList(QDir::Dirs)) {
                QFile stat("/proc/" + pid + "/stat");
                QFile cmdline("/proc/" + pid + "/cmdline");
                // Not every directory in /proc is a process, and a process can end between the
                // listing and the opening, so unreadable entries are skipped.
                if (!stat.open(QIODevice::ReadOnly) || !cmdline.open(QIODevice::ReadOnly))
                    continue;
                const QByteArray s = stat.readAll();
                // The command name in parentheses may itself contain spaces or parentheses, so the
                // split starts after the last one. "12 (pg_restore) S 7 ..." gives "S", "7", and
                // index 1 is the parent's pid.
                const QList<QByteArray> fields = s.mid(s.lastIndexOf(')') + 2).split(' ');
                if (s.contains("(pg_restore)") && fields.value(1) == self && cmdline.readAll().contains("--no-owner")) {
                    kill(pid.toInt(), SIGKILL);
                    killed = true;
                }
            }
        }
    });
    // EXPECT rather than ASSERT: returning here would destroy a thread that is still joinable,
    // which terminates the program.
    EXPECT_THROW(RestoreDatabase(file, "Frnt0000"), EDatabaseError);
    stop = true;
    killer.join();
    // Without this check, a restore that failed for some other reason would pass as a killed one.
    EXPECT_TRUE(killed);
    con = db.dm.con_Global();
    EXPECT_EQ(Count(con, "select count(*) from RoomInfo where rID = '93'"), 1);
    EXPECT_EQ(LeftoverDatabases(), 0);
}
