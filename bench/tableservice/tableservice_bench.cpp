// Table service on the database, each action beside the bare SQL it needs (bench/support/
// actionmeter.h): opening a table whose room has five default goods, adding one order line, and
// confirming an order of thirty lines (kitchen print mode 0; its bare side one prepared,
// autocommitted statement on a plain libpq connection). Runs against the server named by
// PGHOST/PGPORT/PGUSER/PGPASSWORD on a fresh database made from the shipped one, through the
// counting proxy (HALL_BENCH_RTT_US adds a delay per round trip). "--busy": the send on a copy
// of the busy year instead (109,800 settlements of eight lines, 500 tables, 50,000 members;
// bench/support/benchyear.h), on two of its tables.
#include "bench/support/actionmeter.h"
#include "bench/support/barelibpq.h"
#include "bench/support/benchyear.h"
#include "bench/support/databasebench.h"
#include "service/billguard.h"
#include "service/openbill.h"
#include "service/orderlines.h"
#include "core/globals.h"
#include "devices/kitchentickets.h"
#include "core/sqlhelper.h"
#include "tests/support/globaldatabase.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

void Exec(const QString &sql)
{
    TSqlHelper helper;
    helper.SetSql(sql);
    helper.ExecSql();
}

// The bare SQL runs as the data layer sends any statement (one round trip each), in one
// transaction.
void BareTransaction(const std::function<void(const QSqlDatabase &)> &statements)
{
    RunBillTransaction(QSqlDatabase(), [&] { statements(ConnectionOrGlobal(QSqlDatabase())); });
}

constexpr int kTables = 200;

// A room with five default goods and 200 tables for the program, 200 more for the bare SQL;
// 30 goods for sale with sold-out limits.
void StoreRestaurant()
{
    Exec("insert into RoomInfo (rID, rName) values ('001', '大厅')");
    Exec(QStringLiteral("insert into TableInfo (tID, tName, tRoomID) select p || t, p || t, '001' "
                        "from generate_series(1, %1) t, unnest(array['T', 'U']) p").arg(kTables));
    Exec("insert into GoodsInfo (gID, gTypeID, gName, gUnit, gSellM, gIsSell, gUseCookRoom)"
         " select 'G' || lpad(g::text, 3, '0'), 1, '菜' || g, '份', 10 + g, 1, g % 2 from generate_series(1, 30) g");
    Exec("insert into SaleOut (GoodsID, GoodsQty) select gID, 1000000 from GoodsInfo where gIsSell = 1");
    Exec("insert into TableGoods (TableTypeID, GoodsID, GoodsPrice, GoodsQTY)"
         " select '001', 'G' || lpad(g::text, 3, '0'), 2, g % 2 from generate_series(1, 5) g");
    Exec("analyze");
}

void ClearBills()
{
    Exec("delete from BillDetail");
    Exec("delete from BillInfo");
    Exec("update TableInfo set tState = 0");
}

// The opening's writes: the table locked and marked, the bill, its five lines made from the
// room's defaults, their sold-out counts.
void BareOpening(int n)
{
    const QString table = QStringLiteral("U%1").arg(n);
    const QString bill = QStringLiteral("BU%1").arg(n);
    BareTransaction([&](const QSqlDatabase &db) {
        OpenSqlOn(db, "select tState from TableInfo where tID = :t for update", {{"t", table}});
        ExecSqlOn(db, "update TableInfo set tState = 1 where tID = :t", {{"t", table}});
        ExecSqlOn(db, "insert into BillInfo (bID, bPosID, bRoomID, bTableID, bTableName, bManNum, bInRoom, bInTime) "
                        "values (:b, '01', '001', :t, :t, 4, 1, '2026-12-15 12:00:00')",
                    {{"b", bill}, {"t", table}});
        ExecSqlOn(db,
                    "insert into BillDetail (dBillID, dGoodsID, dGoodsName, dGoodsUnit, dGoodsPrice, dAgioPrice, dGoodsNum, "
                    "dAutoInsert, dIsTemp) select :b, GoodsID, gName, gUnit, GoodsPrice, GoodsPrice, "
                    "case when GoodsQTY = 0 then 4 else GoodsQTY end, 1, 0 from TableGoods join GoodsInfo on gID = GoodsID "
                    "where TableTypeID = '001'",
                    {{"b", bill}});
        ExecSqlOn(db, "update SaleOut s set SaleQty = SaleQty + d.dGoodsNum from BillDetail d "
                        "where d.dBillID = :b and d.dGoodsID = s.GoodsID",
                    {{"b", bill}});
    });
}

void OpenTableWithFiveDefaults(benchmark::State &state)
{
    ClearBills();
    TActionMeter meter;
    int n = 0;
    for (auto _ : state) {
        if (++n > kTables) {
            state.PauseTiming();
            ClearBills();
            n = 1;
            state.ResumeTiming();
        }
        state.PauseTiming();
        meter.Bare([&] { BareOpening(n); });
        state.ResumeTiming();
        meter.Program([&] {
            QString bill;
            CreateBill(QStringLiteral("T%1").arg(n), 0, 4, QString(), QString(), bill, QString(), false);
        });
    }
    meter.Report(state);
}

void AddOneLine(benchmark::State &state)
{
    ClearBills();
    QString bill;
    CreateBill(QStringLiteral("T1"), 0, 4, QString(), QString(), bill, QString(), false);
    Exec("insert into BillInfo (bID, bRoomID, bTableID, bTableName, bInRoom) values ('BARE', '001', 'U1', 'U1', 1)");
    TActionMeter meter;
    int n = 0;
    for (auto _ : state) {
        const QString goods = QStringLiteral("G%1").arg(n % 30 + 1, 3, 10, QLatin1Char('0'));
        state.PauseTiming();
        meter.Bare([&] {
            BareTransaction([&](const QSqlDatabase &db) {
                ExecSqlOn(db,
                            "insert into BillDetail (dBillID, dGoodsID, dGoodsName, dGoodsUnit, dGoodsPrice, dAgioPrice, "
                            "dGoodsNum, dIsTemp) values ('BARE', :g, '菜', '份', 12, 12, 1, 1)",
                            {{"g", goods}});
                ExecSqlOn(db, "update SaleOut set SaleQty = SaleQty + 1 where GoodsID = :g", {{"g", goods}});
            });
        });
        state.ResumeTiming();
        meter.Program([&] {
            AddGoodsToBill(bill, goods, QString(), true, Money::FromInt(1), Money::FromInt(-1), false, QString());
        });
        if (++n % 30 == 0) {
            state.PauseTiming();
            Exec("delete from BillDetail where dIsTemp = 1");
            state.ResumeTiming();
        }
    }
    meter.Report(state);
    ClearBills();
}

// "--busy": on a copy of the busy year.
bool gBusy = false;

// The send's two tables, the program's and the bare side's, freed of their open bills: a busy
// year's settled bills stay.
const QStringList &SendTables()
{
    static const QStringList tables = gBusy ? QStringList{"T401", "T402"} : QStringList{"T1", "U1"};
    return tables;
}

void ClearSendTables()
{
    const QString open = QStringLiteral("select bID from BillInfo where bInRoom = 1 and bTableID in ('%1', '%2')")
                             .arg(SendTables()[0], SendTables()[1]);
    const QString in = QStringLiteral("('%1', '%2')").arg(SendTables()[0], SendTables()[1]);
    Exec("delete from BillDetail where dBillID in (" + open + ")");
    Exec("delete from BillInfo where bID in (" + open + ")");
    Exec("update TableInfo set tState = 0 where tID in " + in);
}

void ConfirmThirtyLines(benchmark::State &state)
{
    ClearSendTables();
    QString bill;
    CreateBill(SendTables()[0], 0, 4, QString(), QString(), bill, QString(), false);
    Exec(QStringLiteral("insert into BillInfo (bID, bRoomID, bTableID, bTableName, bInRoom) values ('BARE', '001', '%1', '%1', 1)")
             .arg(SendTables()[1]));
    // The least the send needs: one autocommitted statement, prepared once, that raises the
    // order count and makes the pending lines final.
    TBareSession bare(DM->GlobalSettings());
    bare.Prepare("send", "with made as (update BillDetail set dIsTemp = 0 where dBillID = $1 and dIsTemp = 1 returning dID)"
                         " update BillInfo set bCountAdd = bCountAdd + 1 where bID = $1 and exists (select 1 from made)");
    TActionMeter meter;
    for (auto _ : state) {
        state.PauseTiming();
        // The bill holds this order only: sent lines of earlier rounds would make it grow
        // without bound.
        Exec("delete from BillDetail where dBillID in ('" + bill + "', 'BARE')");
        for (int g = 1; g <= 30; ++g)
            AddGoodsToBill(bill, QStringLiteral("G%1").arg(g, 3, 10, QLatin1Char('0')), QString(), true,
                           Money::FromInt(1), Money::FromInt(-1), false, QString());
        Exec("insert into BillDetail (dBillID, dGoodsID, dGoodsName, dGoodsUnit, dGoodsPrice, dAgioPrice, dGoodsNum, dIsTemp)"
             " select 'BARE', 'G' || lpad(g::text, 3, '0'), '菜', '份', 12, 12, 1, 1 from generate_series(1, 30) g");
        meter.Bare([&] { bare.Run("send", {"BARE"}); });
        state.ResumeTiming();
        meter.Program([&] { TOrderConfirmation(bill).Send(); });
    }
    meter.Report(state);
    ClearSendTables();
}

} // namespace

BENCHMARK(OpenTableWithFiveDefaults)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(AddOneLine)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ConfirmThirtyLines)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    InstallKitchenTickets(); // as the front desk does at start
    StartProxy();
    gBusy = std::find(argv + 1, argv + argc, std::string("--busy")) != argv + argc;
    // The busy year holds none of the other cases' rooms and tables: the send alone runs there.
    std::vector<char *> args(argv, argv + argc);
    char sendOnly[] = "--benchmark_filter=ConfirmThirtyLines";
    if (gBusy)
        args.insert(args.begin() + 1, sendOnly);
    argc = static_cast<int>(args.size());
    args.push_back(nullptr);
    argv = args.data();
    const auto store = [] {
        WriteSettingInt(QStringLiteral("KWComboBox_Hc"), 0); // kitchen print mode 0: no tickets
        if (!gBusy)
            StoreRestaurant();
    };
    const int rc = gBusy ? RunYearCopyBenchmarks(argc, argv, kBusyYear, "hall_bench_tableservice", store)
                         : RunDatabaseBenchmarks(argc, argv, store);
    BenchProxy().reset();
    return rc;
}
