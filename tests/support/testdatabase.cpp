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

// Makes (or remakes, when the shipped script changed) the template database. Several test
// processes start at once, so this runs under an advisory lock on the maintenance database.
void ensureTemplate(const TestServer &server)
{
    QFile file(TestDatabase::shippedDatabasePath());
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("shipped database missing: " + file.fileName().toStdString());
    const QByteArray script = file.readAll();
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(script, QCryptographicHash::Sha256).toHex());

    QSqlDatabase admin = server.open(QStringLiteral("postgres"));
    execOrThrow(admin, QStringLiteral("select pg_advisory_lock(774201)"));
    try {
        QSqlQuery q = execOrThrow(
            admin, QStringLiteral("select shobj_description(oid, 'pg_database') from pg_database "
                                  "where datname = '%1'").arg(kTemplate));
        const bool exists = q.next();
        if (!exists || q.value(0).toString() != digest) {
            execOrThrow(admin, QStringLiteral("drop database if exists %1").arg(kTemplate));
            execOrThrow(admin, QStringLiteral("create database %1 encoding 'UTF8' lc_collate 'C' "
                                              "lc_ctype 'C.UTF-8' template template0")
                                   .arg(kTemplate));
            TestDatabase::runScriptFile(server, QString::fromLatin1(kTemplate), file.fileName());
            execOrThrow(admin, QStringLiteral("comment on database %1 is '%2'").arg(kTemplate, digest));
        }
    } catch (...) {
        QSqlQuery(admin).exec(QStringLiteral("select pg_advisory_unlock(774201)"));
        throw;
    }
    execOrThrow(admin, QStringLiteral("select pg_advisory_unlock(774201)"));
    const QString name = admin.connectionName();
    admin.close();
    admin = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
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
    QSqlDatabase db = QSqlDatabase::addDatabase(
        QStringLiteral("QPSQL"), connectionName.isEmpty() ? uniqueConnectionName() : connectionName);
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
    const QString dist = QProcessEnvironment::systemEnvironment().value(
        QStringLiteral("HALL_DIST_DIR"), QStringLiteral(HALL_DIST_DIR));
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
                  {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                   QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-d"), database,
                   QStringLiteral("-f"), path},
                  settings);
    } catch (const EDatabaseError &e) {
        throw std::runtime_error("psql failed on " + path.toStdString() + ": " + e.what());
    }
}

TestDatabase::TestDatabase() : m_server(TestServer::fromEnvironment())
{
    ensureTemplate(m_server);
    m_name = QStringLiteral("t_%1_%2").arg(::getpid()).arg(QRandomGenerator::global()->generate() % 1000000000u);
    QSqlDatabase admin = m_server.open(QStringLiteral("postgres"));
    execOrThrow(admin, QStringLiteral("create database %1 template %2").arg(m_name, kTemplate));
    const QString name = admin.connectionName();
    admin.close();
    admin = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

TestDatabase::~TestDatabase()
{
    try {
        QSqlDatabase admin = m_server.open(QStringLiteral("postgres"));
        QSqlQuery(admin).exec(QStringLiteral("drop database if exists %1 with (force)").arg(m_name));
        const QString name = admin.connectionName();
        admin.close();
        admin = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    } catch (...) {
        // A database left behind goes with the throwaway cluster.
    }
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
