// The terminal's cashier on the database: the bill list with 2,000 unfooted bills (one in ten
// under a discount scheme, three lines each), and a settlement of a 30-line bill beside a bare
// transaction that writes the same rows. Runs against the server named by PGHOST/PGPORT/PGUSER/
// PGPASSWORD on a fresh database made from the shipped one; the aims are 50 ms for the list and
// three times the bare transaction for the settlement (each run through the loopback proxy that
// counts round trips).
#include "bench/support/actionmeter.h"
#include "bench/support/databasebench.h"
#include "core/sqlhelper.h"
#include "service/billguard.h"
#include "touchcore/order.h"
#include "touchcore/ordersettle.h"

#include <benchmark/benchmark.h>

namespace {

void Exec(const QString &sql)
{
    ExecSqlOn(QSqlDatabase(), sql);
}

void StoreRestaurant()
{
    Exec("insert into RoomInfo (rID, rName) values ('001', '大厅')");
    Exec(
        "insert into TableInfo (tID, tName, tRoomID) select 'T' || t, 'T' || t, '001' from generate_series(1, 2001) t");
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
    Exec("update TableInfo set tState = 1 where tID <> 'T2001'");
    Exec("analyze");
}

struct TService {
    TService() { Order.SetSession("触摸屏", "01", "一号机", "0000", "admin"); }
    TOrder Order;
};

void BillList(benchmark::State &state)
{
    TService s;
    for (auto _ : state)
        if (ReadCashierBills(s.Order, false).size() != 2000)
            state.SkipWithError("not 2,000 bills");
}

// The list's rows without the rules: the bills with their line totals, every column read as text.
void BareList(benchmark::State &state)
{
    TService s;
    for (auto _ : state) {
        TQuery q =
            OpenSqlOn(s.Order.Connection(),
                      "select b.bID, b.SufNo, b.bTableID, b.bInTime, b.bManNum, b.PayMoney, b.BalanceMoney, b.bDocNo, "
                      "b.PayType, b.IsCancelBill, b.bUNReckon, b.Cashier, b.bRequestPay, b.SumMoney, b.bAgioFoodID, "
                      "b.bAgioMoney, coalesce(s.goods, 0), b.bInRoom, b.bUseUnite, b.bMDocNo, b.IsFootBill "
                      "from BillInfo b left join (select dBillID, sum(dAgioPrice * dGoodsNum) as goods from BillDetail "
                      "group by dBillID) s on s.dBillID = b.bID where b.SufNo not in ('', '.') and b.IsCancelBill = 0 "
                      "order by b.bID");
        int n = 0;
        for (q.First(); !q.Eof(); q.Next())
            for (int f = 0; f < 21; ++f)
                n += q.Fields(f).AsString().size();
        benchmark::DoNotOptimize(n);
    }
}

// A bill of 30 lines on T2001, opened as the terminal opens one.
TCashierBill ThirtyLineBill(TService &s)
{
    Exec("delete from BillDetail where dBillID in (select bID from BillInfo where bTableID = 'T2001')");
    Exec("delete from BillInfo where bTableID = 'T2001'");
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
    for (const TCashierBill &b : ReadCashierBills(s.Order, true))
        if (b.BillID == bill)
            return b;
    return {};
}

// The head and the thirty line rows, each its own statement, in one transaction and nothing
// else: what the settlement has to write at the least.
void BareRows(TService &s, const QString &doc)
{
    const QSqlDatabase db = s.Order.Connection();
    RunBillTransaction(db, [&] {
        ExecSqlOn(db,
                  "insert into ReckonBF (bDocNo, bDate, bUser, bConsumeM, bIncomeM, bCash, bFkfs, bZt) "
                  "values (:doc, '2026-12-12 12:00', '0000', 375, 375, 375, '现金', 2)",
                  {{"doc", doc}});
        for (int l = 1; l <= 30; ++l)
            ExecSqlOn(
                db,
                "insert into ReckonDT (dDocNo, dBillID, dGoodsID, dGoodsName, dGoodsUnit, dRateAgio, dGoodsNum, "
                "dGoodsPrice, dAgioPrice, dWaiter, dZt) values (:doc, 'B1', :goods, '菜', '份', 1, 1, 12.5, 12.5, "
                "'[0001]张三', 2)",
                {{"doc", doc}, {"goods", QStringLiteral("G%1").arg(l, 3, 10, QLatin1Char('0'))}});
    });
}

// The settlement of a 30-line bill in cash, beside the bare rows (bench/support/actionmeter.h).
void SettleThirtyLines(benchmark::State &state)
{
    TService s;
    TActionMeter meter(state);
    static int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const TCashierBill bill = ThirtyLineBill(s);
        TTenderSet t;
        t.Cash = bill.Due;
        state.ResumeTiming();
        meter.Pair([&] { BareRows(s, QStringLiteral("ZB%1").arg(++n)); },
                   [&] {
                       if (!SettleCashierBill(s.Order, bill, t).Outcome.IsDone())
                           state.SkipWithError("not settled");
                   });
    }
    meter.Report(state);
}

} // namespace

BENCHMARK(BillList)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BareList)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SettleThirtyLines)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    StartProxy();
    return RunDatabaseBenchmarks(argc, argv, [] { StoreRestaurant(); });
}
