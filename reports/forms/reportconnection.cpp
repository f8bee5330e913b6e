#include "reports/forms/reportconnection.h"

#include <QSqlQuery>

#include <utility>

TReportConnection::TReportConnection()
{
    // The server's greeting is awaited by the worker, not by the window.
    m_worker.Later([this] { Session(); });
}

TReportConnection::~TReportConnection()
{
    // What is still queued reads nothing; the connection is closed on the thread that opened it.
    m_state->Cancel();
    m_worker.Now([this] { m_session.reset(); });
}

TReportSession &TReportConnection::Session()
{
    if (!m_session)
        m_session = std::make_unique<TReportSession>(m_state);
    return *m_session;
}

std::function<void()> TReportConnection::Bound(const std::function<void(TReportSession &)> &work)
{
    // A snapshot begins with its first statement, in the same hand-over to the worker.
    const bool begin = std::exchange(m_beginPending, false);
    return [this, work, begin] {
        TReportSession &session = Session();
        if (begin) {
            // Not read only: a listing's rows are written to a temporary table of the connection.
            session.Exec(QStringLiteral("begin transaction isolation level repeatable read"));
            session.InSnapshot = true;
        }
        work(session);
    };
}

void TReportConnection::Run(const std::function<void(TReportSession &)> &work)
{
    if (m_state->Cancelled())
        m_worker.Now(Bound(work));
    else
        m_worker.Aside(Bound(work), [state = m_state] { state->Cancel(); });
}

void TReportConnection::RunNow(const std::function<void(TReportSession &)> &work)
{
    m_worker.Now(Bound(work));
}

void TReportConnection::RunLater(const std::function<void(TReportSession &)> &work)
{
    // A clean-up has nothing to do on a connection that never opened.
    m_worker.Later([this, work = Bound(work)] {
        if (m_session)
            work();
    });
}

void TReportConnection::RunThen(const std::function<void(TReportSession &)> &work,
                                const std::function<void(std::exception_ptr)> &then)
{
    m_worker.Then(Bound(work), then);
}

void TReportConnection::Open(TQuery &query, const TBoundSql &sql)
{
    TQuery read;
    Run([&read, &sql](TReportSession &session) { session.Open(read, sql); });
    query = read;
}

TReportSnapshot::TReportSnapshot(TReportConnection &connection) : m_connection(connection)
{
    if (connection.InSnapshot())
        return;
    connection.m_inSnapshot = true;
    connection.m_beginPending = true;
    m_began = true;
}

TReportSnapshot::~TReportSnapshot()
{
    if (!m_began)
        return;
    m_connection.m_inSnapshot = false;
    // Nothing was read: nothing began.
    if (std::exchange(m_connection.m_beginPending, false))
        return;
    // A commit keeps the tables of rows; after a failure or a stop it ends the aborted snapshot.
    // It runs before any later statement, so nothing waits for it.
    m_connection.RunLater([](TReportSession &session) {
        session.InSnapshot = false;
        QSqlQuery(session.Db()).exec(QStringLiteral("commit"));
    });
}
