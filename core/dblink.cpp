/*
 * Turns the link settings of system.ini into an open database connection, and creates the database
 * from a backup where the server has none yet. Settings travel as a connection string, built from
 * four values and then parsed into host, port, user and database, with this machine's engine
 * looked up from the program folder gAppPath. ConnectDatabase repeats reading, connecting and
 * asking until a connection stands or the dialog is left. TestDbLink stores settings once they
 * connect and may then have the database prepared, which can end in RestoreAsNewDatabase, where an
 * advisory lock on the server puts the stations in order.
 */
#include "core/dblink.h"

#include "core/globals.h"
#include "core/inifile.h"
#include "core/localengine.h"
#include "core/pgtools.h"
#include "core/processes.h"
#include "core/protectedsettings.h"
#include "core/sqlhelper.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>

#include <algorithm>

namespace {

const QString kDbLink = QStringLiteral("DBLINK");
// Connection strings name this database "master"; SettingsFromConnectionString translates it.
const char kShippedMaintenanceDb[] = "postgres";

// A value of the connection string, quoted when it holds the separator or quotes.
QString QuoteValue(const QString &value)
{
    // A quote further inside needs no quoting, because SplitConnectionString treats only a leading
    // quote as special: a"b passes as it is, while a;"b becomes "a;""b".
    if (!value.contains(QLatin1Char(';')) && !value.startsWith(QLatin1Char('"')) && value.trimmed() == value)
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Splits key=value pairs at semicolons and undoes QuoteValue. Keys come back in lower case, so
// look them up that way; a key given twice keeps its last value, and text without a further '='
// ends the parse. Only the first '=' separates, so Password=a=b gives a=b.
QMap<QString, QString> SplitConnectionString(const QString &text)
{
    QMap<QString, QString> values;
    int i = 0;
    const int n = static_cast<int>(text.size());
    while (i < n) {
        const int eq = static_cast<int>(text.indexOf(QLatin1Char('='), i));
        if (eq < 0)
            break;
        const QString key = text.mid(i, eq - i).trimmed().toLower();
        QString value;
        int j = eq + 1;
        if (j < n && text[j] == QLatin1Char('"')) {
            ++j;
            while (j < n) {
                if (text[j] == QLatin1Char('"')) {
                    // A doubled quote is one literal quote and the value goes on; a single one
                    // closes it.
                    if (j + 1 < n && text[j + 1] == QLatin1Char('"')) {
                        value += QLatin1Char('"');
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += text[j++];
            }
            // Whatever stands between the closing quote and the next semicolon is skipped.
            const int semi = static_cast<int>(text.indexOf(QLatin1Char(';'), j));
            i = semi < 0 ? n : semi + 1;
        } else {
            const int semi = static_cast<int>(text.indexOf(QLatin1Char(';'), j));
            value = text.mid(j, (semi < 0 ? n : semi) - j);
            i = semi < 0 ? n : semi + 1;
        }
        values.insert(key, value);
    }
    return values;
}

// The port of an engine-manager instance on this machine.
int InstancePort(const QString &instance)
{
    // The current name is compared first, so it wins over the older fixed name below.
    const TLocalInstance local = LocalEngineInstance(gAppPath);
    if (local.name.compare(instance, Qt::CaseInsensitive) == 0)
        return local.port;
    if (instance.compare(QLatin1String(kLocalEngineInstance), Qt::CaseInsensitive) == 0)
        return kLocalEnginePort; // links saved before the instance was renamed
    throw EDatabaseError(QStringLiteral("数据库实例 %1 未找到").arg(instance));
}

bool IsLoopback(const QString &host)
{
    return host == QLatin1String("127.0.0.1") || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
           || host == QLatin1String("::1");
}

// The local engine's certificate when `settings` lead to it and it has published one: its
// server must then hold that certificate's key.
void CheckLocalEngineCertificate(TConnectionSettings &settings)
{
    // Needs host and port already filled in, so it is called last on both ways out of
    // SettingsFromConnectionString. Without a published certificate the settings stay as they
    // were.
    const QString certificate = LocalEngineCertificatePath(gAppPath);
    if (IsLoopback(settings.host) && settings.port == LocalEngineInstance(gAppPath).port
        && QFileInfo::exists(certificate))
        settings.serverCertificate = certificate;
}

// The comparison is case-sensitive, so callers pass the name in lower case, as
// RestoreAsNewDatabase creates it.
bool DatabaseExists(QSqlDatabase &admin, const QString &name)
{
    TSqlHelper helper(admin);
    TQuery q;
    helper.OpenQueryParams(q, QStringLiteral("select count(*) from pg_database where datname = :v0"),
                           {{QStringLiteral("v0"), name}});
    return q.Fields(0).AsInteger() > 0;
}

void Exec(QSqlDatabase &admin, const QString &sql)
{
    TSqlHelper helper(admin);
    helper.SetSql(sql);
    helper.ExecSql();
}

// Restores `file` as database `name` on the server of `master`. The restore goes into a
// database of another name that is renamed only once it is complete, so a failed restore
// leaves nothing behind; an advisory lock keeps two stations from doing it at once. A database
// that already exists is left as it is.
void RestoreAsNewDatabase(const TConnectionSettings &master, const QString &databaseName, const QString &file)
{
    // A name " Shop " becomes "shop" and is restored as "shop_restoring". That second name is the
    // same at every station, so the lock below guards it too.
    const QString name = databaseName.trimmed().toLower();
    const QString scratch = name + QStringLiteral("_restoring");
    const QString connection = QStringLiteral("restore_") + QUuid::createUuid().toString(QUuid::Id128);
    TConnectionSettings adminSettings = master;
    // PostgreSQL refuses to drop or rename the database a session is connected to, so this work is
    // done from the maintenance database.
    adminSettings.database = QString::fromLatin1(kShippedMaintenanceDb);
    QSqlDatabase admin = OpenLink(adminSettings, connection);
    auto close = [&] {
        // The handle is let go first: Qt expects no handle on a connection to remain when the
        // connection is removed.
        admin = QSqlDatabase();
        CloseConnection(connection);
    };
    try {
        // Another station making the same database is waited for, however long it takes.
        const TUnboundLockWaits unbound(admin);
        TSqlHelper lock(admin);
        // A session-level lock: it lasts through the separate statements below, which could not
        // share a transaction since create database refuses to run in one. Nothing unlocks it
        // explicitly; the server releases it when the session ends.
        lock.SetSql(QStringLiteral("select pg_advisory_lock(hashtext(:key))"));
        lock.Parameters().ParamByName(QStringLiteral("key")).Value = QStringLiteral("create database ") + name;
        lock.ExecSql();
        // Checked only once the lock is held, so a station that waited finds the finished database
        // and leaves it alone.
        if (!DatabaseExists(admin, name)) {
            // A restore cut off before its own cleanup ran can have left the scratch database
            // behind, and create would then fail.
            Exec(admin, QStringLiteral("drop database if exists %1").arg(QuotedName(scratch)));
            // template0 is what lets encoding and locale differ from those of the server's usual
            // template.
            Exec(admin, QStringLiteral("create database %1 encoding 'UTF8' lc_collate 'C' "
                                       "lc_ctype 'C.UTF-8' template template0")
                            .arg(QuotedName(scratch)));
            try {
                QFile in(file);
                // Archives in pg_dump's custom format begin with these five bytes and need
                // pg_restore; other files are run as an SQL script by psql. Both tools are told to
                // stop at the first error, since by default they carry on past a failed statement
                // and a partial database could then be renamed into place.
                const bool dump = in.open(QIODevice::ReadOnly) && in.read(5) == "PGDMP";
                if (dump)
                    RunPgTool(QStringLiteral("pg_restore"),
                              {QStringLiteral("--no-owner"), QStringLiteral("--exit-on-error"), QStringLiteral("-d"),
                               scratch, file},
                              master);
                else
                    RunPgTool(QStringLiteral("psql"),
                              {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                               QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-d"), scratch, QStringLiteral("-f"),
                               file},
                              master);
                // The only step that makes the database visible under its real name, so it comes
                // after the complete restore.
                Exec(admin,
                     QStringLiteral("alter database %1 rename to %2").arg(QuotedName(scratch), QuotedName(name)));
            } catch (...) {
                // QSqlQuery reports failure by its return value and does not throw, so a failed
                // drop cannot replace the restore's own error, which is rethrown.
                QSqlQuery(admin).exec(QStringLiteral("drop database if exists %1").arg(QuotedName(scratch)));
                throw;
            }
        }
    } catch (...) {
        close();
        throw;
    }
    close();
}

} // namespace

// The counterpart of SettingsFromConnectionString, which reads back the password, user, catalog
// and source and ignores the other parts.
QString BuildConnectionString(const QString &password, const QString &user, const QString &database,
                              const QString &server)
{
    return QStringLiteral("Provider=SQLOLEDB.1;Password=") + QuoteValue(password)
           + QStringLiteral(";Persist Security Info=True;User ID=") + QuoteValue(user)
           + QStringLiteral(";Initial Catalog=") + QuoteValue(database) + QStringLiteral(";Data Source=")
           + QuoteValue(server);
}

TConnectionSettings SettingsFromConnectionString(const QString &connectionString)
{
    const QMap<QString, QString> values = SplitConnectionString(connectionString);
    TConnectionSettings s;
    // A key that is absent reads as an empty string.
    s.user = values.value(QStringLiteral("user id"));
    s.password = values.value(QStringLiteral("password"));
    s.database = values.value(QStringLiteral("initial catalog"));
    if (s.database.compare(QStringLiteral("master"), Qt::CaseInsensitive) == 0)
        s.database = QString::fromLatin1(kShippedMaintenanceDb);
    const QString source = values.value(QStringLiteral("data source")).trimmed();
    // Matches "(LOCAL)" alone or with an instance, in either case; the capture is the part after
    // the backslash, empty when there is none.
    static const QRegularExpression local(QStringLiteral("^\\(local\\)(?:\\\\(.*))?$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = local.match(source);
    if (m.hasMatch()) {
        s.host = QStringLiteral("127.0.0.1");
        s.port = m.captured(1).isEmpty() ? 5432 : InstancePort(m.captured(1).trimmed());
        CheckLocalEngineCertificate(s);
        return s;
    }
    const int comma = static_cast<int>(source.indexOf(QLatin1Char(',')));
    const int slash = static_cast<int>(source.indexOf(QLatin1Char('\\')));
    if (comma >= 0) {
        s.host = source.left(comma).trimmed();
        bool ok = false;
        s.port = source.mid(comma + 1).trimmed().toInt(&ok);
        if (!ok)
            throw EDatabaseError(QStringLiteral("端口 %1 不正确").arg(source.mid(comma + 1)));
    } else if (slash >= 0) {
        s.host = source.left(slash).trimmed();
        // The instance name is resolved from this program folder's settings, and an unknown one
        // throws.
        s.port = InstancePort(source.mid(slash + 1).trimmed());
    } else {
        // A server's unnamed engine, on PostgreSQL's own port; the restaurant's engine is reached
        // by its instance or its port, at every program's link form alike.
        s.host = source;
        s.port = 5432;
    }
    CheckLocalEngineCertificate(s);
    return s;
}

QString LocalEngineSource()
{
    const QString instance = LocalEngineInstance(gAppPath).name;
    return instance.isEmpty() ? QStringLiteral("(LOCAL)") : QStringLiteral("(LOCAL)\\") + instance;
}

QString LocalEngineConnectionString()
{
    return BuildConnectionString(LocalEnginePassword(gAppPath), QString::fromLatin1(kLocalEngineUser),
                                 QStringLiteral("master"), LocalEngineSource());
}

bool TestLocalEngine()
{
    // A fresh name for each attempt keeps calls from colliding over one connection, also when
    // StartLocalEngine runs on a worker thread.
    const QString connection = QStringLiteral("local_engine_test_") + QUuid::createUuid().toString(QUuid::Id128);
    try {
        OpenConnection(SettingsFromConnectionString(LocalEngineConnectionString()), connection);
        CloseConnection(connection);
        return true;
    } catch (const std::exception &) {
        // Any standard exception counts as "does not answer", including one raised while the
        // settings are being worked out.
        return false;
    }
}

bool StartLocalEngine(int waitMs)
{
    const QString manager = gAppPath + QStringLiteral("MSDE/HallDbTool");
    if (!QFileInfo::exists(manager))
        return false;
    // The manager of this program folder: one of another installation runs another engine.
    if (!IsProgramRunning(manager))
        QProcess::startDetached(manager, {}, QFileInfo(manager).absolutePath());
    // A first start initialises the engine's data, which takes seconds: wait, within bounds.
    QDeadlineTimer deadline(waitMs);
    // The engine is tried before the deadline is looked at, so one that already runs returns at
    // once and a waitMs of 0 still gets one attempt. An attempt under way is not cut short by the
    // deadline.
    while (true) {
        if (TestLocalEngine())
            return true;
        // A manager that ended (one that found its instance name taken, and said so) starts
        // no engine: no use waiting for one.
        if (deadline.hasExpired() || !IsProgramRunning(manager))
            return false;
        QThread::msleep(500);
    }
}

TDbLink ReadDbLink()
{
    TIniFile ini(gAppPath + QStringLiteral("system.ini"));
    TDbLink link;
    link.sevIP = ini.ReadString(kDbLink, QStringLiteral("sevIP"), QStringLiteral("sevIP"));
    link.sevPort = ini.ReadString(kDbLink, QStringLiteral("sevPort"), QStringLiteral("sevPort"));
    link.sevName = ini.ReadString(kDbLink, QStringLiteral("sevName"), QStringLiteral("sevName"));
    const QString stored = ini.ReadString(kDbLink, QStringLiteral("sevPwd"), QStringLiteral("sevPwd"));
    // The password is examined in its stored form, before decryption. The order of this list
    // decides which key is reported when several are damaged.
    const QList<QPair<const char *, QString>> values{
        {"sevIP", link.sevIP}, {"sevPort", link.sevPort}, {"sevName", link.sevName}, {"sevPwd", stored}};
    for (const auto &[key, value] : values)
        if (link.DamagedKey.isEmpty()
            && std::any_of(value.cbegin(), value.cend(), [](QChar c) { return c.category() == QChar::Other_Control; }))
            link.DamagedKey = QString::fromLatin1(key);
    // Checked before UnprotectSetting is called, so that a lost key file is reported as such and
    // decryption is not attempted.
    if (IsProtectedSetting(stored) && !QFileInfo::exists(ProtectedSettingsKeyFile())) {
        qWarning("system.ini [DBLINK] sevPwd cannot be read: the key file %s is missing",
                 qUtf8Printable(ProtectedSettingsKeyFile()));
        link.KeyMissing = link.PasswordDamaged = true;
    } else {
        try {
            // ConnectDatabase compares the result with the placeholder "sevPwd", so it relies on
            // an unprotected value coming back unchanged.
            link.sevPwd = UnprotectSetting(stored);
        } catch (const ProtectedSettingError &e) {
            qWarning("system.ini [DBLINK] sevPwd cannot be read: %s", e.what());
            link.PasswordDamaged = true;
        }
    }
    link.SoftVer = ini.ReadInteger(kDbLink, QStringLiteral("SoftVer"), 0);
    return link;
}

QString DbLinkProblem(const TDbLink &link)
{
    if (!link.DamagedKey.isEmpty())
        return DamagedSettingsText(gAppPath + QStringLiteral("system.ini"), kDbLink, link.DamagedKey);
    // Must come before the PasswordDamaged test: ReadDbLink sets both flags for a missing key, and
    // the general password text would hide the cause.
    if (link.KeyMissing)
        return MissingKeyText(ProtectedSettingsKeyFile());
    if (link.PasswordDamaged)
        return kDamagedPasswordText;
    return QString();
}

// SoftVer is not written, so the value in the file stands; TestDbLink reads it back from there.
void WriteDbLink(const TDbLink &link)
{
    TIniFile ini(gAppPath + QStringLiteral("system.ini"));
    ini.WriteString(kDbLink, QStringLiteral("sevIP"), link.sevIP);
    ini.WriteString(kDbLink, QStringLiteral("sevPort"), link.sevPort);
    ini.WriteString(kDbLink, QStringLiteral("sevName"), link.sevName);
    ini.WriteString(kDbLink, QStringLiteral("sevPwd"), ProtectSetting(link.sevPwd));
}

QString ServerErrorText(const QString &text)
{
    // The client library breaks its messages into indented lines ("...failed: ...\n\tIs the
    // server running...") and pads severities ("FATAL:  ..."): one clean line each.
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        // simplified() also folds inner runs of white space: "FATAL:  no" becomes "FATAL: no".
        const QString clean = line.simplified();
        if (!clean.isEmpty())
            lines << clean;
    }
    return lines.join(QLatin1Char('\n'));
}

QString ActionErrorText(const QString &action, const QString &text)
{
    return action + QStringLiteral("时发生错误!原因:") + ServerErrorText(text);
}

bool ConnectDatabase(TDM &dm, const std::function<bool(const QString &reason)> &runLinkDialog)
{
    LoadStationNumber();
    while (true) {
        // Read again on each round, so what the dialog has just saved is what gets tried.
        const TDbLink link = ReadDbLink();
        // ReadDbLink returns a missing key as its own name, so all three names together mean
        // nothing was ever set. One real value is enough to count as configured.
        const bool configured = !(link.sevIP == QLatin1String("sevIP") && link.sevName == QLatin1String("sevName")
                                  && link.sevPwd == QLatin1String("sevPwd"));
        QString reason = DbLinkProblem(link);
        if (reason.isEmpty() && configured) {
            try {
                // Only EDatabaseError leads back to the dialog; other exceptions leave the loop.
                dm.ConnectGlobal(SettingsFromConnectionString(
                    BuildConnectionString(link.sevPwd, link.sevName, gDbName, link.sevIP)));
                return true;
            } catch (const EDatabaseError &e) {
                // Settings that worked once and no longer do: the dialog says why.
                reason = ActionErrorText(QStringLiteral("连接数据库"), e.Text());
            }
        }
        if (!runLinkDialog(reason)) {
            gStartupAbort = -1;
            return false;
        }
    }
}

bool PrepareDatabase(const TConnectionSettings &master)
{
    const QString backup = gAppPath + gDbName;
    // The backup is required first, even where the data file or an existing database would be
    // used.
    if (!QFileInfo::exists(backup))
        throw EDatabaseError(QStringLiteral("数据库文件未找到，请重新安装本软件！"));
    const QString dataFile = gAppPath + QStringLiteral("SQLData/") + gDbName + QStringLiteral(".mdf");
    if (QFileInfo::exists(dataFile)) {
        // A data file shipped beside the programs is attached, never overwritten by a restore.
        TConnectionSettings probe = master;
        probe.database = QString::fromLatin1(kShippedMaintenanceDb);
        const QString connection = QStringLiteral("prepare_") + QUuid::createUuid().toString(QUuid::Id128);
        QSqlDatabase admin = OpenLink(probe, connection);
        // A shortcut for the usual case; RestoreAsNewDatabase checks again under its lock, so a
        // database created in between is still left alone.
        const bool exists = DatabaseExists(admin, gDbName.toLower());
        admin = QSqlDatabase();
        CloseConnection(connection);
        if (exists)
            return true;
        // The "host,port" form leads back to the server of master without another instance lookup.
        // Failure arrives here as false, not as an exception, and TestDbLink turns it into its own
        // text.
        return AttachDatabaseFile(gDbName, dataFile,
                                  BuildConnectionString(master.password, master.user, QStringLiteral("master"),
                                                        master.host + QLatin1Char(',') + QString::number(master.port)));
    }
    RestoreAsNewDatabase(master, gDbName, backup);
    return true;
}

QString TestDbLink(const TDbLink &typed)
{
    // Parsed outside the try block, so a wrong port or unknown instance is reported in its own
    // words, without the "测试连接" prefix.
    const TConnectionSettings master = SettingsFromConnectionString(
        BuildConnectionString(typed.sevPwd, typed.sevName, QStringLiteral("master"), typed.sevIP));
    const QString connection = QStringLiteral("link_test_") + QUuid::createUuid().toString(QUuid::Id128);
    try {
        OpenLink(master, connection);
    } catch (const EDatabaseError &e) {
        throw EDatabaseError(ActionErrorText(QStringLiteral("测试连接"), e.Text()));
    }
    CloseConnection(connection);
    // Stored before the database is prepared, so settings that connect are kept even if preparing
    // fails.
    WriteDbLink(typed);
    // Taken from the file, because the typed link does not decide whether this installation still
    // needs its database.
    if (ReadDbLink().SoftVer != 0)
        return QString();
    try {
        if (!PrepareDatabase(master))
            throw EDatabaseError(QStringLiteral("连接失败：加载数据库出错或服务端未安装数据库！"));
    } catch (const EDatabaseError &e) {
        throw EDatabaseError(ServerErrorText(e.Text()));
    }
    return QStringLiteral("连接成功！");
}

bool AttachDatabaseFile(const QString &name, const QString &file, const QString &connectionString)
{
    try {
        // A database that already exists is left untouched and counts as success. The cause of a
        // failure is dropped; callers learn only that it failed.
        RestoreAsNewDatabase(SettingsFromConnectionString(connectionString), name.trimmed(), file.trimmed());
        return true;
    } catch (const std::exception &) {
        return false;
    }
}
