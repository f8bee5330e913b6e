// The ordering form on the database: one keystroke of the goods search (the query and the
// grid taking its rows) over 5,000 and 100,000 goods, the longest the window's thread went
// without running its events during each keystroke ("block_ms": min, median and max over the
// keystrokes) and while the box is emptied, and a refresh of a bill of 200 lines.
// Runs against the server named by PGHOST/PGPORT/PGUSER/PGPASSWORD on a fresh database made
// from the shipped one, with the form offscreen.
#include "controls/kwedit.h"
#include "desk/ordering/orderdishesform.h"
#include "service/openbill.h"
#include "service/orderops.h"
#include "core/globals.h"
#include "devices/kitchentickets.h"
#include "foundation/housegrid.h"
#include "core/sqlhelper.h"
#include "bench/support/databasebench.h"
#include "bench/support/windowstall.h"

#include <QApplication>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

QString gBill;
int gGoods = 0;

void Exec(const QString &sql)
{
    TSqlHelper helper;
    helper.SetSql(sql);
    helper.ExecSql();
}

// Goods G000001... with quick codes, one in ten with a sold-out limit, up to `count`.
void StoreGoods(int count)
{
    if (count <= gGoods)
        return;
    Exec(
        QStringLiteral("insert into GoodsInfo (gID, gTypeID, gName, gJM, gUnit, gSellM, gIsSell, gUseCookRoom) "
                       "select 'G' || lpad(g::text, 6, '0'), g % 20, '菜' || g, 'CP' || g, '份', 10 + g % 90, 1, g % 2 "
                       "from generate_series(%1, %2) g")
            .arg(gGoods + 1)
            .arg(count));
    Exec(QStringLiteral("insert into SaleOut (GoodsID, GoodsQty) select gID, 100 from GoodsInfo "
                        "where gID > 'G%1' and right(gID, 1) = '7'")
             .arg(gGoods, 6, 10, QLatin1Char('0')));
    Exec(QStringLiteral("analyze GoodsInfo"));
    gGoods = count;
}

// The n-th two-character key: "11", "21", ... "91", "12", ...
QString Key(int n)
{
    return QStringLiteral("%1%2").arg(n % 9 + 1).arg(n / 9 % 10);
}

// One keystroke: the key grows from one typed character to two, as "1" then "12".
void SearchKeystroke(benchmark::State &state)
{
    StoreGoods(static_cast<int>(state.range(0)));
    TOrderDishesForm form;
    form.Prepare(gBill);
    int n = 0;
    for (auto _ : state) {
        form.ed_Find->setText(Key(n));
        ++n;
    }
    state.counters["rows"] = form.grd_Goods->Model()->rowCount();
}

// The form shown over the goods, as a person types into it; each round `before` (not timed,
// unmetered) and then `key` under a meter of the window's events (a 1 ms timer) from the key to
// its rows shown: the read runs aside and its answer comes back as an event.
void MeterKeys(benchmark::State &state, const std::function<void(TOrderDishesForm &, int)> &before,
               const std::function<void(TOrderDishesForm &, int)> &key)
{
    StoreGoods(static_cast<int>(state.range(0)));
    TOrderDishesForm form;
    form.Prepare(gBill);
    form.show();
    QApplication::processEvents();
    std::vector<qint64> blocks;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        before(form, n);
        AwaitShownAnswers();
        state.ResumeTiming();
        TWindowStall stall;
        key(form, n);
        AwaitShownAnswers();
        blocks.push_back(stall.WorstMs());
        ++n;
    }
    std::sort(blocks.begin(), blocks.end());
    state.counters["block_min_ms"] = double(blocks.front());
    state.counters["block_median_ms"] = double(blocks[blocks.size() / 2]);
    state.counters["block_max_ms"] = double(blocks.back());
    state.counters["rows"] = form.grd_Goods->Model()->rowCount();
}

// The keystrokes of SearchKeystroke, each metered.
void SearchKeystrokeBlock(benchmark::State &state)
{
    MeterKeys(
        state, [](TOrderDishesForm &, int) {}, [](TOrderDishesForm &form, int n) { form.ed_Find->setText(Key(n)); });
}

// Emptying the search box after a two-character key, metered: the whole list comes back.
void SearchEmptyingBlock(benchmark::State &state)
{
    MeterKeys(
        state, [](TOrderDishesForm &form, int n) { form.ed_Find->setText(Key(n)); },
        [](TOrderDishesForm &form, int) { form.ed_Find->clear(); });
}

void RefreshTwoHundredLines(benchmark::State &state)
{
    Exec(QStringLiteral("delete from BillDetail"));
    Exec(QStringLiteral(
             "insert into BillDetail (dBillID, dIsTemp, dGoodsID, dGoodsName, dGoodsUnit, dGoodsPrice, dRateAgio, "
             "dAgioPrice, dGoodsNum, dBeginTime) select '%1', g % 2, 'G' || lpad(g::text, 6, '0'), '菜' || g, '份', "
             "12, 1, 12, 1 + g % 3, '2026-12-14 12:00' from generate_series(1, 200) g")
             .arg(gBill));
    TOrderDishesForm form;
    form.Prepare(gBill);
    TQuery lines;
    for (auto _ : state) {
        OpenBillLines(lines, gBill);
        form.grd_Bill->SetData(lines);
    }
    state.counters["rows"] = form.grd_Bill->Model()->rowCount();
}

} // namespace

BENCHMARK(SearchKeystroke)->Arg(5000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchKeystrokeBlock)->Arg(100000)->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchEmptyingBlock)->Arg(100000)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(RefreshTwoHundredLines)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    InstallKitchenTickets(); // as the front desk does at start
    return RunDatabaseBenchmarks(argc, argv, [] {
        Exec(QStringLiteral("insert into RoomInfo (rID, rName) values ('001', '大厅')"));
        Exec(QStringLiteral("insert into TableInfo (tID, tName, tRoomID) values ('T1', '桌1', '001')"));
        CreateBill(QStringLiteral("T1"), 0, 4, QString(), QString(), gBill, QString(), false);
    });
}
