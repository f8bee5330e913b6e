#pragma once

// Statements with named parameters on a given connection, for the stock routines (which run
// on the caller's connection and transaction, never on a window's).

#include "foundation/sqlhelper.h"

#include <QSqlDatabase>
#include <QString>

// Runs one statement; the rows affected. Throws EDatabaseError.
int ExecStockSql(const QSqlDatabase &db, const QString &sql, const TParameterMaps &params = {});
// Runs one query and returns its rows. Throws EDatabaseError.
TQuery OpenStockSql(const QSqlDatabase &db, const QString &sql, const TParameterMaps &params = {});
