#include "service/settlementwriter.h"

#include "service/billguard.h"
#include "service/settlementbooks.h"
#include "core/sqlhelper.h"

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

// The head's insert, its values added to `params`.
QString HeadSql(const TSettlement &s, TParameterMaps &params)
{
    const QString sql = QStringLiteral("insert into ReckonBF (bDocNo, bDate, bUser, bMemo, bMebID, bComID, bPOSID, bConsumeM, bIncomeM, "
                               "bTruncM, bDeductM, bInvoice, bCash, bICCard, bTicket, bBankCard, bArrear, bSignDoc, bOther, bTicketID, "
                               "bZfb, bWx, bZfID, bFkfs, bDeposit, bChange, bZt) values (:doc, :date, :user, :memo, :meb, :com, :pos, "
                               ":consume, :income, :trunc, :deduct, :invoice, :cash, :ic, :ticket, :bank, :arrear, :sign, :other, "
                               ":ticketId, :zfb, :wx, :zfId, :fkfs, :deposit, :change, cast(:zt as smallint))");
    const TParameterMaps values{{QStringLiteral("date"), s.When}, {QStringLiteral("user"), s.UserId},
                 {QStringLiteral("memo"), s.Memo}, {QStringLiteral("meb"), s.CardNo}, {QStringLiteral("com"), s.CompanyId},
                 {QStringLiteral("pos"), s.PosId}, {QStringLiteral("consume"), Cents(s.Consume)},
                 {QStringLiteral("income"), Cents(s.Due)}, {QStringLiteral("trunc"), Cents(s.RoundOff)},
                 {QStringLiteral("deduct"), Cents(s.Discount)}, {QStringLiteral("invoice"), Cents(s.Invoice)},
                 {QStringLiteral("cash"), Cents(s.Cash)}, {QStringLiteral("ic"), Cents(s.Card)},
                 {QStringLiteral("ticket"), Cents(s.Voucher)}, {QStringLiteral("bank"), Cents(s.Bank)},
                 {QStringLiteral("arrear"), Cents(s.Account)}, {QStringLiteral("sign"), Cents(s.Signed)},
                 {QStringLiteral("other"), Cents(s.Other)}, {QStringLiteral("ticketId"), s.TicketId},
                 {QStringLiteral("zfb"), Cents(s.Zfb)}, {QStringLiteral("wx"), Cents(s.Wx)},
                 {QStringLiteral("zfId"), s.PayOrders}, {QStringLiteral("fkfs"), s.PayKinds},
                 {QStringLiteral("deposit"), Cents(s.Deposit)}, {QStringLiteral("change"), Cents(s.Change)}};
    params.insert(params.end(), values.begin(), values.end());
    return sql;
}

// Each line's commission for its waiter's rule and for the rule of everyone, in line order: the
// insert, its values added to `params`.
QString CommissionsSql(const TSettlement &s, TParameterMaps &params)
{
    QStringList times, tables, goods, names, prices, nums, sums, waiters;
    for (const TCheckoutLine &l : s.Lines) {
        times << l.dBeginTime;
        tables << l.bTableID;
        goods << l.dGoodsID;
        names << l.dGoodsName;
        prices << l.dGoodsPrice.ToString();
        nums << l.dGoodsNum.ToString();
        sums << l.dSum.ToString();
        const int close = l.dWaiter.indexOf(QLatin1Char(']'));
        waiters << (l.dWaiter.startsWith(QLatin1Char('[')) && close > 0 ? l.dWaiter.mid(1, close - 1) : QString());
    }
    const TParameterMaps values{{QStringLiteral("op"), s.CommissionOperator},
                 {QStringLiteral("times"), TextArrayParam(times)}, {QStringLiteral("tables"), TextArrayParam(tables)},
                 {QStringLiteral("goods"), TextArrayParam(goods)}, {QStringLiteral("names"), TextArrayParam(names)},
                 {QStringLiteral("prices"), TextArrayParam(prices)}, {QStringLiteral("nums"), TextArrayParam(nums)},
                 {QStringLiteral("sums"), TextArrayParam(sums)}, {QStringLiteral("waiters"), TextArrayParam(waiters)},
                 {QStringLiteral("switch"), s.CommissionNeedsSwitch ? QStringLiteral("true") : QStringLiteral("false")}};
    params.insert(params.end(), values.begin(), values.end());
    return QStringLiteral("insert into ReckonDM (mDocNo, mDateTime, mTableID, mGoodsID, mGoodsName, mGoodsPrice, mGoodsNum, "
                               "mDeduct, mDeductSum, mGoodsSum, mWaiter) "
                               "select :doc, u.time, u.tbl, u.gid, u.gname, u.price, u.num, s.sDeduct, u.num * s.sDeduct, u.sum, "
                               "case when s.sWaiterID = 'TC000' then cast(:op as varchar) else s.sWaiterID end "
                               "from unnest(cast(:times as varchar[]), cast(:tables as varchar[]), cast(:goods as varchar[]), "
                               "cast(:names as varchar[]), cast(:prices as numeric[]), cast(:nums as numeric[]), "
                               "cast(:sums as numeric[]), cast(:waiters as varchar[])) with ordinality "
                               "as u(time, tbl, gid, gname, price, num, sum, waiter, n) "
                               "join SetDeduct s on s.sGoodsID = u.gid join GoodsInfo g on g.gID = s.sGoodsID "
                               "where (g.gUseDeduct = 1 or not cast(:switch as boolean)) "
                               "and (s.sWaiterID = 'TC000' or s.sWaiterID = u.waiter) order by u.n, s.id");
}

// The head, all lines and their commissions in one statement: the lines one array per column,
// unnested side by side.
void InsertHeadAndLines(const QSqlDatabase &db, const TSettlement &s)
{
    struct Column {
        const char *name, *type;
        std::function<QString(const TCheckoutLine &)> value;
    };
    const auto text = [](QString TCheckoutLine::*field) {
        return [field](const TCheckoutLine &l) { return l.*field; };
    };
    const auto money = [](Money TCheckoutLine::*field) {
        return [field](const TCheckoutLine &l) { return (l.*field).ToString(); };
    };
    const auto number = [](auto field) {
        return [field](const TCheckoutLine &l) { return QString::number(int(l.*field)); };
    };
    const std::vector<Column> columns{
        {"dBillID", "varchar", text(&TCheckoutLine::dBillID)},
        {"dBeginTime", "varchar", text(&TCheckoutLine::dBeginTime)},
        {"dEndTime", "varchar", text(&TCheckoutLine::dEndTime)},
        {"dGoodsID", "varchar", text(&TCheckoutLine::dGoodsID)},
        {"dGoodsName", "varchar", text(&TCheckoutLine::dGoodsName)},
        {"dGoodsUnit", "varchar", text(&TCheckoutLine::dGoodsUnit)},
        {"dRateAgio", "numeric", money(&TCheckoutLine::dRateAgio)},
        {"dGoodsNum", "numeric", money(&TCheckoutLine::dGoodsNum)},
        {"dGoodsPrice", "numeric", money(&TCheckoutLine::dGoodsPrice)},
        {"dMoveTable", "varchar", text(&TCheckoutLine::dMoveTable)},
        {"dUser", "varchar", text(&TCheckoutLine::dUser)},
        {"dWhys", "text", text(&TCheckoutLine::dWhys)},
        {"dMemo", "text", text(&TCheckoutLine::dMemo)},
        {"dGoodsJM", "varchar", text(&TCheckoutLine::dGoodsJM)},
        {"dAgioPrice", "numeric", money(&TCheckoutLine::dAgioPrice)},
        {"dState", "smallint", number(&TCheckoutLine::dState)},
        {"dAddMan", "varchar", text(&TCheckoutLine::dAddMan)},
        {"dWaiter", "varchar", text(&TCheckoutLine::dWaiter)},
        {"dIsAttributeMeal", "smallint", number(&TCheckoutLine::dIsAttributeMeal)},
        {"dMealId", "varchar", text(&TCheckoutLine::dMealId)},
        {"dMealName", "varchar", text(&TCheckoutLine::dMealName)},
        {"dIsSaleAgio", "smallint", number(&TCheckoutLine::dIsSaleAgio)},
        {"dSaleAgioBillID", "varchar", text(&TCheckoutLine::dSaleAgioBillID)},
        {"dMealAutoID", "integer", number(&TCheckoutLine::dMealAutoID)},
        {"dAutoInsert", "smallint", number(&TCheckoutLine::dAutoInsert)},
        {"dIsTimeGood", "smallint", number(&TCheckoutLine::dIsTimeGood)},
        {"dBellLength", "integer", number(&TCheckoutLine::dBellLength)},
        {"dAddTimeGoodNum", "numeric",
         [](const TCheckoutLine &l) { return (l.dIsTimeGood ? l.dAddTimeGoodNum : Money()).ToString(); }},
        {"dCostPrice", "numeric", money(&TCheckoutLine::dCostPrice)},
        {"dGspec", "varchar", text(&TCheckoutLine::dGspec)},
    };
    QStringList names, values, arrays;
    TParameterMaps params{{QStringLiteral("doc"), s.DocNo}, {QStringLiteral("zt"), Zt(s.Source)}};
    // Every line's unit cost by one rule, whichever program sells: a recipe dish the sum of its
    // ingredients (they are taken from the depot), a goods kept in stock its depot's cost, any
    // other goods its own cost price; a goods unknown here keeps what the line carried.
    for (const Column &c : columns) {
        QStringList column;
        for (const TCheckoutLine &l : s.Lines)
            column << c.value(l);
        const QString name = QString::fromLatin1(c.name);
        names << name;
        values << (name == QLatin1String("dCostPrice") ? QStringLiteral("coalesce(c.cost, u.dCostPrice)")
                                                        : QStringLiteral("u.") + name);
        arrays << QStringLiteral("cast(:%1 as %2[])").arg(name, QString::fromLatin1(c.type));
        params.push_back({name, TextArrayParam(column)});
    }
    const QString costs =
        QStringLiteral(" left join (select g.gID as gid, coalesce((select sum(r.sNum * ")
        + UnitCostSql(QStringLiteral("rs"), QStringLiteral("ri"))
        + QStringLiteral(") from SetDosage r left join GoodsInfo ri on ri.gID = r.sDosage "
                         "left join StockInfo rs on rs.sID = :depot and rs.sGoodsID = r.sDosage where r.sGoodsid = g.gID), "
                         "case when g.gUseStock = 1 then ")
        + UnitCostSql(QStringLiteral("st"), QStringLiteral("g"))
        + QStringLiteral(" else g.gStockM end) as cost from GoodsInfo g left join StockInfo st on st.sID = :depot "
                         "and st.sGoodsID = g.gID where g.gID = any(cast(:dGoodsID as varchar[]))) c on c.gid = u.dGoodsID");
    params.push_back({QStringLiteral("depot"), s.DepotId});
    // A bill's line keeps the rate its stored line carries (a promotion's, a gift's, a set
    // meal's), read beside the rate it is settled at (the member's scheme, a discount chosen at
    // the checkout): the undo gives the line back at its own rate. The stored lines are still
    // there, locked by the caller; a line without one (a fast-food sale's, a minimum charge) has
    // none.
    QStringList lineIds;
    for (const TCheckoutLine &l : s.Lines)
        lineIds << QString::number(l.dID);
    params.push_back({QStringLiteral("lineIds"), TextArrayParam(lineIds)});
    const QString ownRates = QStringLiteral(" left join BillDetail o on o.dID = u.lineId and o.dBillID = u.dBillID");
    const QString head = HeadSql(s, params);
    const QString commissions = s.Commissions ? QStringLiteral(", commissions as (") + CommissionsSql(s, params) + QLatin1Char(')')
                                              : QString();
    ExecSqlOn(db,
                QStringLiteral("with head as (") + head + QLatin1Char(')') + commissions
                    + QStringLiteral(" insert into ReckonDT (dDocNo, %1, dLineRate, dZt) select :doc, %2, o.dRateAgio, "
                               "cast(:zt as smallint) from unnest(%3, cast(:lineIds as integer[])) with ordinality "
                               "as u(%4, lineId, n)%5 order by u.n")
                    .arg(names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), arrays.join(QStringLiteral(", ")),
                         names.join(QStringLiteral(", ")), costs + ownRates),
                params);
}

void InsertAccount(const QSqlDatabase &db, const TSettlement &s)
{
    TCompanyCredit chosen;
    chosen.Id = s.CompanyId;
    chosen.Name = s.CompanyName;
    CheckCompanyCredit(db, chosen, s.Account, s.CreditTexts);
    ExecSqlOn(db,
                QStringLiteral("insert into ReckonArrear (oDocNo, oClientID, oClientName, oDate, oMoney, oIsBack, oBackDate, oUser) "
                               "values (:doc, :id, :name, :date, :money, 0, '', '')"),
                {{QStringLiteral("doc"), s.DocNo}, {QStringLiteral("id"), s.CompanyId},
                 {QStringLiteral("name"), s.CompanyName}, {QStringLiteral("date"), s.When},
                 {QStringLiteral("money"), Cents(s.Account)}});
}

void InsertSigned(const QSqlDatabase &db, const TSettlement &s)
{
    ExecSqlOn(db,
                QStringLiteral("insert into ReckonSign (sDocNo, sDate, sUser, sBillMoney, sSignMoney, sMemo) "
                               "values (:doc, :date, :user, :bill, :sign, :memo)"),
                {{QStringLiteral("doc"), s.DocNo}, {QStringLiteral("date"), s.When},
                 {QStringLiteral("user"), s.SignUser}, {QStringLiteral("bill"), Cents(s.Due)},
                 {QStringLiteral("sign"), Cents(s.Signed)}, {QStringLiteral("memo"), s.SignMemo}});
}

} // namespace

void WriteSettlement(const QSqlDatabase &db, TSettlement &s, const std::function<void(TWriteStep)> &hook)
{
    const auto step = [&](TWriteStep at) {
        if (hook)
            hook(at);
    };
    step(TWriteStep::Stock);
    TakeSettlementStock(db, s);
    step(TWriteStep::HeadAndLines);
    InsertHeadAndLines(db, s);
    step(TWriteStep::Visit);
    if (!s.CardNo.isEmpty())
        BookMemberVisit(db, s);
    step(TWriteStep::Card);
    if (!s.CardNo.isEmpty() && !s.Card.Rounded(2).IsZero())
        DebitMemberCard(db, s);
    step(TWriteStep::Account);
    if (s.Account > Money())
        InsertAccount(db, s);
    step(TWriteStep::Signed);
    if (s.Signed > Money())
        InsertSigned(db, s);
    // The commissions were written with the lines.
}
