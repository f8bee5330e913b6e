/*
 * Replaces the live database by a backup, and runs SQL batches on the global connection.
 * RestoreDatabase works through a second connection to the postgres database, because PostgreSQL
 * does not let a session rename or drop the database it is connected to. It fills a scratch copy
 * and swaps it in by two renames under an advisory lock, with nested catch blocks that undo the
 * steps reached so far. RunConsoleSql is independent of this and talks to libpq through the Qt
 * driver's handle.
 */
#include "core/restore.h"

#include "core/datamodule.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "core/packfile.h"
#include "core/pgtools.h"
#include "core/sqlhelper.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <libpq-fe.h>

namespace {

void Exec(QSqlDatabase &db, const QString &sql, const QVariantMap &values = {})
{
    TSqlHelper helper(db);
    helper.SetSql(sql);
    for (auto it = values.begin(); it != values.end(); ++it)
        helper.Parameters().ParamByName(it.key()).Value = it.value();
    helper.ExecSql();
}

// A connection to the server's maintenance database, closed when the object goes.
class TAdminConnection {
public:
    // Qt replaces an existing connection when a name is used again, so each object makes its own
    // name from a UUID.
    explicit TAdminConnection(TConnectionSettings settings)
        : m_name(QStringLiteral("restore_") + QUuid::createUuid().toString(QUuid::Id128))
    {
        settings.database = QStringLiteral("postgres");
        m_db = OpenLink(settings, m_name);
    }
    ~TAdminConnection()
    {
        // The member is emptied first, so that this object no longer holds a handle when the
        // connection is closed by name.
        m_db = QSqlDatabase();
        CloseConnection(m_name);
    }
    QSqlDatabase &db() { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
};

// Ends every other session of `name` and renames it; another station may connect again in
// between, so it tries a few times.
void RenameClosedDatabase(QSqlDatabase &admin, const QString &name, const QString &newName)
{
    // Each round ends the sessions again, because PostgreSQL refuses the rename while anyone is
    // connected. Four failed renames are swallowed and the fifth reaches the caller. An error from
    // ending the sessions lies outside the try and is thrown at once.
    for (int attempt = 1;; ++attempt) {
        Exec(admin,
             QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity "
                            "where datname = :name and pid <> pg_backend_pid()"),
             {{QStringLiteral("name"), name}});
        try {
            Exec(admin, QStringLiteral("alter database %1 rename to %2").arg(QuotedName(name), QuotedName(newName)));
            return;
        } catch (const EDatabaseError &) {
            if (attempt == 5)
                throw;
        }
    }
}

} // namespace

void RestoreDatabase(const QString &file, const QString &loginKey)
{
    const TConnectionSettings settings = DM->GlobalSettings();
    // The other two names are built from the lower-cased one: Food gives food, food_restoring and
    // food_replaced.
    const QString name = gDbName.toLower();
    const QString scratch = name + QStringLiteral("_restoring");
    const QString replaced = name + QStringLiteral("_replaced");

    // A file that is no backup fails here, before anything is touched.
    RunPgTool(QStringLiteral("pg_restore"), {QStringLiteral("--list"), file}, settings);

    TAdminConnection admin(settings);
    // Another station's restore of the same database is waited for, however long it takes.
    const TUnboundLockWaits unbound(admin.db());
    // This lock belongs to the session, not to a transaction: create and drop database cannot run
    // inside a transaction block, so the lock has to outlast the single statements.
    Exec(admin.db(), QStringLiteral("select pg_advisory_lock(hashtext(:key))"),
         {{QStringLiteral("key"), QStringLiteral("restore ") + name}});
    // QSqlQuery reports failure by its return value instead of throwing, so the clean-up here and
    // in the catch blocks leaves the original exception to be passed on.
    auto unlock = [&] { QSqlQuery(admin.db()).exec(QStringLiteral("select pg_advisory_unlock_all()")); };
    try {
        Exec(admin.db(), QStringLiteral("drop database if exists %1 with (force)").arg(QuotedName(scratch)));
        // template0 is named because PostgreSQL copies other templates only with their own
        // encoding and locale.
        Exec(admin.db(), QStringLiteral("create database %1 encoding 'UTF8' lc_collate 'C' "
                                        "lc_ctype 'C.UTF-8' template template0")
                             .arg(QuotedName(scratch)));
        try {
            RunPgTool(
                QStringLiteral("pg_restore"),
                {QStringLiteral("--no-owner"), QStringLiteral("--exit-on-error"), QStringLiteral("-d"), scratch, file},
                settings);
        } catch (...) {
            QSqlQuery(admin.db())
                .exec(QStringLiteral("drop database if exists %1 with (force)").arg(QuotedName(scratch)));
            throw;
        }

        // The restored copy is complete: it takes the live database's place.
        DM->con_Global().close();
        // From here a failure must also bring back the connection closed above. If the second
        // rename fails, the inner block first gives the old database its name again, so that
        // ConnectGlobal can find it.
        try {
            Exec(admin.db(), QStringLiteral("drop database if exists %1 with (force)").arg(QuotedName(replaced)));
            RenameClosedDatabase(admin.db(), name, replaced);
            try {
                RenameClosedDatabase(admin.db(), scratch, name);
            } catch (...) {
                QSqlQuery(admin.db())
                    .exec(QStringLiteral("alter database %1 rename to %2").arg(QuotedName(replaced), QuotedName(name)));
                throw;
            }
        } catch (...) {
            QSqlQuery(admin.db())
                .exec(QStringLiteral("drop database if exists %1 with (force)").arg(QuotedName(scratch)));
            DM->ConnectGlobal(settings);
            throw;
        }
        Exec(admin.db(), QStringLiteral("drop database %1 with (force)").arg(QuotedName(replaced)));
        DM->ConnectGlobal(settings);
        if (!loginKey.isEmpty())
            IsLoginSlotFree(loginKey);
    } catch (...) {
        unlock();
        throw;
    }
    unlock();
}

void RecoverDatabaseFrom(const QString &chosenFile, const QString &loginKey)
{
    // Only the exact lower-case extension marks a packed file.
    const QString file = chosenFile.endsWith(QStringLiteral(".zipx")) ? UnpackFile(chosenFile) : chosenFile;
    RestoreDatabase(file, loginKey);
}

TConsoleResult RunConsoleSql(const QString &sql)
{
    TConsoleResult result;
    QSqlDatabase db = DM->con_Global();
    // libpq itself runs the batch: it reports the failure of any statement in it, where the
    // Qt driver only looks at the first.
    const QVariant handle = db.isOpen() ? db.driver()->handle() : QVariant();
    // The handle points to the driver's PGconn pointer, so its type name is compared before the
    // cast below. A closed connection gives an empty QVariant and ends here too.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "pg_conn*") != 0) {
        result.ErrorText = QStringLiteral("数据库未连接");
        return result;
    }
    PGconn *conn = *static_cast<PGconn *const *>(handle.data());
    result.Ok = PQsendQuery(conn, sql.toUtf8().constData()) == 1;
    if (!result.Ok)
        result.ErrorText = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    // Results are read until null even after an error, or the connection would stay busy for the
    // next statement. Statements report one by one: in "select 1; select 1/0" Ok turns false at
    // the second.
    while (PGresult *r = PQgetResult(conn)) {
        switch (PQresultStatus(r)) {
        // Ending the copy with a message makes the server fail it; the error arrives as a later
        // result and clears Ok.
        case PGRES_COPY_IN: PQputCopyEnd(conn, "COPY FROM STDIN is not available here"); break;
        case PGRES_COPY_OUT: {
            char *row = nullptr;
            // The rows are read and dropped, since the results after the copy come only once its
            // data is used up.
            while (PQgetCopyData(conn, &row, 0) > 0)
                PQfreemem(row);
            break;
        }
        case PGRES_BAD_RESPONSE:
        case PGRES_NONFATAL_ERROR:
        case PGRES_FATAL_ERROR:
            result.Ok = false;
            result.ErrorText = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
            break;
        default: break;
        }
        PQclear(r);
    }
    if (result.Ok && PQstatus(conn) != CONNECTION_OK) {
        result.Ok = false;
        result.ErrorText = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    }
    // After "begin; select 1" Ok stays true while RolledBack is set, so a caller has to look at
    // both.
    const PGTransactionStatusType state = PQtransactionStatus(conn);
    if (state == PQTRANS_INTRANS || state == PQTRANS_INERROR) {
        PQclear(PQexec(conn, "rollback"));
        result.RolledBack = true;
    }
    return result;
}
