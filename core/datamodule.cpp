#include "core/datamodule.h"
#include "core/samesettings.h"
#include "core/logrow.h"
#include "core/linktexts.h"

#include "core/globals.h"
#include "core/lockholders.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

TDM *DM = nullptr;

namespace {

// A value of a libpq connection string, quoted.
QString ConnValue(const QString &value)
{
    QString quoted = value;
    quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + quoted + u'\'';
}

} // namespace

QList<QPair<QString, QString>> ServerCheckOptions(const TConnectionSettings &settings)
{
    if (settings.host.startsWith(u'/') || settings.host.startsWith(u'@')) {
        if (settings.serverAccount.isEmpty())
            return {};
        return {{QStringLiteral("requirepeer"), settings.serverAccount}};
    }
    // SCRAM bound to the TLS channel: the password never travels, and a server that cannot
    // finish the exchange (one without the verifier, or one asking for a plain password) is
    // refused before anything of the password is sent.
    QList<QPair<QString, QString>> options{{QStringLiteral("channel_binding"), QStringLiteral("require")}};
    if (settings.serverCertificate.isEmpty()) {
        options.append({QStringLiteral("sslmode"), QStringLiteral("require")});
    } else {
        options.append({QStringLiteral("sslmode"), QStringLiteral("verify-ca")});
        options.append({QStringLiteral("sslrootcert"), settings.serverCertificate});
    }
    return options;
}

bool SameSettings(const TConnectionSettings &a, const TConnectionSettings &b)
{
    return a.host == b.host && a.port == b.port && a.user == b.user && a.password == b.password
           && a.database == b.database && a.serverCertificate == b.serverCertificate
           && a.serverAccount == b.serverAccount;
}

QSqlDatabase OpenConnection(const TConnectionSettings &settings, const QString &connectionName)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(settings.host);
    db.setPort(settings.port);
    db.setUserName(settings.user);
    db.setPassword(settings.password);
    // Database names fold to lower case, as the server folds them in SQL.
    db.setDatabaseName(settings.database.toLower());
    QStringList options{QStringLiteral("connect_timeout=%1").arg(settings.connectTimeoutSeconds)};
    for (const auto &[name, value] : ServerCheckOptions(settings))
        options << name + u'=' + ConnValue(value);
    // Given at the start of the session, they cost no round trip. The session's name tells the
    // other stations (and the engine manager's list) which program at which station it is.
    options << QStringLiteral("options=") + ConnValue(QStringLiteral("-c lock_timeout=%1s").arg(kLockTimeoutSeconds));
    if (const QString name = SessionName(gProgram, gMachineNo); !name.isEmpty())
        options << QStringLiteral("application_name=") + ConnValue(name);
    db.setConnectOptions(options.join(u' '));
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!db.open()) {
        const QString text = ServerText(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw EDatabaseError(text);
    }
    return db;
}

TUnboundLockWaits::TUnboundLockWaits(const QSqlDatabase &db) : m_db(db)
{
    QSqlQuery unbound(m_db);
    if (!unbound.exec(QStringLiteral("set lock_timeout = 0")))
        throw EDatabaseError(ServerText(unbound.lastError()));
}

TUnboundLockWaits::~TUnboundLockWaits()
{
    // Back to the bound the session started with; a connection lost meanwhile has it again
    // when it is made anew.
    QSqlQuery(m_db).exec(QStringLiteral("reset lock_timeout"));
}

void CloseConnection(const QString &connectionName)
{
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

TDM::TDM(QObject *parent) : QObject(parent)
{
    Timer_Destine = new QTimer(this);
    Timer_Destine->setInterval(60000);
    Timer1_bf = new QTimer(this);
    DM = this;
}

TDM::~TDM()
{
    if (QSqlDatabase::contains(kGlobalConnectionName))
        CloseConnection(kGlobalConnectionName);
    if (DM == this)
        DM = nullptr;
}

QSqlDatabase OpenLink(const TConnectionSettings &settings, const QString &connectionName)
{
    try {
        return OpenConnection(settings, connectionName);
    } catch (const EDatabaseError &e) {
        throw EDatabaseError(LinkFailureText(settings, e.Text()));
    }
}

void TDM::ConnectGlobal(const TConnectionSettings &settings)
{
    if (QSqlDatabase::contains(kGlobalConnectionName))
        CloseConnection(kGlobalConnectionName);
    OpenLink(settings, kGlobalConnectionName);
    m_settings = settings;
}

QSqlDatabase TDM::con_Global() const
{
    return GlobalConnection();
}

QSqlDatabase TDM::OpenWorkerConnection(const QString &connectionName) const
{
    return OpenLink(m_settings, connectionName);
}

TLogStation TLogStation::Current()
{
    return {gOperator, gMachineNo};
}

QString LogRowSql()
{
    return QStringLiteral("insert into SysLog (sType, sContent, sDate, sAdmin, sHost) "
                          "values (:logType, :logText, :logDate, :logAdmin, :logHost)");
}

TParameterMaps LogRowParams(const QString &type, const QString &text, const TLogStation &station)
{
    return {{QStringLiteral("logType"), type},
            {QStringLiteral("logText"), text},
            {QStringLiteral("logDate"), NowText(0)},
            {QStringLiteral("logAdmin"), station.Operator},
            {QStringLiteral("logHost"), station.Host}};
}

void InsertLogRow(const QSqlDatabase &db, const QString &type, const QString &text, const TLogStation &station)
{
    TSqlHelper helper(db);
    helper.SetSql(LogRowSql());
    for (const TParameterMap &p : LogRowParams(type, text, station))
        helper.Parameters().ParamByName(p.key).Value = p.value;
    helper.ExecSql();
}

bool WriteLogOn(const QSqlDatabase &db, const QString &type, const QString &text, const TLogStation &station)
{
    // PostgreSQL aborts a whole transaction at a failed statement; a savepoint keeps a failed
    // log row from taking the caller's work down with it.
    const bool guarded = InTransaction(db);
    try {
        TSqlHelper helper(db);
        if (guarded) {
            helper.SetSql(QStringLiteral("savepoint write_log"));
            helper.ExecSql();
        }
        try {
            InsertLogRow(db, type, text, station);
        } catch (const EDatabaseError &) {
            if (guarded) {
                helper.SetSql(QStringLiteral("rollback to savepoint write_log"));
                helper.ExecSql();
            }
            throw;
        }
        if (guarded) {
            helper.SetSql(QStringLiteral("release savepoint write_log"));
            helper.ExecSql();
        }
    } catch (const EDatabaseError &) {
        return false;
    }
    return true;
}

QString WriteLogAfter(const QSqlDatabase &db, const QString &type, const QString &text, const TLogStation &station)
{
    return WriteLogOn(db, type, text, station) ? QString() : kLogFailedText;
}

QString TDM::WriteLog(const QString &type, const QString &text)
{
    return WriteLogAfter(con_Global(), type, text);
}
