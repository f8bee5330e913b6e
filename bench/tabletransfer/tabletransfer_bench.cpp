// Transfer, withdrawal and the link dialog on the database: a bill moved between two tables,
// the withdrawal of a bill of 30 lines, and the link dialog's two panels filled from 200 open
// bills (100 of them in link groups of four). Runs against the server named by
// PGHOST/PGPORT/PGUSER/PGPASSWORD on a fresh database made from the shipped one, offscreen.
#include "desk/tables/linktablesform.h"
#include "service/tabletransfer.h"
#include "core/globals.h"
#include "core/sqlhelper.h"
#include "bench/support/databasebench.h"

namespace {

void Exec(const QString &sql)
{
    TSqlHelper helper;
    helper.SetSql(sql);
    helper.ExecSql();
}

// Bills B1... on tables T1..., open, each with `lines` sent lines.
void StoreBills(int first, int count, int lines)
{
    Exec(QStringLiteral(
             "insert into BillInfo (bID, bRoomID, bRoomName, bTableID, bTableName, bInRoom, bUseUnite, bManNum) "
             "select 'B' || t, '001', '大厅', 'T' || t, '桌' || t, 1, '*', 4 from generate_series(%1, %2) t")
             .arg(first)
             .arg(first + count - 1));
    Exec(QStringLiteral(
             "insert into BillDetail (dBillID, dIsTemp, dGoodsID, dGoodsName, dGoodsUnit, dGoodsPrice, dRateAgio, "
             "dGoodsNum) select 'B' || t, 0, 'G' || l, '菜' || l, '份', 12, 1, 1 from generate_series(%1, %2) t, "
             "generate_series(1, %3) l")
             .arg(first)
             .arg(first + count - 1)
             .arg(lines));
    Exec(QStringLiteral(
        "update TableInfo set tState = 1 where tID in (select bTableID from BillInfo where bInRoom = 1)"));
}

void TransferBetweenTwoTables(benchmark::State &state)
{
    int n = 0;
    TTransferredBill moved;
    for (auto _ : state)
        TransferBillTo(QStringLiteral("B1"), n++ % 2 ? QStringLiteral("T301") : QStringLiteral("T302"), moved);
}

void WithdrawThirtyLines(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        StoreBills(350, 1, 30);
        state.ResumeTiming();
        WithdrawOpenBill(QStringLiteral("B350"), QStringLiteral("bench"));
    }
}

void FillTheLinkDialog(benchmark::State &state)
{
    TLinkTablesForm dialog;
    for (auto _ : state)
        dialog.FillPanels();
    state.counters["linked"] = dialog.Linked.Tiles.size();
    state.counters["unlinked"] = dialog.Unlinked.Tiles.size();
}

} // namespace

BENCHMARK(TransferBetweenTwoTables)->Unit(benchmark::kMillisecond);
BENCHMARK(WithdrawThirtyLines)->Unit(benchmark::kMillisecond);
BENCHMARK(FillTheLinkDialog)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return RunDatabaseBenchmarks(argc, argv, [] {
        Exec(QStringLiteral("insert into RoomInfo (rID, rName) values ('001', '大厅')"));
        Exec(QStringLiteral("insert into TableInfo (tID, tName, tRoomID) select 'T' || t, '桌' || t, '001' "
                            "from generate_series(1, 400) t"));
        StoreBills(1, 200, 3);
        // Bills 101 to 200 in groups of four, the first of each the master.
        Exec(QStringLiteral(
            "update BillInfo set bUseUnite = case when (substr(bID, 2)::int - 101) % 4 = 0 then 'M' else 'D' end, "
            "bMDocNo = 'B' || (101 + (substr(bID, 2)::int - 101) / 4 * 4) where substr(bID, 2)::int > 100"));
        Exec(QStringLiteral("analyze"));
    });
}
