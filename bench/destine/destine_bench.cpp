// Reservations on the database: one expiry pass over 50,000 reservations, the bookable table
// list of a room, and saving a reservation of 5 tables and 30 dishes. Runs against the server
// named by PGHOST/PGPORT/PGUSER/PGPASSWORD on a fresh database made from the shipped one.
#include "bench/support/databasebench.h"
#include "service/destineops.h"
#include "core/datamodule.h"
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

const QDate kDay(2026, 5, 10);

// 200 tables in one room, 30 goods, two slots and 50,000 reservations of one table each over
// 250 days around kDay (200 a day, all of the room's tables): those before kDay expired, the
// others booked.
void StoreRestaurant()
{
    Exec("insert into RoomInfo (rID, rName) values ('001', '大厅')");
    Exec(
        "insert into TableInfo (tID, tName, tRoomID) select 'T' || t, '桌' || t, '001' from generate_series(1, 200) t");
    Exec(
        "insert into GoodsInfo (gID, gTypeID, gName, gUnit, gSellM, gIsSell) select 'G' || lpad(g::text, 3, '0'), 1, '菜' || g, "
        "'份', 10 + g, 1 from generate_series(1, 30) g");
    Exec("insert into SetDestineTime (sID, sName, sBeginTime, sEndTime) values ('DT1', '午餐', '11:00', '14:00'), "
         "('DT2', '晚餐', '17:00', '21:00')");
    Exec(
        "insert into DestineInfo (dID, dName, dTel, dPeriodTimeID, dArriveTime, dCancelTime, dState, dDate, dTime) "
        "select 'DC' || n, '客' || n, '138', 'DT2', to_char(d, 'YYYY-MM-DD') || ' 18:00', to_char(d, 'YYYY-MM-DD') || ' 18:30', "
        "0, to_char(d, 'YYYY-MM-DD'), '18:00' from (select n, date '2026-05-10' + (n / 200 - 125) as d "
        "from generate_series(0, 49999) n) x");
    Exec("insert into DestineTable (tID, tBillID, tTabelID, tRoomID, tState) select 'DC' || n || 'T' || (n % 200 + 1), "
         "'DC' || n, 'T' || (n % 200 + 1), '001', 0 from generate_series(0, 49999) n");
    Exec("update DestineInfo set dState = 2 where dDate < '2026-05-10'");
    Exec("update DestineTable set tState = 2 where tBillID in (select dID from DestineInfo where dState = 2)");
    Exec("analyze");
}

// The pass of the minute when kDay's 200 dinners lapse: their held tables are freed and they
// expire; the 25,000 past ones and the 24,800 coming ones are read but left alone.
void ExpiryPass(benchmark::State &state)
{
    const QDateTime now(kDay, QTime(19, 0));
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Exec("update DestineInfo set dState = 0 where dDate = '2026-05-10'");
        Exec(
            "update DestineTable set tState = 0 where tBillID in (select dID from DestineInfo where dDate = '2026-05-10')");
        Exec("update TableInfo set tState = 2");
        // A server's autovacuum keeps up with the few rows a minute changes; the reset above is
        // not the load being measured. Vacuumed every round, the (paused) vacuum took most of
        // the run and the benchmark did not end: every 20th round leaves a few thousand dead
        // rows among 50,000 at most.
        if (n++ % 20 == 0)
            Exec("vacuum analyze DestineInfo, DestineTable, TableInfo");
        state.ResumeTiming();
        RunReservationExpiry(QSqlDatabase(), now);
    }
}

void BookableList(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(BookableTables(QStringLiteral("001"), QStringLiteral("DT2"), kDay));
}

void SaveFiveTablesThirtyDishes(benchmark::State &state)
{
    static int n = 0; // the benchmark runs this more than once; numbers stay new
    for (auto _ : state) {
        state.PauseTiming();
        TReservation r;
        r.Id = QStringLiteral("DB%1").arg(++n);
        r.Name = QStringLiteral("李雷");
        r.Tel = QStringLiteral("138");
        r.SlotId = QStringLiteral("DT1");
        r.Date = kDay.addDays(1000 + n); // a day without bookings
        r.Time = QTime(12, 0);
        for (int t = 1; t <= 5; ++t)
            r.Tables << TChosenTable{QStringLiteral("001"), QString(), QStringLiteral("T%1").arg(t),
                                     QStringLiteral("桌%1").arg(t)};
        r.DishTables = r.Tables;
        for (int g = 1; g <= 30; ++g)
            AddDishToWorkingCopy(r.Id, QStringLiteral("T%1").arg(g % 5 + 1),
                                 QStringLiteral("G%1").arg(g, 3, 10, QLatin1Char('0')));
        state.ResumeTiming();
        SaveReservation(r, false);
    }
}

} // namespace

BENCHMARK(ExpiryPass)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BookableList)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveFiveTablesThirtyDishes)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return RunDatabaseBenchmarks(argc, argv, StoreRestaurant);
}
