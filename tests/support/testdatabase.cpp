#include "tests/support/testdatabase.h"

#include "core/pgtools.h"
#include "core/sqlhelper.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <gtest/gtest.h>

#include <stdexcept>
#include <unistd.h>

namespace {

const char kTemplate[] = "hall_template";

// The shipped administrator's empty password, stored with the hash's least work. The shipped
// form takes about a second to check on a slow machine, and nearly every window test logs in
// as the administrator; the check itself is the same code whatever the stored work factor.
// ShippedDatabase.HoldsTheSeedRows checks the shipped form in the script itself.
const char kQuickAdminPassword[] =
    "$argon2id$v=19$m=8,t=1,p=1$IZgMuXsTImRrp/Jo4yZHMg$8Svgo26IZeuveMEi5QfGyKMxJ23rjyXk3KDuF6Q3zPU";

QString uniqueConnectionName()
{
    return QStringLiteral("test_") + QUuid::createUuid().toString(QUuid::Id128);
}

QSqlQuery execOrThrow(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw std::runtime_error((sql + QStringLiteral(": ") + q.lastError().text()).toStdString());
    return q;
}

void closeConnection(const QString &name)
{
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QString digestOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("script missing: " + path.toStdString());
    return QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
}

// Makes (or remakes, when its script changed) the template database `name` from the shipped
// script, marked with `digest`. Several test processes start at once, so this runs under an
// advisory lock on the maintenance database.
void ensureTemplate(const TestServer &server, QSqlDatabase &admin, const QString &name, const QString &script,
                    const QString &digest)
{
    execOrThrow(admin, QStringLiteral("select pg_advisory_lock(774201)"));
    try {
        QSqlQuery q = execOrThrow(admin, QStringLiteral("select shobj_description(oid, 'pg_database') from pg_database "
                                                        "where datname = '%1'")
                                             .arg(name));
        const bool exists = q.next();
        if (!exists || q.value(0).toString() != digest) {
            execOrThrow(admin, QStringLiteral("drop database if exists %1").arg(name));
            execOrThrow(admin, QStringLiteral("create database %1 encoding 'UTF8' lc_collate 'C' "
                                              "lc_ctype 'C.UTF-8' template template0")
                                   .arg(name));
            TestDatabase::runScriptFile(server, name, script);
            QSqlDatabase made = server.open(name);
            execOrThrow(made, QStringLiteral("update PersonnelInfo set pPassWord = '%1' where pID = '0000'")
                                  .arg(QString::fromLatin1(kQuickAdminPassword)));
            const QString connection = made.connectionName();
            made = QSqlDatabase();
            closeConnection(connection);
            execOrThrow(admin, QStringLiteral("comment on database %1 is '%2'").arg(name, digest));
        }
    } catch (...) {
        QSqlQuery(admin).exec(QStringLiteral("select pg_advisory_unlock(774201)"));
        throw;
    }
    execOrThrow(admin, QStringLiteral("select pg_advisory_unlock(774201)"));
}

} // namespace

TestServer TestServer::fromEnvironment()
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    TestServer s;
    s.host = env.value(QStringLiteral("PGHOST"), QStringLiteral("127.0.0.1"));
    s.port = env.value(QStringLiteral("PGPORT"), QStringLiteral("5432")).toInt();
    s.user = env.value(QStringLiteral("PGUSER"), QStringLiteral("postgres"));
    s.password = env.value(QStringLiteral("PGPASSWORD"));
    return s;
}

QSqlDatabase TestServer::open(const QString &database, const QString &connectionName) const
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"),
                                                connectionName.isEmpty() ? uniqueConnectionName() : connectionName);
    db.setHostName(host);
    db.setPort(port);
    db.setUserName(user);
    db.setPassword(password);
    db.setDatabaseName(database);
    db.setConnectOptions(QStringLiteral("connect_timeout=5"));
    // Money and quantities are read exactly, never through a double.
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!db.open())
        throw std::runtime_error("cannot connect to " + database.toStdString() + ": "
                                 + db.lastError().text().toStdString());
    return db;
}

QString TestDatabase::shippedDatabasePath()
{
    const QString dist =
        QProcessEnvironment::systemEnvironment().value(QStringLiteral("HALL_DIST_DIR"), QStringLiteral(HALL_DIST_DIR));
    return dist + QStringLiteral("/" HALL_DB_NAME);
}

void TestDatabase::runScriptFile(const TestServer &server, const QString &database, const QString &path)
{
    TConnectionSettings settings;
    settings.host = server.host;
    settings.port = server.port;
    settings.user = server.user;
    settings.password = server.password;
    try {
        RunPgTool(QStringLiteral("psql"),
                  {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                   QStringLiteral("-d"), database, QStringLiteral("-f"), path},
                  settings);
    } catch (const EDatabaseError &e) {
        throw std::runtime_error("psql failed on " + path.toStdString() + ": " + e.what());
    }
}

TestDatabase::TestDatabase() : m_server(TestServer::fromEnvironment())
{
    // One connection to the maintenance database serves the template check, the copy and the
    // drop: each new connection costs a new server process, a TLS handshake and a password
    // exchange, and every case makes a database.
    QSqlDatabase admin = m_server.open(QStringLiteral("postgres"));
    m_admin = admin.connectionName();
    // The digest names the template's making too: a change in what is done to it remakes it.
    const QString digest = digestOf(shippedDatabasePath()) + QStringLiteral("+quick-admin");
    ensureTemplate(m_server, admin, QString::fromLatin1(kTemplate), shippedDatabasePath(), digest);
    m_name = QStringLiteral("t_%1_%2").arg(::getpid()).arg(QRandomGenerator::global()->generate() % 1000000000u);
    // A plain file copy of the small template: cheaper than copying it through the write-ahead log.
    execOrThrow(admin, QStringLiteral("create database %1 template %2 strategy file_copy").arg(m_name, kTemplate));
}

TestDatabase::~TestDatabase()
{
    try {
        const QString drop = QStringLiteral("drop database if exists %1 with (force)").arg(m_name);
        bool dropped = false;
        {
            QSqlDatabase admin = QSqlDatabase::database(m_admin, false);
            dropped = admin.isValid() && admin.isOpen() && QSqlQuery(admin).exec(drop);
        }
        if (!dropped) {
            // The case ended the maintenance connection (a killed backend, a restarted server).
            QSqlDatabase again = m_server.open(QStringLiteral("postgres"));
            QSqlQuery(again).exec(drop);
            const QString name = again.connectionName();
            again = QSqlDatabase();
            closeConnection(name);
        }
    } catch (...) {
        // A database left behind goes with the throwaway cluster.
    }
    closeConnection(m_admin);
}

QSqlDatabase TestDatabase::open(const QString &connectionName) const
{
    return m_server.open(m_name, connectionName);
}

void execOrFail(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
}
