#include "reports/forms/reportmodel.h"

#include "core/prompts.h"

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
