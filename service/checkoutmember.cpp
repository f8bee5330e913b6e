/*
 * Judges a member card at checkout, words the birthday hint and prices the lines by the discount
 * scheme of the member's level. The rows from LoadMemberScheme go to TakeCheckoutMember, which
 * copies the member into the model, has ApplyMemberScheme rate the lines through SchemeRateOf, and
 * then picks the tender from the new totals. TakeCheckoutMember does not look at the card's state,
 * date or password, so those questions belong before it.
 */
#include "service/checkoutmember.h"

#include "service/billguard.h"
#include "core/cardpassword.h"
#include "core/calendar/lunar.h"
#include "service/memberrecords.h"

#include <algorithm>

QString MemberCardRefusal(const TMemberCard &card, const QDate &today)
{
    // Indexed by CardStat, so the order matters. A state outside the list is refused as well and
    // shown by its number.
    static const QStringList states{QStringLiteral("正常"), QStringLiteral("挂失"), QStringLiteral("停用"),
                                    QStringLiteral("过期")};
    if (card.CardStat != 0)
        return QStringLiteral("会员卡 [") + card.CardNo + QStringLiteral("] 处于 [")
               + states.value(card.CardStat, QString::number(card.CardStat)) + QStringLiteral("] 状态!不能使用!");
    // Text order of "YYYY-MM-DD": a card is good through its last day.
    if (!card.UpToDate.trimmed().isEmpty()
        && card.UpToDate.trimmed().left(10) < today.toString(QStringLiteral("yyyy-MM-dd")))
        return QStringLiteral("该卡已过期!");
    return QString();
}

bool MemberPasswordAsked(const TMemberCard &card)
{
    return CardPasswordSet(card.Password);
}

bool MemberPasswordMatches(const TMemberCard &card, const QString &entry)
{
    return CardPasswordMatches(entry, card.Password);
}

TMemberCard MemberCardOf(const TMemberSummary &member)
{
    // Filled by position: the order must follow the fields of TMemberCard, where swapping two of
    // the strings would still compile.
    return {member.CardNo, member.CardState, member.UpToDate, member.Password};
}

QString BirthdayHint(const QString &birthday, int kind, const QDate &today, int maxDays)
{
    // "1990-05-20" gives "05-20"; the year plays no part.
    const QString birthDay = birthday.trimmed().right(5);
    if ((kind != 1 && kind != 2) || birthDay.size() != 5 || !today.isValid())
        return QString();
    // Month-day texts in order: the birthday is the first day at or after it, also when the
    // year has no such day; the walk crosses New Year by itself.
    const auto monthDay = [kind](const QDate &day) {
        return kind == 1 ? day.toString(QStringLiteral("MM-dd")) : LunarDateText(1, day);
    };
    // Yesterday's text lets day 0 catch a date this year lacks: for 02-29 on 1 March 2023, 02-28
    // lies before it and 03-01 after it, so the birthday is today.
    QString before = monthDay(today.addDays(-1));
    // With maxDays -1, the value for a hint switched off, the loop never runs and the hint is
    // empty; 0 still reports a birthday today.
    for (int days = 0; days <= maxDays; ++days) {
        const QString current = monthDay(today.addDays(days));
        if (current.isEmpty())
            return QString(); // beyond the lunar calendar
        if (current == birthDay || (current > birthDay && before < birthDay)) {
            switch (days) {
            case 0: return QStringLiteral("该会员今天生日!");
            case 1: return QStringLiteral("该会员明天生日!");
            case 2: return QStringLiteral("该会员后天生日!");
            default: return QStringLiteral("该会员") + QString::number(days) + QStringLiteral("天后生日!");
            }
        }
        before = current;
    }
    return QString();
}

int BirthdayHintDays(const QSqlDatabase &db)
{
    const TQuery q = OpenSqlOn(db, QStringLiteral("select sUseBirthday, sDays from SystemSet limit 1"));
    return q.IsEmpty() || q.Fields(0).AsInteger() == 0 ? -1 : q.Fields(1).AsInteger();
}

Money SchemeRateOf(const std::vector<TSchemeRate> &scheme, int typeId, const QString &goodsId)
{
    const auto row =
        std::find_if(scheme.begin(), scheme.end(), [&](const TSchemeRate &r) { return r.TypeID == typeId; });
    if (row == scheme.end())
        return Money::FromInt(1);
    // An empty Exclude splits into one empty piece, which would match a line without a goods id;
    // hence the test for an empty id. Pieces are trimmed, so "101, 205" leaves out 205 too.
    for (const QString &excluded : row->Exclude.split(QLatin1Char(',')))
        if (!goodsId.isEmpty() && excluded.trimmed() == goodsId)
            return Money::FromInt(1);
    return row->Rate;
}

std::vector<TSchemeRate> LoadSchemeRates(const QString &schemeId, const QSqlDatabase &db)
{
    TQuery q = OpenSqlOn(db, QStringLiteral("select dTypeID, dAgio, exclude from SetAgioDetail where dID = :id"),
                         {{QStringLiteral("id"), schemeId}});
    std::vector<TSchemeRate> scheme;
    for (q.First(); !q.Eof(); q.Next())
        scheme.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsMoney(), q.Fields(2).AsString()});
    return scheme;
}

std::vector<TSchemeRate> LoadMemberScheme(const QString &cardNo, const QSqlDatabase &db)
{
    // The inner joins drop a member whose level or scheme is not found. The empty result then
    // means rate 1 for all goods.
    TQuery q = OpenSqlOn(db,
                         QStringLiteral("select d.dTypeID, d.dAgio, d.exclude from Custom c "
                                        "join ClientLevel l on l.id = c.cLevel join SetAgioDetail d on d.dID = l.sagio "
                                        "where c.cId = :card"),
                         {{QStringLiteral("card"), cardNo}});
    std::vector<TSchemeRate> scheme;
    for (q.First(); !q.Eof(); q.Next())
        scheme.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsMoney(), q.Fields(2).AsString()});
    return scheme;
}

void ApplyMemberScheme(TCheckoutModel &model, const std::vector<TSchemeRate> &scheme)
{
    RemoveMinimumChargeLines(model);
    for (TCheckoutLine &line : model.Lines) {
        if (line.dState != 0 && line.dState != 3)
            continue;
        const Money rate = SchemeRateOf(scheme, line.gTypeID, line.dGoodsID);
        // A rate of 1 does not reset the line: a discount it already has, from the bill's scheme
        // or the dialog, stays.
        if (rate == Money::FromInt(1))
            continue;
        line.dRateAgio = rate;
        line.dAgioPrice = line.dGoodsPrice * rate;
        // The discounted price is rounded to four decimals before the quantity is applied: 3.33 at
        // 0.777 is 2.58741, taken as 2.5874, and ten of them come to 25.874.
        line.dSum = (line.dGoodsPrice * rate).Rounded(4) * line.dGoodsNum;
        line.AtBillScheme = false; // the member's rate replaces the bill's scheme
    }
    AddMinimumChargeLines(model);
    UpdateTotals(model);
}

void TakeCheckoutMember(TCheckoutModel &model, const TMemberSummary &member, const std::vector<TSchemeRate> &scheme)
{
    TCheckoutMember &m = model.Member;
    // Cleared first so that nothing of a member taken earlier remains, such as PointsEarned, which
    // is not set below.
    m = TCheckoutMember();
    m.CardNo = member.CardNo;
    m.Key = member.Key;
    m.Name = member.Name;
    m.Mobile = member.Mobile;
    m.Level = member.LevelName;
    m.Balance = member.Balance;
    m.Accumulated = member.Sum;
    m.CurrentPoints = member.Points;
    ApplyMemberScheme(model, scheme);
    // Compared after the scheme is applied: with 100 to pay, a balance of 90 and a rate of 0.85 on
    // all goods, 85 remains and the card is chosen. Otherwise the payment type stays and only the
    // change is worked out again.
    if (model.StillToPay <= m.Balance)
        ChoosePaymentType(model, ptCard);
    else
        UpdateChange(model);
}
