// The terminal's settlement and cancellation. The settlement hands the one settlement writer
// (service/settlementwriter.h) its description after the front desk's group locks and the
// terminal's own tests: the amount due as takings (the tendered total and the change stay in
// the bill's cashier columns), the lines at the scheme's rates, the card, the member's visit and
// points on the amount due, the stock of the goods sold (as every till takes it), the company's
// credit by the one rule in the terminal's words, the signed bill and the commissions of every
// goods with a rule. Its own steps stay here: no voucher rows, tables straight back to free, the
// bills footed.
#include "touchcore/ordersettle.h"

#include "core/logrow.h"
#include "core/textutil.h"
#include "service/billguard.h"
#include "service/billscheme.h"
#include "service/checkout.h"
#include "service/checkoutdiscount.h"
#include "service/checkoutmember.h"
#include "service/kitchenorders.h"
#include "service/settle.h"
#include "service/settlementwriter.h"
#include "core/globals.h"
#include "service/tabletransfer.h"
#include "touchcore/order.h"
#include "touchcore/resstr.h"
#include "touchcore/tenderrules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>

#include <algorithm>

TStepHook<TCashierStep> gCashierStepHook;

namespace {

const QString kChangedText = QStringLiteral("账单已被其他站点修改，请重新选择账单！");
// The width of the log row's station (SysLog.sHost): a longer site name of the settings file
// is cut rather than failing the settlement its row travels with.
constexpr int kLogHostWidth = 50;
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
// lines (at the scheme's rates when it has one) less its discount amount. A few bills (`picked`)
// have their lines read bill by bill through the lines' index on their bill, the same few rows
// however many lines the restaurant has open; the whole list groups every open line in one pass,
// as it reads them all. Throws EDatabaseError.
std::vector<TDueRow> ReadDue(TOrder &order, const QString &where, const TParameterMaps &params, bool picked)
{
    const QSqlDatabase db = order.Connection();
    const QString goods =
        picked ? QStringLiteral("left join lateral (select sum(d.dAgioPrice * d.dGoodsNum) as goods from BillDetail d "
                                "where d.dBillID = b.bID) s on true ")
               : QStringLiteral("left join (select dBillID, sum(dAgioPrice * dGoodsNum) as goods from BillDetail "
                                "group by dBillID) s on s.dBillID = b.bID ");
    TQuery q =
        OpenSqlOn(db,
                  QStringLiteral("select b.bID, b.SufNo, b.bTableID, b.bInTime, b.bManNum, b.PayMoney, b.BalanceMoney, "
                                 "b.bDocNo, b.PayType, b.IsCancelBill, b.bUNReckon, b.Cashier, b.bRequestPay, "
                                 "b.SumMoney, b.bAgioFoodID, b.bAgioMoney, coalesce(s.goods, 0), b.bInRoom, "
                                 "b.bUseUnite, b.bMDocNo, b.bForegift, r.bConsumeM, r.bIncomeM, r.bFkfs, r.bChange "
                                 "from BillInfo b ")
                      + goods + QStringLiteral("left join ReckonBF r on b.bDocNo <> '' and r.bDocNo = b.bDocNo where ")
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
                                    {{QStringLiteral("groups"), TextArrayParam(groups)}}, true)) {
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
// shows on one row only, its master bill's, else its lowest bill's. `picked`: a few bills (ReadDue).
std::vector<TCashierBill> ListedBills(TOrder &order, const QString &where, const TParameterMaps &params, bool picked)
{
    std::vector<TDueRow> rows;
    std::vector<TGroupDue> groupDues;
    RunBillSnapshot(order.Connection(), [&] {
        rows = ReadDue(order, where, params, picked);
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
        order, kListed + (unpaidOnly ? QStringLiteral(" and (b.bDocNo = '' or b.bInRoom = 1)") : QString()), {}, false);
}

std::vector<TCashierBill> ReadCashierBillsAgain(TOrder &order, const QStringList &billIds)
{
    // The bills, the open bills of their groups and the bills of their settlements, each found
    // through an index from the bills named: never a test of every bill the terminal lists.
    return ListedBills(
        order,
        kListed
            + QStringLiteral(
                " and b.bID in (select o.bID from BillInfo o where o.bID = any(cast(:ids as varchar[])) "
                "union all select g.bID from BillInfo o join BillInfo g on g.bMDocNo = o.bMDocNo "
                "where o.bID = any(cast(:ids as varchar[])) and o.bInRoom = 1 and g.bInRoom = 1 "
                "and upper(o.bUseUnite) in ('M', 'D') and upper(g.bUseUnite) in ('M', 'D') and o.bMDocNo <> '' "
                "union all select t.bID from BillInfo o join BillInfo t on t.bDocNo = o.bDocNo "
                "where o.bID = any(cast(:ids as varchar[])) and o.bInRoom = 0 and t.bInRoom = 0 and o.bDocNo <> '')"),
        {{QStringLiteral("ids"), TextArrayParam(billIds)}}, true);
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

// The bills a settlement closes, as the group of bill :bill: that bill, or every open bill of
// its linked group, each found through an index. The ids are gathered into an array first: a
// plan kept for any values then reaches the bills (and their tables) by their key, where a
// semi-join with the ids read every bill the restaurant ever had.
const QString kGroupOfBill = QStringLiteral(
    "b.bID = any(array(select cast(:bill as varchar) union all select g.bID from BillInfo s join BillInfo g "
    "on g.bMDocNo = s.bMDocNo where s.bID = :bill and s.bInRoom = 1 and upper(s.bUseUnite) in ('M', 'D') "
    "and s.bMDocNo <> '' and g.bInRoom = 1 and upper(g.bUseUnite) in ('M', 'D')))");

// A bill of the settlement as locked, with what decides its money.
struct TLockedBill {
    QString Id, TableId, TableName, Scheme, GroupNo;
    QString StoredTableId; // as the bill stores it, for its lines' rows
    bool Open = false, RequestPaid = false;
    Money Deposit, AgioMoney, SumMoney, ServiceRate, LowConsume;
    int RoomType = 0;
    // From its lines as locked: their exact sum, at list price, and at its scheme's rates.
    Money Goods, ListGoods, AtScheme;
};

// The front desk's order of locks for the group of the shown bill, the group found under them:
// the tables of the bill's group, then the group's bills (in id order), each read as it is now.
// A bill settled or gone refuses; one that joined the group on a table not locked here means the
// group changed since the list was read.
std::vector<TLockedBill> LockCashierBills(const QSqlDatabase &db, const TCashierBill &shown)
{
    const TParameterMaps bill{{QStringLiteral("bill"), shown.BillID}};
    TQuery tables = OpenSqlOn(db,
                              QStringLiteral("select upper(tID) from TableInfo where upper(tID) = any(array("
                                             "select upper(b.bTableID) from BillInfo b where ")
                                  + kGroupOfBill + QStringLiteral(")) order by tID for update"),
                              bill);
    QStringList locked;
    for (tables.First(); !tables.Eof(); tables.Next())
        locked << tables.Fields(0).AsString();
    TQuery q = OpenSqlOn(
        db,
        QStringLiteral("select b.bID, b.bInRoom, upper(b.bTableID), upper(b.bTableName), b.bForegift, "
                       "b.bAgioFoodID, b.bAgioMoney, b.bRequestPay, b.SumMoney, case when b.bServiceFeeTag <> 0 "
                       "then coalesce(r.rServiceRate, 0) / 100 else 0 end, coalesce(r.rType, 0), "
                       "coalesce(r.rLowConsume, 0), b.bMDocNo, b.bTableID from BillInfo b "
                       "left join RoomInfo r on r.rID = b.bRoomID "
                       "where ")
            + kGroupOfBill + QStringLiteral(" order by b.bID for update of b"),
        bill);
    std::vector<TLockedBill> bills;
    bool shownOpen = false;
    for (q.First(); !q.Eof(); q.Next()) {
        TLockedBill b;
        b.Id = q.Fields(0).AsString();
        b.Open = q.Fields(1).AsInteger() == 1;
        b.TableId = q.Fields(2).AsString();
        b.TableName = q.Fields(3).AsString();
        b.Deposit = q.Fields(4).AsMoney();
        b.Scheme = q.Fields(5).AsString().trimmed();
        b.AgioMoney = q.Fields(6).AsMoney();
        b.RequestPaid = q.Fields(7).AsInteger() != 0;
        b.SumMoney = q.Fields(8).AsMoney();
        b.ServiceRate = q.Fields(9).AsMoney();
        b.RoomType = q.Fields(10).AsInteger();
        b.LowConsume = q.Fields(11).AsMoney();
        b.GroupNo = q.Fields(12).AsString().trimmed();
        b.StoredTableId = q.Fields(13).AsString();
        if (b.Id == shown.BillID)
            shownOpen = b.Open;
        if (!locked.contains(b.TableId))
            throw EBillRefused(kChangedText);
        bills.push_back(b);
    }
    if (!shownOpen)
        throw EBillRefused(SettledText(shown));
    return bills;
}

// The query of the locked lines for LockGroupRest, one JSON text: "lines", each line with its
// goods type and its products at the agreed and the list price as exact decimals; "bills", each
// bill's sums of those products; "rates", the rows of the discount schemes :schemes.
const QString kLockedLinesSql =
    QStringLiteral(
        "with l as materialized (select * from BillDetail where dBillID = any(cast(:ids as varchar[])) "
        "order by dID for update) "
        "select cast(json_build_object("
        "'lines', (select coalesce(json_agg(json_build_array(l.dID, l.dBillID, l.dBeginTime, l.dEndTime, l.dGoodsID, "
        "l.dGoodsName, l.dGoodsUnit, cast(l.dGoodsNum as text), cast(l.dGoodsPrice as text), l.dMoveTable, l.dUser, "
        "l.dWhys, l.dMemo, l.dGoodsJM, cast(l.dAgioPrice as text), l.dState, l.dAddMan, l.dWaiter, l.dIsAttributeMeal, "
        "l.dMealId, l.dMealName, l.dIsSaleAgio, l.dSaleAgioBillID, l.dMealAutoID, l.dAutoInsert, l.dIsTimeGood, "
        "l.dBellLength, cast(l.dAddTimeGoodNum as text), cast(l.dCostPrice as text), l.dGspec, coalesce(t.tID, -1), "
        "cast(l.dGoodsNum * l.dAgioPrice as text), cast(l.dGoodsPrice * l.dGoodsNum as text)) order by l.dID), '[]') "
        "from l left join GoodsInfo g on g.gID = l.dGoodsID left join GType t on t.tID = g.gTypeID), "
        "'bills', (select coalesce(json_agg(json_build_array(s.bill, cast(s.goods as text), cast(s.list as text))), "
        "'[]') from (select dBillID as bill, sum(dGoodsNum * dAgioPrice) as goods, sum(dGoodsPrice * dGoodsNum) as list "
        "from l group by dBillID) s), "
        "'rates', ")
    + SchemeRatesJsonSql(QStringLiteral("cast(:schemes as varchar[])")) + QStringLiteral(") as text)");

// The lines as the terminal books them, from kLockedLinesSql's text: each at its bill's scheme's
// rate (the rate in dRateAgio, the line's price times it in dAgioPrice), a timed line's stored
// quantity, in line order, each with its stored line's id; each bill's sums set on it.
std::vector<TCheckoutLine> LockedLines(const QString &text, std::vector<TLockedBill> &bills)
{
    const QJsonObject read = QJsonDocument::fromJson(text.toUtf8()).object();
    const TSchemeRates schemes = SchemeRatesFromJson(read.value(QLatin1String("rates")).toArray());
    const auto billOf = [&](const QString &id) -> TLockedBill & {
        return *std::find_if(bills.begin(), bills.end(), [&](const TLockedBill &b) { return b.Id == id; });
    };
    for (const QJsonValue &row : read.value(QLatin1String("bills")).toArray()) {
        const QJsonArray r = row.toArray();
        TLockedBill &b = billOf(r.at(0).toString());
        b.Goods = Money::FromString(r.at(1).toString());
        b.ListGoods = Money::FromString(r.at(2).toString());
    }
    const auto ratesOf = [&](const QString &scheme) -> const std::vector<TSchemeRate> & {
        return SchemeRatesOf(schemes, scheme);
    };
    for (TLockedBill &b : bills)
        if (b.Scheme.isEmpty())
            b.AtScheme = b.Goods;
    std::vector<TCheckoutLine> lines;
    for (const QJsonValue &row : read.value(QLatin1String("lines")).toArray()) {
        const QJsonArray r = row.toArray();
        const auto text = [&](int i) { return r.at(i).toString(); };
        const auto money = [&](int i) { return Money::FromString(r.at(i).toString()); };
        const auto number = [&](int i) { return r.at(i).toInt(); };
        TCheckoutLine l;
        l.dID = number(0);
        l.dBillID = text(1);
        TLockedBill &b = billOf(l.dBillID);
        l.dBeginTime = text(2);
        l.dEndTime = text(3);
        l.dGoodsID = text(4);
        l.dGoodsName = text(5);
        l.dGoodsUnit = text(6);
        l.dGoodsNum = money(7);
        l.dGoodsPrice = money(8);
        l.dMoveTable = text(9);
        l.dUser = text(10);
        l.dWhys = text(11);
        l.dMemo = text(12);
        l.dGoodsJM = text(13);
        const Money rate =
            b.Scheme.isEmpty() ? Money::FromInt(1) : SchemeRateOf(ratesOf(b.Scheme), number(30), l.dGoodsID);
        l.dRateAgio = rate;
        l.dAgioPrice = money(14) * rate;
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
        l.bTableID = b.StoredTableId;
        l.dSum = money(32) * rate;
        // Each line as the order service's scheme sum takes it.
        if (!b.Scheme.isEmpty())
            b.AtScheme += (money(31) * rate).Rounded(4);
        lines.push_back(l);
    }
    return lines;
}

// What the group owes and books, worked out from its bills and lines as locked; each bill tested.
struct TGroupFigures {
    Money Due;     // as the list shows it: less the deposits
    Money Trunc;   // the round-offs and each room's rounding of its minimum or list total
    Money Deposit; // the deposits
};

TGroupFigures LockedFigures(const std::vector<TLockedBill> &bills)
{
    TGroupFigures figures;
    for (const TLockedBill &b : bills) {
        // A round-off is at most what the bill's goods come to: one set before dishes went off the
        // bill would have the settlement pay the guest.
        const QString refusal = RoundOffRefusal(b.AgioMoney, b.AtScheme.Rounded(2));
        if (!refusal.isEmpty())
            throw EBillRefused(refusal);
        // A payment request's stored total, computed again from the bill as it is now.
        if (b.RequestPaid
            && BillSumsOf(b.Goods, b.Scheme.isEmpty() ? Money() : b.Goods - b.AtScheme, b.AgioMoney, b.ServiceRate,
                          b.RoomType)
                       .Total.Rounded(2)
                   != b.SumMoney.Rounded(2))
            throw EBillRefused(kChangedText);
        figures.Due += (b.RequestPaid ? b.SumMoney : b.AtScheme - b.AgioMoney).Rounded(2) - b.Deposit.Rounded(2);
        figures.Trunc += b.AgioMoney + RoundOffAmount(b.RoomType, std::max(b.LowConsume, b.ListGoods));
        figures.Deposit += b.Deposit;
    }
    return figures;
}

// The bills' close, in one statement, under the settlement's locks: the bills closed with the
// cashier's columns (the bill paid with what was tendered and the change; the terminal's other
// bills of the group footed with it, the day close takes footed bills off the list), the group's
// master the settlement's main bill, their tables freed at once (the terminal leaves no cleaning
// state; a table with another open bill stays occupied), their deposits marked settled, the
// reservation's amount where the bill has one, the lines deleted and the log row. The tables are
// reached by their key from the bills' array, whatever plan the session keeps.
const QString kCloseCashierBillsSql = QStringLiteral(
    "with freed as (update TableInfo t set tState = 0, tDirtyTime = 0 "
    "  where t.tID = any(array(select bTableID from BillInfo where bID = any(cast(:ids as varchar[])))) "
    "  and not exists (select 1 from BillInfo o where o.bTableID = t.tID and o.bInRoom = 1 "
    "  and not (o.bID = any(cast(:ids as varchar[]))))), "
    "deposits as (update Foregift set FDocSign = 1 where FBID = any(cast(:ids as varchar[]))), "
    "booked as (update DestineTable t set tMoney = :amount from BillInfo b where b.bID = :bill "
    "  and b.bDestID <> '' and t.tBillID = b.bDestID and t.tTabelID = b.bTableID), "
    "lines as (delete from BillDetail where dBillID = any(cast(:ids as varchar[]))), "
    "log as (%1) "
    "update BillInfo b set bInRoom = 0, bOutTime = :date, bDocNo = :doc, "
    "  bUseUnite = case when b.bID = :main then 'M' else 'D' end, bMDocNo = :main, "
    "  PayMoney = case when b.bID = :bill then cast(:paid as numeric) when b.SufNo not in ('', '.') then 0 "
    "    else b.PayMoney end, "
    "  BalanceMoney = case when b.bID = :bill then cast(:change as numeric) when b.SufNo not in ('', '.') then 0 "
    "    else b.BalanceMoney end, "
    "  PayType = case when b.bID = :bill or b.SufNo not in ('', '.') then :type else b.PayType end, "
    "  Cashier = case when b.bID = :bill or b.SufNo not in ('', '.') then :cashier else b.Cashier end, "
    "  IsFootBill = case when b.bID = :bill or b.SufNo not in ('', '.') then 1 else b.IsFootBill end "
    "where b.bInRoom = 1 and b.bID = any(cast(:ids as varchar[]))");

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
    gCashierStepHook(TCashierStep::LockBills);
    std::vector<TLockedBill> bills = LockCashierBills(db, w.shown);
    QStringList &ids = w.ids, names, schemes;
    ids.clear();
    w.tables.clear();
    for (const TLockedBill &b : bills) {
        ids << b.Id;
        names << b.TableName;
        if (!w.tables.contains(b.TableId))
            w.tables << b.TableId;
        if (!b.Scheme.isEmpty() && !schemes.contains(b.Scheme))
            schemes << b.Scheme;
        // A dish this station's send is still printing is not settled before its printer
        // answers: were it to fail, the bill would close with a dish the kitchen never got.
        if (!LinesOnTheirWay(b.Id, db).isEmpty())
            throw EBillRefused(kChangedText);
    }
    const TGroupRest rest =
        LockGroupRest(db, ids, names, kLockedLinesSql, {{QStringLiteral("schemes"), TextArrayParam(schemes)}},
                      w.t.CardNo, w.order.SiteID, moment.date());
    w.docNo = rest.DocNo;
    std::vector<TCheckoutLine> lines = LockedLines(rest.Lines, bills);
    // What the group owes, as locked, is what the list showed, or the bills changed since.
    const TGroupFigures figures = LockedFigures(bills);
    if (figures.Due != w.shown.Due)
        throw EBillRefused(kChangedText);
    // The bill's amount: what was still owed and the deposit set against it.
    const Money amount = w.shown.Due + figures.Deposit;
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
    s.Deposit = figures.Deposit;
    s.Cash = w.sum.CashKept;
    s.Change = w.sum.Change;
    s.Card = w.t.Card;
    s.Voucher = w.t.Voucher;
    s.Bank = w.t.BankCard;
    s.Other = w.t.Other;
    s.Zfb = w.t.Alipay;
    s.Wx = w.t.WeChat;
    s.Lines = std::move(lines);
    s.BillIds = ids;
    // The goods leave the station's depot as at every till; a recipe dish costs its ingredients there.
    s.DepotId = gDepotId;
    s.DepotName = gDepotName;
    s.CardNo = w.t.CardNo;
    s.CardKey = w.t.CardKey;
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
    gCashierStepHook(TCashierStep::CloseBills);
    // Every listing shows a group's money on its master, before and after the settlement: the
    // group's master is the settlement's main bill (a bill of no group, or of a group whose master
    // is not among them, the last one).
    const QString master = bills.front().GroupNo;
    TParameterMaps params =
        LogRowParams(w.order.LogType, ResFormat(QStringLiteral("Log_Reckon"), {w.shown.TableID, w.shown.BillID}),
                     TLogStation{w.order.OperatorID, w.order.SiteName.left(kLogHostWidth)});
    params.insert(params.end(), {{QStringLiteral("ids"), TextArrayParam(ids)},
                                 {QStringLiteral("bill"), w.shown.BillID},
                                 {QStringLiteral("amount"), MoneyParam(amount)},
                                 {QStringLiteral("date"), w.when},
                                 {QStringLiteral("doc"), w.docNo},
                                 {QStringLiteral("main"), ids.contains(master) ? master : ids.last()},
                                 {QStringLiteral("paid"), MoneyParam(w.sum.Total)},
                                 {QStringLiteral("change"), MoneyParam(w.sum.Change)},
                                 {QStringLiteral("type"), w.t.PayTypeText},
                                 {QStringLiteral("cashier"), w.cashier}});
    // The locks above make a part impossible; a part is never settled.
    if (ExecSqlOn(db, kCloseCashierBillsSql.arg(LogRowSql()), params) != static_cast<int>(ids.size()))
        throw EBillRefused(kChangedText);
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
