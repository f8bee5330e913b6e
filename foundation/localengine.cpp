/*
 * Reads and writes the local engine's password in system.ini under the programs' folder. Both
 * functions build the ini object anew for each call, so no setting is cached here.
 */
#include "foundation/localengine.h"

#include "foundation/inifile.h"
#include "foundation/protectedsettings.h"

#include <QDir>

namespace {

const char kDefaultPassword[] = "qemvor";

TIniFile SystemIni(const QString &programFolder)
{
    return TIniFile(QDir(programFolder).filePath(QStringLiteral("system.ini")));
}

} // namespace

QString LocalEnginePassword(const QString &programFolder)
{
    // The fallback passes through UnprotectSetting exactly as a stored value does.
    return UnprotectSetting(SystemIni(programFolder).ReadString(
        QStringLiteral("LocalEngine"), QStringLiteral("saPwd"), QString::fromLatin1(kDefaultPassword)));
}

bool SetLocalEnginePassword(const QString &programFolder, const QString &password)
{
    TIniFile ini = SystemIni(programFolder);
    return ini.WriteString(QStringLiteral("LocalEngine"), QStringLiteral("saPwd"), ProtectSetting(password));
}
