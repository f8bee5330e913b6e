/*
 * Moves the station's number, card kind and reader setup between the settings and their structs,
 * and supplies the item lists whose indexes those settings store. The card kind is one value in
 * memory but two switches in the settings, which ReadStationCard and WriteStationCard translate.
 */
#include "devices/core/cardreadersetup.h"

#include "devices/core/serialports.h"

#include "core/globals.h"
#include "core/inifile.h"
#include "core/protectedsettings.h"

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

TStationCard ReadStationCard()
{
    TStationCard c;
    c.CompId = ReadSetting(QStringLiteral("CompID"), QStringLiteral("01"));
    // The first switch that is on wins: with both sUseCard and sUseCardID set the result is
    // ckReader, and with neither it is ckStripe.
    c.CardChoice = ReadSettingBool(QStringLiteral("sUseCard"), false)     ? ckReader
                   : ReadSettingBool(QStringLiteral("sUseCardID"), false) ? ckIdCard
                                                                          : ckStripe;
    c.Reader = ReadCardReaderSetup(QStringLiteral("SystemSet"));
    return c;
}

void WriteStationCard(const TStationCard &c)
{
    WriteSetting(QStringLiteral("CompID"), c.CompId.trimmed());
    // Both switches are written each time, so the one of the former choice is cleared; ckStripe is
    // stored as two false values.
    WriteSettingBool(QStringLiteral("sUseCardID"), c.CardChoice == ckIdCard);
    WriteSettingBool(QStringLiteral("sUseCard"), c.CardChoice == ckReader);
    WriteStationCardReader(c.Reader);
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
