/*
 * Carries a top-up from the question to the member's message. RunTopUp asks and books, and only
 * after a successful booking does it pass the same record to AnnounceTopUp, which reads the
 * balance, prints the receipt and sends the message. A balance that cannot be read ends the
 * announcement with an error dialog, yet RunTopUp still returns true, since the money is booked by
 * then.
 */
#include "members/topupannounce.h"

#include "devices/receipts.h"
#include "devices/smsmessages.h"
#include "devices/smssettings.h"
#include "core/dblink.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "core/prompts.h"
#include "core/textutil.h"

void AnnounceTopUp(const TTopUp &t)
{
    // Read after the commit, so a payment at another station meanwhile shows too.
    Money balance;
    try {
        balance = GetMemberBalance(t.Member.CardNo);
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
        return;
    }
    TMemberMoney_Print receipt;
    receipt.CardNo = t.Member.CardNo;
    receipt.MemberName = t.Member.Name;
    receipt.Phone = t.Member.Mobile;
    receipt.MemberType = t.Member.LevelName;
    receipt.Date = NowText(0);
    receipt.Operator = gOperator;
    receipt.Balance = balance;
    receipt.Received = t.Received;
    receipt.Stored = t.Credited;
    PrintTopUpReceipt(receipt);

    // The receipt is out by now, so a missing number, a switch that is off or an empty account
    // setting skips just the message.
    if (t.Member.Mobile.trimmed().isEmpty() || !gSmsOn || !gSmsPointsOn || gSmsUser.isEmpty() || gSmsPassword.isEmpty())
        return;
    Thyxx_SMS sms;
    sms.CardNo = t.Member.CardNo;
    sms.MemberName = t.Member.Name;
    sms.MobileNo = t.Member.Mobile.trimmed();
    sms.PaidMoney = t.Received;
    sms.CardBalance = balance;
    sms.TotalConsume = t.Member.Sum;
    // The bonus is what was credited beyond the payment: 100 received and 120 credited give 20.
    sms.BonusMoney = t.Credited - t.Received;
    sms.Template = gSmsPointsText;
    sms.SmsKind = QStringLiteral("会员交费");
    sms.ShowForm = true;
    SendMemberSms(sms);
}

bool RunTopUp(const TTopUp &t)
{
    if (ShowConfirmDlg(TopUpQuestion(t)) != prOK)
        return false;
    try {
        BookTopUp(QSqlDatabase(), t);
    } catch (const ETopUpRefused &e) {
        ShowErrorDlg(e.Text());
        return false;
    } catch (const EHallError &e) {
        // The general failure gets the action's name in front, while a refusal above is shown in
        // its own words.
        ShowErrorDlg(ActionErrorText(QStringLiteral("会员充值"), e.Text()));
        return false;
    }
    AnnounceTopUp(t);
    return true;
}
