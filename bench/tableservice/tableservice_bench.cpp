// Table service on the database: opening a table whose room has five default goods, adding
// one order line, and confirming an order of thirty lines (kitchen print mode 0). Runs against
// the server named by PGHOST/PGPORT/PGUSER/PGPASSWORD on a fresh database made from the
// shipped one.
#include "bench/support/databasebench.h"
#include "desk/openbill.h"
#include "desk/orderlines.h"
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

// A room with five default goods and 200 tables, 30 goods for sale with sold-out limits.
void StoreRestaurant()
{
    Exec("insert into RoomInfo (rID, rName) values ('001', '大厅')");
    Exec("insert into TableInfo (tID, tName, tRoomID) select 'T' || t, '桌' || t, '001' from generate_series(1, 200) t");
    Exec("insert into GoodsInfo (gID, gTypeID, gName, gUnit, gSellM, gIsSell, gUseCookRoom)"
         " select 'G' || lpad(g::text, 3, '0'), 1, '菜' || g, '份', 10 + g, 1, g % 2 from generate_series(1, 30) g");
    Exec("insert into SaleOut (GoodsID, GoodsQty) select gID, 1000000 from GoodsInfo where gIsSell = 1");
    Exec("insert into TableGoods (TableTypeID, GoodsID, GoodsPrice, GoodsQTY)"
         " select '001', 'G' || lpad(g::text, 3, '0'), 2, g % 2 from generate_series(1, 5) g");
}

void ClearBills()
{
    Exec("delete from BillDetail");
    Exec("delete from BillInfo");
    Exec("update TableInfo set tState = 0");
}

void OpenTableWithFiveDefaults(benchmark::State &state)
{
    ClearBills();
    int n = 0;
    for (auto _ : state) {
        QString bill;
        CreateBill(QStringLiteral("T%1").arg(++n), 0, 4, QString(), QString(), bill, QString(), false);
        if (n == 200) {
            state.PauseTiming();
            ClearBills();
            n = 0;
            state.ResumeTiming();
        }
    }
}

void AddOneLine(benchmark::State &state)
{
    ClearBills();
    QString bill;
    CreateBill(QStringLiteral("T1"), 0, 4, QString(), QString(), bill, QString(), false);
    int n = 0;
    for (auto _ : state) {
        AddGoodsToBill(bill, QStringLiteral("G%1").arg(n % 30 + 1, 3, 10, QLatin1Char('0')), QString(), true,
                       Money::FromInt(1), Money::FromInt(-1), false, QString());
        if (++n % 30 == 0) {
            state.PauseTiming();
            Exec("delete from BillDetail where dIsTemp = 1");
            state.ResumeTiming();
        }
    }
    ClearBills();
}

void ConfirmThirtyLines(benchmark::State &state)
{
    ClearBills();
    QString bill;
    CreateBill(QStringLiteral("T1"), 0, 4, QString(), QString(), bill, QString(), false);
    for (auto _ : state) {
        state.PauseTiming();
        for (int g = 1; g <= 30; ++g)
            AddGoodsToBill(bill, QStringLiteral("G%1").arg(g, 3, 10, QLatin1Char('0')), QString(), true,
                           Money::FromInt(1), Money::FromInt(-1), false, QString());
        state.ResumeTiming();
        TOrderConfirmation(bill).Send();
    }
    ClearBills();
}

} // namespace

BENCHMARK(OpenTableWithFiveDefaults)->Unit(benchmark::kMillisecond);
BENCHMARK(AddOneLine)->Unit(benchmark::kMillisecond);
BENCHMARK(ConfirmThirtyLines)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return RunDatabaseBenchmarks(argc, argv, [] {
        WriteSettingInt(QStringLiteral("KWComboBox_Hc"), 0); // kitchen print mode 0: no tickets
        StoreRestaurant();
    });
}
