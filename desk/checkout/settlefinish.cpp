/*
 * Settles a checkout and then does what follows from it: a timer for the tables, a refresh of the
 * desk, the receipt, the member's message and a log entry. SettleBills settles and shows the
 * outcome; SettleAndFinish goes on from there when it succeeded, so none of the later steps runs
 * for a failed settlement.
 */
#include "desk/checkout/settlefinish.h"

#include "desk/deskmessages.h"
#include "desk/mytimers.h"
#include "foundation/outcomebox.h"
#include "devices/receipts.h"
#include "devices/smsmessages.h"
#include "devices/smssettings.h"
#include "service/billguard.h"
#include "core/datamodule.h"
#include "core/globals.h"
#include "core/prompts.h"
#include "core/lookups.h"
#include "core/textutil.h"
#include "foundation/telling.h"

namespace {

// The member's consumption message, when the member has a mobile number and it is switched on.
void SendConsumeSms(const TCheckoutModel &model)
{
    const TCheckoutMember &m = model.Member;
    // With gSmsConsumeAsk on, a message goes out only when part of the bill was paid by card.
    if (m.Mobile.isEmpty() || !gSmsOn || !gSmsConsumeOn || gSmsUser.isEmpty() || gSmsPassword.isEmpty()
        || (gSmsConsumeAsk && model.Tenders.Card.IsZero()))
        return;
    Thyxx_SMS r;
    r.CardNo = m.CardNo;
    r.MemberName = m.Name;
    r.MobileNo = m.Mobile;
    r.ConsumeMoney = model.Due;
    try {
        r.CardBalance = GetMemberBalance(m.CardNo);
    } catch (const EHallError &) {
        // The message goes without the balance rather than not at all.
    }
    // This bill is added to the member's earlier total here: 200.00 before and 50.00 due give
    // 250.00. The points below are added up the same way.
    r.TotalConsume = m.Accumulated + model.Due;
    r.ThisPoints = m.PointsEarned;
    r.CurrentPoints = m.CurrentPoints + m.PointsEarned;
    r.Template = gSmsConsumeText;
    r.SmsKind = QStringLiteral("会员消费");
    SendMemberSms(r);
}

} // namespace

bool SettleBills(TCheckoutModel &model, TSettleResult *outcome)
{
    const TSettleResult result = SettleBillsOn(model);
    // Handed over before the outcome is shown, and on failure too, so the caller can see why.
    if (outcome)
        *outcome = result;
    ShowOutcome(result.Outcome);
    return result.Outcome.IsDone();
}

bool SettleAndFinish(TCheckoutModel &model, TSettleResult *result)
{
    if (!SettleBills(model, result))
        return false;
    QStringList tables;
    for (const TOutTable &bill : model.Bills)
        tables << bill.TableID;
    if (gMyTimers) {
        int minutes = 0;
        try {
            const TQuery s = OpenSqlOn(QSqlDatabase(), QStringLiteral("select sMinuteState from SystemSet limit 1"));
            minutes = s.IsEmpty() ? 0 : s.Fields(0).AsInteger();
        } catch (const EHallError &) {
            // Without the setting the tables wait to be cleaned by hand.
        }
        gMyTimers->TableIds << tables;
        // The setting is in minutes and the timer in milliseconds: 5 gives 300000. An empty or
        // unreadable setting gives 0.
        gMyTimers->AddTimer(minutes * 60000);
    }
    // Tables A1 and A2 become 'A1','A2', and the trailing comma lets further tables be appended to
    // gPendingTables.
    QString quoted;
    for (const QString &table : tables)
        quoted += QLatin1Char('\'') + table + QStringLiteral("',");
    // Filled before the message is posted, so the list is complete when the refresh is handled.
    gPendingTables += quoted;
    PostDeskMessage(gMainWindow, WM_REFRESHTABLE);
    PrintCheckoutReceipt(model.DocNo, MoneyText(model.Change), QStringLiteral("结账单"));
    SendConsumeSms(model);
    if (DM)
        WriteLogTold(QStringLiteral("POS"), QStringLiteral("将餐台 ") + quoted + QStringLiteral(" 结账! 账单号[")
                                                + model.DocNo + QLatin1Char(']'));
    return true;
}
