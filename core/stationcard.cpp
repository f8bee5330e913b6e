/*
 * Loads the card reader's port, type, key and baud rate from one settings section, falling back to
 * the struct's own initialisers for missing keys.
 */
#include "core/stationcard.h"

#include "core/globals.h"
#include "core/inifile.h"
#include "core/protectedsettings.h"

TCardReaderSetup ReadCardReaderSetup(const QString &section)
{
    // An untouched instance supplies the fallbacks, so a changed initialiser in the struct takes
    // effect here without an edit.
    const TCardReaderSetup defaults;
    TCardReaderSetup setup;
    setup.CardCom = gSettingsIni->ReadInteger(section, QStringLiteral("sCardCom"), defaults.CardCom);
    setup.ReaderType = gSettingsIni->ReadInteger(section, QStringLiteral("sReaderType"), defaults.ReaderType);
    try {
        setup.ReaderKey =
            UnprotectSetting(gSettingsIni->ReadString(section, QStringLiteral("sReaderPwd"), defaults.ReaderKey));
    } catch (const ProtectedSettingError &) {
        setup.ReaderKey = defaults.ReaderKey; // a key from another installation cannot be read here
    }
    setup.ReaderBauds = gSettingsIni->ReadString(section, QStringLiteral("sReaderBunds"), defaults.ReaderBauds);
    return setup;
}
