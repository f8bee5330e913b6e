#pragma once

// A fresh restaurant database with the program's data module connected to it as con_Global,
// for tests of code that runs on the program's one connection.

#include "core/datamodule.h"
#include "tests/support/testdatabase.h"

// The program's connection settings for a test database.
inline TConnectionSettings SettingsOf(const TestDatabase &database)
{
    TConnectionSettings s;
    s.host = database.server().host;
    s.port = database.server().port;
    s.user = database.server().user;
    s.password = database.server().password;
    s.database = database.name();
    return s;
}

class GlobalDatabase {
public:
    GlobalDatabase() { dm.ConnectGlobal(Settings()); }

    TConnectionSettings Settings() const { return SettingsOf(database); }

    TestDatabase database;
    TDM dm;
};
