#pragma once

// A fresh restaurant database with the program's data module connected to it as con_Global,
// for tests of code that runs on the program's one connection.

#include "core/datamodule.h"
#include "tests/support/testdatabase.h"

// The program's connection settings for `database` on a test server (a station started as a
// child process finds both in its environment).
inline TConnectionSettings SettingsOn(const TestServer &server, const QString &database)
{
    TConnectionSettings s;
    s.host = server.host;
    s.port = server.port;
    s.user = server.user;
    s.password = server.password;
    s.database = database;
    return s;
}

// The program's connection settings for a test database.
inline TConnectionSettings SettingsOf(const TestDatabase &database)
{
    return SettingsOn(database.server(), database.name());
}

class GlobalDatabase {
public:
    GlobalDatabase() { dm.ConnectGlobal(Settings()); }

    TConnectionSettings Settings() const { return SettingsOf(database); }

    TestDatabase database;
    TDM dm;
};
