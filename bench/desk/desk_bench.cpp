// The table map with 500 tables in 20 rooms: reading it from the database and laying it out,
// painting every tile, and the main window's whole rebuild. Runs against the server named by
// PGHOST/PGPORT/PGUSER/PGPASSWORD on a fresh database made from the shipped one; widgets on
// the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "bench/support/databasebench.h"
#include "desk/mainform.h"
#include "tablemap/tablemap.h"
#include "tablemap/tilepainter.h"
#include "core/globals.h"
#include "core/sqlhelper.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int kMapWidth = 1200;

void Exec(const QString &sql)
{
    TSqlHelper helper;
    helper.SetSql(sql);
    helper.ExecSql();
}

// 20 rooms of 25 tables; a third occupied with four lines each, some shared tables with two
// bills, a few of each other state, and bills settled today.
void StoreTables()
{
    Exec("insert into RoomInfo (rID, rName) select lpad(r::text, 3, '0'), '厅' || r from generate_series(1, 20) r");
    Exec("insert into TableInfo (tID, tName, tRoomID, tState, tSeatQty, tCanJoin)"
         " select lpad(r::text, 2, '0') || lpad(t::text, 2, '0'), '桌' || r || '-' || t, lpad(r::text, 3, '0'),"
         " case when t % 3 = 0 then 1 when t % 11 = 0 then 2 when t % 13 = 0 then 3 else 0 end, 4 + t % 8,"
         " case when t = 24 then 1 else 0 end"
         " from generate_series(1, 20) r, generate_series(1, 25) t");
    Exec("update TableInfo set tState = 1 where tCanJoin = 1");
    Exec("insert into BillInfo (bID, bTableID, bTableName, bManNum, bInRoom, bInTime, bSubTableID)"
         " select 'B' || tID, tID, tName, 3, 1, '2026-12-14 11:00', 0 from TableInfo where tState = 1");
    Exec("insert into BillInfo (bID, bTableID, bTableName, bManNum, bInRoom, bInTime, bSubTableID)"
         " select 'C' || tID, tID, tName || '+1', 2, 1, '2026-12-14 11:30', 1 from TableInfo where tCanJoin = 1");
    Exec("insert into BillInfo (bID, bTableID, bTableName, bInRoom, bInTime, bOutTime)"
         " select 'S' || tID, tID, tName, 0, to_char(now(), 'YYYY-MM-DD') || ' 08:00',"
         " to_char(now(), 'YYYY-MM-DD') || ' 09:00' from TableInfo where tState = 0");
    Exec("insert into BillDetail (dBillID, dIsTemp, dGoodsID, dGoodsPrice, dRateAgio, dGoodsNum)"
         " select bID, n % 2, '99999', 12.5, 1, n from BillInfo, generate_series(1, 4) n where bInRoom = 1");
    // A working database has its statistics (autovacuum keeps them); without them the planner
    // guesses one row per table and joins the bills by nested loops.
    Exec("analyze");
}

void FillTableMap(benchmark::State &state)
{
    QList<TTableInfo> tiles;
    QList<TGroupInfo> groups;
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadTableMap(TMapScope{}, kMapWidth, tiles, groups));
    state.counters["tiles"] = tiles.size();
}

void PaintTableMap(benchmark::State &state)
{
    QList<TTableInfo> tiles;
    QList<TGroupInfo> groups;
    const int height = LoadTableMap(TMapScope{}, kMapWidth, tiles, groups);
    for (auto _ : state) {
        QImage bitmap = NewMapImage(kMapWidth, height);
        for (const TTableInfo &tile : tiles)
            PaintTile(bitmap, tile, MapTileLook(tile, false, false, true));
        benchmark::DoNotOptimize(bitmap.bits());
    }
}

// Every table changed since the last paint (a new day's amounts, say): no tile's picture can
// be reused.
void PaintChangedTableMap(benchmark::State &state)
{
    QList<TTableInfo> tiles;
    QList<TGroupInfo> groups;
    const int height = LoadTableMap(TMapScope{}, kMapWidth, tiles, groups);
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (TTableInfo &tile : tiles)
            tile.TableName = QStringLiteral("桌%1").arg(round);
        QImage bitmap = NewMapImage(kMapWidth, height);
        for (const TTableInfo &tile : tiles)
            PaintTile(bitmap, tile, MapTileLook(tile, false, false, true));
        benchmark::DoNotOptimize(bitmap.bits());
    }
}

void RedrawMainWindowMap(benchmark::State &state)
{
    TF_Main window;
    gMainWindow = &window;
    window.FinishCreation();
    window.resize(kMapWidth + 330, 800);
    window.show();
    QApplication::processEvents();
    for (auto _ : state)
        window.RedrawTableMap();
    state.counters["tiles"] = window.Tiles.size();
    gMainWindow = nullptr;
}

} // namespace

BENCHMARK(FillTableMap)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintTableMap)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintChangedTableMap)->Unit(benchmark::kMillisecond);
BENCHMARK(RedrawMainWindowMap)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return RunDatabaseBenchmarks(argc, argv, StoreTables);
}
