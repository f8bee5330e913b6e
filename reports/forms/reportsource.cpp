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

} // namespace

namespace {

// Settings of the report connection's session, given again when it is opened again.
const QString kSessionSettings = QStringLiteral("set random_page_cost = 1.1; set jit = off");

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
    // a short report costs more than it saves.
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
    connection.Exec(QStringLiteral("begin transaction isolation level repeatable read read only"));
    connection.m_inSnapshot = true;
    m_began = true;
}

TReportSnapshot::~TReportSnapshot()
{
    if (!m_began)
        return;
    m_connection.m_inSnapshot = false;
    // Read only: a commit keeps the held cursors; after a failure it ends the aborted snapshot.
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

void TReportConnection::Declare(const QString &name, const TBoundSql &sql)
{
    ReopenIfClosed();
    // The driver prepares statements by name, which a cursor declaration cannot be; libpq
    // binds the parameters of one directly.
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
    // WITH HOLD: the rows stay readable after the snapshot is committed.
    const QByteArray text = (QStringLiteral("declare ") + name + QStringLiteral(" no scroll cursor with hold for ")
                             + parsed.text).toUtf8();
    PGresult *result = PQexecParams(Handle(Db()), text.constData(), static_cast<int>(pointers.size()), nullptr,
                                    pointers.data(), nullptr, nullptr, 0);
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    const QString error = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
    PQclear(result);
    if (!ok)
        throw EDatabaseError(error);
}

TReportCursor::TReportCursor(TReportConnection &connection, const TBoundSql &sql)
    : m_connection(connection), m_name(connection.NewCursorName()), m_generation(-1)
{
    m_connection.Declare(m_name, sql);
    m_generation = m_connection.Generation();
}

TReportCursor::~TReportCursor()
{
    if (AtEnd() || !m_connection.Db().isOpen())
        return;
    // A held cursor lasts until it is closed: its rows are kept on the server till then.
    QSqlQuery q(m_connection.Db());
    q.exec(QStringLiteral("close ") + m_name);
}

bool TReportCursor::AtEnd() const
{
    return m_atEnd || m_generation != m_connection.Generation();
}

std::vector<QList<QVariant>> TReportCursor::Fetch(int count)
{
    std::vector<QList<QVariant>> rows;
    if (AtEnd())
        return rows;
    QSqlQuery q(m_connection.Db());
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.exec(QStringLiteral("fetch forward %1 from %2").arg(count).arg(m_name))) {
        m_atEnd = true;
        if (ConnectionLost(m_connection.Db()))
            throw EDatabaseError(kReportRowsLostText);
        throw EDatabaseError(ServerText(q.lastError()));
    }
    const QSqlRecord record = q.record();
    if (m_names.isEmpty())
        for (int k = 0; k < record.count(); ++k) {
            m_names << record.fieldName(k);
            m_types << record.field(k).metaType();
        }
    while (q.next()) {
        QList<QVariant> row;
        row.reserve(record.count());
        for (int k = 0; k < record.count(); ++k)
            row << q.value(k);
        rows.push_back(std::move(row));
    }
    if (static_cast<int>(rows.size()) < count) {
        m_atEnd = true;
        q.finish();
        QSqlQuery close(m_connection.Db());
        close.exec(QStringLiteral("close ") + m_name);
    }
    return rows;
}

void TReportModel::Open(TReportConnection &connection, const TBoundSql &sql, bool all, const TBoundSql &totals)
{
    Close();
    // The count, the sums and the rows of one snapshot.
    TReportSnapshot snapshot(connection);
    // Count and sums first: the grid's footer is right from the first rows on.
    TQuery sums;
    QList<int> summed;
    if (!all) {
        QString aggregate = QStringLiteral("select count(*) as report_count");
        for (int c = 0; c < Columns().size(); ++c)
            if (Columns()[c].Footer == TGridColumn::fkSum) {
                aggregate += QStringLiteral(", sum(report_rows.%1)").arg(Columns()[c].FieldName);
                summed << c;
            }
        connection.Open(sums, !totals.IsEmpty() ? totals
                                                : TBoundSql{aggregate + QStringLiteral(" from (") + sql.Text
                                                                + QStringLiteral(") as report_rows"),
                                                            sql.Params});
    }
    std::unique_ptr<TReportCursor> cursor;
    std::vector<QList<QVariant>> first;
    QStringList names;
    QList<QMetaType> types;
    if (all) {
        // A few rows, read whole as a plain query: the server may run one in parallel, a
        // cursor never.
        TQuery rows;
        connection.Open(rows, sql);
        for (int k = 0; k < rows.FieldCount(); ++k) {
            names << rows.FieldName(k);
            types << rows.FieldType(k);
        }
        first.reserve(rows.RecordCount());
        for (int r = 0; r < rows.RecordCount(); ++r) {
            QList<QVariant> row;
            row.reserve(rows.FieldCount());
            for (int k = 0; k < rows.FieldCount(); ++k)
                row << rows.Value(r, k);
            first.push_back(std::move(row));
        }
    } else {
        cursor = std::make_unique<TReportCursor>(connection, sql);
        first = cursor->Fetch(kFirstRows);
        names = cursor->FieldNames();
        types = cursor->FieldTypes();
    }

    m_connection = &connection;
    m_sql = sql;
    m_total = all ? static_cast<int>(first.size()) : sums.Fields(0).AsInteger();
    if (!all) {
        m_sums = QList<Money>(Columns().size());
        for (int k = 0; k < summed.size(); ++k)
            m_sums[summed[k]] = sums.Fields(k + 1).AsMoney();
    }
    m_cursor = std::move(cursor);
    BeginRows(names, types);
    for (QList<QVariant> &row : first)
        row = ColumnRow(row);
    AppendRows(std::move(first));
}

void TReportModel::Close()
{
    m_cursor.reset();
    m_connection = nullptr;
    m_total = 0;
    m_sums.clear();
    BeginRows(QStringList(), QList<QMetaType>());
}

bool TReportModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_cursor && !m_cursor->AtEnd();
}

void TReportModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    std::vector<QList<QVariant>> rows;
    try {
        rows = m_cursor->Fetch(kMoreRows);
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

TGridRowSource TReportModel::ExportRows(const QSortFilterProxyModel *) const
{
    if (!m_connection)
        return [](QList<QVariant> &) { return false; };
    // A cursor of its own over the same statement: every row, not only those the grid has
    // read so far, and never all of them in memory.
    auto cursor = std::make_shared<TReportCursor>(*m_connection, m_sql);
    auto batch = std::make_shared<std::vector<QList<QVariant>>>();
    auto next = std::make_shared<size_t>(0);
    return [this, cursor, batch, next](QList<QVariant> &row) {
        if (*next >= batch->size()) {
            *batch = cursor->Fetch(kMoreRows);
            *next = 0;
            if (batch->empty())
                return false;
        }
        row = ColumnRow((*batch)[(*next)++]);
        return true;
    };
}
