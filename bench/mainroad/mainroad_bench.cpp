// The main road of a bill at the front desk through a loopback proxy that delays every round
// trip as a restaurant's network does (HALL_BENCH_RTT_US, 500 by default): a table opened with
// five default goods, eight lines added, the order sent (kitchen print mode 0), the bill
// settled in cash. Reports the time per bill and what crossed the network for it: round trips
// and statements, and the round trips of each action ("open_rt", "line_rt" per line, "send_rt",
// "load_rt" for the checkout's load, "settle_rt"). Runs against the server named by PGHOST/PGPORT/PGUSER/PGPASSWORD on a fresh
// database made from the shipped one.
#include "bench/support/actionmeter.h"
#include "bench/support/databasebench.h"
#include "service/checkout.h"
#include "service/openbill.h"
#include "service/orderlines.h"
#include "service/settle.h"
#include "core/globals.h"
#include "devices/kitchentickets.h"
#include "core/sqlhelper.h"

#include <memory>

namespace {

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
    Exec("insert into SetDepot (sID, sName) values ('01', '总仓') on conflict do nothing");
    WriteSettingInt(QStringLiteral("KWComboBox_Hc"), 0); // kitchen print mode 0: no tickets
    Exec("insert into RoomInfo (rID, rName) values ('001', '大厅')");
    Exec(QStringLiteral("insert into TableInfo (tID, tName, tRoomID) select 'T' || t, '桌' || t, '001'"
                        " from generate_series(1, %1) t")
             .arg(kTables));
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

// The round trips the proxy has counted so far.
long RoundTrips()
{
    return BenchProxy() ? BenchProxy()->Counts().roundTrips : 0;
}

void OneBill(benchmark::State &state)
{
    FreeTables();
    TActionMeter meter(state);
    // Round trips per action, summed over the bills.
    double open = 0, lines = 0, send = 0, load = 0, settle = 0;
    long bills = 0;
    int n = 0;
    for (auto _ : state) {
        if (++n > kTables) {
            state.PauseTiming();
            FreeTables();
            n = 1;
            state.ResumeTiming();
        }
        bool ok = true;
        meter.Program([&] {
            QString bill;
            long at = RoundTrips();
            const auto count = [&at](double &into) {
                const long now = RoundTrips();
                into += static_cast<double>(now - at);
                at = now;
            };
            if (!CreateBill(QStringLiteral("T%1").arg(n), 0, 4, QString(), QString(), bill, QString(), false)) {
                ok = false;
                return;
            }
            count(open);
            for (int g = 1; g <= 8; ++g)
                AddGoodsToBill(bill, QStringLiteral("G%1").arg(g + 5, 3, 10, QLatin1Char('0')), QString(), true,
                               Money::FromInt(1), Money::FromInt(-1), false, QString());
            count(lines);
            TOrderConfirmation(bill).Send();
            count(send);
            TCheckoutModel model;
            QString error;
            if (!LoadCheckoutBill(model, bill, error)) {
                ok = false;
                return;
            }
            count(load);
            ChoosePaymentType(model, ptCash);
            CollectTenders(model);
            ok = SettleBillsOn(model).Outcome.IsDone();
            count(settle);
            ++bills;
        });
        if (!ok) {
            state.SkipWithError("the bill's road failed");
            break;
        }
    }
    // Per bill: "ms", "round_trips", "statements".
    meter.Report(state);
    if (bills > 0) {
        const double per = static_cast<double>(bills);
        state.counters["open_rt"] = open / per;
        state.counters["line_rt"] = lines / per / 8;
        state.counters["send_rt"] = send / per;
        state.counters["load_rt"] = load / per;
        state.counters["settle_rt"] = settle / per;
    }
}

} // namespace

// On real time: a bill waits on the network, and on processor time the library ran hundreds.
BENCHMARK(OneBill)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

int main(int argc, char **argv)
{
    InstallKitchenTickets(); // as the front desk does at start
    StartProxy(500);
    const int rc = RunDatabaseBenchmarks(argc, argv, StoreRestaurant);
    BenchProxy().reset();
    return rc;
}
