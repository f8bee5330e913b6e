/*
 * Replaces the live database with the contents of a backup file, and runs console SQL on the
 * program's own connection. The backup is first loaded into a scratch database beside the live
 * one; two renames then swap them, so a backup that fails to load leaves the live data as it was.
 * The server-wide statements run on a separate connection to the maintenance database, which also
 * holds an advisory lock during the work. con_Global is closed just before the swap and connected
 * again after it.
 */
#include "foundation/restore.h"

#include "foundation/datamodule.h"
#include "foundation/globals.h"
#include "foundation/lookups.h"
#include "foundation/packfile.h"
#include "foundation/pgtools.h"
#include "foundation/sqlhelper.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

// Inner quotes are doubled, so a"b becomes "a""b". Identifiers cannot be bound as parameters, so
// the statements below build them into their text this way.
QString QuotedName(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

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
    explicit TAdminConnection(TConnectionSettings settings)
        : m_name(QStringLiteral("restore_") + QUuid::createUuid().toString(QUuid::Id128))
    {
        // PostgreSQL neither drops nor renames a database from a session connected to it. The
        // settings came by value, so the caller's copy keeps its own database name.
        settings.database = QStringLiteral("postgres");
        m_db = OpenConnection(settings, m_name);
    }
    ~TAdminConnection()
    {
        // Qt wants no handle left on a connection when it is removed, so the member lets go first.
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
    for (int attempt = 1;; ++attempt) {
        Exec(admin, QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity "
                                   "where datname = :name and pid <> pg_backend_pid()"),
             {{QStringLiteral("name"), name}});
        try {
            // The two-argument arg() fills both places in one pass, so a "%2" inside the first
            // name is not replaced in turn.
            Exec(admin, QStringLiteral("alter database %1 rename to %2").arg(QuotedName(name), QuotedName(newName)));
            return;
        } catch (const EDatabaseError &) {
            // The fifth failure goes to the caller; the earlier ones end the sessions again and
            // retry.
            if (attempt == 5)
                throw;
        }
    }
}

} // namespace

void RestoreDatabase(const QString &file, const QString &loginKey)
{
    const TConnectionSettings settings = DM->GlobalSettings();
    // A quoted name keeps its case in PostgreSQL, while an unquoted one is folded to lower case,
    // hence the lowered name.
    const QString name = gDbName.toLower();
    const QString scratch = name + QStringLiteral("_restoring");
    const QString replaced = name + QStringLiteral("_replaced");

    // A file that is no backup fails here, before anything is touched.
    RunPgTool(QStringLiteral("pg_restore"), {QStringLiteral("--list"), file}, settings);

    TAdminConnection admin(settings);
    // Waits while another session restores the same database. Advisory locks count within one
    // database, and they meet here because each restore connects to the same maintenance database.
    Exec(admin.db(), QStringLiteral("select pg_advisory_lock(hashtext(:key))"),
         {{QStringLiteral("key"), QStringLiteral("restore ") + name}});
    // A plain QSqlQuery reports failure by its return value, so the clean-up in the handlers does
    // not replace the exception on its way out.
    auto unlock = [&] {
        QSqlQuery(admin.db()).exec(QStringLiteral("select pg_advisory_unlock_all()"));
    };
    try {
        // A scratch database left by an interrupted restore would make the create below fail.
        Exec(admin.db(), QStringLiteral("drop database if exists %1 with (force)").arg(QuotedName(scratch)));
        // Only template0 may be copied with an encoding or locale that differs from the
        // template's.
        Exec(admin.db(), QStringLiteral("create database %1 encoding 'UTF8' lc_collate 'C' "
                                        "lc_ctype 'C.UTF-8' template template0")
                             .arg(QuotedName(scratch)));
        try {
            // Without --exit-on-error pg_restore goes on past failed statements, and an incomplete
            // copy could reach the swap.
            RunPgTool(QStringLiteral("pg_restore"),
                      {QStringLiteral("--no-owner"), QStringLiteral("--exit-on-error"), QStringLiteral("-d"),
                       scratch, file},
                      settings);
        } catch (...) {
            QSqlQuery(admin.db()).exec(QStringLiteral("drop database if exists %1 with (force)").arg(QuotedName(scratch)));
            throw;
        }

        // The restored copy is complete: it takes the live database's place.
        DM->con_Global().close();
        try {
            Exec(admin.db(), QStringLiteral("drop database if exists %1 with (force)").arg(QuotedName(replaced)));
            RenameClosedDatabase(admin.db(), name, replaced);
            try {
                RenameClosedDatabase(admin.db(), scratch, name);
            } catch (...) {
                // The live database has already given up its name here, so it gets it back before
                // the error goes on.
                QSqlQuery(admin.db()).exec(QStringLiteral("alter database %1 rename to %2")
                                               .arg(QuotedName(replaced), QuotedName(name)));
                throw;
            }
        } catch (...) {
            QSqlQuery(admin.db()).exec(QStringLiteral("drop database if exists %1 with (force)").arg(QuotedName(scratch)));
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
    {
        // The block ends the batch query before the probe uses the same connection.
        QSqlQuery batch(db);
        result.Ok = batch.exec(sql);
        if (!result.Ok) {
            const QSqlError e = batch.lastError();
            result.ErrorText = (e.databaseText().trimmed().isEmpty() ? e.text() : e.databaseText()).trimmed();
        }
    }
    // A savepoint can only be set inside a transaction block: it succeeds there, or fails
    // with SQLSTATE 25P02 when the block is aborted; outside one it fails with 25P01.
    QSqlQuery probe(db);
    const bool open = probe.exec(QStringLiteral("savepoint hall_console_probe"))
                      || probe.lastError().nativeErrorCode() == QLatin1String("25P02");
    // A batch such as "begin; update ..." without a commit would leave its transaction open on the
    // shared connection, so it is rolled back and reported, even when the batch itself succeeded.
    if (open) {
        probe.exec(QStringLiteral("rollback"));
        result.RolledBack = true;
    }
    return result;
}
