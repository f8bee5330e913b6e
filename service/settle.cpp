#include "service/settle.h"
#include "service/settlementwriter.h"

#include "service/billguard.h"
#include "service/billscheme.h"
#include "service/tnpay.h"
#include "core/lookups.h"
#include "core/datamodule.h"
#include "core/docnumber.h"
#include "core/gbk.h"
#include "core/globals.h"
#include "core/textutil.h"

#include <QHostInfo>
#include <QUuid>

#include <algorithm>
#include <future>
#include <memory>
#include <optional>
#include <thread>

TStepHook<TSettleStep> gSettleStepHook;

namespace {

const QString kChangedText = QStringLiteral("账单已被其他操作员修改，请重新结账");
const QString kPayFailedText = QStringLiteral("在线支付失败！");
const QString kSettleFailedText = QStringLiteral("结账失败：");

// An online payment kept on record against the bill, not yet in a settlement.
QString PaidText(const QString &kind, const QString &orderNo, Money amount)
{
    return QStringLiteral("%1已收款[%2]（订单号 %3），已记在本账单上，再次结账不会重复收款。")
        .arg(kind, MoneyText(amount), orderNo);
}

// An online payment on record for bills, not yet booked by a settlement.
struct TPaymentOnRecord {
    QString Kind, OrderNo;
    Money Amount;
};

// The payments on record for the bills `ids` and booked by no settlement, in the order taken.
std::vector<TPaymentOnRecord> PaymentsOnRecord(const QSqlDatabase &db, const QStringList &ids)
{
    TQuery q = OpenSqlOn(db,
                         QStringLiteral("select pKind, pOrderNo, pMoney from BillPayment where pDocNo = '' "
                                        "and pBillID = any(cast(:ids as varchar[])) order by pDate, pOrderNo"),
                         {{QStringLiteral("ids"), TextArrayParam(ids)}});
    std::vector<TPaymentOnRecord> payments;
    for (q.First(); !q.Eof(); q.Next())
        payments.push_back({q.Fields(0).AsString(), q.Fields(1).AsString(), q.Fields(2).AsMoney()});
    return payments;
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
    TQuery q = OpenSqlOn(
        db,
        QStringLiteral("select bTableName from BillInfo where bInRoom = 0 and bID = any(cast(:ids as varchar[])) "
                       "order by bID"),
        {{QStringLiteral("ids"), TextArrayParam(ids)}});
    QStringList names;
    for (q.First(); !q.Eof(); q.Next())
        names << q.Fields(0).AsString();
    return names;
}

const TOutTable *LoadedBill(const std::vector<TOutTable> &bills, const QString &id)
{
    for (const TOutTable &bill : bills)
        if (bill.bID == id)
            return &bill;
    return nullptr;
}

// True when the locked row of a bill is not the bill the checkout shows: moved to another
// table, a deposit added or taken, linked or unlinked, its round-off or its discount scheme
// changed at a terminal.
bool BillChanged(const TOutTable &shown, const TQuery &row)
{
    return row.FieldByName(QStringLiteral("tid")).AsString() != shown.TableID
           || row.FieldByName(QStringLiteral("tname")).AsString() != shown.TableName
           || row.FieldByName(QStringLiteral("bForegift")).AsMoney() != shown.Foregift
           || row.FieldByName(QStringLiteral("bUseUnite")).AsString() != shown.UseUnite
           || row.FieldByName(QStringLiteral("bMDocNo")).AsString() != shown.GroupNo
           || row.FieldByName(QStringLiteral("bAgioMoney")).AsMoney() != shown.AgioMoney
           || row.FieldByName(QStringLiteral("hallScheme")).AsString() != shown.AgioFoodID;
}

} // namespace

// Takes the locks in the order every writer of bills keeps (the tables, the bills, their lines,
// the member card; each in key order) and checks that the group is exactly what the checkout
// shows: every bill still there and open, none joined, none moved, its deposits and lines as
// loaded, no ordering session on it.
QString LockGroup(const QSqlDatabase &db, const std::vector<TOutTable> &bills, const QString &linesKey,
                  const QString &cardNo, const QString &machineNo, const QDate &numberDay)
{
    QStringList ids, tables, groups;
    for (const TOutTable &bill : bills) {
        ids << bill.bID;
        tables << bill.TableID;
        const QString unite = bill.UseUnite.toUpper();
        if (!bill.GroupNo.isEmpty() && (unite == QLatin1String("M") || unite == QLatin1String("D")))
            groups << bill.GroupNo;
    }
    OpenSqlOn(db,
              QStringLiteral(
                  "select tID from TableInfo where upper(tID) = any(cast(:ids as varchar[])) order by tID for update"),
              {{QStringLiteral("ids"), TextArrayParam(tables)}});
    // The loaded bills and whatever open bill has joined their group since.
    TQuery rows =
        OpenSqlOn(db,
                  QStringLiteral("select bID, bInRoom, upper(bTableID) as tid, upper(bTableName) as tname, bForegift, "
                                 "bUseUnite, bMDocNo, bAgioMoney, btrim(bAgioFoodID) as hallScheme from BillInfo "
                                 "where bID = any(cast(:ids as varchar[])) "
                                 "or (bInRoom = 1 and bMDocNo = any(cast(:groups as varchar[]))) "
                                 "order by bID for update"),
                  {{QStringLiteral("ids"), TextArrayParam(ids)}, {QStringLiteral("groups"), TextArrayParam(groups)}});
    QStringList settled;
    int present = 0;
    bool changed = false;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const TOutTable *shown = LoadedBill(bills, rows.FieldByName(QStringLiteral("bID")).AsString());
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
    if (!settled.isEmpty())
        throw EBillsSettled(SettledText(settled));
    // A bill withdrawn since the load is gone: never settled from what was shown of it.
    if (changed || present != static_cast<int>(bills.size()))
        throw EBillsChanged(kChangedText);
    QStringList names;
    for (const TOutTable &bill : bills)
        names << bill.TableName;
    const TGroupRest rest = LockGroupRest(db, ids, names, StoredLinesKeySql(true), {}, cardNo, machineNo, numberDay);
    if (rest.Lines != linesKey)
        throw EBillsChanged(kChangedText);
    return rest.DocNo;
}

// In one statement after the bills' locks (so that it reads what their last writers committed),
// in the lock order: each bill's ordering session, the lines, the member card and the stem's
// counter of the number.
TGroupRest LockGroupRest(const QSqlDatabase &db, const QStringList &ids, const QStringList &tableNames,
                         const QString &linesSql, TParameterMaps params, const QString &cardNo,
                         const QString &machineNo, const QDate &numberDay)
{
    params.push_back({QStringLiteral("ids"), TextArrayParam(ids)});
    params.push_back({QStringLiteral("card"), cardNo});
    QString draw;
    if (numberDay.isValid()) {
        AddDocumentNumberParams(QStringLiteral("ReckonBF"), QStringLiteral("ZD"), machineNo, numberDay, params);
        draw = NextDocumentNumberSql(QStringLiteral("bDocNo"), QStringLiteral("ReckonBF"));
    }
    const TQuery rest = OpenSqlOn(
        db,
        (draw.isEmpty() ? QString() : QStringLiteral("with drawn as (") + draw + QStringLiteral(") "))
            + QStringLiteral("select (select string_agg(cast(p_BillSession(s.b, 2) as text), ',' order by s.n) "
                             "from unnest(cast(:ids as varchar[])) with ordinality as s(b, n)), (")
            + linesSql
            + QStringLiteral(
                "), (select count(*) from (select cId from Custom where :card <> '' and cId = :card for update) c), ")
            + (draw.isEmpty() ? QStringLiteral("0") : QStringLiteral("(select sLast from drawn)")),
        params);
    const QStringList sessions = rest.Fields(0).AsString().split(QLatin1Char(','));
    for (qsizetype k = 0; k < ids.size(); ++k)
        if (sessions.value(k) != QLatin1String("1"))
            throw EBillRefused(BillInSessionText(tableNames.value(k)));
    TGroupRest locked;
    locked.Lines = rest.Fields(1).AsString();
    if (!draw.isEmpty())
        locked.DocNo = StemDocumentNumber(QStringLiteral("ZD"), machineNo, numberDay, rest.Fields(3).AsLargeInt());
    return locked;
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
        ExecSqlOn(db,
                  QStringLiteral("update DestineTable set tMoney = :money where tBillID = :dest and tTabelID = :table"),
                  {{QStringLiteral("money"), sum.ToString()},
                   {QStringLiteral("dest"), bill.DestID},
                   {QStringLiteral("table"), bill.TableID}});
    }
}

} // namespace

// A payment taken while the settlement is still open: recorded on a connection of its own so
// that it survives a commit that fails.
void RecordPayment(const QSqlDatabase &db, const QString &kind, const QString &orderNo, Money amount,
                   const QString &when, const TLogStation &station)
{
    const QString name = QStringLiteral("settle-pay-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase own = QSqlDatabase::cloneDatabase(db, name);
        if (own.open()) {
            ExecSqlOn(
                own,
                QStringLiteral(
                    "insert into SysLog (sType, sContent, sDate, sAdmin, sHost) values ('PAY', :text, :date, :admin, :host)"),
                {{QStringLiteral("text"), kind + QLatin1Char(' ') + orderNo + QLatin1Char(' ') + MoneyText(amount)},
                 {QStringLiteral("date"), when},
                 {QStringLiteral("admin"), station.Operator},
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

struct TOnline {
    bool zfb;
    Money amount;
    QString code;
    QString *order;
    QString kind, refused;

    // A payment the settlement takes from the provider (with the code the guest showed).
    bool ToTake() const { return amount > Money() && !code.isEmpty(); }
};

// The online tenders of the checkout (the order numbers may be replaced by remembered ones).
std::vector<TOnline> OnlineTenders(TFkfs &t)
{
    return {
        {true, t.Zfb, t.ZfbPayCode, &t.ZfbOrderNo, QStringLiteral("支付宝"), QStringLiteral("支付宝在线支付失败！")},
        {false, t.Wx, t.WxPayCode, &t.WxOrderNo, QStringLiteral("微信"), QStringLiteral("微信在线支付失败！")}};
}

bool TakesOnlinePayment(TFkfs &t)
{
    const std::vector<TOnline> online = OnlineTenders(t);
    return std::any_of(online.begin(), online.end(), [](const TOnline &k) { return k.ToTake(); });
}

// Takes the online tenders before the settlement's transaction, holding no lock while the
// payment provider answers. A payment taken for one of the bills and not yet settled is not
// taken again: its order number is used; of another amount, it refuses (the cashier collects
// what was paid). Each payment taken is remembered with the first bill (BillPayment) and logged.
// False with what to tell in `messages`.
bool TakeOnlinePayments(const QSqlDatabase &db, TCheckoutModel &model, const QStringList &ids, const QString &when,
                        QStringList &messages)
{
    std::optional<std::vector<TPaymentOnRecord>> onRecord; // read once, when a tender needs it
    for (const TOnline &k : OnlineTenders(model.Tenders)) {
        // Without a code only a payment on record can stand behind the tender.
        if (k.amount <= Money() || (k.code.isEmpty() && !PaidOnlineOf(model, k.zfb ? ptZfb : ptWx)))
            continue;
        if (!onRecord)
            onRecord = PaymentsOnRecord(db, ids);
        const auto taken = std::find_if(onRecord->begin(), onRecord->end(),
                                        [&k](const TPaymentOnRecord &p) { return p.Kind == k.kind; });
        if (taken != onRecord->end()) {
            if (taken->Amount != k.amount.Rounded(2)) {
                messages << PaidText(k.kind, taken->OrderNo, taken->Amount);
                return false;
            }
            *k.order = taken->OrderNo;
            continue;
        }
        // The payment the window knew of is no longer on record (another settlement booked it):
        // without the guest's code nothing can be taken.
        if (k.code.isEmpty()) {
            messages << k.refused;
            return false;
        }
        TnPay().initialization_Pay();
        if (PayWithin(k.zfb, ToGbk(k.code), ToGbk(*k.order), ToGbk(gOperator), k.amount.Rounded(2).ToDouble()) == 0) {
            messages << k.refused << kSettleFailedText + kPayFailedText;
            return false;
        }
        TnPay().FreeDll();
        ExecSqlOn(db,
                  QStringLiteral("insert into BillPayment (pBillID, pKind, pOrderNo, pMoney, pDate) "
                                 "values (:bill, :kind, :order, :money, :date)"),
                  {{QStringLiteral("bill"), ids.value(0)},
                   {QStringLiteral("kind"), k.kind},
                   {QStringLiteral("order"), *k.order},
                   {QStringLiteral("money"), QVariant::fromValue(k.amount.Rounded(2))},
                   {QStringLiteral("date"), when}});
        RecordPayment(db, k.kind, *k.order, k.amount, when);
    }
    return true;
}

} // namespace

void ReadPaidOnline(TCheckoutModel &model, const QSqlDatabase &db)
{
    model.PaidOnline.clear();
    for (const TPaymentOnRecord &p : PaymentsOnRecord(ConnectionOrGlobal(db), IncludedBillIds(model))) {
        const int type = p.Kind == QStringLiteral("支付宝") ? ptZfb : ptWx;
        if (!PaidOnlineOf(model, type))
            model.PaidOnline.push_back({type, p.OrderNo, p.Amount});
    }
}

namespace {

// What the cashier is told of online payments kept on record for bills the settlement did not
// close.
QStringList PaidOnlineTexts(const QSqlDatabase &db, const QStringList &ids)
{
    QStringList texts;
    try {
        for (const TPaymentOnRecord &p : PaymentsOnRecord(db, ids))
            texts << PaidText(p.Kind, p.OrderNo, p.Amount);
    } catch (const EHallError &) {
        // The refusal is told anyway; the record stays with the bill for the next settlement.
    }
    return texts;
}

// The bills' close, in one statement, each write its own rows, all of them under the
// settlement's locks: the tables of the bills :ids freed (left to be cleaned when the settings
// say so; counted under the table locks, a bill opened meanwhile keeps its table occupied), the
// deposits marked settled, the online payments the settlement books (:zfb, :wx) given its
// number :doc (another one taken for the bills stays on record with them), the lines deleted
// and the bills closed. The terminal's bills (a number of their own, SufNo) settled here get
// the cashier's columns as the terminal's own settlement leaves them: footed, what was
// tendered (:paid) and the change on the first of them, the tender and the cashier; other
// bills keep theirs. The rows changed are the bills closed. The tables are reached by their key
// from the bills' array, whatever plan the session keeps.
const QString kCloseBillsSql = QStringLiteral(
    "with freed as ("
    "  update TableInfo t set tState = case when coalesce((select sTableState from SystemSet limit 1), 0) <> 0 then 3 else 0 end,"
    "    tDirtyTime = 0"
    "  where t.tID = any(array(select bTableID from BillInfo where bID = any(cast(:ids as varchar[]))))"
    "    and not exists (select 1 from BillInfo o where o.bTableID = t.tID and o.bInRoom = 1"
    "                    and not (o.bID = any(cast(:ids as varchar[]))))),"
    " deposits as (update Foregift set FDocSign = 1 where FBID = any(cast(:ids as varchar[]))),"
    " payments as (update BillPayment set pDocNo = :doc"
    "  where pDocNo = '' and pBillID = any(cast(:ids as varchar[])) and pOrderNo in (:zfb, :wx)),"
    " lines as (delete from BillDetail where dBillID = any(cast(:ids as varchar[])))"
    " update BillInfo b set bInRoom = 0, bOutTime = :date, bDocNo = :doc,"
    "  bMebID = case when :meb <> '' then cast(:meb as varchar) else b.bMebID end,"
    "  IsFootBill = case when b.SufNo not in ('', '.') then 1 else b.IsFootBill end,"
    "  PayType = case when b.SufNo not in ('', '.') then :type else b.PayType end,"
    "  Cashier = case when b.SufNo not in ('', '.') then :cashier else b.Cashier end,"
    "  PayMoney = case when b.SufNo not in ('', '.')"
    "    then case when b.bID = f.first then cast(:paid as numeric) else 0 end else b.PayMoney end,"
    "  BalanceMoney = case when b.SufNo not in ('', '.')"
    "    then case when b.bID = f.first then cast(:change as numeric) else 0 end else b.BalanceMoney end"
    " from (select min(bID) as first from BillInfo where bID = any(cast(:ids as varchar[])) and SufNo not in ('', '.')) f"
    " where b.bInRoom = 1 and b.bID = any(cast(:ids as varchar[]))");

} // namespace

namespace {

// The voucher the cashier saw in the window: the same rule on the same amount.
void InsertReturnVoucher(const QSqlDatabase &db, const TCheckoutModel &model, const QString &when)
{
    const Money present = ReturnVoucherFor(model.Due, LoadVoucherRule(db)).Rounded(2);
    ExecSqlOn(
        db,
        QStringLiteral(
            "insert into ReckonTicket (tNo, tDocNo, tBillDate, tBillMoney, tPresentMoney, tParValue, tGuest, tUser) "
            "values (:no, :doc, :date, :bill, :present, :par, :guest, :user)"),
        {{QStringLiteral("no"), model.ReturnVoucherNo},
         {QStringLiteral("doc"), model.DocNo},
         {QStringLiteral("date"), when},
         {QStringLiteral("bill"), model.Consume.ToString()},
         {QStringLiteral("present"), present.ToString()},
         {QStringLiteral("par"), model.ReturnVoucherAmount.ToString()},
         {QStringLiteral("guest"), model.Member.Name},
         {QStringLiteral("user"), gOperatorId}});
}

// The front desk's settlement as the one writer takes it.
TSettlement DeskSettlement(const TCheckoutModel &model, const QStringList &ids, const QString &when)
{
    const TFkfs &t = model.Tenders;
    TSettlement s;
    s.Source = TSettlementSource::Desk;
    s.DocNo = model.DocNo;
    s.When = when;
    s.UserId = gOperatorId;
    s.PosId = gMachineNo; // the station that took the money
    const QString linked =
        model.TableNames.contains(QLatin1Char(',')) ? QStringLiteral(" 关联餐台：") + model.TableNames : QString();
    // A terminal's discount scheme the settlement charged, in the name of who gave it.
    const QString schemes = BillSchemesText(model);
    s.Memo = t.PayMemo + QLatin1Char(' ') + model.Memo + linked
             + (schemes.isEmpty() ? QString() : QStringLiteral(" 折扣方案：") + schemes);
    s.TicketId = model.CodeText;
    s.PayOrders = t.ZfbOrderNo + QLatin1Char(' ') + t.WxOrderNo;
    s.PayKinds = t.PayType;
    s.Consume = model.Consume;
    s.Due = model.Due;
    s.RoundOff = model.RoundOff;
    s.Discount = model.Discount;
    s.Invoice = model.Invoice;
    s.Deposit = model.Received;
    s.Cash = t.Cash - t.CashChange;
    s.Card = t.Card;
    s.Voucher = t.Voucher - t.VoucherChange;
    s.Change = t.CashChange + t.VoucherChange;
    s.Bank = t.Bank;
    s.Other = t.Other;
    s.Zfb = t.Zfb;
    s.Wx = t.Wx;
    s.Lines = model.Lines;
    s.BillIds = ids;
    s.DepotId = gDepotId;
    s.DepotName = gDepotName;
    s.CardNo = model.Member.CardNo;
    s.CardKey = model.Member.Key;
    s.CardOperator = gOperator;
    s.Account = model.AccountAmount;
    s.CompanyId = model.AccountCompanyId;
    s.CompanyName = model.AccountCompanyName;
    s.Signed = model.FixedDiscount;
    s.SignUser = model.FixedDiscountUser;
    s.SignMemo = QStringLiteral("定额优惠");
    s.CommissionOperator = gOperatorId;
    return s;
}

// The desk's steps of the writer's steps.
void WriterStep(TWriteStep step)
{
    switch (step) {
    case TWriteStep::Stock: return gSettleStepHook(TSettleStep::Stock);
    case TWriteStep::HeadAndLines: return gSettleStepHook(TSettleStep::HeadAndLines);
    case TWriteStep::Visit: return gSettleStepHook(TSettleStep::Visit);
    case TWriteStep::Card: return gSettleStepHook(TSettleStep::Card);
    case TWriteStep::Account: return gSettleStepHook(TSettleStep::Account);
    case TWriteStep::Signed: return gSettleStepHook(TSettleStep::Signed);
    }
}

} // namespace

TSettleResult SettleBillsOn(TCheckoutModel &model, const QSqlDatabase &db, const QDateTime &now)
{
    TSettleResult result;
    const QSqlDatabase con = ConnectionOrGlobal(db);
    const QStringList ids = IncludedBillIds(model);
    // A bill settled elsewhere is looked for before an online payment is taken for it; without
    // one, the transaction's locks find it (and the refusal below names it the same way).
    const bool online = TakesOnlinePayment(model.Tenders);
    // A dish this station's send was still printing when the bill was read is not settled from
    // that read: were its printer to fail, the bill would be closed with a dish the kitchen never
    // got and no question asked. Read again, the checkout asks about it.
    if (model.LoadedWhilePrinting) {
        result.Outcome.Kind = TOutcomeKind::Refused;
        result.Outcome.Reload = true;
        result.Outcome.Texts << kChangedText;
        return result;
    }
    try {
        const QStringList settled = online ? SettledTables(con, ids) : QStringList();
        if (!settled.isEmpty()) {
            result.AlreadySettled = true;
            result.Outcome.Kind = TOutcomeKind::Refused;
            result.Outcome.Texts << SettledText(settled);
            return result;
        }
    } catch (const EHallError &e) {
        result.Outcome = OutcomeOfError(e, kSettleFailedText);
        return result;
    }
    const QDateTime moment = now.isValid() ? now : CurrentDateTime();
    const QString when = DateTimeText(0, moment);
    const QString shownDocNo = model.DocNo;
    // The online payment first, with no lock held while the provider answers; the settlement
    // below is short and never waits for it.
    try {
        if (!TakeOnlinePayments(con, model, ids, when, result.Outcome.Texts))
            return result;
    } catch (const EHallError &e) {
        const TOutcome told = OutcomeOfError(e, kSettleFailedText);
        result.Outcome.Kind = told.Kind;
        result.Outcome.Texts << PaidOnlineTexts(con, ids) << told.Texts;
        return result;
    }
    try {
        RunBillTransaction(
            con,
            [&] {
                // The number drawn again under the stem's lock: the one shown at load was only a guess.
                model.DocNo =
                    LockGroup(con, model.Bills, model.LoadedLinesKey, model.Member.CardNo, gMachineNo, moment.date());
                // The writer takes the stock from the bills' lines before they are deleted below.
                TSettlement s = DeskSettlement(model, ids, when);
                WriteSettlement(con, s, WriterStep);
                model.Member.PointsEarned = s.PointsEarned;
                gSettleStepHook(TSettleStep::Reservations);
                UpdateReservations(con, model);
                gSettleStepHook(TSettleStep::CloseBills);
                // One statement closes the bills (kCloseBillsSql).
                const TFkfs &t = model.Tenders;
                const Money change = t.CashChange + t.VoucherChange;
                const int closed = ExecSqlOn(
                    con, kCloseBillsSql,
                    {{QStringLiteral("date"), when},
                     {QStringLiteral("doc"), model.DocNo},
                     {QStringLiteral("meb"), model.Member.CardNo},
                     {QStringLiteral("ids"), TextArrayParam(ids)},
                     {QStringLiteral("zfb"), t.Zfb > Money() ? t.ZfbOrderNo : QString()},
                     {QStringLiteral("wx"), t.Wx > Money() ? t.WxOrderNo : QString()},
                     {QStringLiteral("type"), t.PayType},
                     {QStringLiteral("cashier"), QLatin1Char('[') + gOperatorId + QStringLiteral("] ") + gOperatorName},
                     {QStringLiteral("paid"),
                      QVariant::fromValue((model.Due + model.AccountAmount + change).Rounded(2))},
                     {QStringLiteral("change"), QVariant::fromValue(change.Rounded(2))}});
                if (closed != static_cast<int>(ids.size())) // the locks above make this impossible; never settle a part
                    throw EBillRefused(kChangedText);
                gSettleStepHook(TSettleStep::ReturnVoucher);
                if (model.ReturnVoucher)
                    InsertReturnVoucher(con, model, when);
                gSettleStepHook(TSettleStep::Commit);
            },
            true);
    } catch (const EHallError &e) {
        model.DocNo = shownDocNo;
        const TOutcome told = OutcomeOfError(e, kSettleFailedText);
        if (!told.IsRefused()) {
            result.Outcome.Kind = told.Kind;
            result.Outcome.Texts << PaidOnlineTexts(con, ids) << told.Texts;
            return result;
        }
        result.AlreadySettled = dynamic_cast<const EBillsSettled *>(&e) != nullptr;
        result.Outcome.Reload = dynamic_cast<const EBillsChanged *>(&e) != nullptr;
        if (!online && result.AlreadySettled) {
            try {
                const QStringList settled = SettledTables(con, ids);
                if (!settled.isEmpty()) {
                    result.Outcome.Kind = TOutcomeKind::Refused;
                    result.Outcome.Texts << SettledText(settled);
                    return result;
                }
            } catch (const EHallError &) {
                // The locks' own refusal is told.
            }
        }
        result.Outcome.Kind = TOutcomeKind::Refused;
        result.Outcome.Texts << told.Texts << PaidOnlineTexts(con, ids);
        return result;
    }
    result.Outcome.Kind = TOutcomeKind::Done;
    return result;
}

TLogStation PaymentStation()
{
    return {gOperator, QHostInfo::localHostName()};
}

void FreeCleanedTables(const QStringList &tableIds, const QSqlDatabase &db)
{
    for (const QString &id : tableIds)
        ExecSqlOn(db, QStringLiteral("update TableInfo set tState = 0 where tID = :id and tState = 3"),
                  {{QStringLiteral("id"), id}});
}
