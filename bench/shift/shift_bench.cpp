// The group opening of ten tables whose room has three default goods, and the hand-over's
// sums over one operator's shift among 500 000 settlements. Runs against the server named by
// PGHOST/PGPORT/PGUSER/PGPASSWORD on a fresh database made from the shipped one.
#include "bench/support/databasebench.h"
#include "desk/tables/groupopenform.h"
#include "service/handover.h"
#include "core/globals.h"
#include "core/sqlhelper.h"
#include "tests/support/globaldatabase.h"

#include <benchmark/benchmark.h>

namespace {

void Exec(const QString &sql)
{
    TSqlHelper helper;
    helper.SetSql(sql);
    helper.ExecSql();
}

// A room with three default goods and 200 tables; 500 000 settlements of 20 operators over a
// year, so one operator's shift holds a few dozen of them.
void StoreRestaurant()
{
    Exec("insert into RoomInfo (rID, rName) values ('001', '大厅')");
    Exec("insert into TableInfo (tID, tName, tRoomID) select 'T' || lpad(t::text, 3, '0'), '桌' || t, '001' "
         "from generate_series(1, 200) t");
    Exec("insert into GoodsInfo (gID, gTypeID, gName, gUnit, gSellM, gIsSell, gUseCookRoom)"
         " select 'G' || lpad(g::text, 3, '0'), 1, '菜' || g, '份', 10 + g, 1, g % 2 from generate_series(1, 30) g");
    Exec("insert into SaleOut (GoodsID, GoodsQty) select gID, 1000000 from GoodsInfo where gIsSell = 1");
    Exec("insert into TableGoods (TableTypeID, GoodsID, GoodsPrice, GoodsQTY)"
         " select '001', 'G' || lpad(g::text, 3, '0'), 2, g % 2 from generate_series(1, 3) g");
    Exec(
        "insert into ReckonBF (bDocNo, bUser, bDate, bIncomeM, bCash, bZfb) select 'R' || n, lpad((n % 20)::text, 4, '0'), "
        "to_char(timestamp '2026-01-01' + n * interval '63 seconds', 'YYYY-MM-DD HH24:MI'), 100, 80, 20 "
        "from generate_series(1, 500000) n");
    Exec("analyze");
}

void ClearBills()
{
    Exec("delete from BillDetail");
    Exec("delete from BillInfo");
    Exec("update TableInfo set tState = 0");
}

void GroupOpenTenTables(benchmark::State &state)
{
    ClearBills();
    int group = 0;
    for (auto _ : state) {
        QList<TGroupTableRow> rows;
        for (int t = 1; t <= 10; ++t)
            rows << TGroupTableRow{QStringLiteral("T%1").arg(group * 10 + t, 3, 10, QLatin1Char('0')), QString(), 4,
                                   QString()};
        OpenTablesAsGroup(rows);
        if (++group == 20) {
            state.PauseTiming();
            ClearBills();
            group = 0;
            state.ResumeTiming();
        }
    }
    ClearBills();
}

void HandOverSumsOfOneShift(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadHandOverSums(QStringLiteral("0007"), QStringLiteral("2026-06-01 08:00"),
                                                  QStringLiteral("2026-06-01 18:00")));
}

} // namespace

BENCHMARK(GroupOpenTenTables)->Unit(benchmark::kMillisecond);
BENCHMARK(HandOverSumsOfOneShift)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return RunDatabaseBenchmarks(argc, argv, StoreRestaurant);
}
