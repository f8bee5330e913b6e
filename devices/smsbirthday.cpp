/*
 * Picks the members whose birthdays are due and hands them to GreetDueBirthdays with a callback
 * that sends one message.
 */
#include "devices/smsbirthday.h"

#include "devices/smssettings.h"
#include "core/prompts.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"

void SendBirthdaySms()
{
    // Both switches and a stored login are needed; otherwise not even the query runs.
    if (!gSmsOn || !gSmsBirthdayOn || gSmsUser.isEmpty() || gSmsPassword.isEmpty())
        return;
    const QDate today = CurrentDateTime().date();
    try {
        const QList<Thyxx_SMS> due = SelectDueBirthdays(DM->con_Global(), today, gSmsBirthdayDays);
        GreetDueBirthdays(
            DM->con_Global(), due, today.toString(QStringLiteral("yyyy")),
            [](const Thyxx_SMS &member) {
                // The member arrives const, so the template goes into a copy.
                Thyxx_SMS record = member;
                record.Template = gSmsBirthdayText;
                SendMemberSms(record);
            },
            5000);
    } catch (const EHallError &e) {
        ShowErrorDlg(QStringLiteral("发送生日短信时发生错误!原因:") + e.Text());
    }
}
