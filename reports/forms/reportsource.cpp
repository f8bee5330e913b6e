#include "reports/forms/reportsource.h"

#include "core/datamodule.h"
#include "core/reconnect.h"
#include "core/prompts.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <libpq-fe.h>

#include <atomic>
#include <iterator>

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

namespace {

// Settings of the report connection's session, given again when it is opened again.
const QString kSessionSettings =
    QStringLiteral("set random_page_cost = 1.1; set jit = off; set parallel_tuple_cost = 0.01;"
                   " set parallel_setup_cost = 4000");

} // namespace

TReportConnection::TReportConnection()
{
    // Connections are also opened on the summaries' worker thread.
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
}

TReportConnection::~TReportConnection()
{
    {
        QSqlDatabase db = Db();
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase TReportConnection::Db() const
{
    return QSqlDatabase::database(m_name, false);
}

void TReportConnection::ReopenIfClosed()
{
    // Outside a snapshot only: the cursors of the old connection are gone with it.
    if (m_inSnapshot || !ConnectionLost(Db()))
        return;
    ReopenConnection(Db());
    ++m_generation;
    QSqlQuery q(Db());
    if (!q.exec(kSessionSettings))
        throw EDatabaseError(ServerText(q.lastError()));
}

void TReportConnection::Exec(const QString &sql)
{
    ReopenIfClosed();
    QSqlQuery q(Db());
    if (!q.exec(sql))
        throw EDatabaseError(ServerText(q.lastError()));
}

TReportSnapshot::TReportSnapshot(TReportConnection &connection) : m_connection(connection)
{
    if (connection.m_inSnapshot)
        return;
    // Not read only: a listing's rows are written to a temporary table of the connection.
    connection.Exec(QStringLiteral("begin transaction isolation level repeatable read"));
    connection.m_inSnapshot = true;
    m_began = true;
}

TReportSnapshot::~TReportSnapshot()
{
    if (!m_began)
        return;
    m_connection.m_inSnapshot = false;
    // A commit keeps the tables of rows; after a failure it ends the aborted snapshot.
    QSqlQuery(m_connection.Db()).exec(QStringLiteral("commit"));
}

void TReportConnection::Open(TQuery &query, const TBoundSql &sql)
{
    ReopenIfClosed();
    query.SetConnection(Db());
    query.SQL.clear();
    query.SQL << sql.Text;
    for (const auto &[name, value] : sql.Params)
        if (TParam *p = query.Parameters().FindParam(name))
            p->Value = value;
    query.Open();
}

void TReportConnection::CreateTable(const QString &name, const TBoundSql &sql)
{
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
    const QByteArray text = (QStringLiteral("create temporary table ") + name + QStringLiteral(" as ") + parsed.text).toUtf8();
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
}

TReportRows::TReportRows(TReportConnection &connection, const TBoundSql &sql)
    : m_connection(connection), m_table(connection.NewTableName()), m_generation(-1)
{
    m_connection.CreateTable(m_table, sql);
    m_generation = m_connection.Generation();
}

TReportRows::~TReportRows()
{
    if (!Readable() || !m_connection.Db().isOpen())
        return;
    // A temporary table lasts as long as the connection: its rows are kept on the server till
    // it is dropped. Inside a failed snapshot the drop fails and the rollback removes it.
    QSqlQuery q(m_connection.Db());
    q.exec(QStringLiteral("drop table if exists ") + m_table);
}

bool TReportRows::Readable() const
{
    return m_generation == m_connection.Generation();
}

std::vector<QList<QVariant>> TReportRows::Fetch(TPosition &at, int count)
{
    std::vector<QList<QVariant>> rows;
    if (at.AtEnd || !Readable())
        return rows;
    // The table holds the rows in the order the statement gave them, one after another; its
    // row addresses keep that order, and a range of them is read without the rows before it.
    TQuery q;
    try {
        m_connection.Open(q, {QStringLiteral("select cast(ctid as text) as report_position, * from %1 where ctid > cast(:after as tid)"
                                             " limit %2")
                                  .arg(m_table)
                                  .arg(count),
                              {{QStringLiteral("after"), at.After}}});
    } catch (const EDatabaseError &) {
        at.AtEnd = true;
        // A connection the server closed is opened again by the statement, without this table:
        // the rows still to come are lost.
        if (!Readable() || ConnectionLost(m_connection.Db()))
            throw EDatabaseError(kReportRowsLostText);
        throw;
    }
    // The first field is the row's address.
    if (m_names.isEmpty())
        QueryFields(q, 1, m_names, m_types);
    rows = QueryRows(q, 1);
    if (q.RecordCount() > 0)
        at.After = q.Value(q.RecordCount() - 1, 0).toString();
    if (q.RecordCount() < count)
        at.AtEnd = true;
    return rows;
}

TQuery TReportRows::Totals(const QStringList &fields)
{
    QString sql = QStringLiteral("select count(*) as report_count");
    for (const QString &field : fields)
        sql += QStringLiteral(", sum(%1)").arg(field);
    TQuery q;
    m_connection.Open(q, {sql + QStringLiteral(" from ") + m_table, {}});
    return q;
}

void TReportModel::Open(TReportConnection &connection, const TBoundSql &sql, bool all, const TBoundSql &totals)
{
    Close();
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
        table = std::make_shared<TReportRows>(connection, sql);
        QStringList fields;
        for (int c = 0; c < Columns().size(); ++c)
            if (Columns()[c].Footer == TGridColumn::fkSum) {
                fields << Columns()[c].FieldName;
                summed << c;
            }
        if (!totals.IsEmpty())
            connection.Open(sums, totals);
        else
            sums = table->Totals(fields);
        first = table->Fetch(read, kFirstRows);
        names = table->FieldNames();
        types = table->FieldTypes();
    }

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
    m_rows.reset();
    m_read = {};
    m_connection = nullptr;
    m_total = 0;
    m_sums.clear();
    BeginRows(QStringList(), QList<QMetaType>());
}

bool TReportModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_rows && !m_read.AtEnd && m_rows->Readable();
}

void TReportModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    std::vector<QList<QVariant>> rows;
    try {
        rows = m_rows->Fetch(m_read, kMoreRows);
    } catch (const EDatabaseError &e) {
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
