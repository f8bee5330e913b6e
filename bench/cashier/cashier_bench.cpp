// The terminal's cashier on the database: the bill list with 2,000 unfooted bills (one in ten
// under a discount scheme, three lines each) beside the bare query that reads what it shows, a
// settlement of a 30-line bill in cash beside the bare transaction that writes the same rows, and
// a linked group's two bills read again with 6,000 and 20,000 lines open beside its bare query.
// The bare sides are a plain libpq connection of their own whose statements are prepared once
// (bench/support/barelibpq.h); their rows are compared with the program's, column by column,
// every round. Runs against the server named by PGHOST/PGPORT/PGUSER/PGPASSWORD on a fresh
// database made from the shipped one; every action goes through the loopback proxy that counts
// round trips (bench/support/actionmeter.h).
#include "bench/support/actionmeter.h"
#include "bench/support/baredraw.h"
#include "bench/support/barelibpq.h"
#include "bench/support/columnsbut.h"
#include "bench/support/databasebench.h"
#include "bench/support/samerows.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"
#include "touchcore/order.h"
#include "touchcore/ordersettle.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// The settlement's moment, for both sides.
const QDateTime kMoment(QDate(2026, 12, 12), QTime(12, 0));

void Exec(const QString &sql)
{
    ExecSqlOn(QSqlDatabase(), sql);
}

void StoreRestaurant()
{
    Exec("insert into RoomInfo (rID, rName) values ('001', '大厅')");
    // T2001 is the program's settlement's table, T2002 the bare side's.
    Exec(
        "insert into TableInfo (tID, tName, tRoomID) select 'T' || t, 'T' || t, '001' from generate_series(1, 2002) t");
    Exec(
        "insert into GType (tID, tName, tParentID) values (1, '热菜', 0), (2, '酒水', 0) on conflict (tID) do nothing");
    Exec(
        "insert into GoodsInfo (gID, gTypeID, gName, gUnit, gSellM, gIsSell) select 'G' || lpad(g::text, 3, '0'), 1 + g % 2, "
        "'菜' || g, '份', 10 + g, 1 from generate_series(1, 30) g");
    Exec("insert into SetAgio (sID, sName) values ('S8', '八折')");
    Exec("insert into SetAgioDetail (dID, dTypeID, dAgio, exclude) values ('S8', 1, 0.8, 'G003'), ('S8', 2, 0.9, '')");
    // 2,000 open bills of the terminal, each with three lines.
    Exec(
        "insert into BillInfo (bID, bPosID, bRoomID, bTableID, bTableName, bManNum, bInRoom, bInTime, SufNo, bAgioFoodID) "
        "select 'BI' || lpad(b::text, 6, '0'), '01', '001', 'T' || b, 'T' || b, 2, 1, '2026-12-12 11:00', b::text, "
        "case when b % 10 = 0 then 'S8' else '' end from generate_series(1, 2000) b");
    Exec(
        "insert into BillDetail (dBillID, dGoodsID, dGoodsName, dGoodsUnit, dGoodsPrice, dRateAgio, dAgioPrice, dGoodsNum) "
        "select 'BI' || lpad(b::text, 6, '0'), 'G' || lpad((l * 7 % 30 + 1)::text, 3, '0'), '菜', '份', 12.5, 1, 12.5, l "
        "from generate_series(1, 2000) b, generate_series(1, 3) l");
    Exec("update TableInfo set tState = 1 where tID not in ('T2001', 'T2002')");
    Exec("analyze");
}

struct TService {
    TService() { Order.SetSession("触摸屏", "01", "一号机", "0000", "admin"); }
    TOrder Order;
};

// The bare SQL of the list and of the settlement.
class TBareCashier {
public:
    explicit TBareCashier(const TConnectionSettings &settings) : m_session(settings)
    {
        // Each statement planned once, for any values, as the program's settlement runs its own.
        m_session.Exec("set plan_cache_mode = force_generic_plan");
        // What the list shows of the terminal's bills: what each owes (a payment request's
        // stored total, else its lines at its discount scheme's rates, less its discount amount
        // and its deposit), a settled one's figures from its settlement, and which row carries
        // the money of a settlement (its main bill, else its lowest).
        m_session.Prepare(
            "list",
            "with goods as (select d.dBillID, sum(round(d.dGoodsNum * d.dAgioPrice * coalesce(x.dAgio, 1), 4)) as sum"
            " from BillDetail d join BillInfo o on o.bID = d.dBillID left join GoodsInfo g on g.gID = d.dGoodsID"
            " left join SetAgioDetail x on x.dID = o.bAgioFoodID and x.dTypeID = g.gTypeID and not d.dGoodsID"
            " = any(select trim(e) from unnest(string_to_array(x.exclude, ',')) e) group by d.dBillID),"
            " rows as (select b.*, b.bInRoom <> 1 and trim(b.bDocNo) <> '' as settled, r.bConsumeM, r.bIncomeM,"
            " r.bChange, r.bFkfs, coalesce(s.sum, 0) as goods from BillInfo b left join goods s on s.dBillID = b.bID"
            " left join ReckonBF r on b.bDocNo <> '' and r.bDocNo = b.bDocNo"
            " where b.SufNo not in ('', '.') and b.IsCancelBill = 0)"
            " select bID, trim(SufNo), trim(bTableID), bInTime, bManNum,"
            " case when settled then round(coalesce(bConsumeM, case when bRequestPay <> 0 then SumMoney"
            " else goods - bAgioMoney end), 2) else round(case when bRequestPay <> 0 then SumMoney"
            " else goods - bAgioMoney end, 2) - case when bInRoom = 1 then round(bForegift, 2) else 0 end end,"
            " case when bInRoom = 1 then round(bForegift, 2) else 0 end,"
            " case when settled then coalesce(bIncomeM, PayMoney) else 0 end,"
            " case when settled then coalesce(bChange, BalanceMoney) else 0 end, settled,"
            " not settled or bID = coalesce(max(case when bID = trim(bMDocNo) then bID end) over s, min(bID) over s),"
            " case when not settled then '' when trim(PayType) <> '' then trim(PayType) else coalesce(trim(bFkfs), '')"
            " end, IsCancelBill, bUNReckon, case when settled then Cashier else '' end"
            " from rows window s as (partition by case when settled then bDocNo else bID end) order by bID");
        m_session.Prepare(
            "group",
            "select b.bID, trim(b.SufNo), trim(b.bTableID), b.bInTime, b.bManNum,"
            " sum(round(coalesce(l.goods, 0) - b.bAgioMoney, 2) - round(b.bForegift, 2)) over (),"
            " sum(round(b.bForegift, 2)) over (), 0, 0, false, b.bID = trim(b.bMDocNo), '', b.IsCancelBill,"
            " b.bUNReckon, '' from BillInfo b left join lateral (select sum(d.dAgioPrice * d.dGoodsNum) as goods"
            " from BillDetail d where d.dBillID = b.bID) l on true"
            " where b.bInRoom = 1 and upper(b.bUseUnite) in ('M', 'D') and b.bMDocNo = $1 order by b.bID");
        // The bill's table and row locked, its lines locked, and the settlement's number drawn
        // from the station's counter, above the highest stored (as the program draws it).
        m_session.Prepare("lock", BareSettlementLock());
        // The settlement of a bill as this bench's bills are (no discount scheme, reservation or
        // deposit, a room that rounds nothing, goods neither kept in stock nor made from a
        // recipe), paid in cash to the cent: the head and the lines (their cost the goods' own),
        // the bill closed with its cashier's columns, its table freed, its lines deleted and the
        // log row, in one statement.
        m_session.Prepare(
            "settle",
            "with b as (select bID, bTableID, bAgioMoney, bForegift, round(coalesce((select sum(dAgioPrice * dGoodsNum)"
            " from BillDetail where dBillID = $1), 0) - bAgioMoney, 2) as amount from BillInfo where bID = $1),"
            " head as (insert into ReckonBF (bDocNo, bDate, bUser, bPOSID, bConsumeM, bIncomeM, bTruncM, bCash, bFkfs,"
            " bDeposit, bZt) select $2, $3, $4, $5, amount, amount, bAgioMoney, amount - round(bForegift, 2), '现金',"
            " round(bForegift, 2), 2 from b),"
            " lines as (insert into ReckonDT (dDocNo, dBillID, dBeginTime, dEndTime, dGoodsID, dGoodsName, dGoodsUnit,"
            " dRateAgio, dGoodsNum, dGoodsPrice, dMoveTable, dUser, dWhys, dMemo, dGoodsJM, dAgioPrice, dState, dAddMan,"
            " dWaiter, dIsAttributeMeal, dMealId, dMealName, dIsSaleAgio, dSaleAgioBillID, dMealAutoID, dAutoInsert,"
            " dIsTimeGood, dBellLength, dAddTimeGoodNum, dCostPrice, dGspec, dLineRate, dZt)"
            " select $2, d.dBillID, d.dBeginTime, d.dEndTime, d.dGoodsID, d.dGoodsName, d.dGoodsUnit, 1, d.dGoodsNum,"
            " d.dGoodsPrice, d.dMoveTable, d.dUser, d.dWhys, d.dMemo, d.dGoodsJM, d.dAgioPrice, d.dState, d.dAddMan,"
            " d.dWaiter, d.dIsAttributeMeal, d.dMealId, d.dMealName, d.dIsSaleAgio, d.dSaleAgioBillID, d.dMealAutoID,"
            " d.dAutoInsert, d.dIsTimeGood, d.dBellLength, case when d.dIsTimeGood <> 0 then d.dAddTimeGoodNum else 0"
            " end, coalesce(g.gStockM, d.dCostPrice), d.dGspec, d.dRateAgio, 2 from BillDetail d"
            " left join GoodsInfo g on g.gID = d.dGoodsID where d.dBillID = $1 order by d.dID),"
            " closed as (update BillInfo i set bInRoom = 0, bOutTime = $3, bDocNo = $2, bUseUnite = 'M', bMDocNo = i.bID,"
            " PayMoney = b.amount - round(b.bForegift, 2), BalanceMoney = 0, PayType = '现金', Cashier = $6,"
            " IsFootBill = 1 from b where i.bID = b.bID),"
            " freed as (update TableInfo set tState = 0, tDirtyTime = 0 where tID = (select bTableID from b)),"
            " gone as (delete from BillDetail where dBillID = $1)"
            " insert into SysLog (sType, sContent, sDate, sAdmin, sHost)"
            " select '触摸屏', '餐台[' || trim(bTableID) || ']结账，账单号[' || bID || ']', $3, $4, $7 from b");
    }

    void List(TBareRows &rows) { m_session.Run("list", {}, &rows); }
    // The open bills of the linked group $1 as the list shows them: each owes what the group
    // owes, the master carries its money; each bill's lines read through their bill's index.
    void Group(const QByteArray &group, TBareRows &rows) { m_session.Run("group", {group}, &rows); }

    // 3 round trips: the begin rides with the lock.
    void Settle(const QByteArray &bill)
    {
        const QByteArray stem = "ZD01" + CompactDateText(kMoment.date()).toUtf8();
        QByteArray above = stem;
        above.back() = static_cast<char>(above.back() + 1);
        TBareRows locked;
        m_session.RunAfterBegin("lock", {bill, stem, above}, &locked);
        const QByteArray number = stem + QByteArray(PQgetvalue(locked.get(), 0, 3)).rightJustified(3, '0');
        m_session.Run("settle",
                      {bill, number, DateTimeText(0, kMoment).toUtf8(), "0000", "01", "[0000] admin", "一号机"});
        m_session.Exec("commit");
    }

private:
    TBareSession m_session;
};

QString BareText(const TBareRows &rows, int row, int column)
{
    return QString::fromUtf8(PQgetvalue(rows.get(), row, column));
}

QString Flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// The program's list beside the bare rows, column by column; the rows that differ are printed.
bool SameList(benchmark::State &state, const std::vector<TCashierBill> &bills, const TBareRows &rows)
{
    bool same = static_cast<int>(bills.size()) == PQntuples(rows.get());
    for (int row = 0; same && row < PQntuples(rows.get()); ++row) {
        const TCashierBill &b = bills[static_cast<size_t>(row)];
        const auto text = [&](int column) { return BareText(rows, row, column); };
        const auto amount = [&](int column) { return Money::FromString(text(column)).ToString(); };
        const auto flag = [&](int column) { return Flag(text(column) == QLatin1String("t")); };
        const QStringList program{b.BillID,
                                  b.SufNo,
                                  b.TableID,
                                  b.InTime,
                                  QString::number(b.Guests),
                                  b.Due.ToString(),
                                  b.Deposit.ToString(),
                                  b.PayMoney.ToString(),
                                  b.Balance.ToString(),
                                  Flag(b.Settled),
                                  Flag(b.Carries),
                                  b.PayType,
                                  Flag(b.Cancelled),
                                  QString::number(b.Unreckoned),
                                  b.Cashier};
        const QStringList bare{text(0),
                               text(1),
                               text(2),
                               text(3),
                               QString::number(text(4).toInt()),
                               amount(5),
                               amount(6),
                               amount(7),
                               amount(8),
                               flag(9),
                               flag(10),
                               text(11),
                               Flag(text(12).toInt() != 0),
                               QString::number(text(13).toInt()),
                               text(14)};
        for (qsizetype k = 0; k < program.size(); ++k)
            if (program[k] != bare[k]) {
                std::fprintf(stderr, "bill %s column %lld: program '%s', bare '%s'\n", qPrintable(b.BillID),
                             static_cast<long long>(k), qPrintable(program[k]), qPrintable(bare[k]));
                same = false;
            }
    }
    if (!same)
        state.SkipWithError("the bare side's rows differ from the program's");
    return same;
}

// The list of 2,000 bills beside its bare query (bench/support/actionmeter.h), both sides' rows
// compared every round.
void BillList(benchmark::State &state)
{
    TService s;
    TBareCashier bare(DM->GlobalSettings());
    TActionMeter meter(state);
    for (auto _ : state) {
        std::vector<TCashierBill> bills;
        TBareRows rows;
        meter.Pair([&] { bare.List(rows); }, [&] { bills = ReadCashierBills(s.Order, false); });
        state.PauseTiming();
        if (bills.size() != 2000) {
            state.SkipWithError("not the 2,000 bills");
            break;
        }
        if (!SameList(state, bills, rows))
            break;
        state.ResumeTiming();
    }
    meter.Report(state);
}

// A bill of 30 lines on T2001, opened as the terminal opens one, and its copy `bareBill` (a new
// id each round) with its lines on T2002 for the bare side.
TCashierBill ThirtyLineBill(TService &s, const QString &bareBill)
{
    Exec("delete from BillDetail where dBillID in (select bID from BillInfo where bTableID in ('T2001', 'T2002'))");
    Exec("delete from BillInfo where bTableID in ('T2001', 'T2002')");
    Exec("update TableInfo set tState = 0 where tID = 'T2001'");
    s.Order.CheckIn("T2001", 4, QString(), QString(), QString(), 0);
    QString bill;
    s.Order.GetOpenBillID("T2001", bill, 0);
    Exec(
        "insert into BillDetail (dBillID, dGoodsID, dGoodsName, dGoodsUnit, dGoodsPrice, dRateAgio, dAgioPrice, dGoodsNum, dWaiter) "
        "select '"
        + bill
        + "', 'G' || lpad(g::text, 3, '0'), '菜', '份', 12.5, 1, 12.5, 1, '[0001]张三' "
          "from generate_series(1, 30) g");
    static const QString billColumns = ColumnsBut(QStringLiteral("billinfo"), {"bid", "btableid", "btablename"});
    static const QString lineColumns = ColumnsBut(QStringLiteral("billdetail"), {"did", "dbillid"});
    const TParameterMaps ids{{QStringLiteral("bill"), bill}, {QStringLiteral("copy"), bareBill}};
    ExecSqlOn(QSqlDatabase(),
              QStringLiteral("insert into BillInfo (bID, bTableID, bTableName, %1) select :copy, 'T2002', 'T2002', %1 "
                             "from BillInfo where bID = :bill")
                  .arg(billColumns),
              ids);
    ExecSqlOn(
        QSqlDatabase(),
        QStringLiteral("insert into BillDetail (dBillID, %1) select :copy, %1 from BillDetail where dBillID = :bill "
                       "order by dID")
            .arg(lineColumns),
        ids);
    Exec("update TableInfo set tState = 1 where tID = 'T2002'");
    for (const TCashierBill &b : ReadCashierBills(s.Order, true))
        if (b.BillID == bill)
            return b;
    return {};
}

// The rows of the program's settlement of bill `program` and of the bare side's of `bare`,
// column by column but for their numbers, bills and tables: the head, the lines, the bill
// closed with its table, the log row.
bool SameSettlement(benchmark::State &state, const QString &program, const QString &bare)
{
    const QString doc = QStringLiteral("(select bDocNo from BillInfo where bID = %1)");
    return SameRows(state, QStringLiteral("head"),
                    QStringLiteral("select to_jsonb(r) - 'bdocno' from ReckonBF r where bDocNo = ") + doc, program,
                    bare)
           && SameRows(
               state, QStringLiteral("lines"),
               QStringLiteral("select to_jsonb(d) - 'did' - 'ddocno' - 'dbillid' from ReckonDT d where dDocNo = ")
                   + doc,
               program, bare)
           && SameRows(state, QStringLiteral("bill"),
                       QStringLiteral("select (to_jsonb(b) - 'bid' - 'bdocno' - 'btableid' - 'btablename' - 'bmdocno')"
                                      " || jsonb_build_object('tstate', t.tState, 'tdirtytime', t.tDirtyTime)"
                                      " from BillInfo b join TableInfo t on t.tID = b.bTableID where b.bID = %1"),
                       program, bare)
           && SameRows(
               state, QStringLiteral("log"),
               QStringLiteral("select (to_jsonb(l) - 'id' - 'scontent') || jsonb_build_object('text',"
                              " replace(replace(l.sContent, b.bID, 'B'), b.bTableID, 'T')) from SysLog l"
                              " join BillInfo b on b.bID = %1 where l.sContent like '%]结账，账单号[' || b.bID || ']'"),
               program, bare);
}

// The settlement of a 30-line bill in cash beside the bare transaction, both sides' rows
// compared every round.
void SettleThirtyLines(benchmark::State &state)
{
    SetCurrentDateTimeForTests(kMoment);
    TService s;
    TBareCashier bare(DM->GlobalSettings());
    TActionMeter meter(state);
    // Over every run of the benchmark: each bare bill is a new one.
    static int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString bareBill = QStringLiteral("BX%1").arg(++round);
        const TCashierBill bill = ThirtyLineBill(s, bareBill);
        TTenderSet t;
        t.Cash = bill.Due;
        state.ResumeTiming();
        meter.Pair([&] { bare.Settle(bareBill.toUtf8()); },
                   [&] {
                       if (!SettleCashierBill(s.Order, bill, t).Outcome.IsDone())
                           state.SkipWithError("not settled");
                   });
        state.PauseTiming();
        if (!SameSettlement(state, bill.BillID, bareBill))
            break;
        state.ResumeTiming();
    }
    meter.Report(state);
    SetCurrentDateTimeForTests(QDateTime());
}

// A linked group of two of the terminal's bills read again (as the cashier reads the bills it
// acted on) beside its bare query, both sides' rows compared every round, with the argument's
// lines open in the restaurant: the list's 6,000 and the rest on twenty front-desk bills the
// terminal does not list. Each side's session keeps generic plans, as a station's does.
void ReadAGroupAgain(benchmark::State &state)
{
    Exec("update BillInfo set bUseUnite = case when bID = 'BI000001' then 'M' else 'D' end, bMDocNo = 'BI000001' "
         "where bID in ('BI000001', 'BI000002')");
    Exec("delete from BillDetail where dBillID like 'BD%'");
    Exec("delete from BillInfo where bID like 'BD%'");
    Exec("insert into BillInfo (bID, bPosID, bRoomID, bTableID, bTableName, bManNum, bInRoom, bInTime, SufNo) "
         "select 'BD' || b, '02', '001', 'TD' || b, 'TD' || b, 2, 1, '2026-12-12 11:00', '' "
         "from generate_series(1, 20) b");
    ExecSqlOn(QSqlDatabase(),
              "insert into BillDetail (dBillID, dGoodsID, dGoodsName, dGoodsUnit, dGoodsPrice, dRateAgio, dAgioPrice, "
              "dGoodsNum) select 'BD' || (1 + l % 20), 'G001', '菜', '份', 12.5, 1, 12.5, 1 "
              "from generate_series(1, :lines - 6000) l",
              {{"lines", static_cast<int>(state.range(0))}});
    Exec("analyze BillDetail");
    ExecSqlOn(GlobalConnection(), "set plan_cache_mode = force_generic_plan");
    TService s;
    ExecSqlOn(s.Order.Connection(), "set plan_cache_mode = force_generic_plan");
    TBareCashier bare(DM->GlobalSettings());
    TActionMeter meter(state);
    for (auto _ : state) {
        std::vector<TCashierBill> bills;
        TBareRows rows;
        meter.Pair([&] { bare.Group("BI000001", rows); },
                   [&] { bills = ReadCashierBillsAgain(s.Order, {QStringLiteral("BI000001")}); });
        state.PauseTiming();
        if (bills.size() != 2) {
            state.SkipWithError("not the group's two bills");
            break;
        }
        if (!SameList(state, bills, rows))
            break;
        state.ResumeTiming();
    }
    meter.Report(state);
    Exec("update BillInfo set bUseUnite = default, bMDocNo = default where bID in ('BI000001', 'BI000002')");
    Exec("delete from BillDetail where dBillID like 'BD%'");
    Exec("delete from BillInfo where bID like 'BD%'");
}

} // namespace

BENCHMARK(BillList)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SettleThirtyLines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadAGroupAgain)->ArgName("open_lines")->Arg(6000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    StartProxy();
    return RunDatabaseBenchmarks(argc, argv, [] { StoreRestaurant(); });
}
