/*
 * Loads, checks and saves the member options, which are split between the SystemSet row and this
 * station's ini file. Saving does not run the check itself, so a caller asks MemberSettingsFault
 * first and saves when it returns an empty text.
 */
#include "members/core/membersettings.h"

#include "core/globals.h"
#include "core/inifile.h"
#include "core/officesql.h"

TMemberSettings LoadMemberSettings()
{
    // The braces follow the order of the struct's members: Options, then Reader.
    return {LoadSystemParameters(), ReadCardReaderSetup()};
}

QString MemberSettingsFault(const TMemberSettings &settings)
{
    // Covers the options alone; the reader setup is not examined.
    return SystemParametersFault(settings.Options);
}

bool SaveMemberSettings(const TMemberSettings &settings)
{
    const TSystemParameters &o = settings.Options;
    // UseCard is stored twice, here for the station and in the SystemSet row below for all
    // stations. Both come from the same value, so a save that succeeds leaves them equal.
    gSettingsIni->WriteBool(QStringLiteral("syssetup"), QStringLiteral("sUseCard"), o.UseCard);
    WriteCardReaderSetup(settings.Reader);
    // The table has one row: the statement has no condition.
    return ExecParams(QSqlDatabase(),
                      QStringLiteral("update SystemSet set sUseCard = :useCard, sCardCom = :cardCom,"
                                     " sUseIntegral = :useIntegral, sMIntegral = :mIntegral, sTimeInteg = :timeInteg,"
                                     " sRManual = :rManual, sUseBirthday = :useBirthday, sDays = :days,"
                                     " sSendSMS = :sendSms, sManualIC = :manualIc, sUseID = :useId"),
                      {{QStringLiteral("useCard"), o.UseCard ? 1 : 0},
                       {QStringLiteral("cardCom"), o.CardCom.trimmed()},
                       {QStringLiteral("useIntegral"), o.UseIntegral},
                       {QStringLiteral("mIntegral"), QVariant::fromValue(o.MIntegral)},
                       {QStringLiteral("timeInteg"), o.TimeInteg},
                       {QStringLiteral("rManual"), o.RManual ? 1 : 0},
                       {QStringLiteral("useBirthday"), o.UseBirthday ? 1 : 0},
                       {QStringLiteral("days"), o.Days},
                       {QStringLiteral("sendSms"), o.SendSMS ? 1 : 0},
                       {QStringLiteral("manualIc"), o.ManualIC ? 1 : 0},
                       {QStringLiteral("useId"), o.UseID ? 1 : 0}})
           > 0;
}
