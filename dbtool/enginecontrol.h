#pragma once

#include "dbtool/engineblock.h"
#include "dbtool/engineconfig.h"
#include "dbtool/engineconnection.h"
#include "dbtool/enginemessages.h"
#include "dbtool/enginepackage.h"

#include <QObject>
#include <QPointer>
#include <QThread>
#include <QTimer>

// The manager's side of the engine: the block and the message socket, the five states and
// their transitions, start and stop (as a process or as a service), the once-a-second alive
// probe and the connection test after every start, and the log lines of all this. The main
// window shows what this reports and calls Start and Stop; nothing here needs a window.
class TEngineControl : public QObject {
    Q_OBJECT
public:
    explicit TEngineControl(TEngineConfig &config, QObject *parent = nullptr);
    ~TEngineControl() override;

    int State() const { return m_config.Run.State; }
    const TEngineConfig &Config() const { return m_config; }

    // Opens the block and the message socket and sets the first state: stopped when the
    // block was created or no engine holds it (it is then made anew); testing (and a
    // connection test) when an engine still holds it.
    TEngineBlock::OpenResult OpenBlock();
    // Why the block or the message socket could not be opened (another account holds it).
    QString OpenBlockError() const { return m_openError; }
    // On leaving: with `unconditionally` (a failed block, a saved setting) the view is unmapped
    // with its own log line. The engine keeps running either way.
    void CloseBlock(bool unconditionally);

    void Start();
    void Stop();
    // WM_ENGINE as the window receives it: ignored while the block is not mapped; the result
    // is the state for ENG_QUERY_STATE, else 0.
    qint32 OnMessage(quint32 wParam, qint32 lParam);
    void RunMessage(quint32 wParam, qint32 lParam);
    void RenState(int state);

    void SQLLog(TColor colour, const QString &text);
    void ShowLogLine(TColor colour, const QString &text);

    // Runs a statement on the test connection; false with the error text on failure.
    bool RunSql(const QString &statement, QString *error);
    // The same with values bound to the statement's "?" placeholders.
    bool RunSql(const QString &statement, const QVariantList &values, QString *error);
    // The red line of a failed statement (also for the work the PostgreSQL tools do for it).
    void RunSqlError(const QString &statement, const QString &error);
    bool Connected() const;
    QString TestConnectionName() const { return m_testConnection; }
    // Where the test connection leads, for the PostgreSQL tools.
    TConnectionSettings TestConnectionSettings() const;

    // How long a start (the first one initialises the cluster) or a stop may wait for the
    // engine's report before the engine is ended by force and the state returns to stopped.
    int StartTimeoutMs = 120000;
    int StopTimeoutMs = 30000;

signals:
    void stateChanged(int state);
    void logLineAdded(TColor colour, const QString &line); // one display line
    void connectionTested(bool connected);                 // show or hide the database tabs
    void hideRequested();
    void showRequested();

private:
    void AliveProbe();
    void StartConnectionTest();
    void ConnectionTestDone(quint64 generation, const QString &workingString);
    void CloseTestConnection();
    void ForceEnd();
    // The launcher's process id when it may be signalled; 0 otherwise.
    qint32 LiveEnginePid() const;
    void StateTimedOut();
    void ReplayOldEngineLog();

    TEngineConfig &m_config;
    TEngineBlock m_block;
    TEngineMessageServer m_messages;
    QTimer m_aliveTimer;
    QTimer m_stateTimer;
    QString m_testConnection;
    QString m_testString; // its connection string
    QString m_openError;
    quint64 m_generation = 0;
    QList<QPointer<QThread>> m_tests;
    QString m_longLine;
    TColor m_longLineColour = clBlack;
};

// The connection test: tries the two connection strings on its own connections and reports
// the one that works (empty when neither does) to the main thread.
class TTryAdoCon : public QThread {
    Q_OBJECT
public:
    TTryAdoCon(const TEngineConfig &config, quint64 generation, QObject *parent = nullptr);

signals:
    void logLine(TColor colour, const QString &text);
    void tested(quint64 generation, const QString &workingString);

protected:
    void run() override;

private:
    TEngineConfig m_config;
    quint64 m_generation;
};
