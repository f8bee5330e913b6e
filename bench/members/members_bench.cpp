// The member picker over 50,000 members: reading them when the panel drops down, and one search
// per keystroke as a person types a card number, a name or a quick code into its search edit
// (the search and the grid's rows). Runs against the server
// named by PGHOST/PGPORT/PGUSER/PGPASSWORD on a fresh database made from the shipped one;
// widgets on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "bench/support/databasebench.h"
#include "foundation/sqlhelper.h"
#include "members/memberpicker.h"
#include "office/listpage.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int kMembers = 50000;

void StoreMembers()
{
    TSqlHelper helper;
    helper.SetSql("insert into ClientLevel (id, slevel) values ('001', '金卡'), ('002', '银卡')");
    helper.ExecSql();
    // Numbers of 200 days of two stations, names from a few family and given names.
    helper.SetSql(QStringLiteral(
        "insert into Custom (cId, cName, cjm, cLevel, cMobileTel, cMoney, cDateBegin)"
        " select 'MI0' || (1 + n % 2) || to_char(date '2026-01-01' + (n / 500), 'YYMMDD') || lpad((n % 500)::text, 3, '0'),"
        " (array['张','王','李','赵','刘','陈','杨','黄'])[1 + n % 8] || (array['伟','芳','娜','敏','静','丽','强','磊','军','洋'])[1 + (n / 8) % 10] || n,"
        " (array['Z','W','L','Z','L','C','Y','H'])[1 + n % 8] || (array['W','F','N','M','J','L','Q','L','J','Y'])[1 + (n / 8) % 10] || n,"
        " '00' || (1 + n % 2), '139' || lpad(n::text, 8, '0'), n % 1000, '2026-01-01'"
        " from generate_series(0, %1 - 1) n").arg(kMembers));
    helper.ExecSql();
    helper.SetSql("analyze");
    helper.ExecSql();
}

// Each keystroke of `typed` searches again, as the picker's search edit does.
void Typing(benchmark::State &state, const QString &typed)
{
    TMemberPicker picker({GridColumn("cId", "会员编号"), GridColumn("cName", "会员名称"),
                          GridColumn("cMoney", "卡内余额", 90, true, true), GridColumn("cDateBegin", "会员开卡日期")},
                         "编号(名称)查询", "bench.cxGrid1");
    picker.Reload();
    int keystrokes = 0;
    int rows = 0;
    for (auto _ : state) {
        for (int n = 1; n <= typed.size(); ++n) {
            rows = picker.Search(typed.left(n));
            ++keystrokes;
        }
    }
    state.counters["per_keystroke_ms"] =
        benchmark::Counter(double(keystrokes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["last_rows"] = rows;
}

void ReadTheMembers(benchmark::State &state)
{
    TMemberPicker picker({GridColumn("cId", "会员编号")}, "编号(名称)查询", "bench.cxGrid1");
    for (auto _ : state)
        picker.Reload();
}

void TypeCardNumber(benchmark::State &state) { Typing(state, "MI02260315"); }
void TypeName(benchmark::State &state) { Typing(state, "张伟1"); }
void TypeQuickCode(benchmark::State &state) { Typing(state, "zw12"); }

} // namespace

BENCHMARK(ReadTheMembers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TypeCardNumber)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TypeName)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TypeQuickCode)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    return RunDatabaseBenchmarks(argc, argv, StoreMembers);
}
