#pragma once

#include "tests/support/gtestqt.h"

#include <QSqlDatabase>
#include <QString>

// The throwaway PostgreSQL server that scripts/test starts, as the environment names it
// (PGHOST, PGPORT, PGUSER, PGPASSWORD).
struct TestServer {
    QString host;
    int port = 5432;
    QString user;
    QString password;

    static TestServer fromEnvironment();
    // Opens a connection to `database` on this server under a unique connection name.
    QSqlDatabase open(const QString &database, const QString &connectionName = QString()) const;
};

// A fresh restaurant database for one test, cloned from a template that is made once from
// the shipped database (build/dist/Tavrin_Cy); dropped again when the object goes.
class TestDatabase {
public:
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    const QString &name() const { return m_name; }
    const TestServer &server() const { return m_server; }
    // A new connection to this database; each call opens another one.
    QSqlDatabase open(const QString &connectionName = QString()) const;

    // The path of the shipped database script in the program folder.
    static QString shippedDatabasePath();
    // Runs a whole SQL script file with psql into `database`, stopping at the first error;
    // throws with psql's message.
    static void runScriptFile(const TestServer &server, const QString &database, const QString &path);

private:
    TestServer m_server;
    QString m_admin;
    QString m_name;
};

// Runs statements on an open connection and fails the current test on a database error.
void execOrFail(QSqlDatabase &db, const QString &sql);
