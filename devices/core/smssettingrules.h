#pragma once

// The SMS settings (Settings.ini, section SystemSet) and the globals that hold them while the
// program runs, without a window: the gateway client and the member messages read them on any
// program's connection. Owned by the user-interface thread; a worker gets copies.

#include <QString>

extern bool gSmsOn;              // SMS_Zt
extern QString gSmsUser;         // SMS_Name
extern QString gSmsPassword;     // SMS_Pass, stored protected
extern int gSmsNet;              // SMS_Net: 0 "网通用户", 1 "电信用户"
extern QString gSmsServer;       // Net_Str
extern bool gSmsAutoLogin;       // Auto_Smsdl
extern bool gSmsBirthdayOn;      // hysr_SMS
extern QString gSmsBirthdayText; // hysr_nr
extern int gSmsBirthdayDays;     // Hysr_Ts
extern bool gSmsConsumeOn;       // hyxf_SMS
extern QString gSmsConsumeText;  // hyxf_nr
extern bool gSmsConsumeAsk;      // Hyxf_Ts
extern bool gSmsPointsOn;        // hyjf_SMS
extern QString gSmsPointsText;   // hyjf_nr

// The gateway endpoints of a network (settings SMS_Net0_Str and SMS_Net1_Str): "host:port",
// several joined by ";".
QString SmsNetworkEndpoints(int net);

// A CA certificate file (PEM) trusted beside the system's CA store for the gateway's
// certificate (setting SMS_CA_File), for a gateway with a private certificate; empty for none.
QString SmsCaFile();

// The stored account password, readable or empty.
QString ReadSmsPassword();
void WriteSmsPassword(const QString &password);

// Reads the settings into the globals; true when the account is set to log in at start.
bool ReadSmsSettings();

// The status text of a start-up login result; `untrusted` when the gateway failed the
// certificate check.
QString SmsLoginStatusText(int code, int balance, bool untrusted);

// SysSetup.ini SMS/SMS_Send: member messages go without the compose form.
bool SmsSendDirect();
void SetSmsSendDirect(bool direct);
