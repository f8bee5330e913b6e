#include "service/settle.h"
#include "service/stockmoves.h"

#include "service/billguard.h"
#include "service/companyaccount.h"
#include "service/tnpay.h"
#include "core/lookups.h"
#include "core/datamodule.h"
#include "core/docnumber.h"
#include "core/gbk.h"
#include "core/globals.h"
#include "core/prompts.h"
#include "core/textutil.h"

#include <QHostInfo>
#include <QUuid>

#include <algorithm>
#include <future>
#include <memory>
#include <thread>

std::function<void(int)> gSettleStepHook;

namespace {

const QString kChangedText = QStringLiteral("账单已被其他操作员修改，请重新结账");
const QString kCardShortText = QStringLiteral("卡内余额不足，请选择其它付款方式！");
const QString kPayFailedText = QStringLiteral("在线支付失败！");

void Step(int step)
{
    if (gSettleStepHook)
        gSettleStepHook(step);
}

QString SettledText(const QStringList &tableNames)
{
    QString names;
    for (const QString &name : tableNames)
        names += QLatin1Char('[') + name + QLatin1Char(']');
    return QStringLiteral("餐台 ") + names + QStringLiteral("已经结账离店！");
}

// The table names of the bills already closed.
QStringList SettledTables(const QSqlDatabase &db, const QStringList &ids)
{
    TQuery q = OpenBillSql(db, QStringLiteral("select bTableName from BillInfo where bInRoom = 0 and bID = any(cast(:ids as varchar[])) "
                                              "order by bID"),
                           {{QStringLiteral("ids"), TextArrayParam(ids)}});
    QStringList names;
    for (q.First(); !q.Eof(); q.Next())
        names << q.Fields(0).AsString();
    return names;
}

const TOutTable *LoadedBill(const TCheckoutModel &model, const QString &id)
{
    for (const TOutTable &bill : model.Bills)
        if (bill.bID == id)
            return &bill;
    return nullptr;
}

// True when the locked row of a bill is not the bill the checkout shows: moved to another
// table, a deposit added or taken, linked or unlinked.
bool BillChanged(const TOutTable &shown, const TQuery &row)
{
    return row.FieldByName(QStringLiteral("tid")).AsString() != shown.TableID
           || row.FieldByName(QStringLiteral("tname")).AsString() != shown.TableName
           || row.FieldByName(QStringLiteral("bForegift")).AsMoney() != shown.Foregift
           || row.FieldByName(QStringLiteral("bUseUnite")).AsString() != shown.UseUnite
           || row.FieldByName(QStringLiteral("bMDocNo")).AsString() != shown.GroupNo;
}

} // namespace

// Takes the locks in the order every writer of bills keeps (the tables, the bills, their lines,
// the member card; each in key order) and checks that the group is exactly what the checkout
// shows: every bill still there and open, none joined, none moved, its deposits and lines as
// loaded, no ordering session on it. A refusal throws EBillRefused.
void LockGroup(const QSqlDatabase &db, const TCheckoutModel &model, TSettleResult &result)
{
    QStringList ids, tables, groups;
    for (const TOutTable &bill : model.Bills) {
        ids << bill.bID;
        tables << bill.TableID;
        const QString unite = bill.UseUnite.toUpper();
        if (!bill.GroupNo.isEmpty() && (unite == QLatin1String("M") || unite == QLatin1String("D")))
            groups << bill.GroupNo;
    }
    OpenBillSql(db, QStringLiteral("select tID from TableInfo where upper(tID) = any(cast(:ids as varchar[])) order by tID for update"),
                {{QStringLiteral("ids"), TextArrayParam(tables)}});
    // The loaded bills and whatever open bill has joined their group since.
    TQuery rows = OpenBillSql(db,
                              QStringLiteral("select bID, bInRoom, upper(bTableID) as tid, upper(bTableName) as tname, bForegift, "
                                             "bUseUnite, bMDocNo from BillInfo where bID = any(cast(:ids as varchar[])) "
                                             "or (bInRoom = 1 and bMDocNo = any(cast(:groups as varchar[]))) "
                                             "order by bID for update"),
                              {{QStringLiteral("ids"), TextArrayParam(ids)}, {QStringLiteral("groups"), TextArrayParam(groups)}});
    QStringList settled;
    int present = 0;
    bool changed = false;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const TOutTable *shown = LoadedBill(model, rows.FieldByName(QStringLiteral("bID")).AsString());
        if (!shown) {
            changed = true;
            continue;
        }
        ++present;
        if (rows.FieldByName(QStringLiteral("bInRoom")).AsInteger() != 1)
            settled << shown->TableName;
        else if (BillChanged(*shown, rows))
            changed = true;
    }
    if (!settled.isEmpty()) {
        result.AlreadySettled = true;
        throw EBillRefused(SettledText(settled));
    }
    // A bill withdrawn since the load is gone: never settled from what was shown of it.
    if (changed || present != static_cast<int>(model.Bills.size())) {
        result.Reload = true;
        throw EBillRefused(kChangedText);
    }
    for (const TOutTable &bill : model.Bills)
        if (!TakeBillSessionForTransaction(db, bill.bID))
            throw EBillRefused(BillInSessionText(bill.TableName));
    OpenBillSql(db, QStringLiteral("select dID from BillDetail where dBillID = any(cast(:ids as varchar[])) order by dID for update"),
                {{QStringLiteral("ids"), TextArrayParam(ids)}});
    if (StoredLinesKey(db, ids) != model.LoadedLinesKey) {
        result.Reload = true;
        throw EBillRefused(kChangedText);
    }
    if (!model.Member.CardNo.isEmpty())
        OpenBillSql(db, QStringLiteral("select cId from Custom where cId = :card for update"),
                    {{QStringLiteral("card"), model.Member.CardNo}});
}

namespace {

void UpdateReservations(const QSqlDatabase &db, const TCheckoutModel &model)
{
    for (const TOutTable &bill : model.Bills) {
        if (!bill.Include || bill.DestID.isEmpty())
            continue;
        Money sum;
        for (const TCheckoutLine &l : model.Lines)
            if (l.bTableID.compare(bill.TableID, Qt::CaseInsensitive) == 0)
                sum += l.dSum;
        ExecBillSql(db, QStringLiteral("update DestineTable set tMoney = :money where tBillID = :dest and tTabelID = :table"),
                    {{QStringLiteral("money"), sum.ToString()}, {QStringLiteral("dest"), bill.DestID},
                     {QStringLiteral("table"), bill.TableID}});
    }
}

void FreeTables(const QSqlDatabase &db, const QStringList &ids)
{
    // Counted under the table locks: a bill opened meanwhile keeps its table occupied.
    ExecBillSql(db,
                QStringLiteral("update TableInfo t set tState = case when coalesce((select sTableState from SystemSet limit 1), 0) <> 0 "
                               "then 3 else 0 end, tDirtyTime = 0 "
                               "where t.tID in (select bTableID from BillInfo where bID = any(cast(:ids as varchar[]))) "
                               "and not exists (select 1 from BillInfo o where o.bTableID = t.tID and o.bInRoom = 1 "
                               "and not (o.bID = any(cast(:ids as varchar[]))))"),
                {{QStringLiteral("ids"), TextArrayParam(ids)}});
}

void InsertHead(const QSqlDatabase &db, const TCheckoutModel &model, const QString &when)
{
    const TFkfs &t = model.Tenders;
    const QString linked = model.TableNames.contains(QLatin1Char(','))
                               ? QStringLiteral(" 关联餐台：") + model.TableNames : QString();
    const auto m = [](Money v) { return v.Rounded(2).ToString(); };
    ExecBillSql(db,
                QStringLiteral("insert into ReckonBF (bDocNo, bDate, bUser, bMemo, bMebID, bComID, bPOSID, bConsumeM, bIncomeM, "
                               "bTruncM, bDeductM, bInvoice, bCash, bICCard, bTicket, bBankCard, bArrear, bSignDoc, bOther, bTicketID, "
                               "bZfb, bWx, bZfID, bFkfs, bDeposit, bZt) values (:doc, :date, :user, :memo, :meb, :com, :pos, :consume, "
                               ":income, :trunc, :deduct, :invoice, :cash, :ic, :ticket, :bank, :arrear, :sign, :other, :ticketId, "
                               ":zfb, :wx, :zfId, :fkfs, :deposit, 0)"),
                {{QStringLiteral("doc"), model.DocNo}, {QStringLiteral("date"), when}, {QStringLiteral("user"), gOperatorId},
                 {QStringLiteral("memo"), t.PayMemo + QLatin1Char(' ') + model.Memo + linked},
                 {QStringLiteral("meb"), model.Member.CardNo}, {QStringLiteral("com"), model.AccountCompanyId},
                 {QStringLiteral("pos"), gPosId}, {QStringLiteral("consume"), m(model.Consume)},
                 {QStringLiteral("income"), m(model.Due)}, {QStringLiteral("trunc"), m(model.RoundOff)},
                 {QStringLiteral("deduct"), m(model.Discount)}, {QStringLiteral("invoice"), m(model.Invoice)},
                 {QStringLiteral("cash"), m(t.Cash - t.CashChange)}, {QStringLiteral("ic"), m(t.Card)},
                 {QStringLiteral("ticket"), m(t.Voucher - t.VoucherChange)}, {QStringLiteral("bank"), m(t.Bank)},
                 {QStringLiteral("arrear"), m(model.AccountAmount)}, {QStringLiteral("sign"), m(model.FixedDiscount)},
                 {QStringLiteral("other"), m(t.Other)}, {QStringLiteral("ticketId"), model.CodeText},
                 {QStringLiteral("zfb"), m(t.Zfb)}, {QStringLiteral("wx"), m(t.Wx)},
                 {QStringLiteral("zfId"), t.ZfbOrderNo + QLatin1Char(' ') + t.WxOrderNo}, {QStringLiteral("fkfs"), t.PayType},
                 {QStringLiteral("deposit"), m(model.Received)}});
}

// All lines in one statement: one array per column, unnested side by side.
void InsertLines(const QSqlDatabase &db, const TCheckoutModel &model)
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
    QStringList names, arrays;
    TParameterMaps params{{QStringLiteral("doc"), model.DocNo}};
    for (const Column &c : columns) {
        QStringList values;
        for (const TCheckoutLine &l : model.Lines)
            values << c.value(l);
        const QString name = QString::fromLatin1(c.name);
        names << name;
        arrays << QStringLiteral("cast(:%1 as %2[])").arg(name, QString::fromLatin1(c.type));
        params.push_back({name, TextArrayParam(values)});
    }
    ExecBillSql(db,
                QStringLiteral("insert into ReckonDT (dDocNo, %1, dZt) select :doc, u.*, 0 from unnest(%2) as u")
                    .arg(names.join(QStringLiteral(", ")), arrays.join(QStringLiteral(", "))),
                params);
}

} // namespace

// Card payment and member points; a card short of the amount refuses the settlement.
void UpdateMember(const QSqlDatabase &db, TCheckoutModel &model, const QString &when, const QString &operatorName)
{
    const Money card = model.Tenders.Card.Rounded(2);
    if (card > Money()) {
        ExecBillSql(db,
                    QStringLiteral("insert into ReckonIC (iDocNo, iDate, iCardNo, iAMT, iBAMT, iUser) "
                                   "values (:doc, :date, :card, :amount, 0, :user)"),
                    {{QStringLiteral("doc"), model.DocNo}, {QStringLiteral("date"), when},
                     {QStringLiteral("card"), model.Member.CardNo}, {QStringLiteral("amount"), card.ToString()},
                     {QStringLiteral("user"), operatorName}});
        // The balance is checked in the update itself: two stations on one card cannot both pay.
        const int paid = ExecBillSql(db,
                                     QStringLiteral("update Custom set cMoney = cMoney - :amount, cDateLast = :date "
                                                    "where cId = :card and cMoney >= :amount"),
                                     {{QStringLiteral("amount"), card.ToString()}, {QStringLiteral("date"), when},
                                      {QStringLiteral("card"), model.Member.CardNo}});
        if (paid == 0)
            throw EBillRefused(kCardShortText);
    }
    Step(12);
    if (model.Member.CardNo.isEmpty())
        return;
    const TQuery s = OpenBillSql(db, QStringLiteral("select sUseIntegral, sMIntegral, sTimeInteg from SystemSet limit 1"));
    model.Member.PointsEarned =
        s.IsEmpty() ? 0
                    : SettlementPoints(s.Fields(0).AsInteger(), s.Fields(1).AsMoney(), s.Fields(2).AsInteger(), model.Due);
    ExecBillSql(db,
                QStringLiteral("update Custom set cDateLast = :date, cCount = cCount + 1, cIntegral = cIntegral + :points, "
                               "cLastInteg = cLastInteg + :points, cSum = cSum + :due where cId = :card"),
                {{QStringLiteral("date"), when}, {QStringLiteral("points"), model.Member.PointsEarned},
                 {QStringLiteral("due"), model.Due.ToString()}, {QStringLiteral("card"), model.Member.CardNo}});
}


// The company's credit tested again under its row's lock: two stations may both have passed the
// account dialog's test. A limit of 0 is no limit.
void CheckCompanyCredit(const QSqlDatabase &db, const TCheckoutModel &model)
{
    const TQuery row = OpenBillSql(db, QStringLiteral("select cTallyMone from CompanyInfo where cID = :id for update"),
                                   {{QStringLiteral("id"), model.AccountCompanyId}});
    if (row.IsEmpty())
        return;
    TCompanyCredit company;
    company.Limit = row.Fields(0).AsMoney();
    // Read after the lock is held, so that it sees the account of a station that went first.
    company.Used = CompanyUnpaid(model.AccountCompanyId, db);
    const QString refusal = CompanyAmountRefusal(company, model.AccountAmount);
    if (!refusal.isEmpty())
        throw EBillRefused(refusal);
}

namespace {

void InsertSideRows(const QSqlDatabase &db, const TCheckoutModel &model, const QString &when)
{
    Step(13);
    if (model.AccountAmount > Money())
        CheckCompanyCredit(db, model);
    if (model.AccountAmount > Money())
        ExecBillSql(db,
                    QStringLiteral("insert into ReckonArrear (oDocNo, oClientID, oClientName, oDate, oMoney, oIsBack, oBackDate, oUser) "
                                   "values (:doc, :id, :name, :date, :money, 0, '', '')"),
                    {{QStringLiteral("doc"), model.DocNo}, {QStringLiteral("id"), model.AccountCompanyId},
                     {QStringLiteral("name"), model.AccountCompanyName}, {QStringLiteral("date"), when},
                     {QStringLiteral("money"), model.AccountAmount.Rounded(2).ToString()}});
    Step(14);
    if (model.FixedDiscount > Money())
        ExecBillSql(db,
                    QStringLiteral("insert into ReckonSign (sDocNo, sDate, sUser, sBillMoney, sSignMoney, sMemo) "
                                   "values (:doc, :date, :user, :bill, :sign, '定额优惠')"),
                    {{QStringLiteral("doc"), model.DocNo}, {QStringLiteral("date"), when},
                     {QStringLiteral("user"), model.FixedDiscountUser}, {QStringLiteral("bill"), model.Due.ToString()},
                     {QStringLiteral("sign"), model.FixedDiscount.Rounded(2).ToString()}});
    Step(15);
    if (model.ReturnVoucher) {
        // The voucher the cashier saw in the window: the same rule on the same amount.
        const Money present = ReturnVoucherFor(model.Due, LoadVoucherRule(db)).Rounded(2);
        ExecBillSql(db,
                    QStringLiteral("insert into ReckonTicket (tNo, tDocNo, tBillDate, tBillMoney, tPresentMoney, tParValue, tGuest, tUser) "
                                   "values (:no, :doc, :date, :bill, :present, :par, :guest, :user)"),
                    {{QStringLiteral("no"), model.ReturnVoucherNo}, {QStringLiteral("doc"), model.DocNo},
                     {QStringLiteral("date"), when}, {QStringLiteral("bill"), model.Consume.ToString()},
                     {QStringLiteral("present"), present.ToString()},
                     {QStringLiteral("par"), model.ReturnVoucherAmount.ToString()},
                     {QStringLiteral("guest"), model.Member.Name}, {QStringLiteral("user"), gOperatorId}});
    }
}

QString WaiterId(const QString &waiter)
{
    if (!waiter.startsWith(QLatin1Char('[')))
        return {};
    const int close = waiter.indexOf(QLatin1Char(']'));
    return close < 0 ? QString() : waiter.mid(1, close - 1);
}

void InsertCommissions(const QSqlDatabase &db, const TCheckoutModel &model)
{
    QStringList goods;
    for (const TCheckoutLine &l : model.Lines)
        goods << l.dGoodsID;
    TQuery ruled = OpenBillSql(db,
                               QStringLiteral("select distinct s.sGoodsID from SetDeduct s join GoodsInfo g on g.gID = s.sGoodsID "
                                              "where g.gUseDeduct = 1 and s.sGoodsID = any(cast(:ids as varchar[]))"),
                               {{QStringLiteral("ids"), TextArrayParam(goods)}});
    QStringList withRules;
    for (ruled.First(); !ruled.Eof(); ruled.Next())
        withRules << ruled.Fields(0).AsString();
    for (const TCheckoutLine &l : model.Lines) {
        if (!withRules.contains(l.dGoodsID))
            continue;
        ExecBillSql(db,
                    QStringLiteral("insert into ReckonDM (mDocNo, mDateTime, mTableID, mGoodsID, mGoodsName, mGoodsPrice, mGoodsNum, "
                                   "mDeduct, mDeductSum, mGoodsSum, mWaiter) "
                                   "select :doc, :time, :table, cast(:gid as varchar), :gname, :price, cast(:num as numeric), "
                                   "s.sDeduct, cast(:num as numeric) * s.sDeduct, :sum, "
                                   "case when s.sWaiterID = 'TC000' then :op else s.sWaiterID end "
                                   "from SetDeduct s join GoodsInfo g on g.gID = s.sGoodsID "
                                   "where s.sGoodsID = :gid and g.gUseDeduct = 1 and (s.sWaiterID = 'TC000' or s.sWaiterID = :waiter)"),
                    {{QStringLiteral("doc"), model.DocNo}, {QStringLiteral("time"), l.dBeginTime},
                     {QStringLiteral("table"), l.bTableID}, {QStringLiteral("gid"), l.dGoodsID},
                     {QStringLiteral("gname"), l.dGoodsName}, {QStringLiteral("price"), l.dGoodsPrice.ToString()},
                     {QStringLiteral("num"), l.dGoodsNum.ToString()}, {QStringLiteral("sum"), l.dSum.ToString()},
                     {QStringLiteral("op"), gOperatorId}, {QStringLiteral("waiter"), WaiterId(l.dWaiter)}});
    }
}

} // namespace

// A payment taken while the settlement is still open: recorded on a connection of its own so
// that it survives a commit that fails.
void RecordPayment(const QSqlDatabase &db, const QString &kind, const QString &orderNo, Money amount, const QString &when,
                   const TLogStation &station)
{
    const QString name = QStringLiteral("settle-pay-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase own = QSqlDatabase::cloneDatabase(db, name);
        if (own.open()) {
            ExecBillSql(own,
                        QStringLiteral("insert into SysLog (sType, sContent, sDate, sAdmin, sHost) values ('PAY', :text, :date, :admin, :host)"),
                        {{QStringLiteral("text"), kind + QLatin1Char(' ') + orderNo + QLatin1Char(' ') + MoneyText(amount)},
                         {QStringLiteral("date"), when}, {QStringLiteral("admin"), station.Operator},
                         {QStringLiteral("host"), station.Host}});
            own.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
}

// One call of the library with a time limit; a call that does not return in time counts as
// refused (the library's thread is left to finish on its own).
int PayWithin(bool zfb, const QByteArray &code, const QByteArray &order, const QByteArray &op, double amount)
{
    auto task = std::make_shared<std::packaged_task<int()>>([=] {
        qint32 slot = 0;
        return zfb ? TnPay().Zfb_Pay(code, order, op, amount, &slot) : TnPay().Wx_Pay(code, order, op, amount, &slot);
    });
    std::future<int> result = task->get_future();
    std::thread([task] { (*task)(); }).detach();
    if (result.wait_for(std::chrono::seconds(kPayTimeLimitSeconds)) != std::future_status::ready)
        return 0;
    return result.get();
}

namespace {

// The online tenders; the refusal's own message is added to `messages`.
bool PayOnline(const QSqlDatabase &db, const TCheckoutModel &model, const QString &when, QStringList &messages)
{
    const TFkfs &t = model.Tenders;
    struct Online {
        bool zfb;
        Money amount;
        QString code, order, kind, refused;
    };
    const Online kinds[] = {{true, t.Zfb, t.ZfbPayCode, t.ZfbOrderNo, QStringLiteral("支付宝"), QStringLiteral("支付宝在线支付失败！")},
                            {false, t.Wx, t.WxPayCode, t.WxOrderNo, QStringLiteral("微信"), QStringLiteral("微信在线支付失败！")}};
    for (const Online &k : kinds) {
        if (k.amount <= Money() || k.code.isEmpty())
            continue;
        TnPay().initialization_Pay();
        if (PayWithin(k.zfb, ToGbk(k.code), ToGbk(k.order), ToGbk(gOperator), k.amount.Rounded(2).ToDouble()) == 0) {
            messages << k.refused;
            return false;
        }
        TnPay().FreeDll();
        RecordPayment(db, k.kind, k.order, k.amount, when);
    }
    return true;
}

} // namespace

int SettlementPoints(int rule, Money yuanPerPoint, int pointsPerVisit, Money amount)
{
    if (rule == 1) {
        const std::int64_t per = yuanPerPoint.Units() / 10000;
        return per < 1 ? 0 : static_cast<int>(amount.Units() / 10000 / per);
    }
    return rule == 2 ? pointsPerVisit : 0;
}

namespace {

// The stored quantities of the bills' sold lines and of their spoiled cancellations.
const QString kUsedGoods = QStringLiteral(
    "(select dBillID as bill, dGoodsID as gid, dGoodsName as gname, dGoodsNum as qty, 1 as sign "
    "from BillDetail where dBillID = any(cast(:ids as varchar[])) "
    "union all select cDocNo, cGoodsID, cGoodsName, cGoodsNum, 0 "
    "from BillCancel where cLoss = 1 and cDocNo = any(cast(:ids as varchar[]))) u");

// The (depot, goods, quantity) rows `sql` selects, added to stock through the one stock routine.
void MoveStockRows(const QSqlDatabase &db, const TStockNote &note, const QString &sql, const TParameterMaps &params)
{
    const TQuery rows = OpenBillSql(db, sql, params);
    std::vector<TStockMove> moves;
    for (int r = 0; r < rows.RecordCount(); ++r)
        moves.push_back({rows.Value(r, 0).toString(), rows.Value(r, 1).toString(), Money::FromVariant(rows.Value(r, 2)),
                         Money(), nullptr});
    MoveStock(BillConnection(db), note, moves);
}

} // namespace

void DeductStock(const QSqlDatabase &db, const QStringList &billIds, const QString &depotId, const QString &depotName,
                 const QString &when, const QString &docNo)
{
    const TParameterMaps params{{QStringLiteral("ids"), TextArrayParam(billIds)}, {QStringLiteral("depot"), depotId}};
    TParameterMaps recordParams = params;
    recordParams.push_back({QStringLiteral("depotName"), depotName});
    recordParams.push_back({QStringLiteral("date"), when});
    const QString &used = kUsedGoods;
    // Goods kept in stock and the ingredients of recipes, summed per goods, lowered through the
    // one stock routine (a missing row starts at 0 at cost 0, the rows locked in key order as
    // every writer of stock locks them; only the quantity changes, relative).
    MoveStockRows(db, {TStockSource::DeskSale, docNo, when},
                  QStringLiteral("select cast(:depot as varchar), s.gid, -cast(sum(s.qty) as numeric(19,4)) from "
                                 "(select u.gid, u.qty from ")
                      + used
                      + QStringLiteral(" join GoodsInfo g on g.gID = u.gid where g.gUseStock = 1 "
                                       "union all select r.sDosage, r.sNum * u.qty from ")
                      + used + QStringLiteral(" join SetDosage r on r.sGoodsid = u.gid) s group by s.gid order by s.gid"),
                  params);
    ExecBillSql(db,
                QStringLiteral("insert into ReckonDTDosage (BDate, BBillID, BGoodsID, BGoodsName, bGoodsNum, BDosUnitage, BDosageID, "
                               "BDosageName, BDosNum, BDosPrice, BDosMoney, BDosSpec, BDosUnit, BDepotID, BDepotName, BMemo, BSign) "
                               "select :date, u.bill, u.gid, u.gname, u.qty, r.sNum, r.sDosage, coalesce(i.gName, ''), u.qty * r.sNum, "
                               "coalesce(st.sPrice, 0), u.qty * r.sNum * coalesce(st.sPrice, 0), coalesce(i.gSpec, ''), "
                               "coalesce(i.gUnit, ''), :depot, :depotName, '', u.sign from ")
                    + used
                    + QStringLiteral(" join SetDosage r on r.sGoodsid = u.gid left join GoodsInfo i on i.gID = r.sDosage "
                                     "left join StockInfo st on st.sID = :depot and st.sGoodsID = r.sDosage"),
                recordParams);
}

void ReturnStock(const QSqlDatabase &db, const QStringList &billIds, const QString &depotId, const QString &docNo)
{
    const TParameterMaps params{{QStringLiteral("ids"), TextArrayParam(billIds)}, {QStringLiteral("depot"), depotId}};
    // Goods kept in stock into the depot; the ingredients as recorded, into the depot they left.
    MoveStockRows(db, {TStockSource::Undo, docNo, QString()},
                  QStringLiteral("select s.depot, s.gid, cast(sum(s.qty) as numeric(19,4)) from "
                                 "(select cast(:depot as varchar) as depot, u.gid, u.qty from ")
                      + kUsedGoods
                      + QStringLiteral(" join GoodsInfo g on g.gID = u.gid where g.gUseStock = 1 "
                                       "union all select BDepotID, BDosageID, BDosNum from ReckonDTDosage "
                                       "where BBillID = any(cast(:ids as varchar[]))) s group by s.depot, s.gid "
                                       "order by s.depot, s.gid"),
                  params);
    ExecBillSql(db, QStringLiteral("delete from ReckonDTDosage where BBillID = any(cast(:ids as varchar[]))"),
                {{QStringLiteral("ids"), TextArrayParam(billIds)}});
}

TSettleResult SettleBillsOn(TCheckoutModel &model, const QSqlDatabase &db, const QDateTime &now)
{
    TSettleResult result;
    const QSqlDatabase con = BillConnection(db);
    const QStringList ids = IncludedBillIds(model);
    try {
        const QStringList settled = SettledTables(con, ids);
        if (!settled.isEmpty()) {
            result.AlreadySettled = true;
            result.Messages << SettledText(settled);
            return result;
        }
    } catch (const EDatabaseError &e) {
        result.Messages << QStringLiteral("结账失败：") + e.Text();
        return result;
    }
    const QDateTime moment = now.isValid() ? now : CurrentDateTime();
    const QString when = DateTimeText(0, moment);
    const QString shownDocNo = model.DocNo;
    QStringList payMessages;
    try {
        RunBillTransaction(con, [&] {
            LockGroup(con, model, result);
            // Drawn again under the stem's lock: the number shown at load was only a guess.
            model.DocNo = NextDocumentNumberOn(con, QStringLiteral("bDocNo"), QStringLiteral("ReckonBF"), QStringLiteral("ZD"),
                                               gMachineNo, moment.date());
            Step(3);
            DeductStock(con, ids, gDepotId, gDepotName, when, model.DocNo);
            Step(4);
            UpdateReservations(con, model);
            Step(5);
            FreeTables(con, ids);
            Step(6);
            const TParameterMap idsParam{QStringLiteral("ids"), TextArrayParam(ids)};
            const int closed = ExecBillSql(con,
                        QStringLiteral("update BillInfo set bInRoom = 0, bOutTime = :date, bDocNo = :doc, "
                                       "bMebID = case when :meb <> '' then cast(:meb as varchar) else bMebID end "
                                       "where bInRoom = 1 and bID = any(cast(:ids as varchar[]))"),
                        {{QStringLiteral("date"), when}, {QStringLiteral("doc"), model.DocNo},
                         {QStringLiteral("meb"), model.Member.CardNo}, idsParam});
            if (closed != static_cast<int>(ids.size())) // the locks above make this impossible; never settle a part
                throw EBillRefused(kChangedText);
            Step(7);
            ExecBillSql(con, QStringLiteral("delete from BillDetail where dBillID = any(cast(:ids as varchar[]))"), {idsParam});
            Step(8);
            ExecBillSql(con, QStringLiteral("update Foregift set FDocSign = 1 where FBID = any(cast(:ids as varchar[]))"), {idsParam});
            Step(9);
            InsertHead(con, model, when);
            Step(10);
            InsertLines(con, model);
            Step(11);
            UpdateMember(con, model, when);
            InsertSideRows(con, model, when);
            Step(16);
            InsertCommissions(con, model);
            Step(17);
            if (!PayOnline(con, model, when, payMessages))
                throw EDatabaseError(kPayFailedText);
            Step(18);
        });
    } catch (const EBillRefused &e) {
        model.DocNo = shownDocNo;
        result.Messages << e.Text();
        return result;
    } catch (const EDatabaseError &e) {
        model.DocNo = shownDocNo;
        result.Messages << payMessages << QStringLiteral("结账失败：") + e.Text();
        return result;
    }
    result.Committed = true;
    return result;
}

bool SettleBills(TCheckoutModel &model, TSettleResult *outcome)
{
    const TSettleResult result = SettleBillsOn(model);
    if (outcome)
        *outcome = result;
    for (const QString &message : result.Messages) {
        if (result.AlreadySettled)
            ShowErrorDlg(message);
        else
            ShowInfoDlg(message);
    }
    return result.Committed;
}

TLogStation PaymentStation()
{
    return {gOperator, QHostInfo::localHostName()};
}
