// Quick codes are made while an operator types: the cost of the codes of 10,000 goods names.
#include "core/pinyin.h"

#include <QRandomGenerator>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

// Names of two to eight characters from dish words, with some Latin letters and digits.
QStringList GoodsNames(int count)
{
    const QStringList parts = {
        QStringLiteral("宫保"), QStringLiteral("鸡丁"),   QStringLiteral("煲仔"), QStringLiteral("清炖"),
        QStringLiteral("黄焖"), QStringLiteral("馄饨"),   QStringLiteral("鳝丝"), QStringLiteral("红烧"),
        QStringLiteral("牛肉"), QStringLiteral("鱼"),     QStringLiteral("套餐"), QStringLiteral("A"),
        QStringLiteral("2人"),  QStringLiteral("（大）"), QStringLiteral("燉雞"), QStringLiteral("麵"),
    };
    // The fixed seed gives the same names on every call, so runs can be compared with each other.
    QRandomGenerator random(936);
    QStringList names;
    for (int i = 0; i < count; ++i) {
        QString name;
        // bounded(4) yields 0 to 3, so a name joins one to four words and is never empty; a word
        // may repeat.
        const int words = 1 + int(random.bounded(4));
        for (int w = 0; w < words; ++w)
            name += parts[int(random.bounded(parts.size()))];
        names << name;
    }
    return names;
}

void BM_PinyinInitials10000Names(benchmark::State &state)
{
    // Built before the timed loop, so making the names is not counted.
    const QStringList names = GoodsNames(10000);
    for (auto _ : state) {
        // DoNotOptimize keeps the compiler from dropping a call whose result is unused.
        for (const QString &name : names)
            benchmark::DoNotOptimize(PinyinInitials(name));
    }
    state.SetItemsProcessed(state.iterations() * names.size());
}
BENCHMARK(BM_PinyinInitials10000Names)->Unit(benchmark::kMillisecond);

void BM_PinyinCodeWholeSyllables10000Names(benchmark::State &state)
{
    // Equal to the other benchmark's names, so the two times differ by the coding alone.
    const QStringList names = GoodsNames(10000);
    for (auto _ : state) {
        for (const QString &name : names)
            benchmark::DoNotOptimize(PinyinCode(name, PinyinWholeSyllables, 60));
    }
    // Counts names, not passes: 3 iterations report 30,000 items.
    state.SetItemsProcessed(state.iterations() * names.size());
}
// The time shown is for one pass over the list: 5 ms would mean 0.5 µs a name.
BENCHMARK(BM_PinyinCodeWholeSyllables10000Names)->Unit(benchmark::kMillisecond);

} // namespace

// Defines main, so it must stand outside the unnamed namespace.
BENCHMARK_MAIN();
