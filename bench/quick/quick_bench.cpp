// HallQuick's sale screen: one keystroke in the search box, the tiles found again over the
// goods (5,000 and 100,000 goods on sale, names, codes and quick codes searched whatever their
// case). Runs against the server named by PGHOST/PGPORT/PGUSER/PGPASSWORD on a fresh database
// made from the shipped one; the aim is 5 ms at 5,000 goods.
#include "bench/support/databasebench.h"
#include "core/sqlhelper.h"
#include "quick/quicksaleform.h"
#include "touchcontrols/kwtouchview.h"

#include <QLineEdit>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

void Exec(const QString &sql)
{
    TSqlHelper helper;
    helper.SetSql(sql);
    helper.ExecSql();
}

void StoreGoods(int count)
{
    Exec("delete from GoodsInfo");
    Exec(QStringLiteral(
             "insert into GoodsInfo (gID, gTypeID, gName, gJM, gUnit, gSellM, gIsSell)"
             " select (6900000000000 + g)::text, 1 + g % 8, '商品' || g || '号', 'SP' || g, '份', 10 + g % 50, 1"
             " from generate_series(1, %1) g")
             .arg(count));
    Exec("analyze GoodsInfo");
}

// Each keystroke types the next character of a code, then the box is emptied: the narrowing
// searches a scanner or a cashier makes.
void BM_SearchKeystroke(benchmark::State &state)
{
    StoreGoods(int(state.range(0)));
    TQuickSaleForm form;
    form.resize(1024, 768);
    form.show();
    const QString code = QStringLiteral("6900000001234"); // a scanned code, the last goods but few
    int typed = 0;
    for (auto _ : state) {
        if (typed == code.size()) {
            state.PauseTiming();
            form.edt_Search->clear();
            AwaitShownAnswers();
            typed = 0;
            state.ResumeTiming();
        }
        QTest::keyClick(form.edt_Search, code.at(typed++).toLatin1());
        // The goods are read aside: the key lasts until its tiles are shown.
        AwaitShownAnswers();
        benchmark::DoNotOptimize(form.tv_Goods->Items().Count());
    }
}
BENCHMARK(BM_SearchKeystroke)->Arg(5000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The two ends of it: a keystroke that leaves one goods (the last digit of a code) and one that
// shows every goods (the first).
void BM_SearchOneOrAll(benchmark::State &state)
{
    StoreGoods(int(state.range(0)));
    TQuickSaleForm form;
    form.resize(1024, 768);
    form.show();
    const QString typed = state.range(1) ? QStringLiteral("690000000123") : QString();
    const QChar key = state.range(1) ? QLatin1Char('4') : QLatin1Char('6');
    for (auto _ : state) {
        state.PauseTiming();
        form.edt_Search->setText(typed);
        AwaitShownAnswers();
        state.ResumeTiming();
        QTest::keyClick(form.edt_Search, key.toLatin1());
        AwaitShownAnswers();
        benchmark::DoNotOptimize(form.tv_Goods->Items().Count());
    }
}
BENCHMARK(BM_SearchOneOrAll)
    ->Args({5000, 1})
    ->Args({5000, 0})
    ->Args({100000, 1})
    ->Args({100000, 0})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunDatabaseBenchmarks(
        argc, argv, [] { Exec("insert into GType (tID, tName) values (1, '快餐') on conflict (tID) do nothing"); });
}
