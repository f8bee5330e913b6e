// The database page's operations on a real engine run by the manager in a temporary program
// folder: databases made, copied, taken out and brought back through their dump files.
#include "dbtool/dbadmin.h"
#include "dbtool/dbfiles.h"
#include "dbtool/engineconnection.h"
#include "core/localengine.h"
#include "tests/dbtool/runningengine.h"
#include "tests/support/gtestqt.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class DbAdminTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.start()) << engine.logText().toStdString();
        admin = std::make_unique<TDbAdmin>(engine.control());
    }

    QStringList names()
    {
        admin->RefreshDatabaseList();
        QStringList list;
        for (const TDBStatus &d : admin->List())
            list << d.Name;
        return list;
    }
    // Runs statements in database `database` as a client of its own.
    void exec(const QString &database, const QStringList &statements)
    {
        QSqlDatabase db = engine.client(QStringLiteral("c_") + database, database);
        ASSERT_TRUE(db.isOpen()) << db.lastError().text().toStdString();
        QSqlQuery q(db);
        for (const QString &s : statements)
            ASSERT_TRUE(q.exec(s)) << q.lastError().text().toStdString();
        db.close();
        QSqlDatabase::removeDatabase(db.connectionName());
    }
    QStringList rows(const QString &database)
    {
        QStringList out;
        QSqlDatabase db = engine.client(QStringLiteral("r_") + database, database);
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("select code || '=' || name from goods order by code")))
            while (q.next())
                out << q.value(0).toString();
        db.close();
        QSqlDatabase::removeDatabase(db.connectionName());
        return out;
    }
    void makeShop(const QString &name)
    {
        QString error;
        ASSERT_TRUE(admin->CreateDatabase(name, &error)) << error.toStdString();
        exec(name.toLower(), {QStringLiteral("create table goods (code text primary key, name text)"),
                              QStringLiteral("insert into goods values ('01', '宫保鸡丁'), ('02', '鱼香肉丝')")});
    }
    QString data(const QString &file) const { return engine.folder.msde() + QStringLiteral("Data/") + file; }
    QStringList dataFiles() const
    {
        return QDir(engine.folder.msde() + QStringLiteral("Data")).entryList(QDir::Files | QDir::Hidden);
    }

    // A copy that has been lying there for two minutes.
    static void age(const QString &path)
    {
        QFile f(path);
        if (f.exists() && f.open(QIODevice::ReadWrite))
            f.setFileTime(QDateTime::currentDateTime().addSecs(-120), QFileDevice::FileModificationTime);
    }

    RunningEngine engine;
    std::unique_ptr<TDbAdmin> admin;
    const QStringList shop = {QStringLiteral("01=宫保鸡丁"), QStringLiteral("02=鱼香肉丝")};
};

TEST(DbFiles, NamesAndPaths)
{
    EXPECT_EQ(ProposedBackupName("X", QDateTime(QDate(2024, 5, 10), QTime(12, 0))), "202405101200_X.Bak");
    struct Case {
        QString typed, folded, refusal;
    };
    const Case cases[] = {
        {" Shop_A ", "shop_a", ""},
        {"Postgres", "", "postgres"},
        {"TEMPLATE1", "", "template1"},
        {"   ", "", "名称不能为空"},
        {QString(64, u'a'), "", "63"},
        {QString(22, u'店'), "", "63"}, // 63 bytes is the limit, not 63 characters
        {QString(21, u'店'), QString(21, u'店'), ""},
        {"a\"b", "a\"b", ""},
    };
    for (const Case &c : cases) {
        QString folded, error;
        EXPECT_EQ(FoldTypedName(c.typed, &folded, &error), c.refusal.isEmpty()) << c.typed.toStdString();
        EXPECT_EQ(folded, c.folded) << c.typed.toStdString();
        EXPECT_TRUE(error.contains(c.refusal)) << error.toStdString();
    }
    EXPECT_EQ(QuotedName("a\"b"), "\"a\"\"b\"");
    EXPECT_EQ(ResolvedDbPath("/p/MSDE/", "./../Data/x.mdf"), "/p/MSDE/Data/x.mdf");
    EXPECT_EQ(AbsoluteDbPath("/p/MSDE/", "./../Data/x.mdf"), "/p/MSDE/Data/x.mdf");
    EXPECT_EQ(RelativeDbPath("/p/MSDE/Data/x.mdf"), "./../Data/x.mdf");
}

TEST_F(DbAdminTest, CreateListBackupAndRestore)
{
    makeShop(QStringLiteral("Shop_A"));
    const QStringList listed = names();
    for (const char *name : {"postgres", "template0", "template1", "shop_a"})
        EXPECT_TRUE(listed.contains(name)) << listed.join(',').toStdString();
    const TDBStatus shopEntry = admin->List()[admin->IndexOfDatabase("SHOP_A")];
    EXPECT_EQ(shopEntry.Status, 0);
    EXPECT_EQ(shopEntry.DBFile, data("shop_a.mdf"));
    EXPECT_EQ(shopEntry.LogFile, data("shop_a.ldf"));
    EXPECT_FALSE(shopEntry.IsRelative);
    EXPECT_EQ(admin->List()[admin->IndexOfDatabase("template0")].Status, 2); // takes no connections
    // Hidden names compare without case.
    engine.config.Admin.AdminHideDB = "Template0, SHOP_A";
    EXPECT_FALSE(names().contains("template0") || names().contains("shop_a"));
    EXPECT_TRUE(names().contains("template1"));
    engine.config.Admin.AdminHideDB.clear();

    // A name that folds onto an existing one is refused by the engine.
    QString error;
    EXPECT_FALSE(admin->CreateDatabase("SHOP_a", &error));
    EXPECT_TRUE(error.contains("already exists")) << error.toStdString();
    EXPECT_TRUE(engine.logHas("RunSqlErr \"create database \"shop_a\""));
    EXPECT_FALSE(admin->CreateDatabase("Template0", &error));

    // Backup, then restore into a new database: the same rows.
    const QString file = engine.folder.path() + "/" + ProposedBackupName("shop_a", QDateTime::currentDateTime());
    ASSERT_TRUE(admin->BackupDatabase("shop_a", file, &error)) << error.toStdString();
    QString name, log;
    EXPECT_EQ(ReadPrimaryFile(file, &name, &log), pfRead);
    EXPECT_EQ(name, "shop_a");
    ASSERT_TRUE(admin->CreateDatabase("shop_b", &error)) << error.toStdString();
    ASSERT_TRUE(admin->RestoreDatabase("shop_b", file, &error)) << error.toStdString();
    EXPECT_EQ(rows("shop_b"), shop);

    // Restoring over a database in use ends its sessions and leaves no working copy.
    exec("shop_a", {"delete from goods"});
    QSqlDatabase station = engine.client("station", "shop_a");
    ASSERT_TRUE(station.isOpen());
    ASSERT_TRUE(admin->RestoreDatabase("shop_a", file, &error)) << error.toStdString();
    EXPECT_EQ(rows("shop_a"), shop);
    EXPECT_FALSE(QSqlQuery(station).exec("select 1"));
    EXPECT_TRUE(names().filter("vsql_tmp_").isEmpty()) << names().join(',').toStdString();

    // A file that is no dump restores nothing and the database keeps its rows.
    QFile junk(engine.folder.path() + "/junk.Bak");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a dump");
    junk.close();
    EXPECT_FALSE(admin->RestoreDatabase("shop_b", junk.fileName(), &error));
    EXPECT_EQ(rows("shop_b"), shop);
    EXPECT_TRUE(names().filter("vsql_tmp_").isEmpty());
    EXPECT_FALSE(admin->RestoreDatabase("nosuch", file, &error));

    // A backup replaces an existing file whole and leaves no part file.
    ASSERT_TRUE(admin->BackupDatabase("shop_b", junk.fileName(), &error)) << error.toStdString();
    EXPECT_EQ(ReadPrimaryFile(junk.fileName(), &name, &log), pfRead);
    EXPECT_EQ(name, "shop_b");
    EXPECT_TRUE(QDir(engine.folder.path()).entryList({".*part*"}, QDir::Files | QDir::Hidden).isEmpty());

    // A database that a drop cut short left invalid shows as suspect, and can still be dropped.
    ASSERT_TRUE(engine.control().RunSql("update pg_database set datconnlimit = -2 where datname = 'shop_b'", &error));
    admin->RefreshDatabaseList();
    EXPECT_EQ(admin->List()[admin->IndexOfDatabase("shop_b")].Status, 1);
    ASSERT_TRUE(admin->DropDatabase("shop_b", &error)) << error.toStdString();
    EXPECT_FALSE(names().contains("shop_b"));
    EXPECT_FALSE(admin->DropDatabase("postgres", &error));
}

TEST_F(DbAdminTest, DetachThenAttachBringsTheDatabaseBackWhole)
{
    makeShop("shop");
    QString error;
    ASSERT_TRUE(admin->DetachDatabase("shop", &error)) << error.toStdString();
    EXPECT_FALSE(names().contains("shop"));
    QString name, log;
    ASSERT_EQ(ReadPrimaryFile(data("shop.mdf"), &name, &log), pfRead);
    EXPECT_EQ(name, "shop");
    EXPECT_EQ(log, data("shop.ldf"));
    EXPECT_TRUE(ManifestMatches(log, data("shop.mdf"), &error)) << error.toStdString();

    ASSERT_TRUE(admin->AttachDatabase(name, data("shop.mdf"), log, &error)) << error.toStdString();
    EXPECT_EQ(rows("shop"), shop);
    admin->RefreshDatabaseList();
    EXPECT_EQ(admin->List()[admin->IndexOfDatabase("shop")].DBFile, data("shop.mdf"));

    // Unreadable files.
    EXPECT_EQ(ReadPrimaryFile(data("none.mdf"), &name, &log), pfMissing);
    EXPECT_EQ(ReadPrimaryFile(data("shop.ldf"), &name, &log), pfUnreadable);
    EXPECT_TRUE(name.isEmpty() && log.isEmpty());
}

TEST_F(DbAdminTest, ACutDumpAttachesNothing)
{
    makeShop("shop");
    QString error;
    ASSERT_TRUE(admin->BackupDatabase("shop", data("whole.mdf"), &error)) << error.toStdString();
    QFile whole(data("whole.mdf"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    QFile cut(data("cut.mdf"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(bytes.left(bytes.size() * 3 / 4));
    cut.close();

    // Its own manifest, made before the copy was cut, gives it away at once.
    ASSERT_TRUE(WriteManifest(data("cut.ldf"), data("whole.mdf"), "shop", &error));
    EXPECT_FALSE(admin->AttachDatabase("cutshop", data("cut.mdf"), data("cut.ldf"), &error));
    EXPECT_TRUE(error.contains("不符")) << error.toStdString();
    // With a manifest that fits the cut file the restore itself fails, and the half-made
    // database goes again.
    ASSERT_TRUE(WriteManifest(data("cut.ldf"), data("cut.mdf"), "shop", &error));
    EXPECT_FALSE(admin->AttachDatabase("cutshop", data("cut.mdf"), data("cut.ldf"), &error));
    EXPECT_TRUE(engine.logHas("RunSqlErr \"pg_restore")) << engine.logText().toStdString();
    const QStringList after = names();
    EXPECT_FALSE(after.contains("cutshop"));
    EXPECT_TRUE(after.filter("vsql_tmp_").isEmpty()) << after.join(',').toStdString();
}

TEST_F(DbAdminTest, ADetachWhileAClientIsConnectedLeavesTheDatabaseAndNoDump)
{
    makeShop("shop");
    QSqlDatabase station = engine.client("station", "shop");
    ASSERT_TRUE(station.isOpen());
    QString error;
    EXPECT_FALSE(admin->DetachDatabase("shop", &error));
    EXPECT_TRUE(error.contains("being accessed by other users")) << error.toStdString();
    EXPECT_TRUE(names().contains("shop"));
    EXPECT_TRUE(QSqlQuery(station).exec("select * from goods"));
    const QStringList files = dataFiles();
    EXPECT_FALSE(files.contains("shop.mdf") || files.contains("shop.ldf")) << files.join(',').toStdString();
    EXPECT_TRUE(files.filter("part").isEmpty()) << files.join(',').toStdString();
}

TEST_F(DbAdminTest, PathsBetweenAbsoluteAndRelativeChangeOnlyTheRecord)
{
    makeShop("shop");
    admin->RefreshDatabaseList();
    QString error;
    ASSERT_TRUE(admin->MakeRelative(admin->List()[admin->IndexOfDatabase("shop")], &error)) << error.toStdString();
    admin->RefreshDatabaseList();
    TDBStatus entry = admin->List()[admin->IndexOfDatabase("shop")];
    EXPECT_EQ(entry.DBFile, "./../Data/shop.mdf");
    EXPECT_EQ(entry.LogFile, "./../Data/shop.ldf");
    EXPECT_TRUE(entry.IsRelative);
    EXPECT_TRUE(dataFiles().filter("shop").isEmpty()); // no dump cycle

    // A detached relative database writes its files where the relative path points.
    ASSERT_TRUE(admin->MakeAbsolute(entry, &error)) << error.toStdString();
    admin->RefreshDatabaseList();
    entry = admin->List()[admin->IndexOfDatabase("shop")];
    EXPECT_EQ(entry.DBFile, data("shop.mdf"));
    EXPECT_FALSE(entry.IsRelative);
    EXPECT_EQ(rows("shop"), shop);
}

TEST_F(DbAdminTest, TheMyDbScanAttachesWholeDumpsOnly)
{
    makeShop("shop");
    const QString mydb = engine.folder.msde() + "MyDB/";
    ASSERT_TRUE(QDir().mkpath(mydb));
    QString error;
    // A whole detached "shop", copied in a while ago.
    ASSERT_TRUE(admin->DetachDatabase("shop", &error)) << error.toStdString();
    QFile::rename(data("shop.mdf"), mydb + "a_whole.mdf");
    QFile::rename(data("shop.ldf"), mydb + "a_whole.ldf");
    // Its twin under another file name comes second (last name first) and finds the name taken.
    ASSERT_TRUE(QFile::copy(mydb + "a_whole.mdf", mydb + "a_twin.mdf"));
    ASSERT_TRUE(QFile::copy(mydb + "a_whole.ldf", mydb + "a_twin.ldf"));
    for (const char *file : {"a_whole.mdf", "a_whole.ldf", "a_twin.mdf", "a_twin.ldf"})
        age(mydb + file);
    makeShop("shop2");
    // The rest are dumps of "shop2", which is there.
    const auto dump2 = [&](const QString &file, bool manifest, bool old) {
        ASSERT_TRUE(admin->BackupDatabase("shop2", mydb + file, &error)) << error.toStdString();
        const QString log = mydb + QFileInfo(file).completeBaseName() + ".ldf";
        if (manifest) {
            ASSERT_TRUE(WriteManifest(log, mydb + file, "shop2", &error));
        }
        if (old) {
            age(mydb + file);
            age(log);
        }
    };
    dump2("b_nolog.mdf", false, true);
    dump2("c_copying.mdf", true, false);
    QFile junk(mydb + "d_junk.mdf");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("no dump");
    junk.close();
    age(junk.fileName());
    dump2("e_exists.mdf", true, true);

    engine.log.clear();
    admin->ScanNewDatabases();
    const QString log = engine.logText();
    EXPECT_TRUE(engine.logHas("VSQLAdmin 自动检测 " + mydb + " 中的数据库文件.")) << log.toStdString();
    EXPECT_TRUE(engine.logHas("VSQLAdmin 附加数据库 [shop] 完成.")) << log.toStdString();
    EXPECT_EQ(rows("shop"), shop);
    EXPECT_TRUE(QFile::exists(data("a_whole.mdf")) && QFile::exists(data("a_whole.ldf")));
    EXPECT_FALSE(QFile::exists(mydb + "a_whole.mdf"));
    EXPECT_TRUE(
        engine.logHas("附加数据库 \"" + mydb + "b_nolog.mdf\" 时找不到对应日志文件 \"" + mydb + "b_nolog.ldf\"."))
        << log.toStdString();
    EXPECT_FALSE(log.contains("c_copying")) << log.toStdString();
    EXPECT_TRUE(QFile::exists(mydb + "c_copying.mdf"));
    EXPECT_TRUE(engine.logHas("附加数据库 \"" + mydb + "d_junk.mdf\" 时不能解析文件配置信息.")) << log.toStdString();
    EXPECT_TRUE(engine.logHas("附加数据库 \"" + mydb + "e_exists.mdf\" 时发现数据库中已存在对应数据库 \"shop2\"."))
        << log.toStdString();
    EXPECT_TRUE(engine.logHas("附加数据库 \"" + mydb + "a_twin.mdf\" 遇到错误：")) << log.toStdString();
    EXPECT_TRUE(engine.logHas("already exists"));
    EXPECT_TRUE(engine.log.last().contains("VSQLAdmin 检测完毕."));
    // Last name first.
    EXPECT_LT(log.indexOf("e_exists"), log.indexOf("d_junk"));
    EXPECT_LT(log.indexOf("b_nolog"), log.indexOf("[shop]"));
}

TEST_F(DbAdminTest, ANewPasswordReachesNoLogInClear)
{
    QString error;
    ASSERT_TRUE(engine.control().RunSql("alter system set log_statement = 'all'", &error)) << error.toStdString();
    ASSERT_TRUE(engine.control().RunSql("select pg_reload_conf()", &error));
    // The server applies a reload when it gets to it: a statement sent before would go unlogged.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QSqlDatabase probe = engine.client("probe", "postgres");
            QSqlQuery q(probe);
            const bool on = q.exec("show log_statement") && q.next() && q.value(0).toString() == "all";
            q.finish();
            probe.close();
            return on;
        },
        20000));
    const QString secret = QStringLiteral("Neu-geheim_7799");
    const QString old = LocalEnginePassword(engine.folder.path());
    ASSERT_TRUE(admin->ChangePassword("SA", "", secret, &error)) << error.toStdString();
    // A login that does not exist fails; its red line shows no password either.
    EXPECT_FALSE(admin->ChangePassword("nobody", "", secret, &error));
    EXPECT_TRUE(engine.logHas("RunSqlErr \"alter role \"nobody\" password 'SCRAM-SHA-256$"));

    // The new password logs in over TCP, the old one no longer.
    EXPECT_TRUE(engine.client("new", "postgres", secret).isOpen());
    EXPECT_FALSE(engine.client("old", "postgres", old).isOpen());
    // The restaurant programs' connection uses it as the local engine password.
    EXPECT_EQ(LocalEnginePassword(engine.folder.path()), secret);
    EXPECT_TRUE(OpenEngineConnection("Password=" + secret + ";User ID=sa;Initial Catalog=master;Data Source=127.0.0.1,"
                                         + QString::number(engine.folder.port),
                                     engine.config, "restaurant", &error))
        << error.toStdString();
    QSqlDatabase::removeDatabase("restaurant");

    // The server's log reaches the file through the launcher.
    QString logged;
    const bool statementLogged = QTest::qWaitFor(
        [&] {
            QFile serverLog(engine.config.EngineLogFile());
            logged = serverLog.open(QIODevice::ReadOnly) ? QString::fromUtf8(serverLog.readAll()) : QString();
            return logged.contains("alter role \"nobody\"");
        },
        20000);
    EXPECT_TRUE(statementLogged) << logged.toStdString();
    EXPECT_TRUE(logged.contains("alter role \"sa\" password 'SCRAM-SHA-256$")) << logged.toStdString();
    EXPECT_FALSE(logged.contains(secret));
    EXPECT_FALSE(engine.logText().contains(secret));
    QFile systemIni(engine.folder.path() + "/system.ini");
    ASSERT_TRUE(systemIni.open(QIODevice::ReadOnly));
    EXPECT_FALSE(QString::fromUtf8(systemIni.readAll()).contains(secret));
}

TEST_F(DbAdminTest, TheConnectionListShowsEachClient)
{
    QSqlDatabase second = engine.client("SecondClient", "postgres");
    ASSERT_TRUE(second.isOpen());
    QSqlQuery pid(second);
    ASSERT_TRUE(pid.exec("select pg_backend_pid()") && pid.next());
    const QList<TLink> links = admin->LoadConnections();
    const auto it =
        std::find_if(links.begin(), links.end(), [](const TLink &l) { return l.Program == "SecondClient"; });
    ASSERT_NE(it, links.end());
    EXPECT_EQ(it->PID, pid.value(0).toString());
    EXPECT_EQ(it->Host, "127.0.0.1");
    EXPECT_TRUE(it->MAC.startsWith("127.0.0.1:")) << it->MAC.toStdString();
    EXPECT_EQ(it->Protocol, "TCP/IP");
    EXPECT_EQ(it->Login, "sa");
    // The manager's own connection over the socket is one of them.
    EXPECT_TRUE(std::any_of(links.begin(), links.end(), [](const TLink &l) { return l.Protocol == "Unix Socket"; }));
    // Ordered by process id.
    for (qsizetype i = 1; i < links.size(); ++i)
        EXPECT_LT(links[i - 1].PID.toInt(), links[i].PID.toInt());
}

// Process numbers of four and of five digits, as after the kernel's numbers wrapped: the list
// goes by the number, so 9xxx comes before 12xxx though its text sorts after. The numbers are the
// test's own: a temporary view on the manager's connection stands before the server's activity
// view (a session's temporary relations are looked up first), so no process of the machine moves.
TEST_F(DbAdminTest, TheConnectionListGoesByTheProcessNumberNotItsText)
{
    QSqlQuery view(QSqlDatabase::database(engine.control().TestConnectionName(), false));
    ASSERT_TRUE(view.exec(QStringLiteral(
        "create temporary view pg_stat_activity as select * from (values "
        "('FiveDigits', 12000, null::text, '127.0.0.1'::inet, 50001, 'sa'::name, 'client backend'), "
        "('FourDigits', 9000, null::text, '127.0.0.1'::inet, 50002, 'sa'::name, 'client backend'), "
        "('Walsender', 300, null::text, null::inet, null::integer, 'sa'::name, 'walsender')) "
        "as a(application_name, pid, client_hostname, client_addr, client_port, usename, backend_type)")))
        << view.lastError().text().toStdString();
    QStringList shown;
    for (const TLink &link : admin->LoadConnections())
        shown << link.Program + QLatin1Char(' ') + link.PID;
    ASSERT_TRUE(view.exec(QStringLiteral("drop view pg_temp.pg_stat_activity")));
    EXPECT_EQ(shown, QStringList({QStringLiteral("FourDigits 9000"), QStringLiteral("FiveDigits 12000")}));
}

} // namespace
