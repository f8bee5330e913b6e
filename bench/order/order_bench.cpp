// The touch terminal's order service on the database: a check-in whose room has five default
// goods (each added as its own order), one dish added, and the sums of a bill of 100 lines
// under a discount scheme. Runs against the server named by PGHOST/PGPORT/PGUSER/PGPASSWORD on
// a fresh database made from the shipped one; the aims are 30 ms, 10 ms and 5 ms.
#include "bench/support/databasebench.h"
#include "core/sqlhelper.h"
#include "touchcore/order.h"

#include <benchmark/benchmark.h>

namespace {

void Exec(const QString &sql)
{
    TSqlHelper helper;
    helper.SetSql(sql);
    helper.ExecSql();
}

constexpr int kTables = 200;

// A room with five default goods and 200 tables; 30 goods for sale with sold-out limits; a
// discount scheme over two goods types.
void StoreRestaurant()
{
    Exec("insert into RoomInfo (rID, rName) values ('001', '大厅')");
    Exec(QStringLiteral("insert into TableInfo (tID, tName, tRoomID) select 'T' || t, 'T' || t, '001' "
                        "from generate_series(1, %1) t")
             .arg(kTables));
    Exec(
        "insert into GType (tID, tName, tParentID) values (1, '热菜', 0), (2, '酒水', 0) on conflict (tID) do nothing");
    Exec(
        "insert into GoodsInfo (gID, gTypeID, gName, gUnit, gSellM, gIsSell, gUseCookRoom)"
        " select 'G' || lpad(g::text, 3, '0'), 1 + g % 2, '菜' || g, '份', 10 + g, 1, g % 2 from generate_series(1, 30) g");
    Exec("insert into SaleOut (GoodsID, GoodsQty) select gID, 1000000 from GoodsInfo where gIsSell = 1");
    Exec("insert into TableGoods (TableTypeID, GoodsID, GoodsPrice, GoodsQTY)"
         " select '001', 'G' || lpad(g::text, 3, '0'), 2, g % 2 from generate_series(1, 5) g");
    Exec("insert into SetAgio (sID, sName) values ('S8', '八折')");
    Exec(
        "insert into SetAgioDetail (dID, dTypeID, dAgio, exclude) values ('S8', 1, 0.8, 'G003,G005'), ('S8', 2, 0.9, '')");
    Exec("analyze");
}

void ClearBills()
{
    Exec("delete from BillDetail");
    Exec("delete from BillInfo");
    Exec("update TableInfo set tState = 0");
}

// The service of one benchmark, on its own connection as the terminal's.
struct TService {
    TService() { Order.SetSession("触摸屏", "01", "一号机", "0000", "admin"); }
    TOrder Order;
};

// A bill opened on T1 by the service.
QString OpenedBill(TService &s)
{
    ClearBills();
    s.Order.CheckIn("T1", 4, QString(), QString(), QString(), 0);
    QString bill;
    s.Order.GetOpenBillID("T1", bill, 0);
    return bill;
}

void CheckInWithFiveDefaults(benchmark::State &state)
{
    ClearBills();
    TService s;
    int n = 0;
    for (auto _ : state) {
        if (++n > kTables) {
            state.PauseTiming();
            ClearBills();
            n = 1;
            state.ResumeTiming();
        }
        if (!s.Order.CheckIn(QStringLiteral("T%1").arg(n), 4, QString(), QString(), QString(), 0))
            state.SkipWithError(s.Order.GetLastError().toStdString().c_str());
    }
    ClearBills();
}

void AddDish(benchmark::State &state)
{
    TService s;
    const QString bill = OpenedBill(s);
    int n = 0;
    for (auto _ : state) {
        const QString goods = QStringLiteral("G%1").arg(n % 30 + 1, 3, 10, QLatin1Char('0'));
        if (!s.Order.AddDish(bill, goods, QString(), QString(), Money::FromInt(1), Money::FromInt(-1), QString(), false,
                             QString(), 0))
            state.SkipWithError(s.Order.GetLastError().toStdString().c_str());
        if (++n % 300 == 0) {
            state.PauseTiming();
            Exec("delete from BillDetail");
            state.ResumeTiming();
        }
    }
    ClearBills();
}

void CalcBillOfHundredLines(benchmark::State &state)
{
    TService s;
    const QString bill = OpenedBill(s);
    Exec("delete from BillDetail");
    Exec(
        "insert into BillDetail (dBillID, dGoodsID, dGoodsName, dGoodsUnit, dGoodsPrice, dRateAgio, dAgioPrice, dGoodsNum)"
        " select '"
        + bill
        + "', 'G' || lpad((g % 30 + 1)::text, 3, '0'), '菜', '份', 12.5, 1, 12.5, 1 + g % 3"
          " from generate_series(1, 100) g");
    TBillSums sums;
    for (auto _ : state)
        if (!s.Order.CalcBill(bill, "S8", Money::FromInt(5), Money::FromString("0.1"), 1, sums))
            state.SkipWithError(s.Order.GetLastError().toStdString().c_str());
    ClearBills();
}

} // namespace

BENCHMARK(CheckInWithFiveDefaults)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(AddDish)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CalcBillOfHundredLines)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    return RunDatabaseBenchmarks(argc, argv, [] { StoreRestaurant(); });
}
