// The dish ordering screen and sold-out management on the database: the tiles of a goods type
// of 300 dishes that all carry sold-out limits (the dish screen's touch on the type, and the
// sold-out screen's filler), and a send of 20 picked dishes with kitchen tickets off (mode 0):
// each dish added, the tickets' pass and the lines made final. Runs against the server named by
// PGHOST/PGPORT/PGUSER/PGPASSWORD on a fresh database made from the shipped one; the aims are
// 20 ms for the tiles and 150 ms for the send.
#include "bench/support/databasebench.h"
#include "core/globals.h"
#include "core/sqlhelper.h"
#include "devices/kitchentickets.h"
#include "order/touchdishorderform.h"
#include "touchcore/dishorder.h"
#include "order/goodstiles.h"
#include "touchcontrols/kwtouchview.h"
#include "touchcore/order.h"
#include "touchcore/posoptions.h"
#include "touchcore/touchoperator.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int kGoods = 300;
const QString kBill = QStringLiteral("BI01261215001");

void Exec(const QString &sql)
{
    TSqlHelper helper;
    helper.SetSql(sql);
    helper.ExecSql();
}

// One type of 300 dishes with limits, one open bill on T1.
void StoreRestaurant()
{
    Exec("insert into RoomInfo (rID, rName) values ('001', '大厅')");
    Exec("insert into TableInfo (tID, tName, tRoomID, tState) values ('T1', '一号桌', '001', 1)");
    Exec(
        "insert into GType (tID, tName, tParentID) values (1, '热菜', 0), (2, '酒水', 0) on conflict (tID) do nothing");
    Exec(QStringLiteral("insert into GoodsInfo (gID, gTypeID, gName, gUnit, gSellM, gIsSell, gUseCookRoom, gSaleOut)"
                        " select 'G' || lpad(g::text, 3, '0'), 1, '菜' || g, '份', 10 + g, 1, 1, (mod(g, 50) = 0)::int"
                        " from generate_series(1, %1) g")
             .arg(kGoods));
    Exec("insert into SaleOut (GoodsID, GoodsQty, SaleQty) select gID, 1000000, 0 from GoodsInfo");
    Exec(
        "insert into BillInfo (bID, bPosID, bRoomID, bRoomName, bTableID, bTableName, bManNum, bInRoom, bInTime, bUser)"
        " values ('"
        + kBill + "', '01', '001', '大厅', 'T1', '一号桌', 4, 1, to_char(now(), 'YYYY-MM-DD HH24:MI'), '0000')");
    WriteSettingInt(QStringLiteral("KWComboBox_Hc"), 0);
    Exec("analyze");
}

void DishScreenTypeTouch(benchmark::State &state)
{
    TTouchDishOrderForm form;
    if (!form.Prepare(kBill, 4)) {
        state.SkipWithError("the bill's session is held");
        return;
    }
    for (auto _ : state) {
        TTouchItemClickEvent click(0);
        QCoreApplication::sendEvent(form.tv_MenuType, &click);
        if (form.tv_MenuItem->Items().Count() != kGoods)
            state.SkipWithError("not every dish shown");
    }
}

void SoldOutScreenTypeTiles(benchmark::State &state)
{
    TKWTouchView view;
    view.resize(800, 600);
    for (auto _ : state) {
        FillGoodsTilesByType(&view, 1);
        // The shipped database's goods of the type besides.
        if (view.Items().Count() < kGoods)
            state.SkipWithError("not every dish shown");
    }
}

void SendOfTwentyDishes(benchmark::State &state)
{
    TMenuItem goods;
    goods.Unit = QStringLiteral("份");
    goods.Price = Money::FromInt(12);
    for (auto _ : state) {
        state.PauseTiming();
        Exec("delete from BillDetail");
        TDishOrder order(kBill, 4);
        QString refusal;
        if (!order.Open(refusal)) {
            state.SkipWithError(refusal.toStdString().c_str());
            break;
        }
        for (int i = 1; i <= 20; ++i) {
            goods.GoodsID = QStringLiteral("G%1").arg(i * 7, 3, 10, QLatin1Char('0'));
            goods.Name = QStringLiteral("菜%1").arg(i * 7);
            order.Add(goods, goods.Price, 1 + i % 3, false, QStringLiteral("0000"));
        }
        state.ResumeTiming();
        QString error;
        if (!order.Send(
                QStringLiteral("0000"), [](int) {}, error))
            state.SkipWithError(error.toStdString().c_str());
    }
}

} // namespace

BENCHMARK(DishScreenTypeTouch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SoldOutScreenTypeTiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SendOfTwentyDishes)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    return RunDatabaseBenchmarks(argc, argv, [] {
        InstallKitchenTickets();
        StoreRestaurant();
        ResetPosOptions(std::make_unique<TPosOptions>(gAppPath));
        CurrentOperator().ID = QStringLiteral("0000");
        CurrentOperator().Name = QStringLiteral("admin");
        OrderService().SetSession(QStringLiteral("触摸屏"), QStringLiteral("01"), QStringLiteral("一号机"),
                                  QStringLiteral("0000"), QStringLiteral("admin"));
    });
}
