#pragma once

// The PostgreSQL client tools (psql, pg_dump, pg_restore) run with argument lists.

#include "core/datamodule.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Where the PostgreSQL version the suite runs on keeps its programs.
inline const QString kPostgresBinFolder = QStringLiteral("/usr/lib/postgresql/15/bin/");

// The tool of the PostgreSQL version the suite runs on, else the one on the PATH.
QString PgToolPath(const QString &name);
// The environment of a tool run against the server of `settings`: host, port, user, password
// and the checks of the server (ServerCheckOptions) in libpq's variables.
QProcessEnvironment PgToolEnvironment(const TConnectionSettings &settings);
// Runs a tool against the server of `settings`; the password travels in the environment,
// never on the command line. Throws EDatabaseError with the tool's message on failure.
void RunPgTool(const QString &tool, const QStringList &arguments, const TConnectionSettings &settings);
