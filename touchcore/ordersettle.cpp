// The terminal's settlement and cancellation. The settlement hands the one settlement writer
// (service/settlementwriter.h) its description after the front desk's group locks and the
// terminal's own tests: the amount due as takings (the tendered total and the change stay in
// the bill's cashier columns), the lines at the scheme's rates, the card, the member's visit and
// points on the amount due, the stock of the goods sold (as every till takes it), the company's
// credit by the one rule in the terminal's words, the signed bill and the commissions of every
// goods with a rule. Its own steps stay here: no voucher rows, tables straight back to free, the
// bills footed.
#include "touchcore/ordersettle.h"

#include "core/textutil.h"
#include "service/billguard.h"
#include "service/checkout.h"
#include "service/checkoutmember.h"
#include "service/kitchenorders.h"
#include "service/settle.h"
#include "service/settlementwriter.h"
#include "core/globals.h"
#include "service/tabletransfer.h"
#include "touchcore/order.h"
#include "touchcore/resstr.h"
#include "touchcore/tenderrules.h"

#include <QVariant>

#include <algorithm>

TStepHook<TCashierStep> gCashierStepHook;

namespace {

const QString kChangedText = QStringLiteral("账单已被其他站点修改，请重新选择账单！");
const Money kMaxChange = Money::FromInt(100);

// The refusal of a bill settled or footed elsewhere (or gone).
QString SettledText(const TCashierBill &shown)
{
    return ResFormat(QStringLiteral("R037"), {shown.TableID});
}

bool IsGroup(const QString &unite, const QString &groupNo)
{
    return !groupNo.isEmpty()
           && (unite.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0
               || unite.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0);
}

// A bill with what it owes and what the list and the settlement need of it.
struct TDueRow {
    TCashierBill Bill;
    bool Open = false, RequestPaid = false;
    QString Unite, GroupNo, Scheme, DocNo;
    Money AgioMoney;
};

// The goods total of the bills under a discount scheme (not a payment request's): their lines
// at the scheme's rates, each line as the order service's scheme sum takes it, read at once for
// all of them.
void ApplySchemes(const QSqlDatabase &db, std::vector<TDueRow> &rows)
{
    // A settled bill has no lines left: its settlement gave its figures.
    const auto underScheme = [](const TDueRow &r) { return !r.RequestPaid && !r.Scheme.isEmpty() && !r.Bill.Settled; };
    QStringList ids;
    for (const TDueRow &r : rows)
        if (underScheme(r))
            ids << r.Bill.BillID;
    if (ids.isEmpty())
        return;
    std::vector<std::pair<QString, std::vector<TSchemeRate>>> schemes;
    const auto ratesOf = [&](const QString &id) -> const std::vector<TSchemeRate> & {
        for (const auto &[scheme, rates] : schemes)
            if (scheme == id)
                return rates;
        schemes.push_back({id, LoadSchemeRates(id, db)});
        return schemes.back().second;
    };
    std::vector<std::pair<QString, Money>> sums;
    TQuery q = OpenSqlOn(
        db,
        QStringLiteral("select d.dBillID, d.dGoodsNum * d.dAgioPrice, d.dGoodsID, coalesce(t.tID, -1) "
                       "from BillDetail d left join GoodsInfo g on g.gID = d.dGoodsID "
                       "left join GType t on t.tID = g.gTypeID where d.dBillID = any(cast(:ids as varchar[])) "
                       "order by d.dBillID"),
        {{QStringLiteral("ids"), TextArrayParam(ids)}});
    for (TDueRow &r : rows)
        if (underScheme(r))
            r.Bill.Due = -r.AgioMoney;
    auto row = rows.begin();
    for (q.First(); !q.Eof(); q.Next()) {
        const QString bill = q.Fields(0).AsString();
        if (row == rows.end() || row->Bill.BillID != bill)
            row = std::find_if(rows.begin(), rows.end(), [&](const TDueRow &r) { return r.Bill.BillID == bill; });
        row->Bill.Due += (q.Fields(1).AsMoney()
                          * SchemeRateOf(ratesOf(row->Scheme), q.Fields(3).AsInteger(), q.Fields(2).AsString()))
                             .Rounded(4);
    }
}

// The bills `where` picks, each with what it owes: a payment request's stored total, else its
// lines (at the scheme's rates when it has one) less its discount amount. Throws EDatabaseError.
std::vector<TDueRow> ReadDue(TOrder &order, const QString &where, const TParameterMaps &params)
{
    const QSqlDatabase db = order.Connection();
    TQuery q =
        OpenSqlOn(db,
                  QStringLiteral("select b.bID, b.SufNo, b.bTableID, b.bInTime, b.bManNum, b.PayMoney, b.BalanceMoney, "
                                 "b.bDocNo, b.PayType, b.IsCancelBill, b.bUNReckon, b.Cashier, b.bRequestPay, "
                                 "b.SumMoney, b.bAgioFoodID, b.bAgioMoney, coalesce(s.goods, 0), b.bInRoom, "
                                 "b.bUseUnite, b.bMDocNo, b.bForegift, r.bConsumeM, r.bIncomeM, r.bFkfs, r.bChange "
                                 "from BillInfo b left join (select dBillID, "
                                 "sum(dAgioPrice * dGoodsNum) as goods from BillDetail group by dBillID) s "
                                 "on s.dBillID = b.bID left join ReckonBF r on b.bDocNo <> '' and r.bDocNo = b.bDocNo "
                                 "where ")
                      + where + QStringLiteral(" order by b.bID"),
                  params);
    std::vector<TDueRow> rows;
    rows.reserve(q.RecordCount());
    for (q.First(); !q.Eof(); q.Next()) {
        TDueRow r;
        TCashierBill &b = r.Bill;
        b.BillID = q.Fields(0).AsString();
        b.SufNo = q.Fields(1).AsString().trimmed();
        b.TableID = q.Fields(2).AsString().trimmed();
        b.InTime = q.Fields(3).AsString();
        b.Guests = q.Fields(4).AsInteger();
        r.DocNo = q.Fields(7).AsString().trimmed();
        b.Cancelled = q.Fields(9).AsInteger() != 0;
        b.Unreckoned = q.Fields(10).AsInteger();
        r.Scheme = q.Fields(14).AsString().trimmed();
        r.AgioMoney = q.Fields(15).AsMoney();
        r.RequestPaid = q.Fields(12).AsInteger() != 0;
        b.Due = r.RequestPaid ? q.Fields(13).AsMoney() : q.Fields(16).AsMoney() - r.AgioMoney;
        r.Open = q.Fields(17).AsInteger() == 1;
        r.Unite = q.Fields(18).AsString().trimmed();
        r.GroupNo = q.Fields(19).AsString().trimmed();
        // Settled is closed by a settlement: a bill the front desk's undo reopened is open at
        // every till, whatever an older undo left in its columns, and shows no takings.
        b.Settled = !r.Open && !r.DocNo.isEmpty();
        if (b.Settled) {
            b.PayMoney = q.Fields(5).AsMoney();
            b.Balance = q.Fields(6).AsMoney();
            b.PayType = q.Fields(8).AsString().trimmed();
            b.Cashier = q.Fields(11).AsString();
        }
        // A deposit is used by the settlement that closes its bill, whoever settles.
        if (r.Open)
            b.Deposit = b.OwnDeposit = q.Fields(20).AsMoney().Rounded(2);
        // A settled bill's lines went with its settlement: its figures are the settlement's own
        // (whichever program settled), the takings without the change.
        if (b.Settled && !q.Fields(21).IsNull()) {
            b.Due = q.Fields(21).AsMoney();
            b.PayMoney = q.Fields(22).AsMoney();
            b.Balance = q.Fields(24).AsMoney();
            if (b.PayType.isEmpty())
                b.PayType = q.Fields(23).AsString().trimmed();
        }
        rows.push_back(std::move(r));
    }
    ApplySchemes(db, rows);
    for (TDueRow &r : rows)
        r.Bill.Due = r.Bill.Due.Rounded(2) - r.Bill.Deposit;
    return rows;
}

// What the open bills of each linked group still owe together, and their deposits.
struct TGroupDue {
    QString GroupNo;
    Money Due, Deposit;
};
std::vector<TGroupDue> GroupDues(TOrder &order, const QStringList &groups)
{
    std::vector<TGroupDue> sums;
    if (groups.isEmpty())
        return sums;
    for (const TDueRow &r : ReadDue(order,
                                    QStringLiteral("b.bInRoom = 1 and upper(b.bUseUnite) in ('M', 'D') "
                                                   "and b.bMDocNo = any(cast(:groups as varchar[]))"),
                                    {{QStringLiteral("groups"), TextArrayParam(groups)}})) {
        auto it = std::find_if(sums.begin(), sums.end(), [&](const TGroupDue &s) { return s.GroupNo == r.GroupNo; });
        if (it == sums.end()) {
            sums.push_back({r.GroupNo, r.Bill.Due, r.Bill.Deposit});
        } else {
            it->Due += r.Bill.Due;
            it->Deposit += r.Bill.Deposit;
        }
    }
    return sums;
}

} // namespace

namespace {

// The bills `where` picks as the list shows them: an open bill of a linked group owes what the
// group owes (it settles them all); the money of a group or of a settlement of several bills
// shows on one row only, its master bill's, else its lowest bill's.
std::vector<TCashierBill> ListedBills(TOrder &order, const QString &where, const TParameterMaps &params)
{
    std::vector<TDueRow> rows;
    std::vector<TGroupDue> groupDues;
    RunBillSnapshot(order.Connection(), [&] {
        rows = ReadDue(order, where, params);
        QStringList groups;
        for (const TDueRow &r : rows)
            if (r.Open && IsGroup(r.Unite, r.GroupNo) && !groups.contains(r.GroupNo))
                groups << r.GroupNo;
        groupDues = GroupDues(order, groups);
    });
    // What ties a row to others: its open group, or its settlement.
    const auto tie = [](const TDueRow &r) {
        if (r.Bill.Settled)
            return QStringLiteral("S") + r.DocNo;
        if (r.Open && IsGroup(r.Unite, r.GroupNo))
            return QStringLiteral("G") + r.GroupNo;
        return QString();
    };
    // Each tie's carrier: the master when listed, else the first row read (the lowest bill).
    std::vector<std::pair<QString, QString>> carriers;
    for (const TDueRow &r : rows) {
        const QString t = tie(r);
        if (t.isEmpty())
            continue;
        auto it = std::find_if(carriers.begin(), carriers.end(), [&](const auto &c) { return c.first == t; });
        if (it == carriers.end())
            carriers.push_back({t, r.Bill.BillID});
        else if (r.Bill.BillID == r.GroupNo)
            it->second = r.Bill.BillID;
    }
    std::vector<TCashierBill> bills;
    bills.reserve(rows.size());
    for (TDueRow &r : rows) {
        if (r.Open && IsGroup(r.Unite, r.GroupNo))
            for (const TGroupDue &g : groupDues)
                if (g.GroupNo == r.GroupNo) {
                    r.Bill.Due = g.Due;
                    r.Bill.Deposit = g.Deposit;
                }
        const QString t = tie(r);
        if (!t.isEmpty())
            for (const auto &[key, carrier] : carriers)
                if (key == t && carrier != r.Bill.BillID) {
                    r.Bill.Carries = false;
                    if (r.Bill.Settled)
                        r.Bill.Due = r.Bill.PayMoney = r.Bill.Balance = Money();
                }
        bills.push_back(std::move(r.Bill));
    }
    return bills;
}

const QString kListed = QStringLiteral("b.SufNo not in ('', '.') and b.IsCancelBill = 0");

} // namespace

std::vector<TCashierBill> ReadCashierBills(TOrder &order, bool unpaidOnly)
{
    return ListedBills(
        order, kListed + (unpaidOnly ? QStringLiteral(" and (b.bDocNo = '' or b.bInRoom = 1)") : QString()), {});
}

std::vector<TCashierBill> ReadCashierBillsAgain(TOrder &order, const QStringList &billIds)
{
    // The bills, the open bills of their groups and the bills of their settlements.
    return ListedBills(
        order,
        kListed
            + QStringLiteral(" and (b.bID = any(cast(:ids as varchar[])) or exists (select 1 from BillInfo o "
                             "where o.bID = any(cast(:ids as varchar[])) and ((o.bInRoom = 1 and b.bInRoom = 1 "
                             "and upper(o.bUseUnite) in ('M', 'D') and upper(b.bUseUnite) in ('M', 'D') "
                             "and o.bMDocNo <> '' and b.bMDocNo = o.bMDocNo) "
                             "or (o.bInRoom = 0 and b.bInRoom = 0 and o.bDocNo <> '' and b.bDocNo = o.bDocNo))))"),
        {{QStringLiteral("ids"), TextArrayParam(billIds)}});
}

TTenderSum SumTenders(TTenderSet &t, Money due)
{
    const std::pair<Money, QString> kinds[] = {{t.Cash, ResText(QStringLiteral("R045"))},
                                               {t.Card, ResText(QStringLiteral("R046"))},
                                               {t.Voucher, ResText(QStringLiteral("R047"))},
                                               {t.BankCard, ResText(QStringLiteral("R048"))},
                                               {t.OnAccount, ResText(QStringLiteral("R049"))},
                                               {t.SignedBill, ResText(QStringLiteral("R050"))},
                                               {t.Other, ResText(QStringLiteral("R051"))},
                                               {t.Alipay, QStringLiteral("支付宝")},
                                               {t.WeChat, QStringLiteral("微信")}};
    TTenderSum sum;
    QStringList names;
    for (const auto &[amount, name] : kinds) {
        sum.Total += amount;
        if (!amount.IsZero())
            names << name;
    }
    // A deposit beyond the bill goes back in cash: the cash is named although none was tendered.
    if (due < Money() && t.Cash.IsZero())
        names.prepend(kinds[0].second);
    t.PayTypeText = names.join(QLatin1Char(' '));
    sum.CashKept = t.Cash;
    if ((sum.Total > due && t.Cash > Money()) || due < Money()) {
        sum.CashKept = due - (sum.Total - t.Cash);
        sum.Change = t.Cash - sum.CashKept;
    }
    return sum;
}

QString TenderRefusal(Money due, const TTenderSum &sum)
{
    const Money paid = sum.Total - sum.Change;
    if (due > paid)
        return QStringLiteral("付款金额小于账单金额！");
    if (due < paid)
        return QStringLiteral("付款金额大于账单金额！");
    // A typing guard: a deposit given back is not typed and may be any amount.
    if (due > Money() && sum.Change >= kMaxChange)
        return QStringLiteral("找零金额不能大于或等于100元！");
    return {};
}

namespace {

// The bills a settlement closes: the selected one, or every open bill of its linked group (as
// the front desk's group lock wants them shown: table id and name upper-cased).
std::vector<TOutTable> ReadGroup(const QSqlDatabase &db, const QString &billId)
{
    const QString columns = QStringLiteral("select bID, upper(bTableID), upper(bTableName), bUseUnite, bMDocNo, "
                                           "bForegift, bInRoom from BillInfo where ");
    TQuery q = OpenSqlOn(db, columns + QStringLiteral("bID = :bill"), {{QStringLiteral("bill"), billId}});
    if (!q.IsEmpty() && q.Fields(6).AsInteger() == 1
        && IsGroup(q.Fields(3).AsString().trimmed(), q.Fields(4).AsString().trimmed()))
        q = OpenSqlOn(
            db,
            columns
                + QStringLiteral("bInRoom = 1 and upper(bUseUnite) in ('M', 'D') and bMDocNo = :group order by bID"),
            {{QStringLiteral("group"), q.Fields(4).AsString().trimmed()}});
    std::vector<TOutTable> bills;
    for (q.First(); !q.Eof(); q.Next()) {
        TOutTable b;
        b.bID = q.Fields(0).AsString();
        b.TableID = q.Fields(1).AsString();
        b.TableName = q.Fields(2).AsString();
        b.UseUnite = q.Fields(3).AsString();
        b.GroupNo = q.Fields(4).AsString();
        b.Foregift = q.Fields(5).AsMoney();
        bills.push_back(b);
    }
    return bills;
}

// The front desk's lock of a group: tables, bills (each still open, unchanged, in no ordering
// session), their lines and the member card, in the order every writer keeps; the settlement's
// number of the station `siteId` drawn last under them. Its refusals in the cashier's words.
QString LockBills(const QSqlDatabase &db, const TCashierBill &shown, const std::vector<TOutTable> &bills,
                  const QStringList &ids, const QString &cardNo, const QString &siteId, const QDate &day)
{
    // A dish this station's send is still printing is not settled before its printer answers:
    // were it to fail, the bill would close with a dish the kitchen never got.
    for (const QString &id : ids)
        if (!LinesOnTheirWay(id, db).isEmpty())
            throw EBillRefused(kChangedText);
    try {
        return LockGroup(db, bills, StoredLinesKey(db, ids), cardNo, siteId, day);
    } catch (const EBillsSettled &) {
        throw EBillRefused(SettledText(shown));
    } catch (const EBillsChanged &) {
        throw EBillRefused(kChangedText);
    }
}

// A payment request's stored total computed again from the bill as it is now.
bool RequestStillHolds(TOrder &order, const QString &billId)
{
    const TQuery b =
        OpenSqlOn(order.Connection(),
                  QStringLiteral("select b.bAgioFoodID, b.bAgioMoney, case when b.bServiceFeeTag <> 0 then "
                                 "coalesce(r.rServiceRate, 0) / 100 else 0 end, coalesce(r.rType, 0), b.SumMoney "
                                 "from BillInfo b left join RoomInfo r on r.rID = b.bRoomID where b.bID = :bill"),
                  {{QStringLiteral("bill"), billId}});
    TBillSums sums;
    order.ClearLastError();
    if (!order.CalcBill(billId, b.Fields(0).AsString().trimmed(), b.Fields(1).AsMoney(), b.Fields(2).AsMoney(),
                        b.Fields(3).AsInteger(), sums))
        throw EDatabaseError(order.GetLastError());
    return sums.Total.Rounded(2) == b.Fields(4).AsMoney().Rounded(2);
}

// Tests every locked bill again and works out what the group owes now; a bill settled, footed
// or changed since the list was read refuses the settlement.
void RetestUnderLocks(TOrder &order, const TCashierBill &shown, const QStringList &ids)
{
    Money due;
    bool found = false;
    for (const TDueRow &r : ReadDue(order, QStringLiteral("b.bID = any(cast(:ids as varchar[]))"),
                                    {{QStringLiteral("ids"), TextArrayParam(ids)}})) {
        found = found || r.Bill.BillID == shown.BillID;
        if (!r.Open)
            throw EBillRefused(SettledText(shown));
        if (r.RequestPaid && !RequestStillHolds(order, r.Bill.BillID))
            throw EBillRefused(kChangedText);
        due += r.Bill.Due;
    }
    if (!found)
        throw EBillRefused(SettledText(shown));
    if (due != shown.Due)
        throw EBillRefused(kChangedText);
}

// What the settlement books of its bills besides their lines.
struct TGroupFigures {
    Money Trunc;    // the discount amounts and each room's rounding of its minimum or list total
    Money Deposit;  // the deposits
    QString Scheme; // the discount scheme of the shown bill
};

TGroupFigures GroupFigures(const QSqlDatabase &db, const QStringList &ids, const QString &shownBillId)
{
    TQuery q = OpenSqlOn(
        db,
        QStringLiteral("select b.bAgioMoney, b.bForegift, coalesce(r.rType, 0), greatest(coalesce(r.rLowConsume, 0), "
                       "coalesce((select sum(d.dGoodsPrice * d.dGoodsNum) from BillDetail d "
                       "where d.dBillID = b.bID), 0)), b.bID, b.bAgioFoodID "
                       "from BillInfo b left join RoomInfo r on r.rID = b.bRoomID "
                       "where b.bID = any(cast(:ids as varchar[])) order by b.bID"),
        {{QStringLiteral("ids"), TextArrayParam(ids)}});
    TGroupFigures figures;
    for (q.First(); !q.Eof(); q.Next()) {
        figures.Trunc += q.Fields(0).AsMoney() + RoundOffAmount(q.Fields(2).AsInteger(), q.Fields(3).AsMoney());
        figures.Deposit += q.Fields(1).AsMoney();
        if (q.Fields(4).AsString() == shownBillId)
            figures.Scheme = q.Fields(5).AsString().trimmed();
    }
    return figures;
}

// The scheme's rate of every line of the bills (1 without a scheme or for an excluded goods):
// line ids and rates as two arrays.
std::pair<QString, QString> LineRates(const QSqlDatabase &db, const QStringList &ids, const QString &schemeId)
{
    const std::vector<TSchemeRate> scheme = LoadSchemeRates(schemeId, db);
    TQuery q =
        OpenSqlOn(db,
                  QStringLiteral("select d.dID, d.dGoodsID, coalesce(t.tID, -1) from BillDetail d "
                                 "left join GoodsInfo g on g.gID = d.dGoodsID left join GType t on t.tID = g.gTypeID "
                                 "where d.dBillID = any(cast(:ids as varchar[])) order by d.dID"),
                  {{QStringLiteral("ids"), TextArrayParam(ids)}});
    QStringList lines, rates;
    for (q.First(); !q.Eof(); q.Next()) {
        lines << q.Fields(0).AsString();
        rates << (schemeId.isEmpty() ? Money::FromInt(1)
                                     : SchemeRateOf(scheme, q.Fields(2).AsInteger(), q.Fields(1).AsString()))
                     .ToString();
    }
    return {TextArrayParam(lines), TextArrayParam(rates)};
}

// The lines with their rates, joined as `d` and `r`.
const QString kRatedLines =
    QStringLiteral("from BillDetail d join BillInfo b on b.bID = d.dBillID "
                   "join unnest(cast(:lines as integer[]), cast(:rates as numeric[])) as r(id, rate) on r.id = d.dID ");

// The bills' lines as the terminal books them: the discount scheme's rate on each (the rate in
// dRateAgio, the line's price times it in dAgioPrice), a timed line's stored quantity, in line
// order, each with its stored line's id.
std::vector<TCheckoutLine> RatedLines(const QSqlDatabase &db, const QStringList &ids, const QString &scheme)
{
    const auto [lines, rates] = LineRates(db, ids, scheme);
    TQuery q = OpenSqlOn(
        db,
        QStringLiteral("select d.dBillID, d.dBeginTime, d.dEndTime, d.dGoodsID, d.dGoodsName, d.dGoodsUnit, r.rate, "
                       "d.dGoodsNum, d.dGoodsPrice, d.dMoveTable, d.dUser, d.dWhys, d.dMemo, d.dGoodsJM, "
                       "d.dAgioPrice * r.rate, d.dState, d.dAddMan, d.dWaiter, d.dIsAttributeMeal, d.dMealId, "
                       "d.dMealName, d.dIsSaleAgio, d.dSaleAgioBillID, d.dMealAutoID, d.dAutoInsert, "
                       "d.dIsTimeGood, d.dBellLength, d.dAddTimeGoodNum, d.dCostPrice, d.dGspec, b.bTableID, "
                       "d.dGoodsPrice * r.rate * d.dGoodsNum, d.dID ")
            + kRatedLines + QStringLiteral("order by d.dID"),
        {{QStringLiteral("lines"), lines}, {QStringLiteral("rates"), rates}});
    std::vector<TCheckoutLine> rated;
    for (q.First(); !q.Eof(); q.Next()) {
        TCheckoutLine l;
        const auto text = [&](int i) { return q.Fields(i).AsString(); };
        const auto money = [&](int i) { return q.Fields(i).AsMoney(); };
        const auto number = [&](int i) { return q.Fields(i).AsInteger(); };
        l.dBillID = text(0);
        l.dBeginTime = text(1);
        l.dEndTime = text(2);
        l.dGoodsID = text(3);
        l.dGoodsName = text(4);
        l.dGoodsUnit = text(5);
        l.dRateAgio = money(6);
        l.dGoodsNum = money(7);
        l.dGoodsPrice = money(8);
        l.dMoveTable = text(9);
        l.dUser = text(10);
        l.dWhys = text(11);
        l.dMemo = text(12);
        l.dGoodsJM = text(13);
        l.dAgioPrice = money(14);
        l.dState = number(15);
        l.dAddMan = text(16);
        l.dWaiter = text(17);
        l.dIsAttributeMeal = number(18) != 0;
        l.dMealId = text(19);
        l.dMealName = text(20);
        l.dIsSaleAgio = number(21) != 0;
        l.dSaleAgioBillID = text(22);
        l.dMealAutoID = number(23);
        l.dAutoInsert = number(24) != 0;
        l.dIsTimeGood = number(25) != 0;
        l.dBellLength = number(26);
        l.dAddTimeGoodNum = money(27);
        l.dCostPrice = money(28);
        l.dGspec = text(29);
        l.bTableID = text(30);
        l.dSum = money(31);
        l.dID = number(32);
        rated.push_back(l);
    }
    return rated;
}

QString Quoted(const QStringList &tables)
{
    QStringList quoted;
    for (const QString &t : tables)
        quoted << QLatin1Char('\'') + t + QLatin1Char('\'');
    return quoted.join(QLatin1Char(','));
}

struct TSettleWork {
    TOrder &order;
    const TCashierBill &shown;
    TTenderSet &t;
    const TTenderSum &sum;
    QString when, cashier, docNo;
    QStringList tables;
    QStringList ids; // the bills closed
    Money takings;   // ReckonBF.bIncomeM as written
};

void WriteCashierSettlement(TSettleWork &w)
{
    const QSqlDatabase db = w.order.Connection();
    const QDateTime moment = CurrentDateTime();
    gCashierStepHook(TCashierStep::ReadGroup);
    const std::vector<TOutTable> bills = ReadGroup(db, w.shown.BillID);
    if (bills.empty())
        throw EBillRefused(SettledText(w.shown));
    QStringList &ids = w.ids;
    ids.clear();
    w.tables.clear();
    for (const TOutTable &b : bills) {
        ids << b.bID;
        if (!w.tables.contains(b.TableID))
            w.tables << b.TableID;
    }
    gCashierStepHook(TCashierStep::LockBills);
    w.docNo = LockBills(db, w.shown, bills, ids, w.t.CardNo, w.order.SiteID, moment.date());
    RetestUnderLocks(w.order, w.shown, ids);
    const TGroupFigures figures = GroupFigures(db, ids, w.shown.BillID);
    const Money deposit = figures.Deposit;
    const TParameterMap idsParam{QStringLiteral("ids"), TextArrayParam(ids)};
    // The bill's amount: what was still owed (tested above under the locks) and the deposit
    // set against it.
    const Money amount = w.shown.Due + deposit;
    gCashierStepHook(TCashierStep::Reservation);
    ExecSqlOn(db,
              QStringLiteral(
                  "update DestineTable t set tMoney = :due from BillInfo b where b.bID = :bill and b.bDestID <> '' "
                  "and t.tBillID = b.bDestID and t.tTabelID = b.bTableID"),
              {{QStringLiteral("due"), MoneyParam(amount)}, {QStringLiteral("bill"), w.shown.BillID}});
    gCashierStepHook(TCashierStep::CloseBills);
    // One statement closes the bills (every one open, as tested under the locks), makes the
    // group's master the settlement's main bill (a bill of no group, or of a group whose master
    // is not among them, the last one read), frees their tables at once (the terminal leaves no
    // cleaning state) and marks their deposits settled. Every listing shows a group's money on
    // its master, before and after the settlement.
    const QString master = bills.front().GroupNo.trimmed();
    const QString main = ids.contains(master) ? master : ids.last();
    ExecSqlOn(
        db,
        QStringLiteral("with freed as (update TableInfo t set tState = 0, tDirtyTime = 0 "
                       "where t.tID in (select bTableID from BillInfo where bID = any(cast(:ids as varchar[]))) "
                       "and not exists (select 1 from BillInfo o where o.bTableID = t.tID and o.bInRoom = 1 "
                       "and not (o.bID = any(cast(:ids as varchar[]))))), "
                       "deposits as (update Foregift set FDocSign = 1 where FBID = any(cast(:ids as varchar[]))) "
                       "update BillInfo set bInRoom = 0, bOutTime = :date, bDocNo = :doc, "
                       "bUseUnite = case when bID = :main then 'M' else 'D' end, bMDocNo = :main "
                       "where bID = any(cast(:ids as varchar[]))"),
        {{QStringLiteral("date"), w.when}, {QStringLiteral("doc"), w.docNo}, {QStringLiteral("main"), main}, idsParam});
    TSettlement s;
    s.Source = TSettlementSource::Terminal;
    s.DocNo = w.docNo;
    s.When = w.when;
    s.UserId = w.order.OperatorID;
    s.PosId = w.order.SiteID;
    s.PayOrders = w.t.ScanTradeNo;
    s.PayKinds = w.t.PayTypeText;
    // The takings are what was owed, less what went on an account or was signed for; the
    // tendered total and the change stay the cashier's columns of the bill.
    // The deposit was taken at the front desk and is booked there: this settlement's tenders
    // cover only the rest (the cash kept is negative when a deposit beyond the bill went back).
    s.Consume = amount;
    s.Due = amount - w.t.OnAccount - w.t.SignedBill;
    w.takings = s.Due;
    s.RoundOff = figures.Trunc;
    s.Deposit = deposit;
    s.Cash = w.sum.CashKept;
    s.Change = w.sum.Change;
    s.Card = w.t.Card;
    s.Voucher = w.t.Voucher;
    s.Bank = w.t.BankCard;
    s.Other = w.t.Other;
    s.Zfb = w.t.Alipay;
    s.Wx = w.t.WeChat;
    s.Lines = RatedLines(db, ids, figures.Scheme);
    s.BillIds = ids;
    // The goods leave the station's depot as at every till; a recipe dish costs its ingredients there.
    s.DepotId = gDepotId;
    s.DepotName = gDepotName;
    s.CardNo = w.t.CardNo;
    s.CardOperator = w.cashier;
    s.Account = w.t.OnAccount;
    s.CompanyId = w.t.CompanyID;
    s.CompanyName = w.t.CompanyName;
    s.CreditTexts = TouchCreditTexts();
    s.Signed = w.t.SignedBill;
    s.SignUser = w.t.Signer;
    s.CommissionNeedsSwitch = false;
    s.CommissionOperator = w.order.OperatorID;
    WriteSettlement(db, s, [](TWriteStep step) {
        // The terminal's steps of the writer's steps; the others are not reported.
        switch (step) {
        case TWriteStep::HeadAndLines: return gCashierStepHook(TCashierStep::HeadAndLines);
        case TWriteStep::Card: return gCashierStepHook(TCashierStep::Card);
        case TWriteStep::Account: return gCashierStepHook(TCashierStep::Account);
        case TWriteStep::Stock:
        case TWriteStep::Visit:
        case TWriteStep::Signed: return;
        }
    });
    gCashierStepHook(TCashierStep::DeleteLines);
    ExecSqlOn(db, QStringLiteral("delete from BillDetail where dBillID = any(cast(:ids as varchar[]))"), {idsParam});
    gCashierStepHook(TCashierStep::FootBills);
    // The cashier's columns: the bill paid, and the terminal's other bills of the group footed
    // with it (the day close takes footed bills off the list).
    ExecSqlOn(db,
              QStringLiteral(
                  "update BillInfo set PayMoney = case when bID = :bill then cast(:paid as numeric) else 0 end, "
                  "BalanceMoney = case when bID = :bill then cast(:change as numeric) else 0 end, PayType = :type, "
                  "Cashier = :cashier, IsFootBill = 1 where bID = any(cast(:ids as varchar[])) "
                  "and (bID = :bill or SufNo not in ('', '.'))"),
              {{QStringLiteral("bill"), w.shown.BillID},
               {QStringLiteral("paid"), MoneyParam(w.sum.Total)},
               {QStringLiteral("change"), MoneyParam(w.sum.Change)},
               {QStringLiteral("type"), w.t.PayTypeText},
               {QStringLiteral("cashier"), w.cashier},
               idsParam});
    gCashierStepHook(TCashierStep::Commit);
}

QString CashierText(const TOrder &order)
{
    return QLatin1Char('[') + order.OperatorID + QStringLiteral("] ") + order.OperatorName;
}

} // namespace

TCashierResult SettleCashierBill(TOrder &order, const TCashierBill &bill, TTenderSet &tenders)
{
    TCashierResult result;
    result.Sum = SumTenders(tenders, bill.Due);
    const QString tenderRefusal = TenderRefusal(bill.Due, result.Sum);
    if (!tenderRefusal.isEmpty()) {
        result.Outcome = TOutcome::Refused(tenderRefusal);
        return result;
    }
    result.Cashier = CashierText(order);
    TSettleWork work{order,          bill, tenders, result.Sum, DateTimeText(0, CurrentDateTime()),
                     result.Cashier, {},   {},      {},         {}};
    try {
        // Kept plans, as the desk's settlement, whose writer this shares.
        RunBillTransaction(
            order.Connection(), [&] { WriteCashierSettlement(work); }, true);
    } catch (const EHallError &e) {
        // A refusal (settled already, changed elsewhere, the card or the account short) is told
        // as it is, and the bill is read again; only a failure is an error.
        // The failure's words are the message table's, the text wherever it puts it.
        result.Outcome = OutcomeOfError(e, QString());
        if (result.Outcome.IsRefused())
            result.Outcome.Reload = true;
        else
            result.Outcome.Texts = QStringList{ResFormat(QStringLiteral("R056"), {e.Text()})};
        return result;
    }
    result.Outcome = TOutcome::Done();
    result.DocNo = work.docNo;
    result.Takings = work.takings;
    result.BillIds = work.ids;
    order.LogMessage(QStringLiteral("Log_Reckon"), {bill.TableID, bill.BillID});
    order.NotifyTableChange(Quoted(work.tables));
    return result;
}

TCashierResult CancelCashierBill(TOrder &order, const TCashierBill &bill, const QString &reason)
{
    TCashierResult result;
    const QSqlDatabase db = order.Connection();
    TWithdrawnBill withdrawn;
    try {
        RunBillTransaction(db, [&] {
            const QString table = OpenSqlOn(db, QStringLiteral("select bTableID from BillInfo where bID = :bill"),
                                            {{QStringLiteral("bill"), bill.BillID}})
                                      .Fields(0)
                                      .AsString();
            LockTableRow(db, table);
            // A bill the front desk's undo reopened was settled once: it is never cancelled.
            const TQuery b =
                OpenSqlOn(db, QStringLiteral("select bUNReckon, bDocNo from BillInfo where bID = :bill for update"),
                          {{QStringLiteral("bill"), bill.BillID}});
            if (!b.IsEmpty() && (b.Fields(0).AsInteger() != 0 || !b.Fields(1).AsString().trimmed().isEmpty()))
                throw EBillRefused(QStringLiteral("该单据已经结过账，不能消单！"));
            // The question named the bill's deposit, which the cancellation does not give back.
            withdrawn = WithdrawOpenBill(bill.BillID, reason, db, bill.OwnDeposit);
            if (OpenBillsOnTable(db, withdrawn.TableId) == 0)
                ExecSqlOn(db, QStringLiteral("update TableInfo set tState = 0, tDirtyTime = 0 where tID = :table"),
                          {{QStringLiteral("table"), withdrawn.TableId}});
        });
    } catch (const EHallError &e) {
        // A refusal (a bill the front desk reopened after the list was read) is told as it is;
        // only a failure is told in the message table's words.
        result.Outcome = OutcomeOfError(e, QString());
        if (result.Outcome.IsRefused())
            result.Outcome.Reload = true;
        else
            result.Outcome.Texts = QStringList{ResFormat(QStringLiteral("R057"), {e.Text()})};
        return result;
    }
    result.Outcome = TOutcome::Done();
    order.LogMessage(QStringLiteral("Log_CancelTable"), {bill.TableID, bill.BillID});
    order.NotifyTableChange(Quoted({withdrawn.TableId}));
    return result;
}
