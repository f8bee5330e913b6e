#include "dbtool/enginesettings.h"

#include "dbtool/enginepackage.h"
#include "dbtool/engineservice.h"
#include "foundation/localengine.h"

#include <QFileInfo>

TEngineSettings CurrentEngineSettings(const TEngineConfig &config)
{
    return {config.Server.IsServices, config.Server.Name, QString::number(config.Server.Port), config.Admin};
}

bool SaveEngineSettings(TEngineConfig &config, const TEngineSettings &settings, QString *error)
{
    if (config.Server.IsServices && !settings.IsServices)
        StopAndDeleteService(config.EngineServiceName());
    bool ok = false;
    const int port = settings.PortText.trimmed().toInt(&ok);
    if (!ok) {
        *error = QStringLiteral("'%1' is not a valid integer value").arg(settings.PortText.trimmed());
        return false;
    }
    config.Server.IsServices = settings.IsServices;
    config.Server.Name = settings.Name.trimmed();
    config.Server.Port = port;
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
    if (!LocalEnginePasswordSet(folder)
        && !QFileInfo::exists(EngineClusterPath(config.Server.MasterDB) + QStringLiteral("/PG_VERSION")))
        return {};
    try {
        return LocalEnginePassword(folder);
    } catch (const std::exception &) { // made under another installation's key
        return {};
    }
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
