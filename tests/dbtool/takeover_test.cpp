// What another account of the machine can do to the engine: talk to the manager's socket,
// take its names first, put a fake server on the engine's port to collect the "sa" password,
// and what "sa" itself may do on the server. The other account is a throwaway user.
#include "dbtool/engineblock.h"
#include "dbtool/enginecontrol.h"
#include "dbtool/enginemessages.h"
#include "core/dblink.h"
#include "core/globals.h"
#include "core/localengine.h"
#include "core/protectedsettings.h"
#include "core/sqlhelper.h"
#include "tests/dbtool/otheraccount.h"
#include "tests/dbtool/programfolder.h"
#include "tests/dbtool/runningengine.h"
#include "tests/support/gtestqt.h"
#include "tests/support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <sys/mman.h>

namespace {

// A certificate and key of its own in `folder` (cert.pem, key.pem): what a fake server has.
bool MakeCertificate(const QString &folder)
{
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=fake", "-keyout",
                   folder + "/key.pem", "-out", folder + "/cert.pem"});
    return openssl.waitForFinished(60000) && openssl.exitCode() == 0
           && QFile::setPermissions(folder + "/key.pem", QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
}

#define NEED_OTHER_ACCOUNT(other)                                                                                      \
    if (!(other).ready())                                                                                              \
    GTEST_SKIP() << "needs root to make another account"

TEST(EngineTakeover, TheManagersSocketAndBlockRefuseAnotherAccount)
{
    OtherAccount other;
    NEED_OTHER_ACCOUNT(other);
    RunningEngine engine;
    ASSERT_TRUE(engine.start()) << engine.logText().toStdString();
    const QString socket = engine.config.MessageSocketName();
    const QString block = "/dev/shm" + EngineBlockObjectName(engine.config.BlockName());

    // The spoofed "ended" then "start" that made the manager end a running engine by force,
    // and "stop": none is heard, and the state query gets no answer.
    QString said;
    const QString frames = QStringLiteral(
        "import socket, struct, sys\n"
        "s = socket.socket(socket.AF_UNIX)\n"
        "s.connect('\\0' + sys.argv[1])\n"
        "s.sendall(struct.pack('<Ii', 0x7805, 0) + struct.pack('<Ii', 0xFF0B, 0) + struct.pack('<Ii', 0xFF0C, 0)"
        " + struct.pack('<Ii', 0xFF0A, 0))\n"
        "s.settimeout(5)\n"
        "print('answer', s.recv(4).hex())\n");
    other.python(frames, {socket}, &said);
    QTest::qWait(1500);
    EXPECT_FALSE(said.contains("answer 04000000")) << said.toStdString();
    EXPECT_EQ(engine.control().State(), esRunning);
    EXPECT_TRUE(engine.control().Connected());
    EXPECT_FALSE(engine.logHas("SQLServer 结束")) << engine.logText().toStdString();
    EXPECT_TRUE(PortAnswers(engine.folder.port));
    // This account is still heard.
    qint32 answer = 0;
    std::unique_ptr<QThread> asker(QThread::create([&] { answer = QueryEngineState(socket); }));
    asker->start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return asker->isFinished(); }, 10000));
    EXPECT_EQ(answer, esRunning);

    // The block can be neither read nor written by it.
    EXPECT_FALSE(other.python("import sys; open(sys.argv[1], 'r+b')", {block}, &said));
    EXPECT_TRUE(said.contains("PermissionError")) << said.toStdString();

    // Nor can it log in as the engine's superuser over the engine's socket.
    QProcess psql;
    other.start(psql, PostgresProgram("psql"),
                {"-X", "-w", "-h", engine.config.EngineSocketFolder(), "-p", QString::number(engine.folder.port), "-U",
                 kEngineAdminUser, "-d", "postgres", "-Atc", "select 'in'"});
    ASSERT_TRUE(psql.waitForFinished(30000));
    said = QString::fromUtf8(psql.readAll());
    EXPECT_NE(psql.exitCode(), 0) << said.toStdString();
    EXPECT_TRUE(said.contains("Peer authentication failed")) << said.toStdString();
}

TEST(EngineTakeover, NamesTakenFirstByAnotherAccountAreNamedAndRefused)
{
    OtherAccount other;
    NEED_OTHER_ACCOUNT(other);
    TestProgramFolder folder;
    ASSERT_TRUE(folder.isValid());
    TEngineConfig config = folder.writeConfig();
    const QByteArray blockName = EngineBlockObjectName(config.BlockName());

    // The block made first, open to all.
    QString said;
    ASSERT_TRUE(other.python("import os, sys; os.close(os.open(sys.argv[1], os.O_CREAT | os.O_RDWR, 0o666))",
                             {"/dev/shm" + QString::fromUtf8(blockName)}, &said))
        << said.toStdString();
    {
        TEngineControl control(config);
        QStringList log;
        QObject::connect(&control, &TEngineControl::logLineAdded, [&](TColor, const QString &l) { log << l; });
        EXPECT_EQ(control.OpenBlock(), TEngineBlock::obFailed);
        EXPECT_TRUE(control.OpenBlockError().contains(other.name())) << control.OpenBlockError().toStdString();
        EXPECT_TRUE(log.join('\n').contains(other.name() + ") 占用")) << log.join('\n').toStdString();
    }
    ::shm_unlink(blockName.constData());

    // The message socket's name held by it.
    QProcess squatter;
    other.start(squatter, "/usr/bin/python3",
                {"-c",
                 "import socket, sys, time\n"
                 "s = socket.socket(socket.AF_UNIX)\n"
                 "s.bind('\\0' + sys.argv[1])\n"
                 "s.listen(4)\n"
                 "print('bound', flush=True)\n"
                 "time.sleep(60)\n",
                 config.MessageSocketName()});
    ASSERT_TRUE(squatter.waitForReadyRead(10000)) << squatter.readAll().toStdString();
    {
        TEngineControl control(config);
        EXPECT_EQ(control.OpenBlock(), TEngineBlock::obFailed);
        EXPECT_TRUE(control.OpenBlockError().contains(other.name())) << control.OpenBlockError().toStdString();
        // Nothing is told to it either.
        EXPECT_FALSE(SendEngineMessage(config.MessageSocketName(), ENG_SHOW));
    }
    squatter.terminate();
    squatter.waitForFinished(10000);
    ::shm_unlink(blockName.constData());
}

TEST(EngineTakeover, AFakeServerOnTheEnginesPortGetsNoPassword)
{
    OtherAccount other;
    NEED_OTHER_ACCOUNT(other);
    TestProgramFolder folder;
    ASSERT_TRUE(folder.isValid());
    folder.writeConfig();
    SetProtectedSettingsKeyPath(folder.path() + "/protected.key");
    InitGlobals(folder.path());
    const QString secret = QStringLiteral("Till-Secret-4711");
    const QString fake = folder.path() + "/fake";
    ASSERT_TRUE(QDir().mkpath(fake) && MakeCertificate(fake));
    ASSERT_TRUE(QFile::copy(HALL_FAKE_SERVER, fake + "/fakeserver.py"));

    struct Case {
        const char *what;
        bool tls;       // the fake takes TLS with its own certificate
        int ask;        // 3: the password in clear, 5: MD5
        bool published; // the engine had published its certificate (MSDE/engine.crt)
    };
    const Case cases[] = {
        {"no TLS", false, 3, false},
        {"TLS, clear text", true, 3, false},
        {"TLS, MD5", true, 5, false},
        {"TLS, clear text, the engine's certificate known", true, 3, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(LocalEngineCertificatePath(folder.path()));
        if (c.published) {
            // The real engine's certificate: not the one the fake has.
            const QString real = folder.path() + "/real";
            ASSERT_TRUE(QDir().mkpath(real) && MakeCertificate(real));
            ASSERT_TRUE(QFile::copy(real + "/cert.pem", LocalEngineCertificatePath(folder.path())));
        }
        QProcess server;
        QStringList arguments{fake + "/fakeserver.py", QString::number(folder.port), QString::number(c.ask)};
        if (c.tls)
            arguments << fake + "/cert.pem" << fake + "/key.pem";
        other.start(server, "/usr/bin/python3", arguments);
        ASSERT_TRUE(server.waitForReadyRead(10000) && server.readLine().startsWith("listening"))
            << server.readAll().toStdString();

        // The link dialog's test with the name and password it offers.
        TDbLink typed;
        typed.sevIP = "(LOCAL)\\" + folder.instance;
        typed.sevName = "sa";
        typed.sevPwd = secret;
        EXPECT_THROW(TestDbLink(typed), EDatabaseError);
        // A careless client, for comparison: it hands the password over.
        QProcess psql;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PGPASSWORD", "careless");
        env.insert("PGSSLMODE", "prefer");
        psql.setProcessEnvironment(env);
        psql.start(PostgresProgram("psql"), {"-X", "-w", "-h", "127.0.0.1", "-p", QString::number(folder.port), "-U",
                                             "sa", "-d", "x", "-c", "select 1"});
        psql.waitForFinished(30000);

        // One line per connection; the careless client's is the last.
        QStringList got;
        QTest::qWait(1000);
        server.terminate(); // runuser ends the program it runs
        server.waitForFinished(10000);
        for (const QByteArray &line : server.readAll().split('\n'))
            if (line.startsWith("got"))
                got << QString::fromLatin1(line.mid(4)).trimmed();
        ASSERT_GE(got.size(), 2) << got.join('\n').toStdString();
        for (const QString &ours : got.mid(0, got.size() - 1)) {
            const QByteArray bytes = QByteArray::fromHex(ours.toLatin1());
            EXPECT_FALSE(bytes.contains(secret.toUtf8()));
            EXPECT_FALSE(bytes.startsWith('p')) << ours.toStdString(); // no password message at all
        }
        // The fake does collect what a careless client gives: the password, or its MD5 hash.
        if (!c.published)
            EXPECT_TRUE(QByteArray::fromHex(got.last().toLatin1()).startsWith('p')) << got.last().toStdString();
    }
    InitGlobals();
}

TEST(EngineTakeover, SaOwnsTheRestaurantsDatabaseAndCannotReachTheSystem)
{
    RunningEngine engine;
    ASSERT_TRUE(engine.start()) << engine.logText().toStdString();
    const QString password = LocalEnginePassword(engine.folder.path());

    // The link dialog's test makes the restaurant's database as "sa", over TLS with the
    // engine's certificate checked.
    InitGlobals(engine.folder.path());
    ASSERT_TRUE(QFile::copy(TestDatabase::shippedDatabasePath(), engine.folder.path() + "/" + gDbName));
    TDbLink typed;
    typed.sevIP = "(LOCAL)\\" + engine.folder.instance;
    typed.sevName = "sa";
    typed.sevPwd = password;
    EXPECT_EQ(TestDbLink(typed), "连接成功！");
    InitGlobals();

    QSqlDatabase sa = engine.client("sa", "tavrin_cy");
    ASSERT_TRUE(sa.isOpen()) << sa.lastError().text().toStdString();
    QSqlQuery q(sa);
    ASSERT_TRUE(q.exec("select rolsuper, rolcreatedb, rolreplication, rolcreaterole, rolbypassrls from pg_roles "
                       "where rolname = current_user")
                && q.next());
    EXPECT_EQ(QStringList({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                           q.value(4).toString()}),
              QStringList({"false", "true", "false", "false", "false"}));
    ASSERT_TRUE(q.exec("select pg_get_userbyid(datdba) from pg_database where datname = current_database()")
                && q.next());
    EXPECT_EQ(q.value(0).toString(), "sa");
    ASSERT_TRUE(q.exec("select count(*) from pg_tables where schemaname = 'public' and tableowner <> 'sa'")
                && q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    ASSERT_TRUE(q.exec("select count(*) from PersonnelInfo")); // the programs' own work

    // What a superuser could: run programs, read and write the server's files.
    const QString marker = engine.folder.path() + "/ran";
    const QString refused[] = {
        "copy (select 1) to program 'touch " + marker + "'",
        "copy (select 1) to '" + marker + "'",
        "select pg_read_file('/etc/hostname')",
        "select pg_ls_dir('/')",
        "create role intruder superuser",
        "alter role sa superuser",
    };
    for (const QString &statement : refused) {
        EXPECT_FALSE(q.exec(statement)) << statement.toStdString();
        EXPECT_TRUE(q.lastError().text().contains("denied") || q.lastError().text().contains("must be superuser"))
            << statement.toStdString() << ": " << q.lastError().text().toStdString();
    }
    EXPECT_FALSE(QFile::exists(marker));

    // The superuser is not reachable over the network, not even with TLS; "sa" not without it.
    const struct {
        const char *user;
        const char *sslMode;
        const char *refusal;
    } network[] = {
        {kEngineAdminUser, "require", "rejects connection"},
        {"sa", "disable", "no encryption"},
    };
    for (const auto &n : network) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "network");
            db.setHostName("127.0.0.1");
            db.setPort(engine.folder.port);
            db.setUserName(n.user);
            db.setPassword(password);
            db.setDatabaseName("postgres");
            db.setConnectOptions(QStringLiteral("sslmode=") + n.sslMode);
            EXPECT_FALSE(db.open()) << n.user;
            EXPECT_TRUE(db.lastError().text().contains(n.refusal)) << db.lastError().text().toStdString();
        }
        QSqlDatabase::removeDatabase("network");
    }
}

} // namespace
