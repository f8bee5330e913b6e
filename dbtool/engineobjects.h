#pragma once

#include <QString>

class QSqlDatabase;

// The engine's own objects in its maintenance database "postgres" (never in a restaurant
// database), which the database page calls:
// - DBFILELIST: one row per database of pg_database with Name, Status (0 normal; 1 suspect:
//   a database left invalid by a drop cut short; 2 unknown: one that takes no connections,
//   template0) and the database's notional files DBFile and lOGFile, as recorded in the small
//   table vsql_dbfiles, else Data/<name>.mdf and .ldf of the package folder;
// - MYRESTOREDB(name, file): the engine's check before a restore (the database exists); the
//   restore itself runs in the manager with the PostgreSQL tools;
// - MYRenDBPath(name, data, log, new data, new log): records the new paths;
// - S1, S0: nothing to do.
// Creating them again replaces them; `dataFolder` (ending with "/") is where the notional
// files of a database without a record lie.
bool InstallEngineObjects(QSqlDatabase &db, const QString &dataFolder, QString *error);
