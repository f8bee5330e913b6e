#pragma once

// Statements with named parameters in one call, for the back office's master-data functions.
// A default connection is con_Global; every failure throws EDatabaseError.

#include "core/sqlhelper.h"

// Runs a statement without rows; returns the rows it affected.
int ExecParams(const QSqlDatabase &db, const QString &sql, const TParameterMaps &params = {});
// Runs a query and fetches its rows.
void OpenParams(TQuery &query, const QSqlDatabase &db, const QString &sql, const TParameterMaps &params = {});
// The first field of the first row, or an invalid value when there is no row.
QVariant ScalarParams(const QSqlDatabase &db, const QString &sql, const TParameterMaps &params = {});

// Runs `work` inside a transaction of `db`: committed when it returns, rolled back when it
// throws (and the exception passed on).
template <class Work>
auto InTransactionOn(const QSqlDatabase &db, Work work)
{
    TSqlHelper helper(db);
    helper.BeginTrans();
    try {
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            helper.CommitTrans();
        } else {
            auto result = work();
            helper.CommitTrans();
            return result;
        }
    } catch (...) {
        helper.RollbackTrans();
        throw;
    }
}

// The ids as a PostgreSQL array text ("{1,2,3}"), bound to "= any(cast(:ids as integer[]))".
QString IntArrayText(const QList<int> &ids);
