#include "touchcore/quicksale.h"

#include "core/docnumber.h"
#include "core/globals.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"
#include "service/billguard.h"
#include "service/settle.h"
#include "service/stockmoves.h"

#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

std::function<void(int)> gQuickSaleStepHook;

namespace {

void Step(int step)
{
    if (gQuickSaleStepHook)
        gQuickSaleStepHook(step);
}

QVariant M(Money m)
{
    return QVariant::fromValue(m);
}

const QString kSaveFailed = QStringLiteral("保存失败，错误代码：");

} // namespace

Money RoundReceivable(Money total, int decimals)
{
    static const std::int64_t kStep[] = {10000, 1000, 100};
    const std::int64_t step = kStep[std::clamp(decimals, 0, 2)];
    const std::int64_t units = total.Units();
    std::int64_t whole = units / step;
    if (std::llabs(units % step) * 2 >= step)
        whole += units < 0 ? -1 : 1;
    return Money::FromUnits(whole * step);
}

int ReceivableDecimals()
{
    return ReadSettingInt(QStringLiteral("Xsw"), 0);
}

Money TendersPaid(const TTenderSet &t)
{
    return t.Cash + t.Card + t.BankCard + t.Voucher + t.WeChat + t.Alipay + t.Other;
}

TQuickDue QuickDue(Money receivable, const TTenderSet &t)
{
    const Money paid = TendersPaid(t);
    if (paid <= receivable)
        return {receivable - paid, Money()};
    if (t.Cash == paid)
        return {Money(), t.Cash - receivable};
    if (t.Cash.IsZero())
        return {};
    const Money cashDue = receivable - (paid - t.Cash);
    return {Money(), t.Cash >= cashDue ? t.Cash - cashDue : Money()};
}

QString QuickTenderRefusal(Money receivable, const TTenderSet &t, Money change)
{
    const Money paid = TendersPaid(t);
    const auto abs = [](Money m) { return m < Money() ? -m : m; };
    if (paid < receivable)
        return QStringLiteral("付款金额[%1]小于应收金额[%2]！").arg(PlainNumberText(paid), PlainNumberText(receivable));
    if (receivable >= Money() && change > t.Cash)
        return QStringLiteral("找零金额[%1]大于现金付款[%2]！").arg(MoneyText(change), PlainNumberText(t.Cash));
    if (abs(receivable) < abs(paid) - abs(t.Cash))
        return QStringLiteral("付款金额[%1]大于应收金额[%2]！").arg(PlainNumberText(paid), PlainNumberText(receivable));
    return {};
}

QString QuickPayKindText(const TTenderSet &t)
{
    const std::pair<Money, const char *> kinds[] = {
        {t.Cash, "现金"},    {t.Card, "储值卡"},   {t.BankCard, "银行卡"}, {t.Voucher, "代金券"},
        {t.WeChat, "微信"}, {t.Alipay, "支付宝"}, {t.Other, "其它"},
    };
    QStringList names;
    for (const auto &[amount, name] : kinds)
        if (amount > Money())
            names << QString::fromUtf8(name);
    return names.join(QLatin1Char(','));
}

TQuickStation TQuickStation::Current()
{
    return {gOperatorId, gOperator, gMachineNo, gDepotId, gPosId};
}

namespace {

struct TLineArrays {
    QString Goods, Quantities;
};

TLineArrays Arrays(const QList<TSaleLine> &lines)
{
    QStringList goods, quantities;
    for (const TSaleLine &l : lines) {
        goods << l.GoodsID;
        quantities << l.Quantity.ToString();
    }
    return {TextArrayParam(goods), TextArrayParam(quantities)};
}

// The goods kept in stock by their quantity and the ingredients of every recipe by theirs,
// summed per goods, out of the station's depot through the one stock routine (rows made when
// missing, locked in key order, changed relative to what they hold).
void MoveSaleStock(const QSqlDatabase &db, const TLineArrays &a, const QString &depot, const TStockNote &note)
{
    const QString sold = QStringLiteral("unnest(cast(:ids as varchar[]), cast(:qty as numeric[])) as u(gid, qty)");
    const TQuery rows = OpenBillSql(
        db,
        QStringLiteral("select s.gid, -sum(s.qty) from (select u.gid, u.qty from ") + sold
            + QStringLiteral(" join GoodsInfo g on g.gID = u.gid where g.gUseStock = 1 "
                             "union all select r.sDosage, round(r.sNum * u.qty, 4) from ")
            + sold + QStringLiteral(" join SetDosage r on r.sGoodsid = u.gid) s group by s.gid order by s.gid"),
        {{QStringLiteral("ids"), a.Goods}, {QStringLiteral("qty"), a.Quantities}});
    std::vector<TStockMove> moves;
    for (int r = 0; r < rows.RecordCount(); ++r)
        moves.push_back({depot, rows.Value(r, 0).toString(), Money::FromVariant(rows.Value(r, 1)), Money(), nullptr});
    MoveStock(db, note, moves);
}

// The lines in list order, each with the cost its goods has in the depot (0 without a row).
void InsertLines(const QSqlDatabase &db, const TQuickSale &sale, const TQuickStation &station, const QString &docNo,
                 const QString &when)
{
    QStringList ids, names, units, codes, specs, quantities, prices;
    for (const TSaleLine &l : sale.Lines) {
        ids << l.GoodsID;
        names << l.GoodsName;
        units << l.GoodsUnit;
        codes << l.QuickCode;
        specs << l.Spec;
        quantities << l.Quantity.ToString();
        prices << l.Price.ToString();
    }
    ExecBillSql(
        db,
        QStringLiteral(
            "insert into ReckonDT (dDocNo, dBillID, dMoveTable, dWhys, dWaiter, dMealId, dMealName, dSaleAgioBillID, "
            "dBeginTime, dEndTime, dGoodsID, dGoodsName, dGoodsUnit, dGoodsJM, dGspec, dRateAgio, dGoodsNum, dGoodsPrice, "
            "dAgioPrice, dUser, dAddMan, dMemo, dState, dIsAttributeMeal, dIsSaleAgio, dAutoInsert, dIsTimeGood, "
            "dMealAutoID, dBellLength, dAddTimeGoodNum, dCostPrice, dZt) "
            "select :doc, '', '', '', '', '', '', '', :when, :when, u.gid, u.gname, u.unit, u.code, u.spec, 1, u.qty, "
            "u.price, u.price, :op, :op, 'POS端消费', 0, 0, 0, 0, 0, 0, 0, 0, coalesce(st.sPrice, 0), 3 "
            "from unnest(cast(:ids as varchar[]), cast(:names as varchar[]), cast(:units as varchar[]), "
            "cast(:codes as varchar[]), cast(:specs as varchar[]), cast(:qty as numeric[]), cast(:prices as numeric[])) "
            "with ordinality as u(gid, gname, unit, code, spec, qty, price, n) "
            "left join StockInfo st on st.sID = :depot and st.sGoodsID = u.gid order by u.n"),
        {{QStringLiteral("doc"), docNo},
         {QStringLiteral("when"), when},
         {QStringLiteral("op"), station.Operator},
         {QStringLiteral("depot"), station.DepotId},
         {QStringLiteral("ids"), TextArrayParam(ids)},
         {QStringLiteral("names"), TextArrayParam(names)},
         {QStringLiteral("units"), TextArrayParam(units)},
         {QStringLiteral("codes"), TextArrayParam(codes)},
         {QStringLiteral("specs"), TextArrayParam(specs)},
         {QStringLiteral("qty"), TextArrayParam(quantities)},
         {QStringLiteral("prices"), TextArrayParam(prices)}});
}

void InsertHead(const QSqlDatabase &db, const TQuickSale &sale, const TQuickStation &station, const QString &docNo,
                const QString &when)
{
    const TTenderSet &t = sale.Tenders;
    ExecBillSql(db,
                QStringLiteral("insert into ReckonBF (bDocNo, bDate, bUser, bMemo, bMebID, bComID, bTicketID, bPOSID, "
                               "bConsumeM, bIncomeM, bTruncM, bInvoice, bArrear, bSignDoc, bDeposit, bDeductM, bCash, "
                               "bICCard, bTicket, bBankCard, bOther, bZfb, bWx, bZfID, bFkfs, bZt) "
                               "values (:doc, :when, :user, '前台POS销售', :card, '', '', :pos, :consume, :income, 0, 0, 0, "
                               "0, 0, :deduct, :cash, :iccard, :ticket, :bank, :other, :zfb, :wx, :zfid, :fkfs, 3)"),
                {{QStringLiteral("doc"), docNo},
                 {QStringLiteral("when"), when},
                 {QStringLiteral("user"), station.OperatorId},
                 {QStringLiteral("card"), t.CardNo},
                 {QStringLiteral("pos"), station.PosId},
                 {QStringLiteral("consume"), M(sale.Total)},
                 {QStringLiteral("income"), M(sale.Receivable)},
                 {QStringLiteral("deduct"), M(sale.Total - sale.Receivable)},
                 {QStringLiteral("cash"), M(t.Cash - sale.Change)},
                 {QStringLiteral("iccard"), M(t.Card)},
                 {QStringLiteral("ticket"), M(t.Voucher)},
                 {QStringLiteral("bank"), M(t.BankCard)},
                 {QStringLiteral("other"), M(t.Other)},
                 {QStringLiteral("zfb"), M(t.Alipay)},
                 {QStringLiteral("wx"), M(t.WeChat)},
                 {QStringLiteral("zfid"), sale.AlipayTradeNo + QLatin1Char(' ') + sale.WeChatTradeNo},
                 {QStringLiteral("fkfs"), QuickPayKindText(t)}});
}

// The member's visit, spending and points; then the card's debit, checked in the update itself
// so that two stations on one card cannot both pay from one balance. A return paid back to the
// card (a negative amount) is recorded too.
void UpdateCard(const QSqlDatabase &db, const TQuickSale &sale, const TQuickStation &station, const QString &docNo,
                const QString &when)
{
    const TTenderSet &t = sale.Tenders;
    const TQuery rule = OpenBillSql(db, QStringLiteral("select sUseIntegral, sMIntegral, sTimeInteg from SystemSet limit 1"));
    const int points = rule.IsEmpty() ? 0
                                      : SettlementPoints(rule.Fields(0).AsInteger(), rule.Fields(1).AsMoney(),
                                                         rule.Fields(2).AsInteger(), sale.Receivable);
    const TParameterMap card{QStringLiteral("card"), t.CardNo};
    const TParameterMap date{QStringLiteral("date"), when};
    if (ExecBillSql(db,
                    QStringLiteral("update Custom set cDateLast = :date, cCount = cCount + 1, cIntegral = cIntegral + :points, "
                                   "cLastInteg = cLastInteg + :points, cSum = cSum + :income where cId = :card"),
                    {date, card, {QStringLiteral("points"), points}, {QStringLiteral("income"), M(sale.Receivable)}})
        == 0)
        throw EBillRefused(QStringLiteral("储值卡号[%1]不存在！").arg(t.CardNo));
    if (t.Card.IsZero())
        return;
    const TParameterMap amount{QStringLiteral("amount"), M(t.Card)};
    ExecBillSql(db,
                QStringLiteral("insert into ReckonIC (iDocNo, iDate, iCardNo, iAMT, iBAMT, iUser) "
                               "values (:doc, :date, :card, :amount, 0, :user)"),
                {{QStringLiteral("doc"), docNo}, date, card, amount, {QStringLiteral("user"), station.Operator}});
    if (ExecBillSql(db,
                    QStringLiteral("update Custom set cMoney = cMoney - :amount, cDateLast = :date "
                                   "where cId = :card and cMoney >= :amount"),
                    {amount, date, card})
        == 0)
        throw EBillRefused(QStringLiteral("卡内余额不足，请选择其它付款方式！"));
}

} // namespace

TQuickCommit CommitQuickSale(const TQuickSale &sale, const TQuickStation &station, const QSqlDatabase &db,
                             const QDateTime &now)
{
    TQuickCommit result;
    const QSqlDatabase con = BillConnection(db);
    const QDateTime moment = now.isValid() ? now : CurrentDateTime();
    const QString when = DateTimeText(0, moment);
    const TLineArrays arrays = Arrays(sale.Lines);
    try {
        RunBillTransaction(con, [&] {
            Step(1);
            // Drawn inside the transaction: the stem's lock keeps a second station on the same
            // stem waiting until this sale's number is stored.
            result.DocNo = NextDocumentNumberOn(con, QStringLiteral("bDocNo"), QStringLiteral("ReckonBF"),
                                                QStringLiteral("ZD"), station.MachineNo, moment.date());
            Step(2);
            MoveSaleStock(con, arrays, station.DepotId, {TStockSource::QuickSale, result.DocNo, when});
            Step(3);
            InsertLines(con, sale, station, result.DocNo, when);
            Step(4);
            InsertHead(con, sale, station, result.DocNo, when);
            Step(5);
            if (!sale.Tenders.CardNo.isEmpty())
                UpdateCard(con, sale, station, result.DocNo, when);
        });
        result.Committed = true;
    } catch (const EDatabaseError &e) {
        result.DocNo.clear();
        result.Message = kSaveFailed + e.Text();
    }
    return result;
}
