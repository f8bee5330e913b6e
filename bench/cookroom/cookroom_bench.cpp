// The kitchen pass screen over 2,000 open dish lines of the pass (400 bills of five dishes,
// besides drinks and served dishes that the list leaves out): the list's query alone, and the
// screen's whole refresh in each view, laid out and painted. Runs against the server named by
// PGHOST/PGPORT/PGUSER/PGPASSWORD on a fresh database made from the shipped one.
#include "bench/support/databasebench.h"
#include "service/kitchenstates.h"
#include "desk/kitchen/cookroomform.h"
#include "core/globals.h"
#include "core/inifile.h"
#include "core/sqlhelper.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

void Exec(const QString &sql)
{
    TSqlHelper helper;
    helper.SetSql(sql);
    helper.ExecSql();
}

void StoreOpenLines()
{
    Exec("insert into RoomInfo (rID, rName) select lpad(r::text, 3, '0'), '厅' || r from generate_series(1, 4) r");
    Exec("insert into TableInfo (tID, tName, tRoomID, tState)"
         " select 'T' || t, '桌' || t, lpad((t % 4 + 1)::text, 3, '0'), 1 from generate_series(1, 400) t");
    Exec("insert into GoodsInfo (gID, gTypeID, gName, gJM, gUnit, gSellM, gIsSell, gUseCookRoom)"
         " select 'G' || lpad(g::text, 3, '0'), 1 + g % 5, '菜' || g, 'C' || g, '份', 10 + g, 1,"
         " case when g <= 40 then 1 else 0 end from generate_series(1, 50) g");
    Exec("insert into BillInfo (bID, bRoomID, bTableID, bTableName, bInRoom, bInTime)"
         " select 'B' || tID, tRoomID, tID, tName, 1, '2026-12-14 11:00' from TableInfo");
    // Five dishes of the pass per bill, in the states the kitchen moves them through.
    Exec("insert into BillDetail (dBillID, dBeginTime, dGoodsID, dGoodsName, dGoodsUnit, dGoodsNum, dGoodsState,"
         " dQuickCount, dMemo) select b.bID, '2026-12-14 11:' || lpad((d * 7 % 60)::text, 2, '0'),"
         " 'G' || lpad((d % 40 + 1)::text, 3, '0'), '菜' || (d % 40 + 1), '份', 1, d % 6, d % 3, '少辣'"
         " from BillInfo b, generate_series(1, 5) d");
    // Drinks, served dishes and dishes not yet sent, which the list leaves out.
    Exec("insert into BillDetail (dBillID, dGoodsID, dGoodsName, dGoodsNum, dGoodsState, dIsTemp)"
         " select b.bID, 'G045', '菜45', 1, 9, 0 from BillInfo b union all"
         " select b.bID, 'G001', '菜1', 1, 7, 0 from BillInfo b union all"
         " select b.bID, 'G002', '菜2', 1, 0, 1 from BillInfo b");
    Exec("analyze");
}

void OpenList(benchmark::State &state)
{
    for (auto _ : state) {
        TQuery query;
        OpenKitchenList(query, TKitchenFilter());
        if (query.RecordCount() != 2000)
            state.SkipWithError("the list does not hold 2,000 dishes");
    }
}

// RefreshKitchenList on the shown screen, then the layout and paint it causes.
void RefreshScreen(benchmark::State &state)
{
    gSettingsIni->WriteInteger("F_CookRoom", "KWComboBox1", int(state.range(0)));
    TCookRoomForm form;
    form.resize(1280, 800);
    form.show();
    QApplication::processEvents();
    for (auto _ : state) {
        form.RefreshKitchenList();
        QApplication::processEvents();
    }
    state.SetLabel(state.range(0) == 0 ? "list" : "cards");
}

} // namespace

BENCHMARK(OpenList)->Unit(benchmark::kMillisecond);
BENCHMARK(RefreshScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return RunDatabaseBenchmarks(argc, argv, StoreOpenLines);
}
