#pragma once

// The columns of a table but some, for a bench that copies the program's rows to its bare side.

#include "core/sqlhelper.h"

#include <QString>
#include <QStringList>

// The columns of `table` but `left` (lower case), as a list for an insert and its select.
inline QString ColumnsBut(const QString &table, const QStringList &left)
{
    TQuery q;
    TSqlHelper().OpenQueryParams(
        q,
        QStringLiteral("select string_agg(column_name, ', ' order by ordinal_position) from "
                       "information_schema.columns where table_name = :table and "
                       "column_name <> all(string_to_array(:left, ','))"),
        {{QStringLiteral("table"), table}, {QStringLiteral("left"), left.join(QLatin1Char(','))}});
    return q.Fields(0).AsString();
}
