#include "reports/forms/reportconnection.h"

#include "core/reconnect.h"
#include "core/prompts.h"

#include <QSqlQuery>

#include <iterator>
#include <utility>

namespace {

// The rows of `query` from field `from` on.
std::vector<QList<QVariant>> QueryRows(const TQuery &query, int from)
{
    std::vector<QList<QVariant>> rows;
    rows.reserve(query.RecordCount());
    for (int r = 0; r < query.RecordCount(); ++r) {
        QList<QVariant> row;
        row.reserve(query.FieldCount() - from);
        for (int k = from; k < query.FieldCount(); ++k)
            row << query.Value(r, k);
        rows.push_back(std::move(row));
    }
    return rows;
}

// The names and types of the fields of `query` from `from` on.
void QueryFields(const TQuery &query, int from, QStringList &names, QList<QMetaType> &types)
{
    for (int k = from; k < query.FieldCount(); ++k) {
        names << query.FieldName(k);
        types << query.FieldType(k);
    }
}

} // namespace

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

TReportRows::TReportRows(TReportConnection &connection, const TBoundSql &sql,
                         const std::function<void(TReportSession &, const QString &table)> &more)
    : m_connection(connection), m_table(connection.NewTableName()), m_generation(-1)
{
    bool made = false;
    m_connection.Run([&](TReportSession &session) {
        made = session.CreateTable(m_table, sql);
        if (made && more)
            more(session, m_table);
    });
    // A stopped query makes no table: there is nothing to read or drop.
    if (made)
        m_generation = m_connection.Generation();
}

TReportRows::~TReportRows()
{
    if (!Readable())
        return;
    // A temporary table lasts as long as the connection: its rows are kept on the server till
    // it is dropped. Inside a failed snapshot the drop fails and the rollback removes it.
    m_connection.RunLater([table = m_table](TReportSession &session) {
        if (session.Db().isOpen())
            QSqlQuery(session.Db()).exec(QStringLiteral("drop table if exists ") + table);
    });
}

bool TReportRows::Readable() const
{
    return m_generation == m_connection.Generation();
}

std::vector<QList<QVariant>> TReportRows::Fetch(TPosition &at, int count)
{
    if (at.AtEnd || !Readable())
        return {};
    TRowBatch batch;
    bool lost = false;
    try {
        // A batch is read while the window waits: the view asks for it as it paints.
        m_connection.RunNow([&](TReportSession &session) {
            try {
                batch = session.Fetch(m_table, at.After, count);
            } catch (const EDatabaseError &) {
                // A connection the server closed is opened again by the statement, without this
                // table: the rows still to come are lost.
                lost = session.Generation() != m_generation || ConnectionLost(session.Db());
                throw;
            }
        });
    } catch (const EHallError &) {
        at.AtEnd = true;
        if (lost)
            throw EDatabaseError(kReportRowsLostText);
        throw;
    }
    return Take(batch, at);
}

std::vector<QList<QVariant>> TReportRows::Take(TRowBatch &batch, TPosition &at)
{
    if (m_names.isEmpty()) {
        m_names = batch.Names;
        m_types = batch.Types;
    }
    at.After = batch.After;
    // A stopped query reads no rows: it ends here.
    at.AtEnd = batch.AtEnd || batch.Rows.empty();
    return std::move(batch.Rows);
}

QString ShownValueSql(const QString &field, int decimals)
{
    if (decimals >= 4)
        return QStringLiteral("cast(%1 as numeric)").arg(field);
    // Half to even, as the cells are written: the server's round() takes a half away from 0.
    const QString scale = QLatin1Char('1') + QString(decimals, QLatin1Char('0'));
    const QString x = QStringLiteral("cast(%1 as numeric)").arg(field);
    return QStringLiteral("(case when mod(abs(%1) * %2, 1) = 0.5 and mod(trunc(abs(%1) * %2), 2) = 0"
                          " then trunc(%1 * %2) / %2 else round(%1, %3) end)")
        .arg(x, scale)
        .arg(decimals);
}

TBoundSql TReportRows::TotalsSql(const QString &table, const QList<QPair<QString, int>> &fields)
{
    QString sql = QStringLiteral("select count(*) as report_count");
    for (const auto &[field, decimals] : fields)
        sql += QStringLiteral(", sum(%1)").arg(ShownValueSql(field, decimals));
    return {sql + QStringLiteral(" from ") + table, {}};
}

void TReportModel::Open(TReportConnection &connection, const TBoundSql &sql, bool all, const TBoundSql &totals)
{
    Close();
    // The window takes input while the statements run: a later read or close of this model
    // meanwhile is what it shows, and this read's rows are dropped.
    const int serial = m_serial;
    // The count, the sums and the rows of one snapshot.
    TReportSnapshot snapshot(connection);
    std::shared_ptr<TReportRows> table;
    TReportRows::TPosition read;
    std::vector<QList<QVariant>> first;
    QStringList names;
    QList<QMetaType> types;
    TQuery sums;
    QList<int> summed;
    if (all) {
        // A few rows, read whole as a plain query.
        TQuery rows;
        connection.Open(rows, sql);
        QueryFields(rows, 0, names, types);
        first = QueryRows(rows, 0);
    } else {
        QList<QPair<QString, int>> fields;
        for (int c = 0; c < Columns().size(); ++c)
            if (Columns()[c].Footer == TGridColumn::fkSum) {
                fields.append({Columns()[c].FieldName, ShownDecimals(c)});
                summed << c;
            }
        // The statement, the count and sums and the first rows in one hand-over to the worker.
        TRowBatch batch;
        table = std::make_shared<TReportRows>(connection, sql, [&](TReportSession &session, const QString &name) {
            session.Open(sums, totals.IsEmpty() ? TReportRows::TotalsSql(name, fields) : totals);
            batch = session.Fetch(name, read.After, kFirstRows);
        });
        first = table->Take(batch, read);
        names = table->FieldNames();
        types = table->FieldTypes();
    }
    if (serial != m_serial)
        return;

    m_connection = &connection;
    m_sql = sql;
    m_total = all ? static_cast<int>(first.size()) : sums.Fields(0).AsInteger();
    if (!all) {
        m_sums = QList<Money>(Columns().size());
        for (int k = 0; k < summed.size(); ++k)
            m_sums[summed[k]] = sums.Fields(k + 1).AsMoney();
    }
    m_rows = std::move(table);
    m_read = read;
    BeginRows(names, types);
    for (QList<QVariant> &row : first)
        row = ColumnRow(row);
    AppendRows(std::move(first));
}

void TReportModel::Close()
{
    ++m_serial;
    m_rows.reset();
    m_read = {};
    m_connection = nullptr;
    m_total = 0;
    m_sums.clear();
    BeginRows(QStringList(), QList<QMetaType>());
}

bool TReportModel::canFetchMore(const QModelIndex &parent) const
{
    // Not while the connection works for a caller further down: the window would wait for it.
    return !parent.isValid() && m_rows && !m_read.AtEnd && m_rows->Readable() && !m_connection->Busy();
}

void TReportModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    std::vector<QList<QVariant>> rows;
    try {
        rows = m_rows->Fetch(m_read, kMoreRows);
    } catch (const EHallError &e) {
        // The view asks for more while it paints: the person reads why the rows end here.
        ShowErrorDlg(e.Text());
        return;
    }
    for (QList<QVariant> &row : rows)
        row = ColumnRow(row);
    AppendRows(std::move(rows));
}

Money TReportModel::Sum(int column) const
{
    if (m_connection && column >= 0 && column < m_sums.size() && Columns()[column].Footer == TGridColumn::fkSum)
        return m_sums[column];
    return TDataSetModel::Sum(column);
}

TGridRowSource TReportModel::ExportRows(const QSortFilterProxyModel *proxy) const
{
    if (!m_connection)
        return [](QList<QVariant> &) { return false; };
    if (!m_rows)
        return TDataSetModel::ExportRows(proxy);
    // Every row of the table, not only those the grid has read so far, and never all of them
    // in memory.
    auto batch = std::make_shared<std::vector<QList<QVariant>>>();
    auto next = std::make_shared<size_t>(0);
    auto at = std::make_shared<TReportRows::TPosition>();
    return [this, rows = m_rows, batch, next, at](QList<QVariant> &row) {
        if (*next >= batch->size()) {
            *batch = rows->Fetch(*at, kMoreRows);
            *next = 0;
            if (batch->empty())
                return false;
        }
        row = ColumnRow((*batch)[(*next)++]);
        return true;
    };
}
