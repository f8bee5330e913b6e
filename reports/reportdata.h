#pragma once

// The rows a report reads: one interface over a query and over an in-memory table, so a
// template neither knows nor cares where its rows came from.

#include "core/money.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class TQuery;

// How a report treats a column's values: numbers of money columns stay exact.
enum class TFieldKind { Text, Integer, Money, Float, Boolean, DateTime };

class TReportDataset {
public:
    virtual ~TReportDataset() = default;
    virtual int FieldCount() const = 0;
    virtual QString FieldName(int index) const = 0;
    virtual TFieldKind FieldKind(int index) const = 0;
    virtual int RecordCount() const = 0;
    virtual QVariant Value(int row, int field) const = 0;

    // The column of that name without regard to case (the server folds names); -1 if absent.
    int FieldIndex(const QString &name) const;
};

// A query's rows as a report reads them; the query stays the caller's.
class TQueryDataset : public TReportDataset {
public:
    explicit TQueryDataset(const TQuery &query) : m_query(query) {}
    int FieldCount() const override;
    QString FieldName(int index) const override;
    TFieldKind FieldKind(int index) const override;
    int RecordCount() const override;
    QVariant Value(int row, int field) const override;

private:
    const TQuery &m_query;
};

// A table held in memory: declared columns, appended rows (the period summary's table).
class TMemTable : public TReportDataset {
public:
    void AddField(const QString &name, TFieldKind kind);
    // Appends an empty row and makes it current.
    void Append();
    // Sets a column of the current row; throws std::invalid_argument naming a missing column.
    void SetValue(const QString &field, const QVariant &value);
    void Clear() { m_rows.clear(); }

    int FieldCount() const override { return static_cast<int>(m_names.size()); }
    QString FieldName(int index) const override { return m_names.value(index); }
    TFieldKind FieldKind(int index) const override { return m_kinds[index]; }
    int RecordCount() const override { return static_cast<int>(m_rows.size()); }
    QVariant Value(int row, int field) const override;

private:
    QStringList m_names;
    std::vector<TFieldKind> m_kinds;
    std::vector<std::vector<QVariant>> m_rows;
};
