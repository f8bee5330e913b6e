#pragma once

#include "dbtool/engineblock.h"
#include "dbtool/enginemessages.h"
#include "dbtool/enginepackage.h"
#include "dbtool/launcherfirewall.h"

#include <QFile>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

class QSocketNotifier;

// The engine launcher (MSDE/Binn/Sqlservr): takes the engine program's command line, runs the
// PostgreSQL 15 server of the package's cluster and keeps the engine's side of the contract
// with the manager: the process id and log slots in the block, the alive mark while the
// server runs, and the WM_ENGINE codes ENG_STARTING, ENG_STARTED, ENG_ENDED, ENG_KILLED.
// SIGTERM (the manager's stop, or systemd's) shuts the server down fast.

struct TLauncherOptions {
    QString masterDb;              // -d: the master data file; the cluster lies beside it
    QString errorLog;              // -e: the engine's error log
    QString instance;              // -s: the instance name (empty: the unnamed instance)
    int port = kDefaultEnginePort; // Port=
    bool service = false;          // FW
};

TLauncherOptions ParseLauncherArguments(const QStringList &arguments);

class TEngineLauncher : public QObject {
    Q_OBJECT
public:
    // `runPath`: the package folder (MSDE/), ending with "/".
    TEngineLauncher(const TLauncherOptions &options, const QString &runPath);
    ~TEngineLauncher() override;
    // Runs until the server ends; the process exit code.
    int Run();

private:
    void Log(TColor colour, const QString &text);
    void Post(quint32 wParam, qint32 lParam = 0);
    bool PortFree();
    bool InitCluster(const QString &cluster);
    // Runs a program as the server's account; `input`, when given, is its standard input; its
    // output goes to the log when `logOutput`.
    bool RunAsServerUser(const QString &program, const QStringList &arguments, const QByteArray &input = QByteArray(),
                         bool logOutput = true);
    // The server's certificate and key in the cluster, made once; the certificate is published
    // as the package's engine.crt for the programs on this machine.
    bool EnsureCertificate(const QString &cluster);
    void StartServer(const QString &cluster);
    void ServerOutput();
    void ServerFinished(int exitCode, QProcess::ExitStatus status);
    void StopRequested();
    void PrepareChild(QProcess &process, bool dieWithLauncher);

    TLauncherOptions m_options;
    QString m_runPath;
    TEngineBlock m_block;
    TAliveMark m_alive;
    TEngineMessageClient m_messages;
    QFile m_errorLog;
    int m_nextSlot = 0;
    QProcess m_server;
    QByteArray m_pending;
    bool m_ready = false;
    bool m_stopping = false;
    int m_exitCode = 0;
    QSocketNotifier *m_signals = nullptr;
    TLauncherFireWall *m_fireWall = nullptr;
    std::optional<uint> m_serverUid; // set when running as root
    uint m_serverGid = 0;
};
