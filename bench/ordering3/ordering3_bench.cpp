// Copying 30 dishes from another table's bill, one weighing of a line, and the weighing form's
// query over 2,000 sent lines of open bills. Runs against the server named by PGHOST/PGPORT/
// PGUSER/PGPASSWORD on a fresh database made from the shipped one.
#include "service/billguard.h"
#include "service/copydishes.h"
#include "service/openbill.h"
#include "service/weighing.h"
#include "core/globals.h"
#include "devices/kitchentickets.h"
#include "core/sqlhelper.h"
#include "bench/support/databasebench.h"

namespace {

// The bills of tables T1 and T2, created by the set-up in main. Dishes are copied from the first
// to the second.
QString gSource;
QString gTarget;

void Exec(const QString &sql)
{
    TSqlHelper helper;
    helper.SetSql(sql);
    helper.ExecSql();
}

// `count` sent lines on the bill, goods G01 .. G30 in turn.
void SentLines(const QString &billId, int count)
{
    // The goods number is 1 + g % 30, so the run starts at G02, reaches G30 at g = 29 and G01 at g
    // = 30. Thirty lines therefore hold each goods once.
    Exec(QStringLiteral(
             "insert into BillDetail (dBillID, dIsTemp, dGoodsID, dGoodsName, dGoodsJM, dGoodsUnit, dGoodsPrice, "
             "dRateAgio, dAgioPrice, dGoodsNum) select '%1', 0, 'G' || lpad((1 + g % 30)::text, 2, '0'), "
             "'菜' || (1 + g % 30), 'C' || g, '份', 12, 1, 12, 1.5 from generate_series(1, %2) g")
             .arg(billId)
             .arg(count));
}

void CopyThirtyDishes(benchmark::State &state)
{
    Exec(QStringLiteral("delete from BillDetail"));
    // Stored once, before the timing. Loading and copying are both timed, and the copies go to the
    // other bill, so the source list is not lengthened by them.
    SentLines(gSource, 30);
    for (auto _ : state) {
        const QList<TCopyItem> items = LoadCopyItems(gSource);
        CopyItemsToBill(items, gTarget, QString());
    }
}

void WeighOneLine(benchmark::State &state)
{
    Exec(QStringLiteral("delete from BillDetail"));
    SentLines(gSource, 1);
    TWeighLine line;
    // BillDetail was just emptied and given one line, so the highest id is that line's.
    line.Id = OpenSqlOn(QSqlDatabase(), QStringLiteral("select max(dID) from BillDetail")).Value(0, 0).toInt();
    line.BillId = gSource;
    // With a count of 1 the only g is 1, and 1 + 1 % 30 gives G02, not G01. A change to the
    // formula in SentLines must be followed here.
    line.GoodsId = QStringLiteral("G02");
    for (auto _ : state) {
        state.PauseTiming();
        // Each weighing starts with dFoodCzzt at 0. The pause keeps this update out of the
        // measured time.
        Exec(QStringLiteral("update BillDetail set dFoodCzzt = 0"));
        state.ResumeTiming();
        WeighBillLine(line, Money::FromString("0.75"));
    }
}

void WeighingQueryOverTwoThousandLines(benchmark::State &state)
{
    Exec(QStringLiteral("delete from BillDetail"));
    // A thousand lines on each of the two bills, so the query has to work across bills. The table
    // is emptied first, which keeps the total at 2,000 however often the function is called.
    SentLines(gSource, 1000);
    SentLines(gTarget, 1000);
    TQuery query;
    for (auto _ : state)
        OpenWeighableLines(query, QStringLiteral("菜1"), QString());
}

} // namespace

BENCHMARK(CopyThirtyDishes)->Unit(benchmark::kMillisecond);
BENCHMARK(WeighOneLine)->Unit(benchmark::kMillisecond);
BENCHMARK(WeighingQueryOverTwoThousandLines)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    InstallKitchenTickets(); // as the front desk does at start
    return RunDatabaseBenchmarks(argc, argv, [] {
        Exec(QStringLiteral("insert into RoomInfo (rID, rName) values ('001', '大厅')"));
        Exec(QStringLiteral(
            "insert into TableInfo (tID, tName, tRoomID) values ('T1', '桌1', '001'), ('T2', '桌2', '001')"));
        // The 30 goods, G01 to G30, are the ones SentLines cycles through, so the two numbers must
        // change together. SaleOut selects from this table and has to come after it.
        Exec(QStringLiteral(
            "insert into GoodsInfo (gID, gTypeID, gName, gUnit, gSellM, gIsSell) "
            "select 'G' || lpad(g::text, 2, '0'), 1, '菜' || g, '份', 10 + g, 1 from generate_series(1, 30) g"));
        Exec(QStringLiteral("insert into SaleOut (GoodsID, GoodsQty) select gID, 1000000 from GoodsInfo"));
        // Both tables are stored above before their bills are opened.
        CreateBill(QStringLiteral("T1"), 0, 4, QString(), QString(), gSource, QString(), false);
        CreateBill(QStringLiteral("T2"), 0, 4, QString(), QString(), gTarget, QString(), false);
    });
}
