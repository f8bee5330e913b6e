#include "devices/core/cardreadersetup.h"

#include "devices/core/serialports.h"

#include "core/globals.h"
#include "core/inifile.h"
#include "core/protectedsettings.h"

TCardReaderSetup ReadCardReaderSetup(const QString &section)
{
    TCardReaderSetup setup;
    setup.CardCom = gSettingsIni->ReadInteger(section, QStringLiteral("sCardCom"), 0);
    setup.ReaderType = gSettingsIni->ReadInteger(section, QStringLiteral("sReaderType"), 0);
    try {
        setup.ReaderKey = UnprotectSetting(gSettingsIni->ReadString(section, QStringLiteral("sReaderPwd"), QString()));
    } catch (const ProtectedSettingError &) {
        setup.ReaderKey.clear(); // a key of another installation: the card refuses it
    }
    setup.ReaderBauds = gSettingsIni->ReadString(section, QStringLiteral("sReaderBunds"), QStringLiteral("115200"));
    return setup;
}

void WriteCardReaderSetup(const TCardReaderSetup &setup, const QString &section)
{
    gSettingsIni->WriteInteger(section, QStringLiteral("sCardCom"), setup.CardCom);
    gSettingsIni->WriteInteger(section, QStringLiteral("sReaderType"), setup.ReaderType);
    gSettingsIni->WriteString(section, QStringLiteral("sReaderPwd"), ProtectSetting(setup.ReaderKey));
    gSettingsIni->WriteString(section, QStringLiteral("sReaderBunds"), setup.ReaderBauds);
}

void WriteStationCardReader(const TCardReaderSetup &setup)
{
    for (const QString &section : {QStringLiteral("SystemSet"), QStringLiteral("syssetup")})
        WriteCardReaderSetup(setup, section);
}

QStringList CardReaderPortNames()
{
    QStringList names;
    for (int i = 0; i <= 12; ++i)
        names << CardReaderPortName(i);
    return names;
}

QStringList CardReaderTypeNames()
{
    return {QStringLiteral("接触式"), QStringLiteral("非接触式")};
}
