// Round trips of the two calls every saved document makes: drawing its number and writing
// its log row. Runs against the server named by PGHOST/PGPORT/PGUSER/PGPASSWORD on a fresh
// database made from the shipped one.
#include "core/datamodule.h"
#include "core/docnumber.h"
#include "core/globals.h"
#include "core/sqlhelper.h"
#include "tests/support/globaldatabase.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

void StoreBills(int count)
{
    TSqlHelper helper;
    helper.SetSql("insert into BillInfo(bID) select 'BI01' || to_char(d, 'YYMMDD') || "
                  "lpad(n::text, 3, '0') from generate_series(date '2024-01-01', date '2026-12-31', "
                  "interval '1 day') d, generate_series(1, :n) n");
    helper.Parameters().ParamByName("n").Value = count;
    helper.ExecSql();
}

void NextDocumentNumberRoundTrip(benchmark::State &state)
{
    gMachineNo = "01";
    for (auto _ : state) {
        TSqlHelper helper;
        helper.BeginTrans();
        benchmark::DoNotOptimize(NextDocumentNumber("bID", "BillInfo", "BI"));
        helper.CommitTrans();
    }
}

void WriteLogRoundTrip(benchmark::State &state)
{
    gOperator = "[0000]admin";
    for (auto _ : state)
        (void)DM->WriteLog("POS", "benchmark");
}

void WriteLogInTransaction(benchmark::State &state)
{
    for (auto _ : state) {
        TSqlHelper helper;
        helper.BeginTrans();
        (void)DM->WriteLog("POS", "benchmark");
        helper.CommitTrans();
    }
}

} // namespace

BENCHMARK(NextDocumentNumberRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(WriteLogRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(WriteLogInTransaction)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    GlobalDatabase database;
    // Three years of bills, 30 a day, so the number lookup runs on a realistic table.
    StoreBills(30);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
