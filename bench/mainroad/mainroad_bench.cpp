// The main road of a bill at the front desk through a loopback proxy that delays every round
// trip as a restaurant's network does (HALL_BENCH_RTT_US, 500 by default): a table opened with
// five default goods, eight lines added, the order sent (kitchen print mode 0), the bill
// settled in cash. Reports the time per bill and what crossed the network for it: round trips
// and statements. Runs against the server named by PGHOST/PGPORT/PGUSER/PGPASSWORD on a fresh
// database made from the shipped one.
#include "bench/mainroad/roundtripproxy.h"
#include "bench/support/databasebench.h"
#include "service/checkout.h"
#include "desk/openbill.h"
#include "desk/orderlines.h"
#include "service/settle.h"
#include "core/globals.h"
#include "core/sqlhelper.h"

#include <memory>

namespace {

std::unique_ptr<TRoundTripProxy> gProxy;

void Exec(const QString &sql)
{
    TSqlHelper helper;
    helper.SetSql(sql);
    helper.ExecSql();
}

constexpr int kTables = 200;

void StoreRestaurant()
{
    gDepotId = QStringLiteral("01");
    WriteSettingInt(QStringLiteral("KWComboBox_Hc"), 0); // kitchen print mode 0: no tickets
    Exec("insert into RoomInfo (rID, rName) values ('001', '大厅')");
    Exec(QStringLiteral("insert into TableInfo (tID, tName, tRoomID) select 'T' || t, '桌' || t, '001'"
                        " from generate_series(1, %1) t").arg(kTables));
    Exec("insert into GoodsInfo (gID, gTypeID, gName, gUnit, gSellM, gIsSell, gUseCookRoom)"
         " select 'G' || lpad(g::text, 3, '0'), 1, '菜' || g, '份', 10 + g, 1, g % 2 from generate_series(1, 30) g");
    Exec("insert into SaleOut (GoodsID, GoodsQty) select gID, 1000000 from GoodsInfo where gIsSell = 1");
    Exec("insert into TableGoods (TableTypeID, GoodsID, GoodsPrice, GoodsQTY)"
         " select '001', 'G' || lpad(g::text, 3, '0'), 2, g % 2 from generate_series(1, 5) g");
}

void FreeTables()
{
    Exec("update TableInfo set tState = 0, tDirtyTime = 0");
}

void OneBill(benchmark::State &state)
{
    FreeTables();
    int n = 0;
    long roundTrips = 0;
    long statements = 0;
    long prepared = 0;
    gProxy->Reset();
    for (auto _ : state) {
        if (++n > kTables) {
            state.PauseTiming();
            const TRoundTripProxy::TCounts before = gProxy->Counts();
            FreeTables();
            n = 1;
            gProxy->Reset();
            roundTrips += before.roundTrips;
            statements += before.statements;
            prepared += before.preparedTexts;
            state.ResumeTiming();
        }
        QString bill;
        if (!CreateBill(QStringLiteral("T%1").arg(n), 0, 4, QString(), QString(), bill, QString(), false)) {
            state.SkipWithError("not opened");
            break;
        }
        for (int g = 1; g <= 8; ++g)
            AddGoodsToBill(bill, QStringLiteral("G%1").arg(g + 5, 3, 10, QLatin1Char('0')), QString(), true,
                           Money::FromInt(1), Money::FromInt(-1), false, QString());
        TOrderConfirmation(bill).Send();
        TCheckoutModel model;
        QString error;
        if (!LoadCheckoutBill(model, bill, error)) {
            state.SkipWithError("not loaded");
            break;
        }
        ChoosePaymentType(model, ptCash);
        CollectTenders(model);
        if (!SettleBillsOn(model).Committed) {
            state.SkipWithError("not settled");
            break;
        }
    }
    const TRoundTripProxy::TCounts last = gProxy->Counts();
    roundTrips += last.roundTrips;
    statements += last.statements;
    prepared += last.preparedTexts;
    const double bills = static_cast<double>(state.iterations());
    state.counters["round_trips_per_bill"] = static_cast<double>(roundTrips) / bills;
    state.counters["statements_per_bill"] = static_cast<double>(statements) / bills;
    state.counters["prepare_texts_per_bill"] = static_cast<double>(prepared) / bills;
}

} // namespace

BENCHMARK(OneBill)->Unit(benchmark::kMillisecond)->MinTime(3.0);

int main(int argc, char **argv)
{
    const QByteArray host = qEnvironmentVariableIsEmpty("PGHOST") ? QByteArray("127.0.0.1") : qgetenv("PGHOST");
    const int port = qEnvironmentVariableIsEmpty("PGPORT") ? 5432 : qEnvironmentVariableIntValue("PGPORT");
    const int delay = qEnvironmentVariableIsSet("HALL_BENCH_RTT_US") ? qEnvironmentVariableIntValue("HALL_BENCH_RTT_US") : 500;
    gProxy = std::make_unique<TRoundTripProxy>(host.toStdString(), port, delay);
    qputenv("PGHOST", "127.0.0.1");
    qputenv("PGPORT", QByteArray::number(gProxy->Port()));
    const int rc = RunDatabaseBenchmarks(argc, argv, StoreRestaurant);
    gProxy.reset();
    return rc;
}
