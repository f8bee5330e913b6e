/*
 * Builds a throwaway program folder with the engine launcher in it, and gives it a random instance
 * name and a free port so that tests do not meet each other's engines. Writing the configuration
 * puts both into Config.ini and loads it back the way a manager in that folder would. The
 * destructor kills what still runs from the folder before the folder itself is deleted.
 */
#include "tests/dbtool/programfolder.h"

#include "dbtool/engineblock.h"
#include "core/protectedsettings.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>

#include <csignal>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

int FreePort()
{
    QTcpServer probe;
    // Port 0 lets the system choose a free port; the probe closes on return, so the engine can
    // bind it.
    probe.listen(QHostAddress::AnyIPv4, 0);
    return probe.serverPort();
}

bool PortAnswers(int port)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, quint16(port));
    return s.waitForConnected(500);
}

TestProgramFolder::TestProgramFolder(const QString &subfolder)
{
    m_path = subfolder.isEmpty() ? m_dir.path() : m_dir.path() + u'/' + subfolder;
    // The server runs as the postgres user, which must reach the cluster.
    ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755);
    const QDir root(m_path);
    m_valid = m_dir.isValid() && QDir().mkpath(m_path) && root.mkpath(QStringLiteral("MSDE/Binn"))
              && root.mkpath(QStringLiteral("MSDE/Data")) && root.mkpath(QStringLiteral("MSDE/Log"))
              && QFile::copy(QStringLiteral(HALL_ENGINE_LAUNCHER), msde() + QStringLiteral("Binn/Sqlservr"));
    port = FreePort();
    instance = QStringLiteral("T%1").arg(QRandomGenerator::global()->bounded(100000000));
    SetProtectedSettingsKeyPath(m_path + QStringLiteral("/protected.key"));
}

TestProgramFolder::~TestProgramFolder()
{
    const int pid = launcherPid();
    // A negative number signals the whole process group. The guard matters: kill(-1) would reach
    // every process it may signal, and 0 the test's own group.
    if (pid > 1)
        ::kill(-pid, SIGKILL);
    // Catches processes outside the launcher's group.
    for (int other : processesInside())
        ::kill(other, SIGKILL);
    ::shm_unlink(EngineBlockObjectName(EngineBlockName(instance)).constData());
    SetProtectedSettingsKeyPath(QString());
}

bool TestProgramFolder::addManager() const
{
    return QFile::copy(QStringLiteral(HALL_ENGINE_MANAGER), msde() + QStringLiteral("HallDbTool"));
}

QList<int> TestProgramFolder::processesInside() const
{
    QList<int> found;
    const QByteArray folder = QFile::encodeName(m_dir.path());
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const int pid = entry.toInt(&number);
        // The test's own process is left out, as the destructor kills whatever is listed.
        if (!number || pid == ::getpid())
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(folder))
            found.append(pid);
    }
    return found;
}

TEngineConfig TestProgramFolder::writeConfig(const QByteArray &adminLines) const
{
    QFile ini(msde() + QStringLiteral("Config.ini"));
    if (ini.open(QIODevice::WriteOnly))
        ini.write(
            QStringLiteral("[SQLServerConfig]\nName=\"%1\"\nPort=%2\n[AdminConfig]\n").arg(instance).arg(port).toUtf8()
            + adminLines);
    ini.close();
    TEngineConfig config;
    config.InitEnginePaths(msde() + QStringLiteral("HallDbTool"));
    config.LoadConfig();
    return config;
}

int TestProgramFolder::launcherPid() const
{
    return AliveMarkPid(EngineAliveMarkPath(msde(), EngineBlockName(instance)));
}
