#pragma once

#include "core/datamodule.h"

#include <QSqlDatabase>
#include <QString>

class TEngineConfig;

// The manager's connection strings keep their fixed text form
// ("Provider=...;Integrated Security=SSPI;...;Initial Catalog=master;Data Source=..."); this
// turns one into a PostgreSQL connection:
// - Data Source "(local)" or "(local)\\instance" with Windows authentication is the instance's
//   Unix socket with peer authentication as the engine's superuser (only the engine's own
//   account is let in), the server checked to run as the cluster's owner; "host" or
//   "host,port" is TCP (a bare host means the standard port), where Windows authentication has
//   no counterpart and the local engine's "sa" password is used, over TLS with the engine's
//   certificate checked when the host is this instance;
// - the catalog "master" is the maintenance database "postgres".
using TEngineConnectionTarget = TConnectionSettings;

// False with `error` set when the text names an instance that is not this manager's.
bool ParseEngineConnectionString(const QString &connectionString, const TEngineConfig &config,
                                 TEngineConnectionTarget *target, QString *error);

// Adds and opens the connection `connectionName` (5-second connect time-out). On failure the
// connection is removed again and `error` holds the reason.
bool OpenEngineConnection(const QString &connectionString, const TEngineConfig &config, const QString &connectionName,
                          QString *error);
