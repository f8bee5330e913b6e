// The line operations of the ordering form on the database: a return of one portion (with its
// BillCancel row, ticket and log), a partial gift, a note written to 10 lines at once and a
// set meal of 10 items ordered 3 times. Runs against the server named by PGHOST/PGPORT/PGUSER/
// PGPASSWORD on a fresh database made from the shipped one.
#include "service/billguard.h"
#include "service/linedisposal.h"
#include "service/foodnotes.h"
#include "service/openbill.h"
#include "service/setmealorder.h"
#include "core/globals.h"
#include "devices/kitchentickets.h"
#include "core/sqlhelper.h"
#include "bench/support/databasebench.h"

namespace {

// The bill that the set-up in main creates; every benchmark here writes its lines to it or passes
// it to the service.
QString gBill;

void Exec(const QString &sql)
{
    TSqlHelper helper;
    helper.SetSql(sql);
    helper.ExecSql();
}

// Inserts one line of goods G01 on the bill and returns its id. The quantity goes into the SQL
// unquoted, so it must be a plain number such as "1000000".
int NewLine(int pending, const char *quantity)
{
    Exec(QStringLiteral(
             "insert into BillDetail (dBillID, dIsTemp, dGoodsID, dGoodsName, dGoodsUnit, dGoodsPrice, dRateAgio, "
             "dAgioPrice, dGoodsNum) values ('%1', %2, 'G01', '菜1', '份', 12, 1, 12, %3)")
             .arg(gBill)
             .arg(pending)
             .arg(QString::fromUtf8(quantity)));
    // The highest dID is the new line's as long as ids grow and nothing else inserts in between.
    return OpenSqlOn(QSqlDatabase(), QStringLiteral("select max(dID) from BillDetail")).Value(0, 0).toInt();
}

// Describes a line that NewLine stored: the goods id and name must match the values in its insert.
// The other fields keep their defaults.
TOrderLine Line(int id)
{
    TOrderLine line;
    line.Id = id;
    line.GoodsId = QStringLiteral("G01");
    line.GoodsName = QStringLiteral("菜1");
    return line;
}

void ReturnOnePortion(benchmark::State &state)
{
    // One line serves all passes of the loop. Its quantity of a million leaves room for taking off
    // one portion again and again.
    const TOrderLine line = Line(NewLine(0, "1000000"));
    const TDisposal one{Money::FromInt(1), QStringLiteral("上菜太慢"), false};
    for (auto _ : state)
        ReturnLine(gBill, line, one);
}

void GiftOnePortion(benchmark::State &state)
{
    const TOrderLine line = Line(NewLine(0, "1000000"));
    const TDisposal one{Money::FromInt(1), QStringLiteral("老顾客"), false};
    for (auto _ : state)
        GiftLine(gBill, line, one);
}

void NoteOnTenLines(benchmark::State &state)
{
    // The library may call this function several times while it settles the number of passes, so
    // the old lines go first and the count stays at ten.
    Exec(QStringLiteral("delete from BillDetail"));
    int current = 0;
    for (int i = 0; i < 10; ++i)
        current = NewLine(1, "1");
    // `current` is the last of the ten lines. The list at the end holds the goods name that all
    // ten share.
    for (auto _ : state)
        SetLineNote(gBill, current, QStringLiteral("菜1"), QStringLiteral("少辣,[不要葱]"), {QStringLiteral("菜1")});
}

void SetMealTenItemsTimesThree(benchmark::State &state)
{
    Exec(QStringLiteral("delete from BillDetail"));
    QList<TMealItem> items;
    // Item 3 becomes G03, 菜3 at price 13, the same id, name and price that the set-up in main
    // gives the goods.
    for (int i = 1; i <= 10; ++i)
        items << TMealItem{QStringLiteral("G%1").arg(i, 2, 10, QLatin1Char('0')),
                           QString(),
                           QStringLiteral("菜%1").arg(i),
                           QStringLiteral("份"),
                           Money::FromInt(10 + i),
                           Money::FromInt(1)};
    TSetMealOrder order;
    order.BillId = gBill;
    order.OperatorText = gOperator;
    order.MealId = QStringLiteral("M1");
    order.MealName = QStringLiteral("十人餐");
    // Nothing is deleted between passes, so lines added by one pass are still on the bill in the
    // next.
    for (auto _ : state)
        AddSetMealToBill(order, items, 3, false);
}

} // namespace

BENCHMARK(ReturnOnePortion)->Unit(benchmark::kMillisecond);
BENCHMARK(GiftOnePortion)->Unit(benchmark::kMillisecond);
BENCHMARK(NoteOnTenLines)->Unit(benchmark::kMillisecond);
BENCHMARK(SetMealTenItemsTimesThree)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    InstallKitchenTickets(); // as the front desk does at start
    // The order matters: SaleOut is filled by a select from GoodsInfo and would stay empty if it
    // ran first, and the bill is opened on T1, so its table is stored before it. The limit of a
    // million per goods leaves room for many passes.
    return RunDatabaseBenchmarks(argc, argv, [] {
        Exec(QStringLiteral("insert into RoomInfo (rID, rName) values ('001', '大厅')"));
        Exec(QStringLiteral("insert into TableInfo (tID, tName, tRoomID) values ('T1', '桌1', '001')"));
        Exec(QStringLiteral(
            "insert into GoodsInfo (gID, gTypeID, gName, gUnit, gSellM, gIsSell) "
            "select 'G' || lpad(g::text, 2, '0'), 1, '菜' || g, '份', 10 + g, 1 from generate_series(1, 10) g"));
        Exec(QStringLiteral("insert into SaleOut (GoodsID, GoodsQty) select gID, 1000000 from GoodsInfo"));
        CreateBill(QStringLiteral("T1"), 0, 4, QString(), QString(), gBill, QString(), false);
    });
}
