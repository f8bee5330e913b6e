#include "dbtool/engineconnection.h"

#include "dbtool/engineconfig.h"
#include "dbtool/enginepackage.h"
#include "foundation/localengine.h"

#include <QMap>
#include <QSqlError>

namespace {

QMap<QString, QString> Fields(const QString &connectionString)
{
    QMap<QString, QString> fields;
    for (const QString &part : connectionString.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq > 0)
            fields.insert(part.left(eq).trimmed().toLower(), part.mid(eq + 1).trimmed());
    }
    return fields;
}

} // namespace

bool ParseEngineConnectionString(const QString &connectionString, const TEngineConfig &config,
                                 TEngineConnectionTarget *target, QString *error)
{
    const QMap<QString, QString> f = Fields(connectionString);
    const bool integrated = f.value(QStringLiteral("integrated security")).compare(
                                QLatin1String("SSPI"), Qt::CaseInsensitive) == 0;
    const QString source = f.value(QStringLiteral("data source"));
    const QString catalog = f.value(QStringLiteral("initial catalog"));
    target->database = catalog.compare(QLatin1String("master"), Qt::CaseInsensitive) == 0
                           ? QStringLiteral("postgres") : catalog.toLower();
    target->user = integrated ? QString::fromLatin1(kLocalEngineUser) : f.value(QStringLiteral("user id"));
    target->password = integrated ? QString() : f.value(QStringLiteral("password"));

    if (source.startsWith(QLatin1String("(local)"), Qt::CaseInsensitive)) {
        const QString rest = source.mid(7);
        const QString instance = rest.startsWith(u'\\') ? rest.mid(1) : QString();
        const bool ours = config.Run.Named ? instance == config.Server.Name : rest.isEmpty();
        if (!ours) {
            *error = QStringLiteral("实例 %1 不是本管理器的实例.").arg(source);
            return false;
        }
        target->port = config.EnginePort();
        target->host = integrated ? config.EngineSocketFolder() : QStringLiteral("127.0.0.1");
    } else {
        const qsizetype comma = source.indexOf(u',');
        target->host = comma < 0 ? source : source.left(comma).trimmed();
        target->port = comma < 0 ? kDefaultEnginePort : source.mid(comma + 1).trimmed().toInt();
    }
    const bool unixSocket = target->host.startsWith(u'/') || target->host.startsWith(u'@');
    if (integrated && !unixSocket)
        target->password = LocalEnginePassword(config.ProgramFolder());
    return true;
}

bool OpenEngineConnection(const QString &connectionString, const TEngineConfig &config,
                          const QString &connectionName, QString *error)
{
    TEngineConnectionTarget target;
    try {
        if (!ParseEngineConnectionString(connectionString, config, &target, error))
            return false;
    } catch (const std::exception &e) { // an unreadable protected password
        *error = QString::fromLocal8Bit(e.what());
        return false;
    }
    bool opened = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
        db.setHostName(target.host);
        db.setPort(target.port);
        db.setUserName(target.user);
        db.setPassword(target.password);
        db.setDatabaseName(target.database);
        db.setConnectOptions(QStringLiteral("connect_timeout=5"));
        db.setNumericalPrecisionPolicy(QSql::HighPrecision);
        opened = db.open();
        if (!opened)
            *error = db.lastError().text();
    }
    if (!opened)
        QSqlDatabase::removeDatabase(connectionName);
    return opened;
}
