/*
 * Writes a log row under the wait cursor, and turns a member record into a filled-in compose form
 * that is either shown or sent unseen.
 */
#include "devices/smsmessages.h"

#include "devices/smssendform.h"
#include "devices/smssettings.h"
#include "core/globals.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

void LogSmsRecord(TUpdate_SMS record)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    WriteSmsLog(record);
    QApplication::restoreOverrideCursor();
}

void SendMemberSms(Thyxx_SMS record)
{
    if (SmsTrim(record.Template).isEmpty())
        return;
    const bool direct = SmsSendDirect();
    TSmsSendForm form(QApplication::activeWindow());
    form.SmsKind = record.SmsKind;
    form.Label2->setText(record.CardNo);
    form.Label4->setText(record.MemberName);
    form.AdvEdit1->setText(record.MobileNo);
    form.Memo1->setPlainText(FillSmsTemplate(record, CurrentDateTime()));
    // Button1Click on the unshown form runs the same text check and send; since the form is
    // invisible, a rejected text brings only the message.
    if (direct || !record.ShowForm)
        form.Button1Click();
    else
        form.exec();
}
