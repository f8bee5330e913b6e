/*
 * Turns the manager's semicolon-separated connection strings into PostgreSQL connection settings
 * and opens connections from them. The text is split into key/value fields, and the data source
 * then decides between this manager's own instance and a plain TCP host. Integrated security
 * replaces the user and password found in the string. Failures, exceptions included, come back as
 * false with the error text set, so callers need no try block of their own.
 */
#include "dbtool/engineconnection.h"

#include "dbtool/engineconfig.h"
#include "dbtool/enginepackage.h"
#include "core/localengine.h"
#include "core/sqlhelper.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSqlError>

#include <pwd.h>
#include <sys/stat.h>

namespace {

// Keys are trimmed and lower-cased, so lookups must use lower case. Only the first "=" splits a
// part, so a value may itself contain "=" but not ";". A part without a key is dropped, and a
// repeated key keeps its last value.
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

// The name of the account owning `path`; empty when unknown.
QString OwnerName(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    passwd pw{};
    passwd *found = nullptr;
    char buffer[4096];
    // getpwuid_r returns 0 with a null result when the id has no account, so both must be checked.
    if (::getpwuid_r(st.st_uid, &pw, buffer, sizeof buffer, &found) != 0 || !found)
        return {};
    return QString::fromLocal8Bit(found->pw_name);
}

} // namespace

bool ParseEngineConnectionString(const QString &connectionString, const TEngineConfig &config,
                                 TEngineConnectionTarget *target, QString *error)
{
    const QMap<QString, QString> f = Fields(connectionString);
    const bool integrated =
        f.value(QStringLiteral("integrated security")).compare(QLatin1String("SSPI"), Qt::CaseInsensitive) == 0;
    const QString source = f.value(QStringLiteral("data source"));
    const QString catalog = f.value(QStringLiteral("initial catalog"));
    // Other catalog names are lower-cased, as PostgreSQL does with unquoted identifiers: "Sales"
    // becomes "sales".
    target->database = catalog.compare(QLatin1String("master"), Qt::CaseInsensitive) == 0 ? QStringLiteral("postgres")
                                                                                          : catalog.toLower();
    target->user = f.value(QStringLiteral("user id"));
    target->password = f.value(QStringLiteral("password"));

    if (source.startsWith(QLatin1String("(local)"), Qt::CaseInsensitive)) {
        // "(local)" is 7 characters long: "(local)\VSQL" leaves "\VSQL", and the instance is
        // "VSQL".
        const QString rest = source.mid(7);
        const QString instance = rest.startsWith(u'\\') ? rest.mid(1) : QString();
        // A named manager needs an exact, case-sensitive instance name; an unnamed one accepts
        // nothing after "(local)".
        const bool ours = config.Run.Named ? instance == config.Server.Name : rest.isEmpty();
        if (!ours) {
            *error = QStringLiteral("实例 %1 不是本管理器的实例.").arg(source);
            return false;
        }
        target->port = config.EnginePort();
        target->host = integrated ? config.EngineSocketFolder() : QStringLiteral("127.0.0.1");
        // The server runs as the account that owns its cluster: a socket of that name held by
        // any other account is refused.
        target->serverAccount = OwnerName(EngineClusterPath(config.Server.MasterDB));
    } else {
        // "host,7788" gives host "host" and port 7788; a port that is not a number becomes 0.
        const qsizetype comma = source.indexOf(u',');
        target->host = comma < 0 ? source : source.left(comma).trimmed();
        target->port = comma < 0 ? kDefaultEnginePort : source.mid(comma + 1).trimmed().toInt();
    }
    // libpq takes a host starting with "/" as a socket folder and one starting with "@" as an
    // abstract socket.
    const bool unixSocket = target->host.startsWith(u'/') || target->host.startsWith(u'@');
    if (integrated) {
        target->user = QString::fromLatin1(unixSocket ? kEngineAdminUser : kLocalEngineUser);
        target->password = unixSocket ? QString() : LocalEnginePassword(config.ProgramFolder());
    }
    const QString certificate = EngineCertificatePath(config.Run.RunPath);
    // The certificate is set just for loopback TCP to this instance's own port; another server
    // would not present it.
    if (!unixSocket && target->port == config.EnginePort()
        && (target->host == QLatin1String("127.0.0.1") || target->host == QLatin1String("localhost"))
        && QFileInfo::exists(certificate))
        target->serverCertificate = certificate;
    return true;
}

bool OpenEngineConnection(const QString &connectionString, const TEngineConfig &config, const QString &connectionName,
                          QString *error)
{
    TEngineConnectionTarget target;
    try {
        if (!ParseEngineConnectionString(connectionString, config, &target, error))
            return false;
    } catch (const std::exception &e) { // an unreadable protected password
        *error = QString::fromLocal8Bit(e.what());
        return false;
    }
    try {
        OpenConnection(target, connectionName);
        return true;
    } catch (const EHallError &e) {
        *error = e.Text();
        return false;
    }
}
