#pragma once

#include <QSqlDatabase>
#include <QString>

class TEngineConfig;

// The manager's connection strings keep their fixed text form
// ("Provider=...;Integrated Security=SSPI;...;Initial Catalog=master;Data Source=..."); this
// turns one into a PostgreSQL connection:
// - Data Source "(local)" or "(local)\instance" with Windows authentication is the instance's
//   Unix socket with peer authentication as "sa"; "host" or "host,port" is TCP (a bare host
//   means the standard port), where Windows authentication has no counterpart and the local
//   engine's "sa" password is used;
// - the catalog "master" is the maintenance database "postgres".
struct TEngineConnectionTarget {
    QString host; // a host name, or the folder of a Unix socket
    int port = 0;
    QString user;
    QString password;
    QString database;
};

// False with `error` set when the text names an instance that is not this manager's.
bool ParseEngineConnectionString(const QString &connectionString, const TEngineConfig &config,
                                 TEngineConnectionTarget *target, QString *error);

// Adds and opens the connection `connectionName` (5-second connect time-out). On failure the
// connection is removed again and `error` holds the reason.
bool OpenEngineConnection(const QString &connectionString, const TEngineConfig &config,
                          const QString &connectionName, QString *error);
