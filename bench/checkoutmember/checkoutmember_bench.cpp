// The member card dialog of the checkout over 20,000 members: reading them (Enter in the number
// edit, the drop-down opening) and one search per keystroke as a cashier types a card number, a
// name, a quick code or a mobile number into the drop-down's search edit (the search over the
// five fields and the grid's rows). Runs against the server named by
// PGHOST/PGPORT/PGUSER/PGPASSWORD on a fresh database made from the shipped one; widgets on the
// offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "bench/support/databasebench.h"
#include "desk/checkoutmemberform.h"
#include "foundation/sqlhelper.h"
#include "members/memberpicker.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kMembers = 20000;

void StoreMembers()
{
    TSqlHelper helper;
    helper.SetSql("insert into ClientLevel (id, slevel) values ('001', '金卡'), ('002', '银卡')");
    helper.ExecSql();
    // Numbers of 200 days of two stations, names from a few family and given names.
    helper.SetSql(QStringLiteral(
        "insert into Custom (cId, cName, cjm, cLevel, cMobileTel, cId_ID, cMoney, cDateBegin)"
        " select 'MI0' || (1 + n % 2) || to_char(date '2026-01-01' + (n / 100), 'YYMMDD') || lpad((n % 100)::text, 3, '0'),"
        " (array['张','王','李','赵','刘','陈','杨','黄'])[1 + n % 8] || (array['伟','芳','娜','敏','静','丽','强','磊','军','洋'])[1 + (n / 8) % 10] || n,"
        " (array['Z','W','L','Z','L','C','Y','H'])[1 + n % 8] || (array['W','F','N','M','J','L','Q','L','J','Y'])[1 + (n / 8) % 10] || n,"
        " '00' || (1 + n % 2), '139' || lpad(n::text, 8, '0'), 'ID' || lpad(n::text, 10, '0'), n % 1000, '2026-01-01'"
        " from generate_series(0, %1 - 1) n").arg(kMembers));
    helper.ExecSql();
    helper.SetSql("analyze");
    helper.ExecSql();
}

// Each keystroke of `typed` searches again, as the dialog's search edit does.
void Typing(benchmark::State &state, const QString &typed)
{
    TF_CheckOutMeb dialog;
    TMemberPicker &picker = *dialog.ed_VIPNo;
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
    TF_CheckOutMeb dialog;
    for (auto _ : state)
        dialog.ed_VIPNo->Reload();
}

void TypeCardNumber(benchmark::State &state) { Typing(state, "MI02260315"); }
void TypeName(benchmark::State &state) { Typing(state, "张伟1"); }
void TypeQuickCode(benchmark::State &state) { Typing(state, "zw12"); }
void TypeMobile(benchmark::State &state) { Typing(state, "1390001"); }

} // namespace

BENCHMARK(ReadTheMembers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TypeCardNumber)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TypeName)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TypeQuickCode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TypeMobile)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    return RunDatabaseBenchmarks(argc, argv, StoreMembers);
}
