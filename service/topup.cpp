#include "service/topup.h"

#include "core/bounds.h"
#include "core/datamodule.h"
#include "core/dblink.h"
#include "core/docnumber.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "core/textutil.h"
#include "core/officesql.h"

TTopUpPlace TopUpPlaceOf(TProgram program)
{
    return program == TProgram::Office ? TTopUpPlace::BackOffice : TTopUpPlace::FrontDesk;
}

Money ProposedCredit(Money received)
{
    return received + GetRechargeBonus(received);
}

QString TopUpCardRefusal(int cardState)
{
    return cardState == 0 ? QString() : QStringLiteral("非正常状态的会员不能充值！");
}

TTopUpField TopUpRefusal(const TTopUp &t, QString &text)
{
    text.clear();
    if (t.Member.CardNo.trimmed().isEmpty()) {
        text = QStringLiteral("请选择充值会员！");
        return tfMember;
    }
    text = TopUpCardRefusal(t.Member.CardState);
    if (!text.isEmpty())
        return tfMember;
    text = AmountRefusal(t.Received, QStringLiteral("实收金额"), true);
    if (!text.isEmpty())
        return tfReceived;
    text = AmountRefusal(t.Credited, QStringLiteral("充值金额"), true);
    if (!text.isEmpty())
        return tfCredited;
    return tfNone;
}

QString TopUpQuestion(const TTopUp &t)
{
    return QStringLiteral("您是否确认给该会员充值") + MoneyText(t.Credited) + QStringLiteral("元？");
}

QString TopUpLogText(const TTopUp &t)
{
    return QStringLiteral("会员编号: ") + t.Member.CardNo + QStringLiteral(",会员名称: ") + t.Member.Name
           + QStringLiteral(",充值") + SmsMoneyText(t.Credited) + QStringLiteral("元, 实收金额")
           + SmsMoneyText(t.Received) + QStringLiteral("元。");
}

QString BookTopUp(const QSqlDatabase &db, const TTopUp &t, const TLogStation &station)
{
    // The dialog asks first, but no caller may book what it would refuse (no refunds of
    // stored value through a negative top-up).
    if (QString refusal; TopUpRefusal(t, refusal) != tfNone)
        throw ETopUpRefused(refusal);
    return InTransactionOn(db, [&] {
        // The member was read when the dialog was filled; another station may have deleted it,
        // changed its card (and given the old number to a new member) or reported the card lost
        // since. Money goes only to the person shown, never to whoever holds the number now, nor
        // on a card that is not in use: the number and the key read name the row, and its state
        // is read from the row the update locked.
        const QVariant state =
            ScalarParams(db,
                         QStringLiteral("update Custom set cMoney = cMoney + :credited where cId = :id and cKey = :key "
                                        "returning cCardStat"),
                         {{QStringLiteral("credited"), QVariant::fromValue(t.Credited)},
                          {QStringLiteral("id"), t.Member.CardNo},
                          {QStringLiteral("key"), t.Member.Key}});
        if (!state.isValid())
            throw ETopUpRefused(
                CardHolderNow(db, t.Member.CardNo, t.Member.Key) == TCardHolder::Other
                    ? CardHolderChangedText(t.Member.CardNo, QStringLiteral("本次充值未执行，请重新选择会员！"))
                    : QStringLiteral("会员“%1”已不存在（可能已被删除或换卡），本次充值未执行！").arg(t.Member.CardNo));
        if (const QString refusal = TopUpCardRefusal(state.toInt()); !refusal.isEmpty())
            throw ETopUpRefused(refusal);
        const QString id = NextDocumentNumberOn(db, QStringLiteral("id"), QStringLiteral("AppendMInfo"),
                                                QStringLiteral("AM"), gMachineNo, CurrentDateTime().date());
        ExecParams(db,
                   // The moment and the operator's id place a front desk's money in the operator's
                   // hand-over; the back office's is in no drawer that hands over (aOffice 1), and only
                   // the day close counts it.
                   QStringLiteral("insert into AppendMInfo (id, aMoneyFact, aMoneyAppe, aCompID, aAdmin, aClientName,"
                                  " aMebID, aDate, aTime, aUser, aOffice) values (:id, :received, :credited, :station,"
                                  " :admin, '', :member, :date, :time, :user, :office)"),
                   {{QStringLiteral("id"), id},
                    {QStringLiteral("received"), QVariant::fromValue(t.Received)},
                    {QStringLiteral("credited"), QVariant::fromValue(t.Credited)},
                    {QStringLiteral("station"), gMachineNo},
                    {QStringLiteral("admin"), gOperatorName},
                    {QStringLiteral("member"), t.Member.CardNo},
                    {QStringLiteral("date"), TodayText()},
                    {QStringLiteral("time"), NowText(0)},
                    {QStringLiteral("user"), gOperatorId},
                    {QStringLiteral("office"), t.Place == TTopUpPlace::BackOffice ? 1 : 0}});
        InsertLogRow(db, QStringLiteral("充值"), TopUpLogText(t), station);
        return id;
    });
}

void OpenBonusBands(TQuery &query)
{
    // Each bound as a whole number without blanks, as the note has always read.
    OpenParams(query, QSqlDatabase(),
               QStringLiteral("select ID, Money_Sx, Money_Xx, Money_Je,"
                              " '充值' || round(Money_Sx)::bigint || '元至' || round(Money_Xx)::bigint ||"
                              " '元送' || round(Money_Je)::bigint || '元' as bz"
                              " from Member_CdsSds order by ID"));
}

QString BonusBandRefusal(const TBonusBand &band)
{
    return band.Lower > band.Upper ? QStringLiteral("充值上限不能大于下限！") : QString();
}

int SaveBonusBand(const TBonusBand &band)
{
    const TParameterMaps amounts{{QStringLiteral("lower"), QVariant::fromValue(band.Lower)},
                                 {QStringLiteral("upper"), QVariant::fromValue(band.Upper)},
                                 {QStringLiteral("bonus"), QVariant::fromValue(band.Bonus)}};
    if (band.Id == 0)
        return ScalarParams(QSqlDatabase(),
                            QStringLiteral("insert into Member_CdsSds (Money_Sx, Money_Xx, Money_Je)"
                                           " values (:lower, :upper, :bonus) returning ID"),
                            amounts)
            .toInt();
    TParameterMaps params = amounts;
    params.emplace_back(QStringLiteral("id"), band.Id);
    ExecParams(QSqlDatabase(),
               QStringLiteral("update Member_CdsSds set Money_Sx = :lower, Money_Xx = :upper, Money_Je = :bonus"
                              " where ID = :id"),
               params);
    return band.Id;
}

void DeleteBonusBand(int id)
{
    ExecParams(QSqlDatabase(), QStringLiteral("delete from Member_CdsSds where ID = :id"),
               {{QStringLiteral("id"), id}});
}
