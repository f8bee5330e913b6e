#include "dbtool/enginelauncher.h"

#include "dbtool/firewall.h"

#include "core/localengine.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QTcpServer>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void OnSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &c, 1);
}

QString ServerUserName()
{
    const passwd *pw = ::getpwuid(::geteuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(::geteuid());
}

// The stamp that the manager cuts off each engine log line: 23 characters.
QString Stamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).left(22) + u' ';
}

// Makes a rename in `folder` last through a power cut.
void SyncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool WriteServerFile(const QString &path, const QByteArray &content, std::optional<uint> uid, uint gid)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size())
        return false;
    f.close();
    if (uid && ::chown(QFile::encodeName(path).constData(), *uid, gid) != 0)
        return false;
    return true;
}

// The first folder above `path` that the server's account cannot pass through; empty when
// it can reach the path.
QString UnreachableFolder(const QString &path, uint uid, uint gid)
{
    for (QString dir = QFileInfo(path).absolutePath();; dir = QFileInfo(dir).path()) {
        struct stat st {};
        if (::stat(QFile::encodeName(dir).constData(), &st) == 0) {
            const bool passes = (st.st_mode & S_IXOTH) || (st.st_uid == uid && (st.st_mode & S_IXUSR))
                                || (st.st_gid == gid && (st.st_mode & S_IXGRP));
            if (!passes)
                return dir;
        }
        if (dir == QLatin1String("/"))
            return {};
    }
}

} // namespace

TLauncherOptions ParseLauncherArguments(const QStringList &arguments)
{
    TLauncherOptions o;
    for (const QString &a : arguments) {
        if (a.startsWith(QLatin1String("-d")))
            o.masterDb = a.mid(2);
        else if (a.startsWith(QLatin1String("-e")))
            o.errorLog = a.mid(2);
        else if (a.startsWith(QLatin1String("-s")))
            o.instance = a.mid(2);
        else if (a.startsWith(QLatin1String("Port="), Qt::CaseInsensitive))
            o.port = a.mid(5).toInt();
        else if (a == QLatin1String("FW"))
            o.service = true;
    }
    return o;
}

TEngineLauncher::TEngineLauncher(const TLauncherOptions &options, const QString &runPath)
    : m_options(options), m_runPath(runPath),
      m_messages(EngineMessageSocketName(EngineBlockName(options.instance)), PackageAccount(runPath))
{
    if (::geteuid() == 0) {
        // PostgreSQL refuses to run as root.
        if (const passwd *pw = ::getpwnam("postgres")) {
            m_serverUid = pw->pw_uid;
            m_serverGid = pw->pw_gid;
        }
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) == 0) {
        m_signals = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
        connect(m_signals, &QSocketNotifier::activated, this, [this] {
            char c;
            [[maybe_unused]] const ssize_t n = ::read(signalPipe[0], &c, 1);
            StopRequested();
        });
        struct sigaction sa {};
        sa.sa_handler = OnSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        for (int s : {SIGTERM, SIGINT, SIGHUP})
            ::sigaction(s, &sa, nullptr);
    }
    connect(&m_server, &QProcess::readyRead, this, &TEngineLauncher::ServerOutput);
    connect(&m_server, &QProcess::finished, this, &TEngineLauncher::ServerFinished);
}

TEngineLauncher::~TEngineLauncher() = default;

void TEngineLauncher::Post(quint32 wParam, qint32 lParam)
{
    if (m_block.IsMapped() && m_block.Manager() != 0)
        m_messages.Post(wParam, lParam);
}

void TEngineLauncher::Log(TColor colour, const QString &text)
{
    const QString line = Stamp() + text;
    if (m_errorLog.isOpen()) {
        m_errorLog.write(line.toUtf8() + '\n');
        m_errorLog.flush();
    }
    if (!m_block.IsMapped())
        return;
    int bytes = 0;
    const QString whole = GbkPrefix(line, kEngineSlotTextBytes, &bytes);
    if (whole.size() == line.size()) {
        const int slot = m_nextSlot++ % kEngineSlotCount;
        m_block.WriteSlot(slot, line, colour);
        Post(ENG_LOG_SLOT, slot);
        return;
    }
    Post(ENG_LOG_BEGIN);
    for (QString rest = line; !rest.isEmpty();) {
        const QString piece = GbkPrefix(rest, kEngineSlotTextBytes);
        const int slot = m_nextSlot++ % kEngineSlotCount;
        m_block.WriteSlot(slot, piece, colour);
        Post(ENG_LOG_APPEND, slot);
        rest = rest.mid(piece.size());
    }
    Post(ENG_LOG_END);
}

void TEngineLauncher::PrepareChild(QProcess &process, bool dieWithLauncher)
{
    const std::optional<uint> uid = m_serverUid;
    const uint gid = m_serverGid;
    process.setChildProcessModifier([uid, gid, dieWithLauncher] {
        ::umask(077); // what the server's programs make is the server's alone
        if (uid) {
            const gid_t groups[] = {gid};
            if (::setgroups(1, groups) != 0 || ::setgid(gid) != 0 || ::setuid(*uid) != 0)
                ::_exit(126);
        }
        // Set after the change of user, which clears it: an immediate shutdown of the server
        // when the launcher dies, so no server outlives its alive mark for long; initdb then
        // stops and clears what it made.
        if (dieWithLauncher)
            ::prctl(PR_SET_PDEATHSIG, SIGQUIT);
    });
}

bool TEngineLauncher::RunAsServerUser(const QString &program, const QStringList &arguments, const QByteArray &input,
                                      bool logOutput)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    PrepareChild(p, true);
    p.start(program, arguments);
    bool finished = p.waitForStarted(10000);
    if (finished && !input.isNull()) {
        p.write(input);
        p.closeWriteChannel();
    }
    finished = finished && p.waitForFinished(300000);
    const QByteArray output = p.readAll();
    for (const QByteArray &line : output.split('\n'))
        if (logOutput && !line.trimmed().isEmpty())
            Log(clBlack, QString::fromLocal8Bit(line));
    if (!finished)
        p.kill();
    return finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool TEngineLauncher::PortFree()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::AnyIPv4, quint16(m_options.port));
}

bool TEngineLauncher::InitCluster(const QString &cluster)
{
    // The cluster is made in a folder of its own and renamed into place once complete: a
    // setup cut short (a forced end, a power cut) leaves no half-made cluster, only this
    // folder, which the next start removes.
    const QString staging = EngineClusterStagingPath(cluster);
    Log(clBlue, QStringLiteral("初始化数据库集群 ") + cluster);
    const QByteArray stagingPath = QFile::encodeName(staging);
    QDir().mkpath(QFileInfo(cluster).absolutePath());
    if (::mkdir(stagingPath.constData(), 0700) != 0) {
        Log(clRed, QStringLiteral("无法创建文件夹 ") + staging);
        return false;
    }
    if (m_serverUid && ::chown(stagingPath.constData(), *m_serverUid, m_serverGid) != 0) {
        Log(clRed, QStringLiteral("无法把文件夹交给 postgres 用户: ") + staging);
        return false;
    }
    QString password;
    try {
        password = MakeLocalEnginePassword(QDir::cleanPath(m_runPath + QStringLiteral("..")));
    } catch (const std::exception &e) {
        Log(clRed, QString::fromUtf8(e.what()));
        return false;
    }
    // The superuser has no password: only the engine's account reaches it, through the socket.
    bool ok =
        RunAsServerUser(PostgresProgram(QStringLiteral("initdb")),
                        {QStringLiteral("-D"), staging, QStringLiteral("-U"), QString::fromLatin1(kEngineAdminUser),
                         QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8"),
                         QStringLiteral("--auth-local=peer"), QStringLiteral("--auth-host=reject"),
                         QStringLiteral("--no-instructions")}); // they would name the staging folder
    // "sa", the programs' login, owns what it makes and may create databases, nothing more. Its
    // password reaches the server through a pipe only, never a file or a command line, so
    // nothing of it is left whatever ends the setup.
    QString literal = password;
    literal.replace(u'\'', QStringLiteral("''"));
    ok = ok
         && RunAsServerUser(PostgresProgram(QStringLiteral("postgres")),
                            {QStringLiteral("--single"), QStringLiteral("-D"), staging, QStringLiteral("-c"),
                             QStringLiteral("exit_on_error=on"), QStringLiteral("postgres")},
                            QStringLiteral("create role %1 login createdb nosuperuser nocreaterole noreplication "
                                           "password '%2'\n")
                                .arg(QString::fromLatin1(kLocalEngineUser), literal)
                                .toUtf8(),
                            false); // what it says may quote the password
    if (!ok) {
        Log(clRed, QStringLiteral("初始化数据库集群失败."));
        return false;
    }
    // The access rules without firewall rules; the start applies the firewall's own.
    const QByteArray hba = EngineHbaFile(nullptr, QStringList(), nullptr);
    const QByteArray ident = "hall " + ServerUserName().toLocal8Bit() + ' ' + kEngineAdminUser + '\n';
    ok = WriteServerFile(staging + QStringLiteral("/pg_hba.conf"), hba, m_serverUid, m_serverGid)
         && WriteServerFile(staging + QStringLiteral("/pg_ident.conf"), ident, m_serverUid, m_serverGid);
    if (!ok) {
        Log(clRed, QStringLiteral("无法写入访问规则 pg_hba.conf."));
        return false;
    }
    if (::rename(stagingPath.constData(), QFile::encodeName(cluster).constData()) != 0) {
        Log(clRed,
            QStringLiteral("无法把 %1 改名为 %2: %3").arg(staging, cluster, QString::fromLocal8Bit(strerror(errno))));
        return false;
    }
    SyncFolder(QFileInfo(cluster).absolutePath());
    return true;
}

bool TEngineLauncher::EnsureCertificate(const QString &cluster)
{
    const QString certificate = cluster + QStringLiteral("/server.crt");
    const QString key = cluster + QStringLiteral("/server.key");
    if (!QFileInfo::exists(key) || !QFileInfo::exists(certificate)) {
        Log(clBlue, QStringLiteral("生成 SQLServer 的证书."));
        // Made by the server's account inside the cluster (0700), the key 0600 from the start.
        const bool made = RunAsServerUser(QStringLiteral("openssl"),
                                          {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                                           QStringLiteral("rsa:2048"), QStringLiteral("-nodes"),
                                           QStringLiteral("-sha256"), QStringLiteral("-days"), QStringLiteral("36500"),
                                           QStringLiteral("-subj"), QStringLiteral("/CN=HallSQL ") + ServerUserName(),
                                           QStringLiteral("-keyout"), key, QStringLiteral("-out"), certificate},
                                          QByteArray(), false); // its progress dots say nothing
        if (!made) {
            QFile::remove(key);
            QFile::remove(certificate);
            Log(clRed, QStringLiteral("无法生成 SQLServer 的证书."));
            return false;
        }
    }
    QFile in(certificate);
    QSaveFile out(EngineCertificatePath(m_runPath));
    const QByteArray pem = in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    // Public, for the programs of every account on this machine.
    const QFileDevice::Permissions everyone =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (pem.isEmpty() || !out.open(QIODevice::WriteOnly) || !out.setPermissions(everyone)
        || out.write(pem) != pem.size() || !out.commit()) {
        Log(clRed, QStringLiteral("无法发布 SQLServer 的证书 ") + out.fileName());
        return false;
    }
    return true;
}

void TEngineLauncher::StartServer(const QString &cluster)
{
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    PrepareChild(m_server, true);
    m_server.start(PostgresProgram(QStringLiteral("postgres")),
                   {QStringLiteral("-D"), cluster, QStringLiteral("-p"), QString::number(m_options.port),
                    QStringLiteral("-k"), EngineServerSocketName(EngineBlockName(m_options.instance)),
                    QStringLiteral("-c"), QStringLiteral("listen_addresses=") + m_fireWall->ListenAddresses(),
                    QStringLiteral("-c"), QStringLiteral("ssl=on"), QStringLiteral("-c"),
                    QStringLiteral("log_line_prefix="), QStringLiteral("-c"), QStringLiteral("logging_collector=off")});
    if (m_server.waitForStarted(10000))
        Post(ENG_STARTING);
}

void TEngineLauncher::ServerOutput()
{
    m_pending += m_server.readAll();
    qsizetype end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(m_pending.left(end)).trimmed();
        m_pending.remove(0, end + 1);
        if (line.isEmpty())
            continue;
        const bool error = line.startsWith(QLatin1String("FATAL")) || line.startsWith(QLatin1String("ERROR"))
                           || line.startsWith(QLatin1String("PANIC")) || line.startsWith(QLatin1String("WARNING"));
        Log(error ? clRed : clBlack, line);
        if (!m_ready && line.contains(QLatin1String("database system is ready to accept connections"))) {
            m_ready = true;
            Post(ENG_STARTED);
        }
    }
}

void TEngineLauncher::ServerFinished(int exitCode, QProcess::ExitStatus status)
{
    ServerOutput();
    if (status == QProcess::CrashExit && !m_stopping) {
        Log(clRed, QStringLiteral("SQLServer 被意外结束."));
        m_exitCode = 1;
        Post(ENG_KILLED);
    } else {
        if (exitCode != 0) {
            Log(clRed, QStringLiteral("SQLServer 异常结束, 代码 %1.").arg(exitCode));
            m_exitCode = 1;
        }
        Post(ENG_ENDED);
    }
    QCoreApplication::exit(m_exitCode);
}

void TEngineLauncher::StopRequested()
{
    m_stopping = true;
    if (m_server.state() != QProcess::NotRunning)
        ::kill(pid_t(m_server.processId()), SIGINT); // fast shutdown
    else
        QCoreApplication::exit(m_exitCode);
}

int TEngineLauncher::Run()
{
    const QString blockName = EngineBlockName(m_options.instance);
    m_block.OpenEngineBlock(blockName, PackageAccount(m_runPath)); // without a block the engine still runs, unseen
    if (!m_alive.Take(EngineAliveMarkPath(m_runPath, blockName))) {
        // The running launcher's log and reports stand; nothing is written or posted.
        qWarning("SQLServer of this instance is already running");
        return 2;
    }
    // A new log for each run, as the manager replays the current run's log when it attaches.
    if (!m_options.errorLog.isEmpty()) {
        m_errorLog.setFileName(m_options.errorLog);
        // The server's words may quote statements with their secrets: its account alone reads
        // them, as every other file holding data.
        const QFileDevice::Permissions logMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        if (!m_errorLog.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text, logMode)) {
            m_errorLog.setFileName(QString());
        } else {
            m_errorLog.setPermissions(logMode); // a log made open by an earlier version
            // Run as a service (root), the log is given to the package folder's account, whose
            // manager replays it when it attaches.
            if (::geteuid() == 0) {
                [[maybe_unused]] const int given = ::fchown(m_errorLog.handle(), PackageAccount(m_runPath), gid_t(-1));
            }
        }
    }
    m_block.SetEnginePid(qint32(::getpid()));
    const auto fail = [this] {
        Post(ENG_ENDED);
        return 1;
    };
    if (!PortFree()) {
        Log(clRed, QStringLiteral("端口 %1 已被占用, SQLServer 无法启动.").arg(m_options.port));
        return fail();
    }
    const QString cluster = EngineClusterPath(m_options.masterDb);
    if (m_serverUid) {
        const QString blocked = UnreachableFolder(cluster, *m_serverUid, m_serverGid);
        if (!blocked.isEmpty()) {
            Log(clRed, QStringLiteral("postgres 用户无法进入文件夹 %1, SQLServer 无法启动.").arg(blocked));
            return fail();
        }
    }
    const QString staging = EngineClusterStagingPath(cluster);
    if (QFileInfo::exists(staging) && !QDir(staging).removeRecursively()) {
        Log(clRed, QStringLiteral("无法删除未完成的数据库集群 ") + staging);
        return fail();
    }
    if (!QFileInfo::exists(cluster + QStringLiteral("/PG_VERSION")) && !InitCluster(cluster))
        return fail();
    if (m_stopping || !EnsureCertificate(cluster))
        return fail();
    // The firewall rules of the manager's Config.ini as the server's access rules.
    m_fireWall = new TLauncherFireWall(
        m_runPath + QStringLiteral("Config.ini"), cluster + QStringLiteral("/pg_hba.conf"), m_options.port,
        [this](TColor colour, const QString &text) { Log(colour, text); },
        [this](const QString &path, const QByteArray &content) {
            return WriteServerFile(path, content, m_serverUid, m_serverGid);
        },
        this);
    if (!m_fireWall->Apply())
        return fail();
    StartServer(cluster);
    if (m_server.state() == QProcess::NotRunning) {
        Log(clRed, QStringLiteral("无法运行 ") + m_server.program() + QStringLiteral(": ") + m_server.errorString());
        return fail();
    }
    m_fireWall->Watch([this] {
        if (m_server.state() != QProcess::NotRunning)
            ::kill(pid_t(m_server.processId()), SIGHUP);
    });
    return QCoreApplication::exec();
}
