// The stock's list forms, "查询" to the first rows and footers: the stock query over 600 goods
// held in 5 depots, the movement ledger of one goods over a year (a ledger of 5,000,000
// consumption rows of 600 ingredients and a year of purchase-ins beside them) and the alarm over 5,000 goods kept
// in stock (run with --benchmark_repetitions=3 for min/median/max). Runs against the server
// named by PGHOST/PGPORT/PGUSER/PGPASSWORD on a fresh database made from the shipped one.
#include "bench/support/databasebench.h"
#include "controls/kwcombobox.h"
#include "controls/kwdateedit.h"
#include "core/sqlhelper.h"
#include "service/stockmoves.h"
#include "stock/stockalarmform.h"
#include "stock/stocklevelsquery.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int kGoods = 5000;
constexpr int kHeld = 600; // goods with a stock row in each depot
constexpr int kConsumption = 5000000;
constexpr int kPurchases = 10000;
const QDate kYearEnd(2026, 12, 15);

void Run(const QString &sql)
{
    TSqlHelper helper;
    helper.SetSql(sql);
    helper.ExecSql();
}

void StoreStock()
{
    Run("insert into SetDepot (sID, sName, sAdmin, sMemo, sIsDefault) select lpad(n::text, 2, '0'), '仓库' || n, '', '', 0 "
        "from generate_series(1, 4) n");
    Run(QStringLiteral(
            "insert into GoodsInfo (gID, gTypeID, gName, gJM, gUnit, gStockM, gUseStock, gIsDosage, gStockUpper, "
            "gStockLower) select lpad(n::text, 6, '0'), 1, '原料' || n, 'YL' || n, '斤', mod(n, 97), 1, 1, "
            "500 + mod(n, 7) * 100, 50 + mod(n, 5) * 10 from generate_series(1, %1) n")
            .arg(kGoods));
    Run(QStringLiteral(
            "insert into StockInfo (sID, sGoodsID, sNum, sPrice) select d.sID, g.gID, mod(length(g.gID) * 37 + "
            "ascii(d.sID), 700), 2.5 from GoodsInfo g, SetDepot d where g.gID <= lpad('%1', 6, '0')")
            .arg(kHeld));
    // A year of settlements' consumption: 5,000,000 rows over 600 ingredients, minute by minute.
    Run(QStringLiteral(
            "insert into ReckonDTDosage (BDate, BBillID, BGoodsID, BGoodsName, bGoodsNum, BDosageID, "
            "BDosageName, BDosNum, BDepotID, BDepotName) select to_char(timestamp '%1 23:59' - "
            "(n::bigint * 365 * 1440 / %2) * interval '1 minute', 'YYYY-MM-DD HH24:MI'), "
            "'B' || (n / 10), 'C' || mod(n, 300), '菜' || mod(n, 300), 1, lpad((mod(n, %3) + 1)::text, 6, '0'), "
            "'原料' || (mod(n, %3) + 1), 0.2, '000', '总仓库' from generate_series(0, %2 - 1) n")
            .arg(kYearEnd.toString(Qt::ISODate))
            .arg(kConsumption)
            .arg(kHeld));
    Run("insert into PersonnelInfo (pID, pName, pState) values ('0001', '仓管', 1) on conflict do nothing");
    Run("insert into YielderInfo (yID, yName) values ('Y01', '粮油公司')");
    Run(QStringLiteral(
            "insert into DepotInto (DID, dDate, dSumMoney, dDepotId, dAdmin, dBuyer, dWareHM, dProvide, dMemo) "
            "select 'DI01' || to_char(d, 'YYMMDD') || lpad((n / 365 + 1)::text, 3, '0'), "
            "to_char(d, 'YYYY-MM-DD'), 55, '000', '0001', '0001', '0001', 'Y01', '' "
            "from generate_series(0, %1) n, lateral (select date '%2' - (n % 365) as d) t")
            .arg(kPurchases - 1)
            .arg(kYearEnd.toString(Qt::ISODate)));
    Run(QStringLiteral("insert into DepotDetailInto (GDepotBInId, gGoodsID, gGoodsPrice, gGoodsNum, gGoodsSumM) "
                       "select h.DID, lpad((mod(abs(hashtext(h.DID)) + j, %1) + 1)::text, 6, '0'), 5.5, 1, 5.5 "
                       "from DepotInto h, generate_series(0, 9) j")
            .arg(kHeld));
    // The ledger the movement list reads: the consumption and the purchase-ins as the stock
    // routine records them.
    Run(QStringLiteral(
            "insert into StockLedger (lDate, lDepotID, lGoodsID, lKind, lBillID, lNum) select BDate, BDepotID, "
            "BDosageID, %1, BBillID, -BDosNum from ReckonDTDosage")
            .arg(static_cast<int>(TStockSource::DeskSale)));
    Run(QStringLiteral(
            "insert into StockLedger (lDate, lDepotID, lGoodsID, lKind, lBillID, lNum) select h.dDate, h.dDepotId, "
            "d.gGoodsID, %1, h.DID, d.gGoodsNum from DepotInto h join DepotDetailInto d on d.GDepotBInId = h.DID")
            .arg(static_cast<int>(TStockSource::PurchaseIn)));
    Run("analyze");
}

// "查询" of a shown form, to its first rows and footers.
void Query(benchmark::State &state, TReportForm &form, TReportGrid *grid)
{
    form.resize(1000, 640);
    form.show();
    QApplication::processEvents();
    for (auto _ : state) {
        form.Query();
        QApplication::processEvents();
    }
    state.counters["rows"] = grid->ReportModel()->TotalCount();
    state.SetLabel(grid->FooterText(0).toStdString());
}

void StockQuery(benchmark::State &state)
{
    TStockLevelsQuery form;
    Query(state, form, form.cxGrid1);
}

void LedgerOverAYear(benchmark::State &state)
{
    TKWComboBox depots;
    depots.AddItemEx(QStringLiteral("所有仓库&%"));
    TStockMovesQuery form;
    form.Prepare(QStringLiteral("000123"), QStringLiteral("原料123"), &depots, QStringLiteral("所有仓库"));
    form.show();
    QApplication::processEvents();
    form.dtpBegin->SetDate(QDateTime(kYearEnd.addDays(-364), QTime()));
    form.dtpEnd->SetDate(QDateTime(kYearEnd, QTime()));
    Query(state, form, form.cxGrid1);
    // The goods's year: its share of the consumption and of the purchase-ins' lines.
    if (form.cxGrid1->ReportModel()->TotalCount() < kConsumption / kHeld)
        state.SkipWithError("the ledger read less than the goods's year");
}

void Alarm(benchmark::State &state)
{
    TStockAlarmForm form;
    Query(state, form, form.cxGrid1);
}

} // namespace

BENCHMARK(StockQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(LedgerOverAYear)->Unit(benchmark::kMillisecond);
BENCHMARK(Alarm)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return RunDatabaseBenchmarks(argc, argv, StoreStock);
}
