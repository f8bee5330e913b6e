#include "service/settlementwriter.h"

#include "service/billguard.h"
#include "service/settle.h"
#include "service/stockmoves.h"
#include "core/sqlhelper.h"

#include <QVariant>

#include <map>

namespace {

const QString kCardShortText = QStringLiteral("卡内余额不足，请选择其它付款方式！");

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
    const QString head = HeadSql(s, params);
    const QString commissions = s.Commissions ? QStringLiteral(", commissions as (") + CommissionsSql(s, params) + QLatin1Char(')')
                                              : QString();
    ExecBillSql(db,
                QStringLiteral("with head as (") + head + QLatin1Char(')') + commissions
                    + QStringLiteral(" insert into ReckonDT (dDocNo, %1, dZt) select :doc, %2, cast(:zt as smallint) "
                               "from unnest(%3) with ordinality as u(%4, n)%5 order by u.n")
                    .arg(names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), arrays.join(QStringLiteral(", ")),
                         names.join(QStringLiteral(", ")), costs),
                params);
}

// A sale without bills: its goods kept in stock and the ingredients of its recipes, summed per
// goods, out of the depot through the one stock routine.
void MoveLineStock(const QSqlDatabase &db, const TSettlement &s)
{
    QStringList goods, quantities;
    for (const TCheckoutLine &l : s.Lines) {
        goods << l.dGoodsID;
        quantities << l.dGoodsNum.ToString();
    }
    const QString sold = QStringLiteral("unnest(cast(:ids as varchar[]), cast(:qty as numeric[])) as u(gid, qty)");
    const TQuery rows = OpenBillSql(
        db,
        QStringLiteral("select s.gid, -sum(s.qty) from (select u.gid, u.qty from ") + sold
            + QStringLiteral(" join GoodsInfo g on g.gID = u.gid where g.gUseStock = 1 union all select r.sDosage, ")
            + RecipeUseSql(QStringLiteral("r.sNum"), QStringLiteral("u.qty")) + QStringLiteral(" from ") + sold
            + QStringLiteral(" join SetDosage r on r.sGoodsid = u.gid) s group by s.gid order by s.gid"),
        {{QStringLiteral("ids"), TextArrayParam(goods)}, {QStringLiteral("qty"), TextArrayParam(quantities)}});
    std::vector<TStockMove> moves;
    for (int r = 0; r < rows.RecordCount(); ++r)
        moves.push_back({s.DepotId, rows.Value(r, 0).toString(), Money::FromVariant(rows.Value(r, 1)), Money(), nullptr});
    MoveStock(db, {TStockSource::QuickSale, s.DocNo, s.When}, moves);
}

// The member's visit, spending and points on the amount due; a card that no longer exists
// refuses the settlement.
void UpdateVisit(const QSqlDatabase &db, TSettlement &s)
{
    const TQuery rule = OpenBillSql(db, QStringLiteral("select sUseIntegral, sMIntegral, sTimeInteg from SystemSet limit 1"));
    s.PointsEarned = rule.IsEmpty() ? 0
                                    : SettlementPoints(rule.Fields(0).AsInteger(), rule.Fields(1).AsMoney(),
                                                       rule.Fields(2).AsInteger(), s.Due);
    if (ExecBillSql(db,
                    QStringLiteral("update Custom set cDateLast = :date, cCount = cCount + 1, cIntegral = cIntegral + :points, "
                                   "cLastInteg = cLastInteg + :points, cSum = cSum + :due where cId = :card"),
                    {{QStringLiteral("date"), s.When}, {QStringLiteral("card"), s.CardNo},
                     {QStringLiteral("points"), s.PointsEarned}, {QStringLiteral("due"), Cents(s.Due)}})
        == 0)
        throw EBillRefused(QStringLiteral("储值卡号[%1]不存在！").arg(s.CardNo));
}

// The card's debit, to the cent, checked in the update itself so that two stations on one card
// cannot both pay from one balance. A return paid back to the card is a negative debit.
void DebitCard(const QSqlDatabase &db, const TSettlement &s)
{
    const Money debit = s.Card.Rounded(2);
    const TParameterMap card{QStringLiteral("card"), s.CardNo};
    const TParameterMap date{QStringLiteral("date"), s.When};
    const TParameterMap amount{QStringLiteral("amount"), QVariant::fromValue(debit)};
    ExecBillSql(db,
                QStringLiteral("insert into ReckonIC (iDocNo, iDate, iCardNo, iAMT, iBAMT, iUser) "
                               "values (:doc, :date, :card, :amount, 0, :user)"),
                {{QStringLiteral("doc"), s.DocNo}, date, card, amount, {QStringLiteral("user"), s.CardOperator}});
    if (ExecBillSql(db,
                    QStringLiteral("update Custom set cMoney = cMoney - :amount, cDateLast = :date "
                                   "where cId = :card and cMoney >= :amount"),
                    {amount, date, card})
        == 0)
        throw EBillRefused(kCardShortText);
}

void InsertAccount(const QSqlDatabase &db, const TSettlement &s)
{
    if (s.CheckCredit)
        s.CheckCredit(db);
    ExecBillSql(db,
                QStringLiteral("insert into ReckonArrear (oDocNo, oClientID, oClientName, oDate, oMoney, oIsBack, oBackDate, oUser) "
                               "values (:doc, :id, :name, :date, :money, 0, '', '')"),
                {{QStringLiteral("doc"), s.DocNo}, {QStringLiteral("id"), s.CompanyId},
                 {QStringLiteral("name"), s.CompanyName}, {QStringLiteral("date"), s.When},
                 {QStringLiteral("money"), Cents(s.Account)}});
}

void InsertSigned(const QSqlDatabase &db, const TSettlement &s)
{
    ExecBillSql(db,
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
    if (s.TakeStock) {
        if (s.BillIds.isEmpty())
            MoveLineStock(db, s);
        else
            DeductStock(db, s.BillIds, s.DepotId, s.DepotName, s.When, s.DocNo);
    }
    step(TWriteStep::Head);
    step(TWriteStep::Lines);
    InsertHeadAndLines(db, s);
    step(TWriteStep::Visit);
    if (!s.CardNo.isEmpty())
        UpdateVisit(db, s);
    step(TWriteStep::Card);
    if (!s.CardNo.isEmpty() && !s.Card.Rounded(2).IsZero())
        DebitCard(db, s);
    step(TWriteStep::Account);
    if (s.Account > Money())
        InsertAccount(db, s);
    step(TWriteStep::Signed);
    if (s.Signed > Money())
        InsertSigned(db, s);
    // The commissions were written with the lines.
    step(TWriteStep::Commissions);
}
