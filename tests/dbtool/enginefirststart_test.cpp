// The engine's first start: the password "sa" gets, what another machine can do with it, and
// a setup that is cut short or a cluster that cannot start.
#include "core/inifile.h"
#include "core/localengine.h"
#include "core/protectedsettings.h"
#include "tests/dbtool/enginefixture.h"
#include "tests/dbtool/linkdialog.h"
#include "tests/support/gtestqt.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Another machine on the network: a network namespace joined to this one by a veth pair,
// from which psql logs in to the engine at this machine's address on that link.
class OtherMachine {
public:
    OtherMachine()
    {
        const int n = QRandomGenerator::global()->bounded(1, 250);
        const QString tag = QString::number(QRandomGenerator::global()->bounded(100000, 999999));
        m_name = QStringLiteral("hallns") + tag;
        m_hostLink = QStringLiteral("hallh") + tag;
        const QString peer = QStringLiteral("hallp") + tag;
        m_address = QStringLiteral("10.213.%1.1").arg(n);
        const QString inside = QStringLiteral("10.213.%1.2/30").arg(n);
        m_ready = ::geteuid() == 0 && Ip({"netns", "add", m_name})
                  && Ip({"link", "add", m_hostLink, "type", "veth", "peer", "name", peer})
                  && Ip({"link", "set", peer, "netns", m_name})
                  && Ip({"addr", "add", m_address + QStringLiteral("/30"), "dev", m_hostLink})
                  && Ip({"link", "set", m_hostLink, "up"})
                  && Ip({"netns", "exec", m_name, "ip", "addr", "add", inside, "dev", peer})
                  && Ip({"netns", "exec", m_name, "ip", "link", "set", peer, "up"})
                  && Ip({"netns", "exec", m_name, "ip", "link", "set", "lo", "up"});
    }
    ~OtherMachine()
    {
        Ip({"netns", "del", m_name});
        Ip({"link", "del", m_hostLink}); // gone with the namespace as a rule
    }
    bool ready() const { return m_ready; }
    QString address() const { return m_address; }

    // Logs in as "sa" with `password` (TLS as `sslMode` asks); true when accepted. `output`
    // gets psql's words.
    bool Login(int port, const QString &password, QString *output,
               const QString &sslMode = QStringLiteral("require")) const
    {
        QProcess psql;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PGPASSWORD"), password);
        env.insert(QStringLiteral("PGSSLMODE"), sslMode);
        env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("5"));
        psql.setProcessEnvironment(env);
        psql.setProcessChannelMode(QProcess::MergedChannels);
        psql.start(QStringLiteral("ip"),
                   {"netns", "exec", m_name, PostgresProgram(QStringLiteral("psql")), "-X", "-w", "-h", m_address, "-p",
                    QString::number(port), "-U", "sa", "-d", "postgres", "-Atc", "select 'in'"});
        psql.waitForFinished(30000);
        *output = QString::fromUtf8(psql.readAll()).trimmed();
        return psql.exitStatus() == QProcess::NormalExit && psql.exitCode() == 0 && *output == QLatin1String("in");
    }

private:
    static bool Ip(const QStringList &arguments)
    {
        QProcess ip;
        ip.start(QStringLiteral("ip"), arguments);
        return ip.waitForFinished(10000) && ip.exitStatus() == QProcess::NormalExit && ip.exitCode() == 0;
    }
    QString m_name, m_hostLink, m_address;
    bool m_ready = false;
};

using EngineFirstStartTest = EngineTest;

TEST_F(EngineFirstStartTest, SaGetsAPasswordOfItsOwnThatOtherMachinesNeed)
{
    struct Case {
        QString preset; // saPwd the installation already has; empty for none
    };
    const Case cases[] = {{QString()}, {QStringLiteral("Kept-pw-2024")}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.preset.toStdString());
        useFolder(QString());
        if (!k.preset.isEmpty()) {
            ASSERT_TRUE(SetLocalEnginePassword(folder->path(), k.preset));
        }
        TEngineControl &c = startEngine();
        ASSERT_TRUE(waitForState(esRunning)) << logText();
        EXPECT_TRUE(c.Connected());
        // The engine's log may quote statements with secrets: its account alone reads it.
        struct stat log {};
        ASSERT_EQ(::stat(QFile::encodeName(msde() + "Log/SQL日志.Log").constData(), &log), 0);
        EXPECT_EQ(log.st_mode & 0777, 0600u);

        const QString stored = TIniFile(folder->path() + "/system.ini").ReadString("LocalEngine", "saPwd", "");
        EXPECT_TRUE(IsProtectedSetting(stored)) << stored.toStdString();
        const QString password = LocalEnginePassword(folder->path());
        if (k.preset.isEmpty()) {
            EXPECT_NE(password, "qemvor");
            EXPECT_GE(password.size(), 16);
        } else {
            EXPECT_EQ(password, k.preset);
        }

        // The link dialog on this machine offers it.
        EXPECT_EQ(LinkDialogPassword(folder->path()), password);

        // Another machine: the default password is refused, the installation's is taken.
        OtherMachine other;
        if (other.ready()) {
            QString said;
            EXPECT_FALSE(other.Login(port, QStringLiteral("qemvor"), &said));
            EXPECT_TRUE(said.contains("password authentication failed")) << said.toStdString();
            EXPECT_TRUE(other.Login(port, password, &said)) << said.toStdString();
            // Only over TLS: a login in clear is refused before any password is asked for.
            EXPECT_FALSE(other.Login(port, password, &said, QStringLiteral("disable")));
            EXPECT_TRUE(said.contains("no encryption")) << said.toStdString();
        } else {
            ADD_FAILURE() << "no network namespace (needs root and ip netns): another machine was not tried";
        }

        c.Stop();
        ASSERT_TRUE(waitForState(esStopped, 30000)) << logText();
        control.reset();
    }
}

TEST_F(EngineFirstStartTest, ASetupCutShortLeavesNothingHalfMadeAndTheNextStartMakesIt)
{
    const QString cluster = msde() + "Data/cluster";
    const QString staging = cluster + ".new";
    startEngine();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(staging + "/PG_VERSION"); }, 60000)) << logText();
    const int launcher = folder->launcherPid();
    ASSERT_GT(launcher, 1);
    ASSERT_EQ(::kill(launcher, SIGKILL), 0); // a forced end of the launcher alone, during initdb
    ASSERT_TRUE(QTest::qWaitFor([&] { return folder->processesInside().isEmpty(); }, 10000));
    control.reset(); // and of the manager, as a power cut ends both

    EXPECT_FALSE(QFile::exists(cluster)) << "a half-made cluster in place";
    // The password never lay in a file.
    for (QDirIterator it(folder->path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString file = it.next();
        EXPECT_FALSE(QFileInfo(file).fileName().contains("pw")) << file.toStdString();
    }

    log.clear();
    TEngineControl &again = startEngine();
    ASSERT_TRUE(waitForState(esRunning)) << logText();
    EXPECT_TRUE(again.Connected());
    EXPECT_TRUE(QFile::exists(cluster + "/PG_VERSION"));
    EXPECT_FALSE(QFile::exists(staging));
    again.Stop();
    ASSERT_TRUE(waitForState(esStopped, 30000)) << logText();
}

TEST_F(EngineFirstStartTest, AClusterThatCannotStartIsReportedInRedAndLeftStopped)
{
    // A cluster half made by an earlier version: PG_VERSION and nothing else.
    const QString cluster = msde() + "Data/cluster";
    ASSERT_TRUE(QDir().mkpath(cluster));
    QFile version(cluster + "/PG_VERSION");
    ASSERT_TRUE(version.open(QIODevice::WriteOnly));
    version.write("15\n");
    version.close();
    ::chmod(QFile::encodeName(cluster).constData(), 0700);
    if (::geteuid() == 0) {
        ASSERT_EQ(QProcess::execute("chown", {"-R", "postgres:", cluster}), 0);
    }

    startEngine();
    ASSERT_TRUE(waitForState(esStopped, 60000)) << logText();
    EXPECT_TRUE(Has(redLog, "SQLServer 异常结束")) << logText();
    EXPECT_FALSE(logHas("初始化数据库集群")); // what is there is never overwritten
    EXPECT_EQ(log.filter("SQLServer 开始启动.").size(), 1) << logText();
    EXPECT_TRUE(QTest::qWaitFor([&] { return folder->processesInside().isEmpty(); }, 10000));
    EXPECT_FALSE(EngineAlive(config.AliveMarkPath()));
    EXPECT_EQ(control->State(), esStopped);
}

} // namespace
