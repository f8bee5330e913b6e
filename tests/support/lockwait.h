#pragma once

// For tests that kill a server process in the middle of a write: the process of this database
// that waits for a lock another connection holds.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

// Polls from `watcher` until a backend of its database waits for a lock and answers that
// backend's pid; 0 when `worker` ended first or the poll failed.
inline int WaitForBackendOnLock(QSqlDatabase &watcher, const QThread &worker)
{
    QSqlQuery waiting(watcher);
    while (!worker.isFinished()) {
        if (!waiting.exec(QStringLiteral(
                "select pid from pg_stat_activity where wait_event_type = 'Lock' and datname = current_database()")))
            return 0;
        if (waiting.next())
            return waiting.value(0).toInt();
        QThread::msleep(5);
    }
    return 0;
}
