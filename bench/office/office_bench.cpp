// The goods manager's grid over 100,000 goods in 50 types: the query alone, and the whole
// listing of the root (query, model, the grid's own layout) as the manager runs it beside the
// bare SQL it needs (the statement run and its rows received, nothing converted). Runs
// against the server named by PGHOST/PGPORT/PGUSER/PGPASSWORD on a fresh database made from
// the shipped one; widgets on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "bench/support/actionmeter.h"
#include "bench/support/databasebench.h"
#include "foundation/housegrid.h"
#include "core/sqlhelper.h"
#include "office/core/goods.h"
#include "office/goodsmanageform.h"

#include <QApplication>
#include <QSqlDriver>

#include <libpq-fe.h>

#include <benchmark/benchmark.h>

namespace {

constexpr int kGoods = 100000;

void StoreGoods()
{
    TSqlHelper helper;
    helper.SetSql("insert into GType (tID, tName, tParentID) select t, '类别' || t, 0 from generate_series(2, 51) t");
    helper.ExecSql();
    helper.SetSql(QStringLiteral(
                      "insert into GoodsInfo (gID, gTypeID, gName, gJM, gUnit, gSpec, gStockM, gSellM, gIsSell, gMemo)"
                      " select lpad(n::text, 6, '0'), 2 + mod(n, 50), '商品' || n, 'SP' || n, '份', '大份', mod(n, 97),"
                      " mod(n, 89) + 0.5, 1, '备注' || n from generate_series(1, %1) n")
                      .arg(kGoods));
    helper.ExecSql();
    helper.SetSql("analyze");
    helper.ExecSql();
}

void OpenGoodsQuery(benchmark::State &state)
{
    for (auto _ : state) {
        TQuery query;
        OpenGoodsList(query, {});
        state.counters["rows"] = query.RecordCount();
    }
}

void ListAllGoodsInTheManager(benchmark::State &state)
{
    TGoodsManageForm manager;
    manager.resize(1200, 800);
    manager.show();
    QApplication::processEvents();
    // The statement the listing runs, as the server receives it.
    TQuery statement;
    OpenGoodsList(statement, {});
    const QByteArray text = statement.SQL.join(QLatin1Char('\n')).toUtf8();
    const QVariant handle = QSqlDatabase::database(kGlobalConnectionName).driver()->handle();
    PGconn *conn = *static_cast<PGconn *const *>(handle.constData());
    TActionMeter meter(state);
    for (auto _ : state) {
        meter.Pair(
            [&] {
                PGresult *result = PQexec(conn, text.constData());
                if (PQresultStatus(result) != PGRES_TUPLES_OK)
                    state.SkipWithError("the bare statement failed");
                PQclear(result);
            },
            [&] {
                // The list is read aside: the person waits until its rows are shown.
                manager.ListByTree();
                AwaitShownAnswers();
            });
    }
    meter.Report(state);
    state.counters["rows"] = manager.grdGoods->Model()->rowCount();
}

} // namespace

BENCHMARK(OpenGoodsQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(ListAllGoodsInTheManager)->Iterations(6)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return RunDatabaseBenchmarks(argc, argv, StoreGoods);
}
