#include "service/settlementwriter.h"

#include "service/billguard.h"
#include "service/settlementbooks.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"

#include <QVariant>

#include <map>

namespace {

// Every amount of the head is stored to the cent.
QVariant Cents(Money m)
{
    return QVariant::fromValue(m.Rounded(2));
}

QString Zt(TSettlementSource source)
{
    return QString::number(static_cast<int>(source));
}

// The head, all lines and their commissions in one statement. The lines come as one array per
// column (:dBillID ... :dGspec, and :lineIds, the stored line each one settles), unnested side by
// side in line order.
//   A line's unit cost (dCostPrice) by one rule, whichever program sells: a recipe dish the sum
// of its ingredients (they are taken from the depot), a goods kept in stock its depot's cost,
// any other goods its own cost price; a goods unknown here keeps what the line carried. The cost
// of one unit taken from the depot is the depot's moving average where it has one, else the
// goods' own cost price (a stock row at 0 has no average yet); the recipe record
// (settlementbooks.cpp) reads it the same way.
//   A bill's line keeps the rate its stored line carries (a promotion's, a gift's, a set meal's)
// as dLineRate, beside the rate it is settled at (the member's scheme, a discount chosen at the
// checkout): the undo gives the line back at its own rate. The stored lines are still there,
// locked by the caller; a line without one (a fast-food sale's, a minimum charge) has none.
//   The commissions: each line's for its waiter's rule and for the rule of everyone ("TC000",
// booked to :op), in line order; only goods switched to commissions (gUseDeduct) when :switch.
const QString kHeadAndLinesSql = QStringLiteral(
    "with head as ("
    "  insert into ReckonBF (bDocNo, bDate, bUser, bMemo, bMebID, bComID, bPOSID, bConsumeM, bIncomeM, bTruncM, bDeductM,"
    "    bInvoice, bCash, bICCard, bTicket, bBankCard, bArrear, bSignDoc, bOther, bTicketID, bZfb, bWx, bZfID, bFkfs,"
    "    bDeposit, bChange, bZt)"
    "  values (:doc, :date, :user, :memo, :meb, :com, :pos, :consume, :income, :trunc, :deduct,"
    "    :invoice, :cash, :ic, :ticket, :bank, :arrear, :sign, :other, :ticketId, :zfb, :wx, :zfId, :fkfs,"
    "    :deposit, :change, cast(:zt as smallint))),"
    " commissions as ("
    "  insert into ReckonDM (mDocNo, mDateTime, mTableID, mGoodsID, mGoodsName, mGoodsPrice, mGoodsNum, mDeduct, mDeductSum,"
    "    mGoodsSum, mWaiter)"
    "  select :doc, c.time, c.tbl, c.gid, c.gname, c.price, c.num, s.sDeduct, c.num * s.sDeduct, c.sum,"
    "    case when s.sWaiterID = 'TC000' then cast(:op as varchar) else s.sWaiterID end"
    "  from unnest(cast(:dBeginTime as varchar[]), cast(:tables as varchar[]), cast(:dGoodsID as varchar[]),"
    "    cast(:dGoodsName as varchar[]), cast(:dGoodsPrice as numeric[]), cast(:dGoodsNum as numeric[]),"
    "    cast(:sums as numeric[]), cast(:waiters as varchar[])) with ordinality as c(time, tbl, gid, gname, price, num, sum, waiter, n)"
    "  join SetDeduct s on s.sGoodsID = c.gid join GoodsInfo g on g.gID = s.sGoodsID"
    "  where cast(:commissions as boolean) and (g.gUseDeduct = 1 or not cast(:switch as boolean))"
    "    and (s.sWaiterID = 'TC000' or s.sWaiterID = c.waiter)"
    "  order by c.n, s.id)"
    " insert into ReckonDT (dDocNo, dBillID, dBeginTime, dEndTime, dGoodsID, dGoodsName, dGoodsUnit, dRateAgio, dGoodsNum,"
    "  dGoodsPrice, dMoveTable, dUser, dWhys, dMemo, dGoodsJM, dAgioPrice, dState, dAddMan, dWaiter, dIsAttributeMeal,"
    "  dMealId, dMealName, dIsSaleAgio, dSaleAgioBillID, dMealAutoID, dAutoInsert, dIsTimeGood, dBellLength,"
    "  dAddTimeGoodNum, dCostPrice, dGspec, dLineRate, dZt)"
    " select :doc, u.dBillID, u.dBeginTime, u.dEndTime, u.dGoodsID, u.dGoodsName, u.dGoodsUnit, u.dRateAgio, u.dGoodsNum,"
    "  u.dGoodsPrice, u.dMoveTable, u.dUser, u.dWhys, u.dMemo, u.dGoodsJM, u.dAgioPrice, u.dState, u.dAddMan, u.dWaiter,"
    "  u.dIsAttributeMeal, u.dMealId, u.dMealName, u.dIsSaleAgio, u.dSaleAgioBillID, u.dMealAutoID, u.dAutoInsert,"
    "  u.dIsTimeGood, u.dBellLength, u.dAddTimeGoodNum,"
    "  coalesce((select coalesce((select sum(r.sNum * coalesce(nullif(rs.sPrice, 0), ri.gStockM, 0))"
    "                             from SetDosage r left join GoodsInfo ri on ri.gID = r.sDosage"
    "                             left join StockInfo rs on rs.sID = :depot and rs.sGoodsID = r.sDosage"
    "                             where r.sGoodsid = g.gID),"
    "                            case when g.gUseStock = 1 then coalesce(nullif(st.sPrice, 0), g.gStockM, 0) else g.gStockM end)"
    "            from GoodsInfo g left join StockInfo st on st.sID = :depot and st.sGoodsID = g.gID"
    "            where g.gID = u.dGoodsID), u.dCostPrice),"
    "  u.dGspec,"
    "  (select o.dRateAgio from BillDetail o where o.dID = u.lineId and o.dBillID = u.dBillID),"
    "  cast(:zt as smallint)"
    " from unnest(cast(:dBillID as varchar[]), cast(:dBeginTime as varchar[]), cast(:dEndTime as varchar[]),"
    "  cast(:dGoodsID as varchar[]), cast(:dGoodsName as varchar[]), cast(:dGoodsUnit as varchar[]),"
    "  cast(:dRateAgio as numeric[]), cast(:dGoodsNum as numeric[]), cast(:dGoodsPrice as numeric[]),"
    "  cast(:dMoveTable as varchar[]), cast(:dUser as varchar[]), cast(:dWhys as text[]), cast(:dMemo as text[]),"
    "  cast(:dGoodsJM as varchar[]), cast(:dAgioPrice as numeric[]), cast(:dState as smallint[]), cast(:dAddMan as varchar[]),"
    "  cast(:dWaiter as varchar[]), cast(:dIsAttributeMeal as smallint[]), cast(:dMealId as varchar[]),"
    "  cast(:dMealName as varchar[]), cast(:dIsSaleAgio as smallint[]), cast(:dSaleAgioBillID as varchar[]),"
    "  cast(:dMealAutoID as integer[]), cast(:dAutoInsert as smallint[]), cast(:dIsTimeGood as smallint[]),"
    "  cast(:dBellLength as integer[]), cast(:dAddTimeGoodNum as numeric[]), cast(:dCostPrice as numeric[]),"
    "  cast(:dGspec as varchar[]), cast(:lineIds as integer[]))"
    "  with ordinality as u(dBillID, dBeginTime, dEndTime, dGoodsID, dGoodsName, dGoodsUnit, dRateAgio, dGoodsNum,"
    "  dGoodsPrice, dMoveTable, dUser, dWhys, dMemo, dGoodsJM, dAgioPrice, dState, dAddMan, dWaiter, dIsAttributeMeal,"
    "  dMealId, dMealName, dIsSaleAgio, dSaleAgioBillID, dMealAutoID, dAutoInsert, dIsTimeGood, dBellLength,"
    "  dAddTimeGoodNum, dCostPrice, dGspec, lineId, n)"
    " order by u.n");

// The head and lines statement's arrays: one value of each line per named parameter.
struct TLineColumn {
    const char *name;
    std::function<QString(const TCheckoutLine &)> value;
};

std::vector<TLineColumn> LineColumns()
{
    const auto text = [](QString TCheckoutLine::*field) {
        return [field](const TCheckoutLine &l) { return l.*field; };
    };
    const auto money = [](Money TCheckoutLine::*field) {
        return [field](const TCheckoutLine &l) { return (l.*field).ToString(); };
    };
    const auto number = [](auto field) {
        return [field](const TCheckoutLine &l) { return QString::number(int(l.*field)); };
    };
    return {
        {"dBillID", text(&TCheckoutLine::dBillID)},
        {"dBeginTime", text(&TCheckoutLine::dBeginTime)},
        {"dEndTime", text(&TCheckoutLine::dEndTime)},
        {"dGoodsID", text(&TCheckoutLine::dGoodsID)},
        {"dGoodsName", text(&TCheckoutLine::dGoodsName)},
        {"dGoodsUnit", text(&TCheckoutLine::dGoodsUnit)},
        {"dRateAgio", money(&TCheckoutLine::dRateAgio)},
        {"dGoodsNum", money(&TCheckoutLine::dGoodsNum)},
        {"dGoodsPrice", money(&TCheckoutLine::dGoodsPrice)},
        {"dMoveTable", text(&TCheckoutLine::dMoveTable)},
        {"dUser", text(&TCheckoutLine::dUser)},
        {"dWhys", text(&TCheckoutLine::dWhys)},
        {"dMemo", text(&TCheckoutLine::dMemo)},
        {"dGoodsJM", text(&TCheckoutLine::dGoodsJM)},
        {"dAgioPrice", money(&TCheckoutLine::dAgioPrice)},
        {"dState", number(&TCheckoutLine::dState)},
        {"dAddMan", text(&TCheckoutLine::dAddMan)},
        {"dWaiter", text(&TCheckoutLine::dWaiter)},
        {"dIsAttributeMeal", number(&TCheckoutLine::dIsAttributeMeal)},
        {"dMealId", text(&TCheckoutLine::dMealId)},
        {"dMealName", text(&TCheckoutLine::dMealName)},
        {"dIsSaleAgio", number(&TCheckoutLine::dIsSaleAgio)},
        {"dSaleAgioBillID", text(&TCheckoutLine::dSaleAgioBillID)},
        {"dMealAutoID", number(&TCheckoutLine::dMealAutoID)},
        {"dAutoInsert", number(&TCheckoutLine::dAutoInsert)},
        {"dIsTimeGood", number(&TCheckoutLine::dIsTimeGood)},
        {"dBellLength", number(&TCheckoutLine::dBellLength)},
        {"dAddTimeGoodNum",
         [](const TCheckoutLine &l) { return (l.dIsTimeGood ? l.dAddTimeGoodNum : Money()).ToString(); }},
        {"dCostPrice", money(&TCheckoutLine::dCostPrice)},
        {"dGspec", text(&TCheckoutLine::dGspec)},
        {"lineIds", [](const TCheckoutLine &l) { return QString::number(l.dID); }},
        {"tables", text(&TCheckoutLine::bTableID)},
        {"sums", money(&TCheckoutLine::dSum)},
        // The waiter's number in "[number]name".
        {"waiters",
         [](const TCheckoutLine &l) {
             const int close = l.dWaiter.indexOf(QLatin1Char(']'));
             return l.dWaiter.startsWith(QLatin1Char('[')) && close > 0 ? l.dWaiter.mid(1, close - 1) : QString();
         }},
    };
}

void InsertHeadAndLines(const QSqlDatabase &db, const TSettlement &s)
{
    TParameterMaps params{
        {QStringLiteral("doc"), s.DocNo},
        {QStringLiteral("date"), s.When},
        {QStringLiteral("user"), s.UserId},
        {QStringLiteral("memo"), s.Memo},
        {QStringLiteral("meb"), s.CardNo},
        {QStringLiteral("com"), s.CompanyId},
        {QStringLiteral("pos"), s.PosId},
        {QStringLiteral("consume"), Cents(s.Consume)},
        {QStringLiteral("income"), Cents(s.Due)},
        {QStringLiteral("trunc"), Cents(s.RoundOff)},
        {QStringLiteral("deduct"), Cents(s.Discount)},
        {QStringLiteral("invoice"), Cents(s.Invoice)},
        {QStringLiteral("cash"), Cents(s.Cash)},
        {QStringLiteral("ic"), Cents(s.Card)},
        {QStringLiteral("ticket"), Cents(s.Voucher)},
        {QStringLiteral("bank"), Cents(s.Bank)},
        {QStringLiteral("arrear"), Cents(s.Account)},
        {QStringLiteral("sign"), Cents(s.Signed)},
        {QStringLiteral("other"), Cents(s.Other)},
        {QStringLiteral("ticketId"), s.TicketId},
        {QStringLiteral("zfb"), Cents(s.Zfb)},
        {QStringLiteral("wx"), Cents(s.Wx)},
        {QStringLiteral("zfId"), s.PayOrders},
        {QStringLiteral("fkfs"), s.PayKinds},
        {QStringLiteral("deposit"), Cents(s.Deposit)},
        {QStringLiteral("change"), Cents(s.Change)},
        {QStringLiteral("zt"), Zt(s.Source)},
        {QStringLiteral("depot"), s.DepotId},
        {QStringLiteral("commissions"), s.Commissions ? QStringLiteral("true") : QStringLiteral("false")},
        {QStringLiteral("switch"), s.CommissionNeedsSwitch ? QStringLiteral("true") : QStringLiteral("false")},
        {QStringLiteral("op"), s.CommissionOperator}};
    for (const TLineColumn &c : LineColumns()) {
        QStringList column;
        for (const TCheckoutLine &l : s.Lines)
            column << c.value(l);
        params.push_back({QString::fromLatin1(c.name), TextArrayParam(column)});
    }
    ExecSqlOn(db, kHeadAndLinesSql, params);
}

void InsertAccount(const QSqlDatabase &db, const TSettlement &s)
{
    TCompanyCredit chosen;
    chosen.Id = s.CompanyId;
    chosen.Name = s.CompanyName;
    CheckCompanyCredit(db, chosen, s.Account, s.CreditTexts);
    ExecSqlOn(db,
              QStringLiteral(
                  "insert into ReckonArrear (oDocNo, oClientID, oClientName, oDate, oMoney, oIsBack, oBackDate, oUser) "
                  "values (:doc, :id, :name, :date, :money, 0, '', '')"),
              {{QStringLiteral("doc"), s.DocNo},
               {QStringLiteral("id"), s.CompanyId},
               {QStringLiteral("name"), s.CompanyName},
               {QStringLiteral("date"), s.When},
               {QStringLiteral("money"), Cents(s.Account)}});
}

void InsertSigned(const QSqlDatabase &db, const TSettlement &s)
{
    ExecSqlOn(db,
              QStringLiteral("insert into ReckonSign (sDocNo, sDate, sUser, sBillMoney, sSignMoney, sMemo) "
                             "values (:doc, :date, :user, :bill, :sign, :memo)"),
              {{QStringLiteral("doc"), s.DocNo},
               {QStringLiteral("date"), s.When},
               {QStringLiteral("user"), s.SignUser},
               {QStringLiteral("bill"), Cents(s.Due)},
               {QStringLiteral("sign"), Cents(s.Signed)},
               {QStringLiteral("memo"), s.SignMemo}});
}

} // namespace

void WriteSettlement(const QSqlDatabase &db, TSettlement &s, const std::function<void(TWriteStep)> &hook)
{
    const auto step = [&](TWriteStep at) {
        if (hook)
            hook(at);
    };
    // No settlement stores an amount due below zero, whichever program settles: a round-off or a
    // discount beyond the goods would pay the guest out of the drawer. Only a return, whose goods
    // are below zero themselves, pays out.
    Money goods;
    for (const TCheckoutLine &l : s.Lines)
        goods += l.dAgioPrice * l.dGoodsNum;
    if (s.Due < Money() && goods >= Money())
        throw EBillRefused(QStringLiteral("应收金额[%1]不能小于零，请先减少抹零或优惠金额！").arg(MoneyText(s.Due)));
    step(TWriteStep::HeadAndLines);
    InsertHeadAndLines(db, s);
    step(TWriteStep::Visit);
    step(TWriteStep::Card);
    // The visit and the card's debit: one statement on the member's row.
    if (!s.CardNo.isEmpty())
        BookMemberVisit(db, s);
    step(TWriteStep::Account);
    if (s.Account > Money())
        InsertAccount(db, s);
    step(TWriteStep::Signed);
    if (s.Signed > Money())
        InsertSigned(db, s);
    // The commissions were written with the lines. The stock comes last of the writer's
    // statements: its rows are the ones every till, desk and purchase contends for (a few drinks
    // sold everywhere), and they stay locked from this statement to the caller's commit.
    step(TWriteStep::Stock);
    TakeSettlementStock(db, s);
}
