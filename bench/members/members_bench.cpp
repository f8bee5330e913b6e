// The member picker over 50,000 members: reading them when the panel drops down, and one search
// per keystroke as a person types a card number, a name or a quick code into its search edit
// (the search and the grid's rows). Runs against the server
// named by PGHOST/PGPORT/PGUSER/PGPASSWORD on a fresh database made from the shipped one;
// widgets on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "bench/support/databasebench.h"
#include "bench/support/memberbench.h"
#include "core/sqlhelper.h"
#include "members/memberpicker.h"
#include "foundation/listpage.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int kMembers = 50000;

void StoreMembers()
{
    StoreBenchMembers(kMembers, 500);
}

// Each keystroke of `typed` searches again, as the picker's search edit does.
void Typing(benchmark::State &state, const QString &typed)
{
    TMemberPicker picker({GridColumn("cId", "会员编号"), GridColumn("cName", "会员名称"),
                          GridColumn("cMoney", "卡内余额", 90, true, true), GridColumn("cDateBegin", "会员开卡日期")},
                         "编号(名称)查询", "bench.cxGrid1");
    TypeIntoPicker(state, picker, typed);
}

void ReadTheMembers(benchmark::State &state)
{
    TMemberPicker picker({GridColumn("cId", "会员编号")}, "编号(名称)查询", "bench.cxGrid1");
    for (auto _ : state)
        picker.Reload();
}

void TypeCardNumber(benchmark::State &state)
{
    Typing(state, "MI02260315");
}
void TypeName(benchmark::State &state)
{
    Typing(state, "张伟1");
}
void TypeQuickCode(benchmark::State &state)
{
    Typing(state, "zw12");
}

} // namespace

BENCHMARK(ReadTheMembers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TypeCardNumber)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TypeName)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TypeQuickCode)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    return RunDatabaseBenchmarks(argc, argv, StoreMembers);
}
