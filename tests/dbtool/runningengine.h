#pragma once

#include "dbtool/enginecontrol.h"
#include "tests/dbtool/programfolder.h"

#include <QSqlDatabase>
#include <QStringList>

#include <memory>

// A real engine run by the manager's own control in a temporary program folder, with its test
// connection made, and the log lines the manager showed.
class RunningEngine {
public:
    RunningEngine();
    ~RunningEngine();

    // Writes the folder's Config.ini with `adminLines` and starts the engine; true once the
    // test connection is made.
    bool start(const QByteArray &adminLines = QByteArray());
    TEngineControl &control() { return *m_control; }
    // A client of its own over TCP as "sa" on database `database`, with `password` or else the
    // installation's own.
    QSqlDatabase client(const QString &name, const QString &database, const QString &password = QString());
    // The log as lines, a long line's continuations joined to it again.
    QString logText() const;
    bool logHas(const QString &text) const { return logText().contains(text); }

    TestProgramFolder folder;
    TEngineConfig config;
    QStringList log;

private:
    std::unique_ptr<TEngineControl> m_control;
    QStringList m_clients;
};
