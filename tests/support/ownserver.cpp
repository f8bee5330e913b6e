/*
 * Builds a throwaway PostgreSQL cluster in the object's folder, starts it on a free loopback port
 * and points the PG* environment variables at it until the object ends. Make does the work in a
 * fixed order: folder and password file, initdb, settings, start, then the environment. Every
 * server program goes through Run, which changes account when the case runs as root, so files the
 * server needs are handed to that account first.
 */
#include "tests/support/ownserver.h"

#include "core/pgtools.h"
#include "tests/support/testca.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char *const kNames[] = {"PGHOST", "PGPORT", "PGUSER", "PGPASSWORD"};

// PostgreSQL refuses to run as root: a case run as root runs the server as this account.
const char kServerAccount[] = "postgres";

// Hands `path` to the server's account when the case runs as root.
bool GiveToServer(const QString &path)
{
    if (::geteuid() != 0)
        return true;
    const passwd *account = ::getpwnam(kServerAccount);
    return account && ::chown(QFile::encodeName(path).constData(), account->pw_uid, account->pw_gid) == 0;
}

// A loopback port nothing listens on now.
int FreePort()
{
    // Binding to port 0 makes the system pick one. The socket is closed again before the server
    // binds, so the port is free but not reserved.
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr *>(&address), size) == 0
        && ::getsockname(s, reinterpret_cast<sockaddr *>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(s);
    return port;
}

QString RandomPassword()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString password;
    // sizeof counts the closing zero byte: 63 - 1 = 62, so the index runs from 0 to 61 and never
    // picks that byte.
    for (int i = 0; i < 24; ++i)
        password += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return password;
}

bool WriteFile(const QString &path, const QByteArray &bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly)
{
    QFile file(path);
    return file.open(mode) && file.write(bytes) == bytes.size();
}

} // namespace

TOwnServer::TOwnServer(bool tls)
{
    for (const char *name : kNames)
        m_namedBefore[name] = qgetenv(name);
    // ASSERT macros return from the function they are in, which a constructor does not allow, so
    // the steps live in a void method. After a failed one m_ready is not set.
    Make(tls);
}

void TOwnServer::Make(bool tls)
{
    const QString data = m_folder.filePath(QStringLiteral("data"));
    const QString pwfile = m_folder.filePath(QStringLiteral("pwfile"));
    m_server.host = QStringLiteral("127.0.0.1");
    m_server.port = FreePort();
    m_server.user = QStringLiteral("postgres");
    m_server.password = RandomPassword();
    ASSERT_TRUE(m_folder.isValid() && m_server.port > 0);
    // Lets the server's account enter the folder.
    ASSERT_EQ(::chmod(QFile::encodeName(m_folder.path()).constData(), 0755), 0);
    ASSERT_TRUE(GiveToServer(m_folder.path()));
    ASSERT_TRUE(WriteFile(pwfile, m_server.password.toUtf8() + '\n') && GiveToServer(pwfile));
    const bool made = Run(QStringLiteral("initdb"), {"-D", data, "-U", m_server.user, "-E", "UTF8", "--locale=C.UTF-8",
                                                     "--auth=scram-sha-256", "--pwfile=" + pwfile});
    // Removed before the result is checked, so the password file goes even when initdb failed.
    QFile::remove(pwfile);
    ASSERT_TRUE(made);

    // Durability is given up for speed: this data need not survive a crash.
    QString settings = QStringLiteral("\nport = %1\nlisten_addresses = '127.0.0.1'\n"
                                      "unix_socket_directories = '%2'\n"
                                      "fsync = off\nsynchronous_commit = off\nfull_page_writes = off\n")
                           .arg(m_server.port)
                           .arg(m_folder.path());
    if (tls) {
        // The programs connect over TLS only.
        TestCa ca;
        const TestCa::Server issued = ca.issue(QStringLiteral("server"), QStringLiteral("IP:127.0.0.1"));
        const QString certificate = m_folder.filePath(QStringLiteral("server.crt"));
        const QString key = m_folder.filePath(QStringLiteral("server.key"));
        ASSERT_TRUE(QFile::copy(issued.certificate, certificate) && QFile::copy(issued.key, key));
        // PostgreSQL refuses a private key that others can read.
        ASSERT_TRUE(QFile::setPermissions(key, QFile::ReadOwner | QFile::WriteOwner));
        ASSERT_TRUE(GiveToServer(certificate) && GiveToServer(key));
        settings += QStringLiteral("ssl = on\nssl_cert_file = '%1'\nssl_key_file = '%2'\n").arg(certificate, key);
    } else {
        settings += QStringLiteral("ssl = off\n");
    }
    // Appended because the last entry for a setting wins over the ones initdb wrote.
    ASSERT_TRUE(WriteFile(data + QStringLiteral("/postgresql.conf"), settings.toUtf8(), QIODevice::Append));
    ASSERT_TRUE(Start());

    qputenv("PGHOST", m_server.host.toUtf8());
    qputenv("PGPORT", QByteArray::number(m_server.port));
    qputenv("PGUSER", m_server.user.toUtf8());
    qputenv("PGPASSWORD", m_server.password.toUtf8());
    m_ready = true;
}

TOwnServer::~TOwnServer()
{
    for (const auto &[name, value] : m_namedBefore) {
        // A null value means the variable was unset before, which differs from set but empty.
        if (value.isNull())
            qunsetenv(name.constData());
        else
            qputenv(name.constData(), value);
    }
    // The pid file is there while the server runs, so a stopped one is not stopped twice.
    // Immediate mode skips the closing checkpoint.
    if (QFile::exists(m_folder.filePath(QStringLiteral("data/postmaster.pid"))))
        Run(QStringLiteral("pg_ctl"), {"-D", m_folder.filePath(QStringLiteral("data")), "-m", "immediate", "stop"});
}

bool TOwnServer::Stop()
{
    const QString data = m_folder.filePath(QStringLiteral("data"));
    // Fast mode disconnects the clients rather than waiting for them to leave.
    return Run(QStringLiteral("pg_ctl"), {"-D", data, "-m", "fast", "-w", "-t", "60", "stop"});
}

bool TOwnServer::Start()
{
    const QString data = m_folder.filePath(QStringLiteral("data"));
    const QString log = m_folder.filePath(QStringLiteral("server.log"));
    return Run(QStringLiteral("pg_ctl"), {"-D", data, "-l", log, "-w", "-t", "60", "start"});
}

bool TOwnServer::Restart(const std::function<bool()> &noticed, int awayMs)
{
    if (!Stop())
        return false;
    // Waits with the event loop running, so the program can react to the loss. The server is
    // started again even when `noticed` stayed false for 20 s, but the answer is then false.
    const bool seen = QTest::qWaitFor(noticed, 20000);
    EXPECT_TRUE(seen) << "the program did not see the server go";
    QTest::qWait(awayMs);
    return Start() && seen;
}

bool TOwnServer::Run(const QString &program, const QStringList &arguments) const
{
    QProcess process;
    // The server's account may not read the case's working folder.
    process.setWorkingDirectory(m_folder.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The "--" ends runuser's own options, so that "-D" and the rest reach the program.
    if (::geteuid() == 0)
        process.start(QStringLiteral("runuser"),
                      QStringList{"-u", kServerAccount, "--", kPostgresBinFolder + program} + arguments);
    else
        process.start(kPostgresBinFolder + program, arguments);
    // The 120 s leave room for the 60 s pg_ctl itself may wait.
    const bool done =
        process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!done)
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAll().toStdString();
    return done;
}
