// HallQuick's commit of a sale of twenty lines (half of the goods kept in stock, a recipe for
// a third, a member card paying part) through the whole transaction. Aim: 50 ms. Runs against
// the server named by PGHOST/PGPORT/PGUSER/PGPASSWORD on a fresh database made from the
// shipped one.
#include "bench/support/databasebench.h"
#include "core/officesql.h"
#include "core/sqlhelper.h"
#include "touchcore/quicksale.h"

namespace {

void Exec(const QString &sql)
{
    TSqlHelper helper;
    helper.SetSql(sql);
    helper.ExecSql();
}

void StoreShop()
{
    gDepotId = QStringLiteral("000");
    Exec("insert into GoodsInfo (gID, gTypeID, gName, gUnit, gSellM, gUseStock)"
         " select 'G' || lpad(g::text, 3, '0'), 1, '餐' || g, '份', 10 + g, g % 2 from generate_series(1, 20) g");
    Exec(
        "insert into GoodsInfo (gID, gTypeID, gName, gUnit) select 'M' || g, 1, '料' || g, '克' from generate_series(1, 5) g");
    Exec("insert into SetDosage (sGoodsid, sDosage, sNum) select 'G' || lpad(g::text, 3, '0'), 'M' || (g % 5 + 1), 0.1"
         " from generate_series(1, 20) g where g % 3 = 0");
    Exec(
        "insert into StockInfo (sID, sGoodsID, sNum, sPrice) select '000', 'M' || g, 1000000, 0.01 from generate_series(1, 5) g");
    Exec("insert into Custom (cId, cName, cMoney) values ('C1', '会员', 100000000)");
    Exec("update SystemSet set sUseIntegral = 1, sMIntegral = 10");
}

void CommitTwentyLines(benchmark::State &state)
{
    TQuickSale sale;
    for (int l = 1; l <= 20; ++l) {
        TSaleLine line;
        line.GoodsID = QStringLiteral("G%1").arg(l, 3, 10, QLatin1Char('0'));
        line.GoodsName = QStringLiteral("餐%1").arg(l);
        line.GoodsUnit = QStringLiteral("份");
        line.Price = Money::FromInt(10 + l);
        line.Quantity = Money::FromInt(l % 4 == 0 ? -1 : 2);
        sale.Lines << line;
        sale.Total += line.Price * line.Quantity;
    }
    sale.Receivable = RoundReceivable(sale.Total, 0);
    sale.Tenders.CardNo = QStringLiteral("C1");
    sale.Tenders.CardKey =
        ScalarParams(QSqlDatabase(), QStringLiteral("select cKey from Custom where cId = 'C1'"), {}).toInt();
    sale.Tenders.Card = Money::FromInt(50);
    sale.Tenders.Cash = sale.Receivable - sale.Tenders.Card;
    const TQuickStation station = TQuickStation::Current();
    for (auto _ : state)
        if (!CommitQuickSale(sale, station).Outcome.IsDone())
            state.SkipWithError("not committed");
}

} // namespace

BENCHMARK(CommitTwentyLines)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    return RunDatabaseBenchmarks(argc, argv, StoreShop);
}
