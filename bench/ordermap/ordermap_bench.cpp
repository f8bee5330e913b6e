// The touch terminal's table map: a whole rebuild over 500 tables in 10 areas (the area column
// on "全部", no filter), and the repaint of the two tiles of a change notice. Runs against the
// server named by PGHOST/PGPORT/PGUSER/PGPASSWORD on a fresh database made from the shipped
// one; the aims are 30 ms and 5 ms.
#include "bench/support/databasebench.h"
#include "core/sqlhelper.h"
#include "order/ordermainwindow.h"
#include "touchcontrols/kwtouchview.h"
#include "touchcore/posoptions.h"

#include <benchmark/benchmark.h>

namespace {

// 10 areas of 50 tables each, every state on some.
void StoreRestaurant()
{
    TSqlHelper helper;
    for (const char *sql :
         {"insert into RoomInfo (rID, rName) select lpad(r::text, 3, '0'), '区' || r from generate_series(1, 10) r",
          "insert into TableInfo (tID, tName, tRoomID, tState) select 'T' || lpad(t::text, 3, '0'), t || '号桌', "
          "lpad((1 + (t - 1) / 50)::text, 3, '0'), t % 7 from generate_series(1, 500) t",
          "analyze"}) {
        helper.SetSql(QString::fromUtf8(sql));
        helper.ExecSql();
    }
}

// The main window at the terminal's size, its map built once.
struct TMap {
    TMap()
    {
        window.resize(1024, 768);
        window.LoadAreas();
        window.BuildTableMap();
    }
    TOrderMainWindow window;
};

void BuildTableMapOf500(benchmark::State &state)
{
    TMap map;
    for (auto _ : state)
        map.window.BuildTableMap();
    if (map.window.tv_Tables->Items().Count() != 500)
        state.SkipWithError("not every table on the map");
}

void RefreshTwoTables(benchmark::State &state)
{
    TMap map;
    TSqlHelper helper;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Another station's change of the two tables, as the order service reports it.
        helper.SetSql(QStringLiteral("update TableInfo set tState = %1 where tID in ('T101', 'T405')").arg(++n % 2));
        helper.ExecSql();
        state.ResumeTiming();
        map.window.RefreshTables(QStringLiteral("'T101','T405'"));
    }
}

} // namespace

BENCHMARK(BuildTableMapOf500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RefreshTwoTables)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    return RunDatabaseBenchmarks(argc, argv, [] {
        ResetPosOptions(std::make_unique<TPosOptions>(gAppPath));
        StoreRestaurant();
    });
}
