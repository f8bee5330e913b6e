#pragma once

// What a report form reads with. Listings reach a year of settlements, so a form reads on a
// connection of its own (con_Global stays free for the other tabs and the timers), each query
// in one REPEATABLE READ snapshot. The connection lives on a worker thread of the form: every
// statement runs there while the window goes on painting and taking input, and a query the
// person no longer wants is stopped on the server (Cancel). A listing's statement runs once,
// into a temporary table of the connection (the server may run it in parallel, which it never
// does for a cursor); the count and the sums are read from that table and the rows from it as
// the grid scrolls, in the statement's order. The snapshot ends as soon as the query has read:
// no transaction stays open while the person looks at the rows, so no other station waits for
// a report tab. A re-sort or a detail reads again in a snapshot of its own; an export reads the
// rows shown.

#include "reports/forms/reportsession.h"
#include "reports/forms/reportworker.h"

#include <QString>

#include <functional>
#include <memory>

class TReportConnection {
public:
    // Starts the worker, which opens the data module's worker connection before its first
    // statement (a failure to open is thrown by that statement, which tries again).
    TReportConnection();
    // Stops a query still running and closes the connection.
    ~TReportConnection();
    TReportConnection(const TReportConnection &) = delete;
    TReportConnection &operator=(const TReportConnection &) = delete;

    // Runs `work` on the worker with the connection, the window's events going on meanwhile;
    // once the query is stopped, without them (what is left of it reads nothing and ends at
    // once, and nothing the person does meanwhile runs under it).
    void Run(const std::function<void(TReportSession &)> &work);
    // Runs `work` on the worker and waits for it without running events: short reads only.
    void RunNow(const std::function<void(TReportSession &)> &work);
    // Runs `work` on the worker before what follows, without waiting (a clean-up).
    void RunLater(const std::function<void(TReportSession &)> &work);
    // Runs `work` on the worker and returns at once; `then` runs on this thread from its event
    // loop once `work` has ended, with what it threw (null when nothing), unless the connection
    // is gone by then. Busy till `then` is called.
    void RunThen(const std::function<void(TReportSession &)> &work,
                 const std::function<void(std::exception_ptr)> &then);
    // True inside a snapshot (TReportSnapshot).
    bool InSnapshot() const { return m_inSnapshot; }
    // Counts the connections: a table of rows of an earlier one went with it.
    int Generation() const { return m_state->Generation; }
    // Every row of `sql`, in the current snapshot when one is open, else in the statement's own;
    // the connection is opened again first when the server has closed it (outside a snapshot).
    void Open(TQuery &query, const TBoundSql &sql);
    QString NewTableName() { return QStringLiteral("report_rows_%1").arg(++m_tables); }

    // Stops the query under way: the server's statement ends, and every read after it gives no
    // rows until Resume (the form then reads afresh).
    void Cancel() { m_state->Cancel(); }
    void Resume() { m_state->Resume(); }
    bool Cancelled() const { return m_state->Cancelled(); }
    // A statement handed to the worker has not ended (a caller further down the stack awaits
    // it): a grid scrolled meanwhile reads no more rows till it ends.
    bool Busy() const { return m_worker.Busy(); }
    // Called when the last statement awaited has ended.
    void OnIdle(std::function<void()> idle) { m_worker.Idle = std::move(idle); }

private:
    friend class TReportSnapshot;
    // `work` for the worker, after the begin of a snapshot that waits for its first statement.
    std::function<void()> Bound(const std::function<void(TReportSession &)> &work);

    // The session, opened on the worker when it is not.
    TReportSession &Session();

    std::shared_ptr<TReportSessionState> m_state = std::make_shared<TReportSessionState>();
    TReportWorker m_worker;
    std::unique_ptr<TReportSession> m_session; // made, used and closed on the worker
    bool m_inSnapshot = false;
    bool m_beginPending = false;
    int m_tables = 0;
};

// One snapshot for the reads of a scope: begun when none is open, committed when the scope
// that began it ends (the tables of rows stay with the connection, nothing stays open).
class TReportSnapshot {
public:
    explicit TReportSnapshot(TReportConnection &connection);
    ~TReportSnapshot();
    TReportSnapshot(const TReportSnapshot &) = delete;
    TReportSnapshot &operator=(const TReportSnapshot &) = delete;

private:
    TReportConnection &m_connection;
    bool m_began = false;
};
