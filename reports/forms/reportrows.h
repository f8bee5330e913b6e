#pragma once

// The rows of one statement of a report form, kept on the server in a table of its connection.

#include "reports/forms/reportconnection.h"

#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

// What the person reads when the server closed the connection while rows were still to come.
inline const QString kReportRowsLostText = QStringLiteral("与数据库服务器的连接已断开，其余的行没有读到，请重新查询。");

// SQL for `field` rounded half to even to `decimals` places (4 or more: as it is), as a grid's
// cell shows it.
QString ShownValueSql(const QString &field, int decimals);

// The rows of one statement, run once inside a snapshot into a temporary table of the
// connection, dropped with this object. Read a batch at a time from any position.
class TReportRows {
public:
    // `more` runs on the worker right after the table is made, in the same hand-over (the
    // count, the sums and the first rows are read with it); not when the query was stopped.
    TReportRows(TReportConnection &connection, const TBoundSql &sql,
                const std::function<void(TReportSession &, const QString &table)> &more = {});
    ~TReportRows();
    TReportRows(const TReportRows &) = delete;
    TReportRows &operator=(const TReportRows &) = delete;

    // Where a reader stands: before the first row, then after the last row it read.
    struct TPosition {
        QString After = QStringLiteral("(0,0)");
        bool AtEnd = false;
    };
    // The next `count` rows after `at` (fewer at the end, which then marks `at`); the field
    // names and types are known after the first read.
    std::vector<QList<QVariant>> Fetch(TPosition &at, int count);
    // Takes a batch read at `at` on the worker, as Fetch does.
    std::vector<QList<QVariant>> Take(TRowBatch &batch, TPosition &at);
    // A row of the count and the sums of `fields` over every row of table `table`, each value
    // rounded to the decimals its column shows (field, decimals) before it is added.
    static TBoundSql TotalsSql(const QString &table, const QList<QPair<QString, int>> &fields);
    // False once the connection was opened again: the table went with the old one.
    bool Readable() const;
    const QStringList &FieldNames() const { return m_names; }
    const QList<QMetaType> &FieldTypes() const { return m_types; }

private:
    TReportConnection &m_connection;
    QString m_table;
    int m_generation;
    QStringList m_names;
    QList<QMetaType> m_types;
};
