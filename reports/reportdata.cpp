/*
 * Gives a report its rows by row and column number, from either a query or a table in memory. The
 * query dataset passes its calls on to a query it holds by reference, which must outlive it. The
 * table is filled by declaring columns, then appending rows and setting values in the last one;
 * each row keeps one value per column.
 */
#include "reports/reportdata.h"

#include "core/sqlhelper.h"

#include <stdexcept>

int TReportDataset::FieldIndex(const QString &name) const
{
    for (int k = 0; k < FieldCount(); ++k)
        if (FieldName(k).compare(name, Qt::CaseInsensitive) == 0)
            return k;
    return -1;
}

int TQueryDataset::FieldCount() const
{
    return m_query.FieldCount();
}

QString TQueryDataset::FieldName(int index) const
{
    return m_query.FieldName(index);
}

TFieldKind TQueryDataset::FieldKind(int index) const
{
    switch (m_query.FieldType(index).id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return TFieldKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        // numeric columns hold money and quantities; they are read exactly.
        return TFieldKind::Money;
    case QMetaType::Bool: return TFieldKind::Boolean;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime: return TFieldKind::DateTime;
    default: return TFieldKind::Text;
    }
}

int TQueryDataset::RecordCount() const
{
    return m_query.RecordCount();
}

QVariant TQueryDataset::Value(int row, int field) const
{
    return m_query.Value(row, field);
}

void TMemTable::AddField(const QString &name, TFieldKind kind)
{
    m_names << name;
    m_kinds.push_back(kind);
    // Rows already there get an empty value for the new column, since Value() checks the index
    // against the columns and not against the row's own length.
    for (auto &row : m_rows)
        row.emplace_back();
}

void TMemTable::Append()
{
    m_rows.emplace_back(m_names.size());
}

void TMemTable::SetValue(const QString &field, const QVariant &value)
{
    const int index = FieldIndex(field);
    // The name is checked before a first row is made, so a wrong name leaves the table as it was.
    if (index < 0)
        throw std::invalid_argument("no column " + field.toStdString());
    if (m_rows.empty())
        Append();
    m_rows.back()[index] = value;
}

QVariant TMemTable::Value(int row, int field) const
{
    if (row < 0 || row >= RecordCount() || field < 0 || field >= FieldCount())
        return QVariant();
    return m_rows[row][field];
}
