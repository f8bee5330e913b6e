/*
 * Loads the SMS account and message settings into globals and writes back the few values handled
 * here. ReadSmsSettings fills the globals and tells whether to log in at start; SmsLoginStatusText
 * then words the result of that login. The account password passes through ProtectSetting before
 * it is stored and through UnprotectSetting when read. The choice to send without the compose form
 * is kept apart, in SysSetup.ini, and is read from there on each call.
 */
#include "devices/core/smssettingrules.h"

#include "devices/core/smsgateway.h"
#include "core/globals.h"
#include "core/inifile.h"
#include "core/protectedsettings.h"

bool gSmsOn = false;
QString gSmsUser;
QString gSmsPassword;
int gSmsNet = 0;
QString gSmsServer;
bool gSmsAutoLogin = true;
bool gSmsBirthdayOn = false;
QString gSmsBirthdayText;
int gSmsBirthdayDays = 1;
bool gSmsConsumeOn = false;
QString gSmsConsumeText;
bool gSmsConsumeAsk = false;
bool gSmsPointsOn = false;
QString gSmsPointsText;

namespace {

TIniFile SysSetupIni()
{
    return TIniFile(gAppPath + QStringLiteral("SysSetup.ini"));
}

} // namespace

QString SmsNetworkEndpoints(int net)
{
    // The stand-in gateway on this machine, until the restaurant sets its own.
    if (net == 1)
        return ReadSetting(QStringLiteral("SMS_Net1_Str"), QStringLiteral("127.0.0.1:8960;127.0.0.1:8961"));
    // Any network number other than 1 ends up here, so an unexpected setting still yields the
    // endpoints of network 0.
    return ReadSetting(QStringLiteral("SMS_Net0_Str"), QStringLiteral("127.0.0.1:8960"));
}

QString SmsCaFile()
{
    return ReadSetting(QStringLiteral("SMS_CA_File"), QString()).trimmed();
}

QString ReadSmsPassword()
{
    try {
        // A password that cannot be unprotected comes back empty, so the caller cannot tell it
        // from one that was never set.
        return UnprotectSetting(ReadSetting(QStringLiteral("SMS_Pass"), QString()));
    } catch (const ProtectedSettingError &) {
        return QString(); // protected under another installation's key
    }
}

void WriteSmsPassword(const QString &password)
{
    // An empty password is stored as an empty string rather than as protected text, which clears
    // the setting.
    WriteSetting(QStringLiteral("SMS_Pass"), password.isEmpty() ? QString() : ProtectSetting(password));
}

QString SmsLoginStatusText(int code, int balance, bool untrusted)
{
    // Tested before the switch, because the network code alone would give the general network
    // message. With any other code the untrusted flag has no effect.
    if (code == smsNetworkError && untrusted)
        return QStringLiteral("短信账号登录失败：网关未通过证书验证！");
    switch (code) {
    // The balance arrives in tenths of a message and the integer division drops the remainder: 125
    // is shown as 12.
    case smsOk: return QStringLiteral("短信账号登录成功；短信余额：") + QString::number(balance / 10);
    case smsNoSuchUser: return QStringLiteral("短信账号登录失败：用户不存在！");
    case smsWrongPassword: return QStringLiteral("短信账号登录失败：密码错误！");
    default: return QStringLiteral("短信账号登录失败：网络错误！");
    }
}

bool ReadSmsSettings()
{
    gSmsOn = ReadSettingBool(QStringLiteral("SMS_Zt"), false);
    gSmsUser = ReadSetting(QStringLiteral("SMS_Name"), QString());
    gSmsPassword = ReadSmsPassword();
    gSmsNet = ReadSettingInt(QStringLiteral("SMS_Net"), 0);
    gSmsServer = ReadSetting(QStringLiteral("Net_Str"), SmsNetworkEndpoints(0));
    gSmsAutoLogin = ReadSettingBool(QStringLiteral("Auto_Smsdl"), true);
    // gSmsOn must be read before this point. The two keys ending in _Ts differ in type: Hysr_Ts is
    // a number and Hyxf_Ts a flag.
    if (gSmsOn) {
        gSmsBirthdayOn = ReadSettingBool(QStringLiteral("hysr_SMS"), false);
        gSmsBirthdayText = ReadSetting(QStringLiteral("hysr_nr"), QString());
        gSmsBirthdayDays = ReadSettingInt(QStringLiteral("Hysr_Ts"), 1);
        gSmsConsumeOn = ReadSettingBool(QStringLiteral("hyxf_SMS"), false);
        gSmsConsumeText = ReadSetting(QStringLiteral("hyxf_nr"), QString());
        gSmsConsumeAsk = ReadSettingBool(QStringLiteral("Hyxf_Ts"), false);
        gSmsPointsOn = ReadSettingBool(QStringLiteral("hyjf_SMS"), false);
        gSmsPointsText = ReadSetting(QStringLiteral("hyjf_nr"), QString());
    } else {
        // Resetting here matters when the settings are read again after SMS was switched off;
        // otherwise the earlier switches and texts would stay in force.
        gSmsBirthdayOn = gSmsConsumeOn = gSmsPointsOn = gSmsConsumeAsk = false;
        gSmsBirthdayText.clear();
        gSmsConsumeText.clear();
        gSmsPointsText.clear();
        gSmsBirthdayDays = 1;
    }
    // The globals are filled even when this is false. The password plays no part in the decision.
    return gSmsOn && !gSmsUser.isEmpty() && gSmsAutoLogin;
}

bool SmsSendDirect()
{
    return SysSetupIni().ReadBool(QStringLiteral("SMS"), QStringLiteral("SMS_Send"), false);
}

void SetSmsSendDirect(bool direct)
{
    SysSetupIni().WriteBool(QStringLiteral("SMS"), QStringLiteral("SMS_Send"), direct);
}
