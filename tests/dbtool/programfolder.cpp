#include "tests/dbtool/programfolder.h"

#include "dbtool/engineblock.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>

#include <csignal>
#include <sys/stat.h>

int FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::AnyIPv4, 0);
    return probe.serverPort();
}

bool PortAnswers(int port)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, quint16(port));
    return s.waitForConnected(500);
}

TestProgramFolder::TestProgramFolder()
{
    // The server runs as the postgres user, which must reach the cluster.
    ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755);
    const QDir root(m_dir.path());
    m_valid = m_dir.isValid() && root.mkpath(QStringLiteral("MSDE/Binn")) && root.mkpath(QStringLiteral("MSDE/Data"))
              && root.mkpath(QStringLiteral("MSDE/Log"))
              && QFile::copy(QStringLiteral(HALL_ENGINE_LAUNCHER), msde() + QStringLiteral("Binn/Sqlservr"));
    port = FreePort();
    instance = QStringLiteral("T%1").arg(QRandomGenerator::global()->bounded(100000000));
}

TestProgramFolder::~TestProgramFolder()
{
    const int pid = launcherPid();
    if (pid > 1)
        ::kill(-pid, SIGKILL);
}

TEngineConfig TestProgramFolder::writeConfig(const QByteArray &adminLines) const
{
    QFile ini(msde() + QStringLiteral("Config.ini"));
    if (ini.open(QIODevice::WriteOnly))
        ini.write(QStringLiteral("[SQLServerConfig]\nName=%1\nPort=%2\n[AdminConfig]\n").arg(instance).arg(port).toUtf8()
                  + adminLines);
    ini.close();
    TEngineConfig config;
    config.InitEnginePaths(msde() + QStringLiteral("HallDbTool"));
    config.LoadConfig();
    return config;
}

int TestProgramFolder::launcherPid() const
{
    const QString mark = EngineAliveMarkPath(msde(), EngineBlockName(instance));
    QFile file(mark);
    if (!EngineAlive(mark) || !file.open(QIODevice::ReadOnly))
        return 0;
    return file.readAll().trimmed().toInt();
}
