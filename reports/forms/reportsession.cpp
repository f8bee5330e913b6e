#include "reports/forms/reportsession.h"

#include "core/datamodule.h"
#include "core/prompts.h"
#include "core/reconnect.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <libpq-fe.h>

namespace {

PGconn *Handle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    // Qt names the handle's type after the typedef or after the struct behind it.
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        throw EDatabaseError(QStringLiteral("The report connection is not a PostgreSQL connection"));
    return *static_cast<PGconn *const *>(handle.constData());
}

QString ParamText(const QVariant &value)
{
    return ToDatabaseValue(value).toString();
}

// Settings of the report connection's session, given again when it is opened again.
const QString kSessionSettings =
    QStringLiteral("set random_page_cost = 1.1; set jit = off; set parallel_tuple_cost = 0.01;"
                   " set parallel_setup_cost = 4000");

} // namespace

TReportSession::TReportSession(std::shared_ptr<TReportSessionState> state) : m_state(std::move(state))
{
    // Sessions are opened on report workers and on the summaries' rebuild thread at once.
    static std::atomic<int> serial{0};
    m_name = QStringLiteral("report_%1").arg(++serial);
    if (!DM)
        throw EDatabaseError(QStringLiteral("No data module"));
    QSqlDatabase db = DM->OpenWorkerConnection(m_name);
    if (!db.isOpen())
        throw EDatabaseError(ServerText(db.lastError()));
    // A month of lines is found through the date and document indexes only when the planner
    // believes random reads are cheap, as they are on a cached database; compiling the plan of
    // a short report costs more than it saves. A listing's rows carry money worked out per row,
    // which the planner prices as nearly free: passing rows from parallel workers is priced
    // low, so a long listing is worked out by several processes. Starting those processes is
    // priced higher than the server's default (it takes tens of milliseconds on a small
    // machine), so a month's sums are not worked out by workers that cost more than they save.
    Exec(kSessionSettings);
    TakeCancelHandle();
}

TReportSession::~TReportSession()
{
    {
        std::lock_guard<std::mutex> hold(m_state->m_lock);
        if (m_state->m_cancel)
            PQfreeCancel(m_state->m_cancel);
        m_state->m_cancel = nullptr;
    }
    {
        QSqlDatabase db = Db();
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase TReportSession::Db() const
{
    return QSqlDatabase::database(m_name, false);
}

void TReportSession::TakeCancelHandle()
{
    PGcancel *handle = PQgetCancel(Handle(Db()));
    std::lock_guard<std::mutex> hold(m_state->m_lock);
    if (m_state->m_cancel)
        PQfreeCancel(m_state->m_cancel);
    m_state->m_cancel = handle;
}

void TReportSession::ReopenIfClosed()
{
    // Outside a snapshot only: the tables of the old connection are gone with it.
    if (InSnapshot || !ConnectionLost(Db()))
        return;
    ReopenConnection(Db());
    ++m_state->Generation;
    QSqlQuery q(Db());
    if (!q.exec(kSessionSettings))
        throw EDatabaseError(ServerText(q.lastError()));
    TakeCancelHandle();
}

void TReportSession::Exec(const QString &sql)
{
    ReopenIfClosed();
    QSqlQuery q(Db());
    if (!q.exec(sql))
        throw EDatabaseError(ServerText(q.lastError()));
}

TReportSessionState::~TReportSessionState()
{
    if (m_cancel)
        PQfreeCancel(m_cancel);
}

void TReportSessionState::Cancel()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_cancelled = true;
    if (m_running && m_cancel) {
        // Sent on a connection of its own: the server stops the statement of this session. A
        // cancel that reaches the server before the statement does is lost; the statement then
        // runs to its end, and its rows are shown until the next query closes them.
        char error[256];
        PQcancel(m_cancel, error, sizeof error);
    }
}

void TReportSessionState::Resume()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_cancelled = false;
}

bool TReportSessionState::Cancelled() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_cancelled;
}

bool TReportSession::Guarded(const std::function<void()> &statement)
{
    TReportSessionState &state = *m_state;
    {
        std::lock_guard<std::mutex> hold(state.m_lock);
        if (state.m_cancelled)
            return false;
        state.m_running = true;
    }
    try {
        statement();
    } catch (const EHallError &) {
        std::lock_guard<std::mutex> hold(state.m_lock);
        state.m_running = false;
        if (state.m_cancelled)
            return false;
        throw;
    }
    std::lock_guard<std::mutex> hold(state.m_lock);
    state.m_running = false;
    return true;
}

void TReportSession::Open(TQuery &query, const TBoundSql &sql)
{
    TQuery read;
    const bool ran = Guarded([&] {
        ReopenIfClosed();
        read.SetConnection(Db());
        read.SQL << sql.Text;
        for (const auto &[name, value] : sql.Params)
            if (TParam *p = read.Parameters().FindParam(name))
                p->Value = value;
        read.Open();
    });
    // The rows are read by the caller's thread: the query keeps no connection.
    read.SetConnection(QSqlDatabase());
    query = ran ? read : TQuery();
}

bool TReportSession::CreateTable(const QString &name, const TBoundSql &sql)
{
    return Guarded([&] {
        ReopenIfClosed();
        // The driver prepares statements by name, which a CREATE TABLE AS cannot be; libpq binds
        // the parameters of one directly.
        const TParsedSql parsed = ParseSqlParameters(sql.Text);
        QList<QByteArray> values;
        for (const QString &param : parsed.names) {
            bool found = false;
            for (const auto &[key, value] : sql.Params)
                if (key.compare(param, Qt::CaseInsensitive) == 0) {
                    values << ParamText(value).toUtf8();
                    found = true;
                    break;
                }
            if (!found)
                throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(param));
        }
        std::vector<const char *> pointers;
        for (const QByteArray &v : values)
            pointers.push_back(v.constData());
        const QByteArray text =
            (QStringLiteral("create temporary table ") + name + QStringLiteral(" as ") + parsed.text).toUtf8();
        // The planner prices reading a row at a hundredth of a page, however wide the row: to join
        // a month's settlements to their bills it would read and hash every bill kept (wide rows of
        // some seventy columns) rather than look the month's bills up by their settlement number,
        // which takes a third of the time once a year of bills is kept. The higher price holds for
        // this statement only (a setting of the snapshot, reset after it; a failed statement's
        // rollback undoes it).
        if (sql.WideRows)
            Exec(QStringLiteral("set local cpu_tuple_cost = 0.05"));
        PGresult *result = PQexecParams(Handle(Db()), text.constData(), static_cast<int>(pointers.size()), nullptr,
                                        pointers.data(), nullptr, nullptr, 0);
        const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
        const QString error = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
        PQclear(result);
        if (!ok)
            throw EDatabaseError(error);
        if (sql.WideRows)
            Exec(QStringLiteral("reset cpu_tuple_cost"));
    });
}

TRowBatch TReportSession::Fetch(const QString &table, const QString &after, int count)
{
    TRowBatch batch;
    batch.After = after;
    // The table holds the rows in the order the statement gave them, one after another; its
    // row addresses keep that order, and a range of them is read without the rows before it.
    TQuery q;
    Open(q, {QStringLiteral("select cast(ctid as text) as report_position, * from %1 where ctid > cast(:after as tid)"
                            " limit %2")
                 .arg(table)
                 .arg(count),
             {{QStringLiteral("after"), after}}});
    // The first field is the row's address.
    for (int k = 1; k < q.FieldCount(); ++k) {
        batch.Names << q.FieldName(k);
        batch.Types << q.FieldType(k);
    }
    batch.Rows.reserve(q.RecordCount());
    for (int r = 0; r < q.RecordCount(); ++r) {
        QList<QVariant> row;
        row.reserve(q.FieldCount() - 1);
        for (int k = 1; k < q.FieldCount(); ++k)
            row << q.Value(r, k);
        batch.Rows.push_back(std::move(row));
    }
    if (q.RecordCount() > 0)
        batch.After = q.Value(q.RecordCount() - 1, 0).toString();
    batch.AtEnd = q.RecordCount() < count;
    return batch;
}
