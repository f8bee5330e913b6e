#pragma once

// The rows a bench's bare side wrote set beside the program's, column by column.

#include "core/sqlhelper.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <cstdio>

// The rows of `select` (each a jsonb of its columns, some keys left out; %1 the program's key or
// the bare side's) for the program beside the bare side: the benchmark fails when they differ or
// there are none, and the rows that differ are printed.
inline bool SameRows(benchmark::State &state, const QString &what, const QString &select, const QString &program,
                     const QString &bare)
{
    // Both sides' rows as p and b.
    const QString sides = QStringLiteral("with p as (") + select.arg(QStringLiteral(":program"))
                          + QStringLiteral("), b as (") + select.arg(QStringLiteral(":bare")) + QStringLiteral(") ");
    const TParameterMaps keys{{QStringLiteral("program"), program}, {QStringLiteral("bare"), bare}};
    TQuery q;
    TSqlHelper helper;
    helper.OpenQueryParams(
        q,
        sides
            + QStringLiteral("select (select count(*) from p), (select count(*) from ((select * from p "
                             "except all select * from b) union all (select * from b except all "
                             "select * from p)) x)"),
        keys);
    if (q.Fields(0).AsInteger() == 0 || q.Fields(1).AsInteger() != 0) {
        TQuery rows;
        helper.OpenQueryParams(
            rows,
            sides
                + QStringLiteral("(select 'program', * from p except all select 'program', * from b) "
                                 "union all (select 'bare', * from b except all select 'bare', * from p) "
                                 "limit 6"),
            keys);
        for (rows.First(); !rows.Eof(); rows.Next())
            std::fprintf(stderr, "%s %s: %s\n", qPrintable(what), qPrintable(rows.Fields(0).AsString()),
                         qPrintable(rows.Fields(1).AsString()));
        state.SkipWithError(qPrintable(what + QStringLiteral(": the bare side's rows differ from the program's")));
        return false;
    }
    return true;
}
