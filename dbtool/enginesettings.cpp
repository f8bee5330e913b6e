/*
 * Stands between the settings page and the engine's configuration: it fills the page's fields,
 * saves them back, and decides whether the "sa" password can be shown and to whom. Saving changes
 * the records in memory first and then writes them to the configuration file. The check of an
 * operator opens its own short-lived connection to the restaurant database and reports a refusal
 * as text for the user.
 */
#include "dbtool/enginesettings.h"

#include "dbtool/enginepackage.h"
#include "dbtool/engineservice.h"
#include "core/globals.h"
#include "core/localengine.h"
#include "core/operatorpassword.h"
#include "core/rights.h"
#include "core/sqlhelper.h"

#include <QFileInfo>
#include <QUuid>

TEngineSettings CurrentEngineSettings(const TEngineConfig &config)
{
    // The port travels as text because the page hands back whatever was typed; it is converted on
    // saving.
    return {config.Server.IsServices, config.Server.Name, QString::number(config.Server.Port), config.Admin};
}

bool SaveEngineSettings(TEngineConfig &config, const TEngineSettings &settings, QString *error)
{
    // This runs before the new values overwrite config, so the service is looked up under the
    // records it was made with.
    if (config.Server.IsServices && !settings.IsServices)
        StopAndDeleteService(config.EngineServiceName());
    bool ok = false;
    // An empty box fails the conversion too, so it is refused with the same message.
    const int port = settings.PortText.trimmed().toInt(&ok);
    if (!ok) {
        *error = QStringLiteral("'%1' is not a valid integer value").arg(settings.PortText.trimmed());
        return false;
    }
    config.Server.IsServices = settings.IsServices;
    config.Server.Name = settings.Name.trimmed();
    config.Server.Port = port;
    // The incoming Admin record replaces the whole old one, so a field the page does not show has
    // to be carried over by hand, or saving would reset it.
    const QString hidden = config.Admin.AdminHideDB; // not on the page
    config.Admin = settings.Admin;
    config.Admin.AdminHideDB = hidden;
    if (!config.WriteConfig()) {
        *error = QStringLiteral("无法写入 ") + config.ConfigFile();
        return false;
    }
    return true;
}

QString EnginePasswordForPage(const TEngineConfig &config)
{
    // An engine made before installations got their own password still has the default.
    const QString folder = config.ProgramFolder();
    // PG_VERSION is a file PostgreSQL puts into each cluster folder, so it tells that an engine
    // was made here. With neither a password nor a cluster there is nothing to show yet.
    if (!LocalEnginePasswordSet(folder)
        && !QFileInfo::exists(EngineClusterPath(config.Server.MasterDB) + QStringLiteral("/PG_VERSION")))
        return {};
    try {
        return LocalEnginePassword(folder);
    } catch (const std::exception &) { // made under another installation's key
        return {};
    }
}

bool OperatorMayShowEnginePassword(const TConnectionSettings &manager, const QString &id, const QString &password,
                                   QString *refusal)
{
    if (id.trimmed().isEmpty()) {
        *refusal = QStringLiteral("登陆名称不能为空！");
        return false;
    }
    TConnectionSettings restaurant = manager;
    restaurant.database = gDbName;
    // Qt keeps connections in a registry by name, and adding a name again replaces the old
    // connection. The random part keeps this check from disturbing another one.
    const QString connection = QStringLiteral("show_password_") + QUuid::createUuid().toString(QUuid::Id128);
    bool allowed = false;
    try {
        TSqlHelper helper(OpenConnection(restaurant, connection));
        TQuery person;
        helper.OpenQueryParams(person, QStringLiteral("select * from PersonnelInfo where pID=:a1"),
                               {TParameterMap(QStringLiteral("a1"), id.trimmed())});
        // Stays empty when the operator's group is not found, and the rights check below then gets
        // an empty string.
        QString rights;
        if (!person.IsEmpty()) {
            TQuery group;
            helper.OpenQueryParams(
                group, QStringLiteral("select sPower1 from SetPowerGroup where sID=:a1"),
                {TParameterMap(QStringLiteral("a1"),
                               person.FieldByName(QStringLiteral("pPowerGroupID")).AsString().trimmed())});
            if (!group.IsEmpty())
                rights = group.Fields(0).AsString().trimmed().mid(1); // without the area's own character
        }
        // The first failing test gives the text: unknown operator, wrong password, disabled
        // account, then missing right. A disabled account is thus reported only to someone who
        // knows its password.
        if (person.IsEmpty())
            *refusal = QStringLiteral("用户编号不存在！");
        else if (!OperatorPasswordMatches(password,
                                          person.FieldByName(QStringLiteral("pPassWord")).AsString().trimmed()))
            *refusal = QStringLiteral("密码错误！");
        else if (person.FieldByName(QStringLiteral("pState")).AsInteger() == 0)
            *refusal = QStringLiteral("用户") + id + QStringLiteral("的帐号已被停用!");
        else if (!HasRight(person.FieldByName(QStringLiteral("pName")).AsString().trimmed(), rights,
                           FrontRight::RestoreDatabase))
            *refusal = kRightsRefusedText;
        else
            allowed = true;
    } catch (const EHallError &e) {
        *refusal = QStringLiteral("无法核对操作员: ") + e.Text();
    }
    // The helper and its queries have gone out of scope here; Qt wants no query left on a
    // connection that is removed. The test covers an opening that failed before the connection was
    // registered.
    if (QSqlDatabase::contains(connection))
        CloseConnection(connection);
    return allowed;
}

QString InstanceNameAdvice(const QString &nameText)
{
    if (!nameText.trimmed().isEmpty())
        return {};
    return QStringLiteral("已安装标准 \"SQLServer\" 的请勿设置无实例名, 这将造成标准 \"SQLServer\" 永久性的崩溃.");
}

QString PortAdvice(const QString &portText)
{
    if (portText.trimmed() != QLatin1String("1433"))
        return {};
    return QStringLiteral(
        "您勿需将端口修改为 1433.\r这样的设置您依然不能像连接标准 \"SQLServer\" 一样连接 \"丝绒SQLServer\" .\r"
        " (要使用 \"ip,port\" 连接. 例如 \"127.0.0.1,1433\" , \"192.168.0.1,1433\" .)\r"
        "您可以将实例名设置为空, 您就可以像连接标准 \"SQLServer\" 一样连接 \"丝绒SQLServer\" .\r"
        " (已安装标准 \"SQLServer\" 的请勿设置无实例名, 这将造成标准 \"SQLServer\" 永久性的崩溃.)");
}
