#pragma once

// A report connection as the thread that opened it uses it: the session settings of a report,
// the statements a report runs, and the stop of a query (which any thread may ask for). Report forms reach it through their
// TReportConnection (reportconnection.h), which keeps it on a worker thread; the day summaries'
// own rebuild uses one directly on its thread.

#include "core/sqlhelper.h"

#include <QList>
#include <QMetaType>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

struct pg_cancel;

// A statement and the values of its ":name" parameters.
struct TBoundSql {
    QString Text;
    QList<QPair<QString, QVariant>> Params;
    // The rows it reads are wide (bills): planned with a row priced higher (CreateTable).
    bool WideRows = false;

    void Bind(const QString &name, const QVariant &value) { Params.append({name, value}); }
    bool IsEmpty() const { return Text.isEmpty(); }
};

// A batch of rows of a table of rows, and where the next batch starts.
struct TRowBatch {
    std::vector<QList<QVariant>> Rows;
    QString After; // the last row's address; unchanged when no row came
    bool AtEnd = false;
    QStringList Names; // the fields, without the address
    QList<QMetaType> Types;
};

// What other threads read of a session and how they stop its query: shared by the session and
// whoever hands it statements.
class TReportSessionState {
public:
    TReportSessionState() = default;
    ~TReportSessionState();
    TReportSessionState(const TReportSessionState &) = delete;
    TReportSessionState &operator=(const TReportSessionState &) = delete;

    // Stops the query: the statement the server runs now is cancelled, and until Resume every
    // read gives no rows without asking the server (Open: no fields either; CreateTable: no
    // table).
    void Cancel();
    void Resume();
    bool Cancelled() const;
    // Counts the connections: a table of rows of an earlier one went with it.
    std::atomic<int> Generation{0};

private:
    friend class TReportSession;
    mutable std::mutex m_lock; // the stop, the statement running and the cancel handle
    bool m_cancelled = false;
    bool m_running = false;
    pg_cancel *m_cancel = nullptr;
};

class TReportSession {
public:
    // Opens the data module's worker connection under a name of its own; throws EDatabaseError.
    explicit TReportSession(std::shared_ptr<TReportSessionState> state = std::make_shared<TReportSessionState>());
    ~TReportSession();
    TReportSession(const TReportSession &) = delete;
    TReportSession &operator=(const TReportSession &) = delete;

    QSqlDatabase Db() const;
    // True inside a snapshot: the connection is not opened again then.
    bool InSnapshot = false;
    int Generation() const { return m_state->Generation; }
    // Every row of `sql`, in the current snapshot when one is open, else in the statement's own.
    void Open(TQuery &query, const TBoundSql &sql);
    // Runs `sql` into the new temporary table `name`; false when the query was stopped and no
    // table made. Throws EDatabaseError.
    bool CreateTable(const QString &name, const TBoundSql &sql);
    // The next `count` rows of table `table` after the row address `after`.
    TRowBatch Fetch(const QString &table, const QString &after, int count);
    // Runs a statement without rows on this connection; throws EDatabaseError.
    void Exec(const QString &sql);
    // Opens the connection again when the server has closed it (outside a snapshot); every
    // statement of this class does it first. Throws EDatabaseError(ConnectionLostText, core/linktexts.h).
    void ReopenIfClosed();

    // See TReportSessionState.
    void Cancel() { m_state->Cancel(); }
    void Resume() { m_state->Resume(); }
    bool Cancelled() const { return m_state->Cancelled(); }

private:
    // Runs `statement` unless the query is stopped; false when it was stopped, before or while
    // the statement ran (its failure is then the stop's, not told).
    bool Guarded(const std::function<void()> &statement);
    void TakeCancelHandle();

    QString m_name;
    std::shared_ptr<TReportSessionState> m_state;
};
