#pragma once

// Member messages as the windows send them: the log row under the hourglass and the compose
// form; the rest is in smsmessagerules.h.

#include "devices/core/smsmessagerules.h"

// The row on con_Global as gOperator, under the hourglass; a database error is not shown.
void LogSmsRecord(TUpdate_SMS record);

// Fills the template and sends it, through the compose form or at once (SysSetup.ini
// SMS/SMS_Send set, or the record's ShowForm off).
void SendMemberSms(Thyxx_SMS record);
