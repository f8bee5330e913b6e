/*
 * Locates the local engine's instance, certificate and "sa" password from files under the program
 * folder. Each call builds its ini object anew, and nothing read is kept here between calls. The
 * password passes through ProtectSetting on its way to system.ini and through UnprotectSetting on
 * its way back.
 */
#include "core/localengine.h"

#include "core/inifile.h"
#include "core/protectedsettings.h"

#include <QDir>
#include <QRandomGenerator>

#include <stdexcept>

namespace {

const char kDefaultPassword[] = "qemvor";
const QString kSection = QStringLiteral("LocalEngine");
const QString kKey = QStringLiteral("saPwd");

TIniFile SystemIni(const QString &programFolder)
{
    return TIniFile(QDir(programFolder).filePath(QStringLiteral("system.ini")));
}

} // namespace

TLocalInstance LocalEngineInstance(const QString &programFolder)
{
    const TIniFile config(QDir(programFolder).filePath(QStringLiteral("MSDE/Config.ini")));
    const QString section = QStringLiteral("SQLServerConfig");
    TLocalInstance instance;
    instance.name =
        config.ReadString(section, QStringLiteral("Name"), QString::fromLatin1(kLocalEngineInstance)).trimmed();
    instance.port = config.ReadInteger(section, QStringLiteral("Port"), kLocalEnginePort);
    return instance;
}

QString LocalEngineCertificatePath(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("MSDE/engine.crt"));
}

QString LocalEnginePassword(const QString &programFolder)
{
    // The default takes the same path through UnprotectSetting as a stored value, so it relies on
    // that function leaving plain text unchanged.
    return UnprotectSetting(SystemIni(programFolder).ReadString(kSection, kKey, QString::fromLatin1(kDefaultPassword)));
}

bool SetLocalEnginePassword(const QString &programFolder, const QString &password)
{
    TIniFile ini = SystemIni(programFolder);
    return ini.WriteString(kSection, kKey, ProtectSetting(password));
}

bool LocalEnginePasswordSet(const QString &programFolder)
{
    // Tests for the key, not its value: a stored password equal to the default still counts as
    // set.
    return SystemIni(programFolder).ValueExists(kSection, kKey);
}

QString MakeLocalEnginePassword(const QString &programFolder)
{
    // A password already stored is returned unchanged, so repeated calls do not replace it.
    if (LocalEnginePasswordSet(programFolder))
        return LocalEnginePassword(programFolder);
    // Letters and digits only: a station types it once into its link dialog.
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    QString password;
    // The alphabet omits the look-alikes I, O, l, 0 and 1, leaving 57 characters; sizeof also
    // counts the closing NUL, hence the minus one, and bounded(57) yields indexes 0 to 56.
    for (int i = 0; i < 20; ++i)
        password += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet - 1))]);
    // Reading the password back proves it survives protecting and unprotecting; a mismatch throws
    // just as a failed write does.
    if (!SetLocalEnginePassword(programFolder, password) || LocalEnginePassword(programFolder) != password)
        throw std::runtime_error("无法把 sa 密码保存到 "
                                 + QDir(programFolder).filePath(QStringLiteral("system.ini")).toStdString());
    return password;
}
