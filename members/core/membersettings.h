#pragma once

// The member options: the card kind, the birthday reminder, the card-number rules, the
// consumption SMS and the points rule (the one SystemSet row, for every station), and this
// station's card reader (Settings.ini [syssetup]). The work without a window.

#include "devices/core/cardreadersetup.h"
#include "office/core/settingsdata.h"

struct TMemberSettings {
    // UseCard (IC cards), UseID (ID cards), CardCom (the port's text), UseIntegral, MIntegral,
    // TimeInteg, RManual, ManualIC, UseBirthday, Days and SendSMS are the member options; the
    // rest is not touched here.
    TSystemParameters Options;
    TCardReaderSetup Reader;
};

TMemberSettings LoadMemberSettings();
// Why the settings cannot be saved ("" when they can).
QString MemberSettingsFault(const TMemberSettings &settings);
// Writes [syssetup] (`sUseCard` with IC cards, the reader), then updates the member options of
// the one SystemSet row. False when there was no row to update; a database failure throws
// EDatabaseError and leaves the ini keys written.
bool SaveMemberSettings(const TMemberSettings &settings);
