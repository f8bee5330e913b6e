// The touch terminal's hand-over and day-close figures on the year of business
// (bench/support/benchyear.h): one operator's shift, one day of every operator, and one
// operator's whole year (a first hand-over). Aim: 50 ms each.
#include "bench/support/benchyear.h"
#include "core/globals.h"
#include "touchcore/orderclearing.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void Figures(benchmark::State &state, const char *operatorId, const char *start, const char *end)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ReadClearingFigures(QString::fromLatin1(operatorId), QString::fromLatin1(start), QString::fromLatin1(end)));
}

} // namespace

BENCHMARK_CAPTURE(Figures, HandOverOfAShift, "P07", "2024-12-31 10:00", "2024-12-31 23:00")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Figures, DayCloseOfADay, "", "2024-12-30 23:59", "2024-12-31 23:59")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Figures, HandOverOfAYear, "P07", "2007-01-01 00:00", "2024-12-31 23:59")
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    InitGlobals(folder.path());
    const TConnectionSettings settings = OpenBenchYear(app.arguments().contains(QStringLiteral("--rebuild")));
    TDM dm;
    dm.ConnectGlobal(settings);
    DM = &dm;
    // A year built before the goods types were part of it.
    Exec(dm.con_Global(),
         QStringLiteral("insert into GType (tID, tName) select t, '类别' || t "
                        "from generate_series(1, 20) t where not exists (select 1 from GType where tID = t)"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    DM = nullptr;
    return 0;
}
