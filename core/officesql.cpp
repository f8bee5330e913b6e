/*
 * Runs SQL with named parameters through TQuery: the text is set first, then the values are bound
 * by name, then the statement is executed or opened. ScalarParams builds on OpenParams, and Bind
 * serves both ways.
 */
#include "core/officesql.h"

namespace {

void Bind(TQuery &query, const TParameterMaps &params)
{
    for (const TParameterMap &p : params)
        query.Parameters().ParamByName(p.key).Value = p.value;
}

} // namespace

int ExecParams(const QSqlDatabase &db, const QString &sql, const TParameterMaps &params)
{
    TQuery query(db);
    query.SQL << sql;
    Bind(query, params);
    return query.ExecSQL();
}

void OpenParams(TQuery &query, const QSqlDatabase &db, const QString &sql, const TParameterMaps &params)
{
    // The caller's query may hold an earlier statement and its rows; the old text must go, since
    // << appends.
    query.Close();
    query.SetConnection(db);
    query.SQL.clear();
    query.SQL << sql;
    Bind(query, params);
    query.Open();
}

QVariant ScalarParams(const QSqlDatabase &db, const QString &sql, const TParameterMaps &params)
{
    TQuery query;
    OpenParams(query, db, sql, params);
    return query.IsEmpty() ? QVariant() : query.Value(0, 0);
}

QString IntArrayText(const QList<int> &ids)
{
    QStringList parts;
    for (int id : ids)
        parts << QString::number(id);
    // An empty list gives "{}", an empty array, with which "= any" matches no row.
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}
