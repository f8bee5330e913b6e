// The member card dialog of the checkout over 20,000 members: reading them (Enter in the number
// edit, the drop-down opening) and one search per keystroke as a cashier types a card number, a
// name, a quick code or a mobile number into the drop-down's search edit (the search over the
// five fields and the grid's rows). Runs against the server named by
// PGHOST/PGPORT/PGUSER/PGPASSWORD on a fresh database made from the shipped one; widgets on the
// offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "bench/support/databasebench.h"
#include "bench/support/memberbench.h"
#include "desk/checkout/checkoutmemberform.h"
#include "members/memberpicker.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kMembers = 20000;

void StoreMembers()
{
    StoreBenchMembers(kMembers, 100);
}

// Each keystroke of `typed` searches again, as the dialog's search edit does.
void Typing(benchmark::State &state, const QString &typed)
{
    TCheckoutMemberForm dialog;
    TypeIntoPicker(state, *dialog.ed_VIPNo, typed);
}

void ReadTheMembers(benchmark::State &state)
{
    TCheckoutMemberForm dialog;
    for (auto _ : state)
        dialog.ed_VIPNo->Reload();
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
void TypeMobile(benchmark::State &state)
{
    Typing(state, "1390001");
}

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
