// The stock documents: a purchase-in of 200 lines saved (number, head, lines, 200 stock rows
// locked and re-averaged, log), the line dialog's goods list found again for one more typed
// character over 5,000 goods kept in stock, and the purchase-in query page over a year of
// 50,000 documents with 500,000 lines: "查询" to the first rows and footers of each view
// (run with --benchmark_repetitions=3 for min/median/max). Runs against the server named by
// PGHOST/PGPORT/PGUSER/PGPASSWORD on a fresh database made from the shipped one.
#include "bench/support/databasebench.h"
#include "controls/kwedit.h"
#include "core/globals.h"
#include "foundation/housegrid.h"
#include "core/sqlhelper.h"
#include "controls/kwdateedit.h"
#include "stock/stocklinedialog.h"
#include "stock/core/stockdocs.h"
#include "stock/stockdocquery.h"

#include <QTabWidget>

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int kGoods = 5000;
constexpr int kLines = 200;
constexpr int kYearDocuments = 50000;
constexpr int kLinesPerDocument = 10;
const QDate kYearEnd(2026, 12, 15);

void StoreGoods()
{
    TSqlHelper helper;
    helper.SetSql(
        QStringLiteral("insert into GoodsInfo (gID, gTypeID, gName, gJM, gUnit, gStockM, gUseStock, gIsDosage)"
                       " select lpad(n::text, 6, '0'), 1, '原料' || n, 'YL' || n, '斤', mod(n, 97), 1, mod(n, 2)"
                       " from generate_series(1, %1) n")
            .arg(kGoods));
    helper.ExecSql();
    helper.SetSql("insert into StockInfo (sID, sGoodsID, sNum, sPrice) select '000', gID, 100, 2 from GoodsInfo "
                  "where gID <= '002500'");
    helper.ExecSql();
    // A year of purchases: 137 a day, ten goods each, with their depot, persons and supplier.
    helper.SetSql("insert into PersonnelInfo (pID, pName, pState) values ('0001', '仓管', 1) on conflict do nothing");
    helper.ExecSql();
    helper.SetSql("insert into YielderInfo (yID, yName) values ('Y01', '粮油公司')");
    helper.ExecSql();
    helper.SetSql(
        QStringLiteral("insert into DepotInto (DID, dDate, dSumMoney, dDepotId, dAdmin, dBuyer, dWareHM, dProvide, "
                       "dMemo) select 'DI01' || to_char(d, 'YYMMDD') || lpad((n / 365 + 1)::text, 3, '0'), "
                       "to_char(d, 'YYYY-MM-DD'), 55, '000', '0001', '0001', '0001', 'Y01', '' "
                       "from generate_series(0, %1) n, lateral (select date '%2' - (n % 365) as d) t")
            .arg(kYearDocuments - 1)
            .arg(kYearEnd.toString(Qt::ISODate)));
    helper.ExecSql();
    helper.SetSql(
        QStringLiteral("insert into DepotDetailInto (GDepotBInId, gGoodsID, gGoodsPrice, gGoodsNum, gGoodsSumM) "
                       "select h.DID, lpad((mod(abs(hashtext(h.DID)) + j, %1) + 1)::text, 6, '0'), 5.5, "
                       "1, 5.5 from DepotInto h, generate_series(0, %2) j")
            .arg(kGoods)
            .arg(kLinesPerDocument - 1));
    helper.ExecSql();
    helper.SetSql("analyze");
    helper.ExecSql();
}

void SavePurchaseOf200Lines(benchmark::State &state)
{
    gMachineNo = QStringLiteral("01");
    TStockDocHead head;
    head.Date = QDate(2026, 12, 15);
    head.DepotId = QStringLiteral("000");
    head.Keeper = head.Operator = head.Buyer = QStringLiteral("0000");
    head.SupplierText = QStringLiteral("粮油公司");
    head.MachineNo = gMachineNo;
    QList<TStockDocLine> lines;
    for (int i = 0; i < kLines; ++i) {
        // Half the goods have a stock row, half get their first.
        const QString id = QStringLiteral("%1").arg(2400 + i, 6, 10, QLatin1Char('0'));
        const Money num = Money::FromInt(3);
        const Money price = Money::FromString(QStringLiteral("2.75"));
        lines << TStockDocLine{id, id, QString(), QString(), price, num, num * price, Money()};
    }
    for (auto _ : state) {
        const TStockDocResult r =
            SaveStockDocumentOn(TStockDocKind::PurchaseIn, head, lines, QSqlDatabase::database(kGlobalConnectionName));
        if (!r.Outcome.IsDone())
            state.SkipWithError(r.Outcome.Text().toStdString().c_str());
    }
}

// Each round one keystroke in the search box of the line dialog over the depot "000": the
// list found again and shown. `texts` are typed one after another, round after round.
void LineDialogKeystroke(benchmark::State &state, const QStringList &texts)
{
    QList<TStockDocLine> lines;
    TStockLineDialog dialog;
    dialog.TargetLines = &lines;
    dialog.DepotId = QStringLiteral("000");
    dialog.resize(640, 460);
    dialog.show();
    dialog.OpenGoods();
    QApplication::processEvents();
    int n = 0;
    for (auto _ : state) {
        dialog.KWEdit1->setText(texts[n++ % texts.size()]);
        QApplication::processEvents();
    }
    state.counters["rows"] = dialog.cxGrid1->Model()->rowCount();
}

// "查询" on view state.range(0) (documents, summary, lines) over the year, to its first rows
// and footers.
void DocumentsViewOverAYear(benchmark::State &state)
{
    TStockDocQuery form(TStockDocKind::PurchaseIn);
    form.resize(1000, 640);
    form.show();
    QApplication::processEvents();
    form.dtpBegin->SetDate(QDateTime(kYearEnd.addDays(-364), QTime()));
    form.dtpEnd->SetDate(QDateTime(kYearEnd, QTime()));
    form.KWPageControl2->setCurrentIndex(int(state.range(0)));
    QApplication::processEvents();
    TReportGrid *grids[] = {form.cxGridInv, form.cxGridGat, form.cxGridPar};
    TReportGrid *grid = grids[state.range(0)];
    for (auto _ : state) {
        form.Query();
        QApplication::processEvents();
    }
    state.counters["rows"] = grid->ReportModel()->TotalCount();
    state.SetLabel(grid->FooterText(0).toStdString());
}

} // namespace

BENCHMARK(SavePurchaseOf200Lines)->Unit(benchmark::kMillisecond);
// "原" and "原料" (typed, then one character taken back): every goods matches every time.
BENCHMARK_CAPTURE(LineDialogKeystroke, all_goods_match, QStringList{QStringLiteral("原"), QStringLiteral("原料")})
    ->Unit(benchmark::kMillisecond);
// "0", "00", "001" ... "00123": the list narrows from all goods to one.
BENCHMARK_CAPTURE(LineDialogKeystroke, narrowing, QStringList{"0", "00", "001", "0012", "00123"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(DocumentsViewOverAYear)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return RunDatabaseBenchmarks(argc, argv, StoreGoods);
}
