// The stock documents: a purchase-in of 200 lines saved (number, head, lines, 200 stock rows
// locked and re-averaged, log), and the line dialog's goods list read again for one more typed
// character over 5,000 goods kept in stock. Runs against the server named by
// PGHOST/PGPORT/PGUSER/PGPASSWORD on a fresh database made from the shipped one.
#include "bench/support/databasebench.h"
#include "controls/kwedit.h"
#include "core/globals.h"
#include "foundation/housegrid.h"
#include "core/sqlhelper.h"
#include "stock/linedialog.h"
#include "stock/stockdocs.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int kGoods = 5000;
constexpr int kLines = 200;

void StoreGoods()
{
    TSqlHelper helper;
    helper.SetSql(QStringLiteral("insert into GoodsInfo (gID, gTypeID, gName, gJM, gUnit, gStockM, gUseStock, gIsDosage)"
                                 " select lpad(n::text, 6, '0'), 1, '原料' || n, 'YL' || n, '斤', mod(n, 97), 1, mod(n, 2)"
                                 " from generate_series(1, %1) n")
                      .arg(kGoods));
    helper.ExecSql();
    helper.SetSql("insert into StockInfo (sID, sGoodsID, sNum, sPrice) select '000', gID, 100, 2 from GoodsInfo "
                  "where gID <= '002500'");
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
    head.Keeper = head.Operator = QStringLiteral("0000");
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
        const TStockDocResult r = SaveStockDocumentOn(TStockDocKind::PurchaseIn, head, lines,
                                                      QSqlDatabase::database(kGlobalConnectionName));
        if (!r.Saved)
            state.SkipWithError(r.Message.toStdString().c_str());
    }
}

void LineDialogKeystroke(benchmark::State &state)
{
    QList<TStockDocLine> lines;
    TF_DepotIntoDet dialog;
    dialog.TargetLines = &lines;
    dialog.DepotId = QStringLiteral("000");
    dialog.resize(640, 460);
    dialog.show();
    QApplication::processEvents();
    // Each round: one more character typed, the list read again and shown ("0", "00", "001" ...).
    const QString typed = QStringLiteral("00123");
    int n = 0;
    for (auto _ : state) {
        dialog.KWEdit1->setText(typed.left(n % typed.size() + 1));
        ++n;
        QApplication::processEvents();
    }
    state.counters["rows"] = dialog.cxGrid1->Model()->rowCount();
}

} // namespace

BENCHMARK(SavePurchaseOf200Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(LineDialogKeystroke)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return RunDatabaseBenchmarks(argc, argv, StoreGoods);
}
