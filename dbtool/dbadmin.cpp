/*
 * Carries out the database operations of the manager: SQL goes through TEngineControl's test
 * connection, dumps and restores through the PostgreSQL command line tools. Most operations first
 * make sure the manager's own tables and functions are installed on that connection, then return a
 * bool with the reason in *error. A file is written under a part name and moved into place once
 * complete, and a restore fills a scratch database that is renamed afterwards, so a failure on the
 * way leaves the target name alone. The paths recorded for a database are kept apart from the
 * database itself, so creating, dropping and detaching also clear that record.
 */
#include "dbtool/dbadmin.h"

#include "dbtool/dbfiles.h"
#include "dbtool/enginecontrol.h"
#include "dbtool/engineobjects.h"
#include "core/localengine.h"
#include "core/pgtools.h"
#include "core/sqlhelper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <libpq-fe.h>

namespace {

const QStringList kSystemDatabases = {QStringLiteral("postgres"), QStringLiteral("template0"),
                                      QStringLiteral("template1")};
// PostgreSQL's limit for an identifier, counted in bytes and not characters: 21 Chinese characters
// of three UTF-8 bytes each just fit, 22 make 66 and are refused.
constexpr int kMaxNameBytes = 63;

// A database the manager works in before it is whole or while it is swapped out.
QString ScratchName()
{
    // Nine fixed characters and 16 zero-padded hex digits make 25, well inside the name limit. The
    // random part keeps scratch databases from colliding.
    return QStringLiteral("vsql_tmp_%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
}

// The database argument of a PostgreSQL tool: a connection string naming it, so that a name
// holding "=" or a URI is never read as a connection string of its own.
QString DbArgument(const QString &name)
{
    QString escaped = name;
    // Backslashes are doubled first; the other way round, the backslash put before a quote would
    // be doubled as well. The name a'b becomes --dbname=dbname='a\'b'.
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return QStringLiteral("--dbname=dbname='") + escaped + u'\'';
}

// Every database the manager makes belongs to "sa", the programs' login, and so does all that
// a restore puts in it: the programs never need the superuser.
QString CreateStatement(const QString &name)
{
    // Both names go into one arg call, which substitutes in a single pass, so a "%2" inside a
    // database name is not taken for a placeholder. template0 is used because PostgreSQL lets a
    // new database differ from its template in encoding and locale only with that one.
    return QStringLiteral("create database %1 owner %2 encoding 'UTF8' lc_collate 'C' lc_ctype 'C.UTF-8' "
                          "template template0")
        .arg(QuotedName(name), QuotedName(QString::fromLatin1(kLocalEngineUser)));
}

} // namespace

// Turns a typed name into the stored form, trimmed and in lower case: " Shop " becomes "shop".
// Either *folded or *error is set, never both, and the error is not passed to the engine control
// here. Since the system names are compared after folding, "Postgres" is refused too.
bool FoldTypedName(const QString &typed, QString *folded, QString *error)
{
    const QString name = typed.trimmed().toLower();
    if (name.isEmpty() || name.contains(QChar(0)))
        *error = QStringLiteral("名称不能为空.");
    else if (name.toUtf8().size() > kMaxNameBytes)
        *error = QStringLiteral("名称 \"%1\" 超过 %2 字节.").arg(name).arg(kMaxNameBytes);
    else if (kSystemDatabases.contains(name))
        *error = QStringLiteral("不能使用系统名称 \"%1\".").arg(name);
    else {
        *folded = name;
        return true;
    }
    return false;
}

bool IsSystemDatabase(const QString &name)
{
    // An exact comparison without folding, meant for names as the server lists them.
    return kSystemDatabases.contains(name);
}

TDbAdmin::TDbAdmin(TEngineControl &engine) : m_engine(engine) {}

TConnectionSettings TDbAdmin::ToolSettings() const
{
    return m_engine.TestConnectionSettings();
}

// Installs the manager's SQL objects once per connection name and remembers that name in
// m_objectsOn. A failed install leaves m_objectsOn unchanged, so the next operation tries again.
bool TDbAdmin::EnsureEngineObjects(QString *error)
{
    if (!m_engine.Connected())
        return m_engine.RunSql(QString(), error); // fails with the text of a missing connection
    if (m_objectsOn == m_engine.TestConnectionName())
        return true;
    // The false keeps Qt from opening the connection as a side effect of looking it up.
    QSqlDatabase db = QSqlDatabase::database(m_engine.TestConnectionName(), false);
    if (!InstallEngineObjects(db, m_engine.Config().Run.RunPath + QStringLiteral("Data/"), error))
        return Fail(QStringLiteral("DBFILELIST"), *error, error);
    m_objectsOn = m_engine.TestConnectionName();
    return true;
}

bool TDbAdmin::Fail(const QString &what, const QString &reason, QString *error)
{
    *error = reason;
    // Hands the failure to the engine control as well. The constant false lets callers fail and
    // return in one statement; `reason` may be *error itself, since assigning a string to itself
    // changes nothing.
    m_engine.RunSqlError(what, reason);
    return false;
}

bool TDbAdmin::RunTool(const QString &tool, const QStringList &arguments, QString *error)
{
    // RunPgTool signals failure by an EHallError; here it becomes the bool and error text used by
    // the rest of the class. Other exception types pass through.
    try {
        RunPgTool(tool, arguments, ToolSettings());
        return true;
    } catch (const EHallError &e) {
        return Fail(tool + u' ' + arguments.join(u' '), e.Text(), error);
    }
}

void TDbAdmin::RefreshDatabaseList()
{
    // Emptied before anything can fail, so an early return leaves an empty list and not the
    // databases of an earlier query.
    m_list.clear();
    QString error;
    if (!EnsureEngineObjects(&error))
        return;
    QStringList hidden;
    // The setting is a comma list; "Shop, Test" hides "shop" and "test" whatever the case or
    // spacing.
    for (const QString &name : m_engine.Config().Admin.AdminHideDB.split(u','))
        hidden << name.trimmed().toLower();
    QSqlQuery query(QSqlDatabase::database(m_engine.TestConnectionName(), false));
    if (!query.exec(QStringLiteral("select * from DBFILELIST")))
        return;
    QList<TDBStatus> list;
    while (query.next()) {
        const QSqlRecord r = query.record();
        TDBStatus entry;
        entry.Name = r.value(QStringLiteral("Name")).toString().trimmed();
        if (hidden.contains(entry.Name.toLower()))
            continue;
        entry.Status = r.value(QStringLiteral("Status")).toInt();
        entry.DBFile = r.value(QStringLiteral("DBFile")).toString().trimmed();
        entry.LogFile = r.value(QStringLiteral("lOGFile")).toString().trimmed();
        // Judged by the data file alone; the log path has no say in it.
        entry.IsRelative = IsRelativeDbPath(entry.DBFile);
        list << entry;
    }
    // next() returns false both at the end and on an error, so the rows are published only when
    // the query ended without one. A partial list is dropped.
    if (!query.lastError().isValid())
        m_list = list;
}

// Searches the list of the last RefreshDatabaseList, not the server, and ignores case. Gives -1
// when the name is not in it.
int TDbAdmin::IndexOfDatabase(const QString &name) const
{
    for (int i = 0; i < m_list.size(); ++i)
        if (m_list[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool TDbAdmin::RecordFiles(const QString &name, const QString &dataFile, const QString &logFile, QString *error)
{
    // The two empty arguments stand where the path conversions pass the old data and log paths.
    return EnsureEngineObjects(error)
           && m_engine.RunSql(QStringLiteral("select MYRenDBPath(?, '', '', ?, ?)"), {name, dataFile, logFile}, error);
}

void TDbAdmin::ForgetFiles(const QString &name)
{
    // The error goes no further than this method, because callers come here after their main step
    // has succeeded and a leftover record must not turn that into a failure.
    QString error;
    if (EnsureEngineObjects(&error))
        m_engine.RunSql(QStringLiteral("delete from vsql_dbfiles where Name = ?"), {name}, &error);
}

// Looks up the two files of a database and resolves them against the run path, so callers get
// paths they can open even for a database recorded with relative ones. The outputs are written
// only on success.
bool TDbAdmin::RecordedFiles(const QString &name, QString *dataFile, QString *logFile, QString *error)
{
    if (!EnsureEngineObjects(error))
        return false;
    QSqlQuery query(QSqlDatabase::database(m_engine.TestConnectionName(), false));
    query.prepare(QStringLiteral("select DBFile, lOGFile from DBFILELIST where Name = ?"));
    query.addBindValue(name);
    if (!query.exec())
        return Fail(QStringLiteral("DBFILELIST"), query.lastError().text(), error);
    if (!query.next())
        return Fail(QStringLiteral("DBFILELIST"), QStringLiteral("数据库 %1 不存在.").arg(name), error);
    const QString runPath = m_engine.Config().Run.RunPath;
    *dataFile = ResolvedDbPath(runPath, query.value(0).toString().trimmed());
    *logFile = ResolvedDbPath(runPath, query.value(1).toString().trimmed());
    return true;
}

bool TDbAdmin::CreateDatabase(const QString &name, QString *error)
{
    QString folded;
    if (!FoldTypedName(name, &folded, error) || !m_engine.RunSql(CreateStatement(folded), error))
        return false;
    ForgetFiles(folded); // a record left from an earlier database of that name
    return true;
}

// Creates `database` and fills it from a dump. On success the new database is the caller's to
// rename or drop; on failure it is removed again here.
bool TDbAdmin::RestoreInto(const QString &database, const QString &file, QString *error)
{
    if (!m_engine.RunSql(CreateStatement(database), error))
        return false;
    // Without --exit-on-error pg_restore carries on past failed statements; stopping at the first
    // lets a half-filled database count as a failure.
    if (RunTool(QStringLiteral("pg_restore"),
                {QStringLiteral("--no-owner"), QStringLiteral("--role=") + QString::fromLatin1(kLocalEngineUser),
                 QStringLiteral("--exit-on-error"), DbArgument(database), file},
                error))
        return true;
    // A separate string, so that the outcome of the cleanup does not overwrite the tool's error in
    // *error.
    QString ignored;
    m_engine.RunSql(QStringLiteral("drop database ") + QuotedName(database), &ignored);
    return false;
}

// Restores a dump file as a new database. The file and its manifest are checked before the server
// is touched, and the dump goes into a scratch database, so the wanted name appears only when the
// content is complete.
bool TDbAdmin::AttachDatabase(const QString &name, const QString &dataFile, const QString &logFile, QString *error)
{
    QString folded;
    if (!FoldTypedName(name, &folded, error) || !EnsureEngineObjects(error))
        return false;
    const QString data = QFileInfo(dataFile).absoluteFilePath();
    const QString log = QFileInfo(logFile).absoluteFilePath();
    const QString what = QStringLiteral("sp_attach_db %1, \"%2\", \"%3\"").arg(folded, data, log);
    QString reason;
    if (!QFileInfo(data).isFile())
        return Fail(what, QStringLiteral("找不到库文件 \"%1\".").arg(data), error);
    if (!ManifestMatches(log, data, &reason))
        return Fail(what, reason, error);
    const QString scratch = ScratchName();
    if (!RestoreInto(scratch, data, error))
        return false;
    // PostgreSQL refuses the rename when the name is already taken; the scratch database is then
    // dropped and the existing one stays as it was.
    if (!m_engine.RunSql(QStringLiteral("alter database %1 rename to %2").arg(QuotedName(scratch), QuotedName(folded)),
                         error)) {
        QString ignored;
        m_engine.RunSql(QStringLiteral("drop database ") + QuotedName(scratch), &ignored);
        return false;
    }
    return RecordFiles(folded, data, log, error);
}

// Writes the database out to its recorded data file, with a manifest in the log file, and then
// drops it from the server. The drop comes last, since until the dump is in place the server holds
// the only current copy.
bool TDbAdmin::DetachDatabase(const QString &name, QString *error)
{
    QString data, log;
    if (IsSystemDatabase(name))
        return Fail(QStringLiteral("sp_detach_db ") + name, QStringLiteral("不能分离系统数据库."), error);
    if (!RecordedFiles(name, &data, &log, error))
        return false;
    const QString part = PartFilePath(data);
    QString unused;
    if (!RunTool(QStringLiteral("pg_dump"), {QStringLiteral("-Fc"), QStringLiteral("-f"), part, DbArgument(name)},
                 error)) {
        QFile::remove(part);
        return false;
    }
    // Reads the dump back before it replaces anything. Only the result counts here, so both
    // outputs share one variable.
    if (ReadPrimaryFile(part, &unused, &unused) != pfRead) {
        QFile::remove(part);
        return Fail(QStringLiteral("pg_dump ") + name, QStringLiteral("备份文件不完整."), error);
    }
    QString reason;
    if (!ReplaceFile(part, data, &reason) || !WriteManifest(log, data, name, &reason)) {
        QFile::remove(part);
        return Fail(QStringLiteral("sp_detach_db ") + name, reason, error);
    }
    if (!m_engine.RunSql(QStringLiteral("drop database ") + QuotedName(name), error)) {
        // Still in use: the database stays, and so must no second copy of it.
        QFile::remove(data);
        QFile::remove(log);
        return false;
    }
    ForgetFiles(name);
    return true;
}

bool TDbAdmin::DropDatabase(const QString &name, QString *error)
{
    if (IsSystemDatabase(name))
        return Fail(QStringLiteral("drop database ") + name, QStringLiteral("不能删除系统数据库."), error);
    if (!m_engine.RunSql(QStringLiteral("drop database ") + QuotedName(name), error))
        return false;
    // After the drop, not before: if the drop is refused, the database still needs its record of
    // files.
    ForgetFiles(name);
    return true;
}

bool TDbAdmin::BackupDatabase(const QString &name, const QString &file, QString *error)
{
    // Checked up front so that no tool is started without an engine; the empty statement is there
    // to produce the usual error for a missing connection.
    if (!m_engine.Connected())
        return m_engine.RunSql(QString(), error);
    // pg_dump writes beside the chosen file, so an earlier backup of that name survives a dump
    // that breaks off.
    const QString part = PartFilePath(file);
    if (!RunTool(QStringLiteral("pg_dump"), {QStringLiteral("-Fc"), QStringLiteral("-f"), part, DbArgument(name)},
                 error)) {
        QFile::remove(part);
        return false;
    }
    QString reason;
    if (!ReplaceFile(part, file, &reason))
        return Fail(QStringLiteral("pg_dump ") + name, reason, error);
    return true;
}

// Replaces a database by the content of a dump. The slow restore runs into a fresh database while
// the old one stays in use; only then are sessions ended and the two names exchanged. Up to that
// exchange a failure leaves the old database untouched.
bool TDbAdmin::RestoreDatabase(const QString &name, const QString &file, QString *error)
{
    if (!EnsureEngineObjects(error)
        || !m_engine.RunSql(QStringLiteral("select MYRESTOREDB(?, ?)"), {name, file}, error))
        return false;
    const QString fresh = ScratchName();
    if (!RestoreInto(fresh, file, error))
        return false;
    // The swap: no new sessions, the open ones ended, the restored database renamed in.
    const QString old = ScratchName();
    QString ignored;
    const auto run = [&](const QString &statement) { return m_engine.RunSql(statement, error); };
    // Takes back the swap as far as it got. The rename has to come first, because the next
    // statement addresses the database by its original name. Results go to `ignored`, so *error
    // keeps the reason for the failed step.
    const auto undo = [&](bool renamed) {
        if (renamed)
            m_engine.RunSql(QStringLiteral("alter database %1 rename to %2").arg(QuotedName(old), QuotedName(name)),
                            &ignored);
        m_engine.RunSql(QStringLiteral("alter database %1 allow_connections true").arg(QuotedName(name)), &ignored);
        m_engine.RunSql(QStringLiteral("drop database ") + QuotedName(fresh), &ignored);
        return false;
    };
    // Done before the sessions are ended; otherwise a client could reconnect in between, and
    // PostgreSQL does not rename a database that is in use.
    if (!run(QStringLiteral("alter database %1 allow_connections false").arg(QuotedName(name))))
        return undo(false);
    // Waits up to 10000 ms for each session to end, and leaves out the session that runs this very
    // query.
    if (!m_engine.RunSql(QStringLiteral("select pg_terminate_backend(pid, 10000) from pg_stat_activity "
                                        "where datname = ? and pid <> pg_backend_pid()"),
                         {name}, error)
        || !run(QStringLiteral("alter database %1 rename to %2").arg(QuotedName(name), QuotedName(old))))
        return undo(false);
    // The ban on connections moved away with the old database under its new name; the fresh one
    // was created open, so nothing has to be allowed again.
    if (!run(QStringLiteral("alter database %1 rename to %2").arg(QuotedName(fresh), QuotedName(name))))
        return undo(true);
    // The restored database is already in place, so failing to drop the old one does not count as
    // a failed restore.
    m_engine.RunSql(QStringLiteral("drop database ") + QuotedName(old), &ignored);
    return true;
}

bool TDbAdmin::ChangePassword(const QString &login, const QString &, const QString &newPassword, QString *error)
{
    QString role;
    if (!FoldTypedName(login, &role, error))
        return false;
    if (!m_engine.Connected())
        return m_engine.RunSql(QString(), error);
    // The verifier is made by libpq on the test connection's own handle.
    const QVariant handle = QSqlDatabase::database(m_engine.TestConnectionName(), false).driver()->handle();
    // The variant holds the driver's connection pointer, so data() points to that pointer and has
    // to be dereferenced. The type name is compared first because the cast itself checks nothing;
    // both spellings name the same libpq type.
    PGconn *conn =
        handle.isValid() && (qstrcmp(handle.typeName(), "PGconn*") == 0 || qstrcmp(handle.typeName(), "pg_conn*") == 0)
            ? *static_cast<PGconn *const *>(handle.data())
            : nullptr;
    // libpq computes the SCRAM verifier on the client, so the statement sent to the server does
    // not contain the password itself.
    char *verifier =
        conn ? PQencryptPasswordConn(conn, newPassword.toUtf8().constData(), role.toUtf8().constData(), "scram-sha-256")
             : nullptr;
    if (!verifier)
        return Fail(QStringLiteral("alter role ") + QuotedName(role),
                    conn ? QString::fromUtf8(PQerrorMessage(conn)).trimmed() : QStringLiteral("无法计算密码."), error);
    // A SCRAM verifier consists of base64 text and separators without quotes or backslashes, so it
    // can stand in the literal as it is.
    const QString statement =
        QStringLiteral("alter role %1 password '%2'").arg(QuotedName(role), QString::fromLatin1(verifier));
    // libpq allocated the verifier and it must be released by libpq's own function; `statement`
    // already holds a copy.
    PQfreemem(verifier);
    if (!m_engine.RunSql(statement, error))
        return false;
    // The local engine's login is also stored on this machine, one level above the run path:
    // "/x/Run/" gives "/x". The stored password is changed after the server has accepted the new
    // one, so a refused change leaves it alone.
    if (role == QLatin1String(kLocalEngineUser)
        && !SetLocalEnginePassword(QDir::cleanPath(m_engine.Config().Run.RunPath + QStringLiteral("..")), newPassword))
        return Fail(QStringLiteral("saPwd"), QStringLiteral("无法保存本机引擎密码."), error);
    return true;
}

// Records the same files under absolute paths. The old pair is passed as listed, the new pair is
// worked out from the run path.
bool TDbAdmin::MakeAbsolute(const TDBStatus &database, QString *error)
{
    const QString runPath = m_engine.Config().Run.RunPath;
    return EnsureEngineObjects(error)
           && m_engine.RunSql(QStringLiteral("select MYRenDBPath(?, ?, ?, ?, ?)"),
                              {database.Name, database.DBFile, database.LogFile,
                               AbsoluteDbPath(runPath, database.DBFile), AbsoluteDbPath(runPath, database.LogFile)},
                              error);
}

bool TDbAdmin::MakeRelative(const TDBStatus &database, QString *error)
{
    if (!EnsureEngineObjects(error))
        return false;
    // Errors of these three are only logged.
    const QString runPath = m_engine.Config().Run.RunPath;
    QString ignored;
    m_engine.RunSql(QStringLiteral("select S1()"), &ignored);
    const bool renamed = m_engine.RunSql(QStringLiteral("select MYRenDBPath(?, ?, ?, ?, ?)"),
                                         {database.Name, AbsoluteDbPath(runPath, database.DBFile),
                                          AbsoluteDbPath(runPath, database.LogFile), RelativeDbPath(database.DBFile),
                                          RelativeDbPath(database.LogFile)},
                                         error);
    // Runs whether or not the path change succeeded, so S1 is always followed by S0; the result
    // returned is that of the path change.
    m_engine.RunSql(QStringLiteral("select S0()"), &ignored);
    return renamed;
}

// Looks in MyDB for data files that the server does not know yet, moves each with its log file
// into Data and attaches it. A problem with one file is logged and the scan goes on with the next.
void TDbAdmin::ScanNewDatabases()
{
    const QString dir = m_engine.Config().ExpandMacros(QStringLiteral("$RunPathMyDB/"));
    const QString dataDir = m_engine.Config().Run.RunPath + QStringLiteral("Data/");
    m_engine.ShowLogLine(clBlue, QStringLiteral("  VSQLAdmin 自动检测 ") + dir + QStringLiteral(" 中的数据库文件."));
    const QStringList names =
        QDir(dir).entryList({QStringLiteral("*.mdf")}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // Taken once before the loop, so the check for existing databases works on the state at the
    // start of the scan.
    RefreshDatabaseList();
    const QString attachLine = QStringLiteral("  VSQLAdmin 附加数据库 \"");
    // Runs from the end of the sorted names: with a.mdf and b.mdf, b.mdf is handled first.
    for (qsizetype i = names.size() - 1; i >= 0; --i) {
        const QString path = dir + names[i];
        if (FileInUse(path))
            continue;
        QString name, log;
        // The database name and the log path come from the data file itself, not from its file
        // name, so a renamed file still attaches under the name stored in it.
        if (ReadPrimaryFile(path, &name, &log) != pfRead) {
            m_engine.ShowLogLine(clBlue, attachLine + path + QStringLiteral("\" 时不能解析文件配置信息."));
        } else if (!QFileInfo::exists(log)) {
            m_engine.ShowLogLine(clBlue, attachLine + path + QStringLiteral("\" 时找不到对应日志文件 \"") + log
                                             + QStringLiteral("\"."));
        } else if (IndexOfDatabase(name) >= 0) {
            m_engine.ShowLogLine(clBlue, attachLine + path + QStringLiteral("\" 时发现数据库中已存在对应数据库 \"")
                                             + name + QStringLiteral("\"."));
        } else {
            // Moved only onto free names: a file already in Data is never taken for this one.
            const QString data = dataDir + names[i];
            const QString dataLog = dataDir + QFileInfo(log).fileName();
            QString error;
            // The order counts: both targets are tested before the first rename, and the log is
            // moved only after the data file has been.
            const bool moved = !QFileInfo::exists(data) && !QFileInfo::exists(dataLog) && QFile::rename(path, data)
                               && QFile::rename(log, dataLog);
            if (!moved)
                error = QStringLiteral("无法把文件移到 ") + dataDir;
            if (moved && AttachDatabase(name, data, dataLog, &error))
                m_engine.ShowLogLine(clBlue,
                                     QStringLiteral("  VSQLAdmin 附加数据库 [") + name + QStringLiteral("] 完成."));
            else
                m_engine.ShowLogLine(clRed, attachLine + path + QStringLiteral("\" 遇到错误：") + error);
        }
    }
    m_engine.ShowLogLine(clBlue, QStringLiteral("  VSQLAdmin 检测完毕."));
}

QList<TLink> TDbAdmin::LoadConnections()
{
    QList<TLink> links;
    if (!m_engine.Connected())
        return links;
    // The server knows no client process id nor MAC address: PID is the server process serving
    // the client, "MAC" the client's address and port. The rows go by the process number, not by
    // the text the list shows ("367" before "32746").
    QSqlQuery query(QSqlDatabase::database(m_engine.TestConnectionName(), false));
    // The sort column is written with its table because a bare "pid" would mean the output column,
    // which is text. A null client_addr marks a Unix socket client, which has no address or port
    // to show.
    if (!query.exec(QStringLiteral(
            "select coalesce(application_name, ''), pid::text, "
            "coalesce(client_hostname, host(client_addr), 'localhost'), "
            "case when client_addr is null then '' else host(client_addr) || ':' || client_port end, "
            "case when client_addr is null then 'Unix Socket' else 'TCP/IP' end, coalesce(usename::text, '') "
            "from pg_stat_activity where backend_type = 'client backend' order by pg_stat_activity.pid")))
        return links;
    while (query.next()) {
        TLink link;
        // Must follow the column order of the select, since the values are assigned by position.
        QString *fields[] = {&link.Program, &link.PID, &link.Host, &link.MAC, &link.Protocol, &link.Login};
        for (int i = 0; i < 6; ++i)
            *fields[i] = query.value(i).toString().trimmed();
        links << link;
    }
    // An error in mid-read also ends the loop, so the rows read so far are discarded and not shown
    // as the whole list.
    if (query.lastError().isValid())
        links.clear();
    return links;
}
