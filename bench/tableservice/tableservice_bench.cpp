// Table service on the database, each action beside the bare SQL it needs (bench/support/
// actionmeter.h): opening a table whose room has five default goods, adding one order line, and
// confirming an order of thirty lines (kitchen print mode 0). Each bare side is the least SQL
// writing the same rows on a plain libpq connection, its statements prepared once; its rows are
// compared with the program's column by column (the send's every round). Runs against the server named by
// PGHOST/PGPORT/PGUSER/PGPASSWORD on a fresh database made from the shipped one, through the
// counting proxy (HALL_BENCH_RTT_US adds a delay per round trip). "--busy": the send on a copy
// of the busy year instead (109,800 settlements of eight lines, 500 tables, 50,000 members;
// bench/support/benchyear.h), on two of its tables.
#include "bench/support/actionmeter.h"
#include "bench/support/baredraw.h"
#include "bench/support/barelibpq.h"
#include "bench/support/benchyear.h"
#include "bench/support/columnsbut.h"
#include "bench/support/databasebench.h"
#include "bench/support/samerows.h"
#include "service/billguard.h"
#include "service/openbill.h"
#include "service/orderlines.h"
#include "core/globals.h"
#include "devices/kitchentickets.h"
#include "core/sqlhelper.h"
#include "tests/support/globaldatabase.h"
#include "core/textutil.h"

#include <QDate>

#include <memory>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

void Exec(const QString &sql)
{
    TSqlHelper helper;
    helper.SetSql(sql);
    helper.ExecSql();
}

constexpr int kTables = 200;

// A room with five default goods and 200 tables for the program, 200 more for the bare SQL;
// 30 goods for sale with sold-out limits.
void StoreRestaurant()
{
    Exec("insert into RoomInfo (rID, rName) values ('001', '大厅')");
    Exec(QStringLiteral("insert into TableInfo (tID, tName, tRoomID) select p || t, p || t, '001' "
                        "from generate_series(1, %1) t, unnest(array['T', 'U']) p")
             .arg(kTables));
    Exec("insert into GoodsInfo (gID, gTypeID, gName, gUnit, gSellM, gIsSell, gUseCookRoom)"
         " select 'G' || lpad(g::text, 3, '0'), 1, '菜' || g, '份', 10 + g, 1, g % 2 from generate_series(1, 30) g");
    Exec("insert into SaleOut (GoodsID, GoodsQty) select gID, 1000000 from GoodsInfo where gIsSell = 1");
    Exec("insert into TableGoods (TableTypeID, GoodsID, GoodsPrice, GoodsQTY)"
         " select '001', 'G' || lpad(g::text, 3, '0'), 2, g % 2 from generate_series(1, 5) g");
    Exec("analyze");
}

void ClearBills()
{
    Exec("delete from BillDetail");
    Exec("delete from BillInfo");
    Exec("update TableInfo set tState = 0");
}

// The least SQL that writes the opening's rows, on a plain libpq connection with its statements
// prepared once: the table's lock with the begin (the table row first, as every opening takes
// it), then one statement that draws the bill's number from the station's counter (above the
// highest stored, as the program draws it), occupies the table, writes the bill (its order
// count 1: the defaults go out with the opening) and the room's defaults as sent lines, and adds
// them to the sold-out counts; then the commit. 3 round trips.
class TBareTableService {
public:
    explicit TBareTableService(const TConnectionSettings &settings) : m_session(settings)
    {
        m_session.Prepare("lock", "select tState from TableInfo where tID = $1 for update");
        m_session.Prepare(
            "open",
            "with counter as (" + BareDraw("bID", "BillInfo", "$2", "$3")
                + "), drawn as (select $2::varchar || lpad(sLast::text, greatest(3, length(sLast::text)), '0') as id"
                  " from counter),"
                  " t as (update TableInfo set tState = 1 where tID = $1 returning tID, tName, tRoomID),"
                  " bill as (insert into BillInfo (bID, bPosID, bRoomID, bRoomName, bTableID, bTableName, bManNum, bCountAdd,"
                  " bInRoom, bInTime, bUser) select drawn.id, $4, t.tRoomID, r.rName, t.tID, t.tName, $5::integer, 1, 1, $6, $7"
                  " from drawn, t join RoomInfo r on r.rID = t.tRoomID),"
                  " d as (select tg.GoodsID, g.gJM, g.gName, g.gUnit, g.gSpec, g.gStockM, g.gUseCookRoom, g.gIsTimeGood,"
                  " g.gBellLength, case when tg.GoodsPrice = -1 then g.gSellM else tg.GoodsPrice end as price,"
                  " case when abs(tg.GoodsQTY) <= 0.5 then $5::integer else tg.GoodsQTY end as qty,"
                  " row_number() over (order by tg.ctid) as n from TableGoods tg join GoodsInfo g on g.gID = tg.GoodsID"
                  " and g.gIsSell = 1 where tg.TableTypeID = (select tRoomID from t)),"
                  " lines as (insert into BillDetail (dBillID, dBeginTime, dGoodsID, dGoodsJM, dGoodsName, dGoodsUnit, dGspec,"
                  " dGoodsPrice, dAgioPrice, dGoodsNum, dCostPrice, dGoodsState, dAddMan, dUser, dAutoInsert, dIsTimeGood,"
                  " dBellLength, dDishIdx) select drawn.id, $6, GoodsID, gJM, gName, gUnit, btrim(gSpec), price, price, qty,"
                  " gStockM, case when gUseCookRoom <> 0 then 0 else 9 end, $8, $8, 1, sign(gIsTimeGood), gBellLength, n"
                  " from drawn, d order by n)"
                  " update SaleOut s set SaleQty = s.SaleQty + x.q from (select GoodsID, sum(qty) as q from d group by GoodsID) x"
                  " where s.GoodsID = x.GoodsID");
        // One line added: the bill's row shared (as every change of a bill's lines holds it), the
        // line written from the goods row with the bill's next batch number, its sold-out count;
        // autocommitted, 1 round trip.
        m_session.Prepare(
            "add",
            "with b as (select bID from BillInfo where bID = $1 for share),"
            " added as (insert into BillDetail (dBillID, dIsTemp, dBeginTime, dGoodsID, dGoodsJM, dGoodsName, dGoodsUnit,"
            " dGspec, dGoodsPrice, dAgioPrice, dGoodsNum, dCostPrice, dGoodsState, dAddMan, dUser, dIsTimeGood,"
            " dBellLength, dDishIdx) select b.bID, 1, $3, g.gID, g.gJM, g.gName, g.gUnit, btrim(g.gSpec), g.gSellM, g.gSellM,"
            " 1, g.gStockM, case when g.gUseCookRoom <> 0 then 0 else 9 end, $4, $4, sign(g.gIsTimeGood), g.gBellLength,"
            " (select coalesce(max(dDishIdx), 0) + 1 from BillDetail where dBillID = b.bID) from b, GoodsInfo g"
            " where g.gID = $2)"
            " update SaleOut set SaleQty = SaleQty + 1 where GoodsID = $2");
    }

    void Open(const QByteArray &table, const QByteArray &now)
    {
        const QDate today = QDate::currentDate();
        const QByteArray stem = "BI" + gMachineNo.toUtf8() + today.toString(QStringLiteral("yyMMdd")).toUtf8();
        const QByteArray stemEnd =
            "BI" + gMachineNo.toUtf8() + today.addDays(1).toString(QStringLiteral("yyMMdd")).toUtf8();
        m_session.RunAfterBegin("lock", {table});
        m_session.Run("open",
                      {table, stem, stemEnd, gMachineNo.toUtf8(), "4", now, gOperatorId.toUtf8(), gOperator.toUtf8()});
        m_session.Exec("commit");
    }

    void Add(const QByteArray &bill, const QByteArray &goods, const QByteArray &now)
    {
        m_session.Run("add", {bill, goods, now, gOperator.toUtf8()});
    }

private:
    TBareSession m_session;
};

std::unique_ptr<TBareTableService> &Bare()
{
    static std::unique_ptr<TBareTableService> bare;
    return bare;
}

// The open bill of a table and its lines, but for the bill's number, table and time and the
// lines' ids and times.
const QString kBillRow = QStringLiteral("select to_jsonb(b) - 'bid' - 'btableid' - 'btablename' - 'bintime' as r "
                                        "from BillInfo b where bTableID = %1 and bInRoom = 1");
const QString kLineRows =
    QStringLiteral("select to_jsonb(d) - 'did' - 'dbillid' - 'dbegintime' as r from BillDetail d "
                   "join BillInfo b on b.bID = d.dBillID where b.bTableID = %1 and b.bInRoom = 1");

void OpenTableWithFiveDefaults(benchmark::State &state)
{
    ClearBills();
    TActionMeter meter(state);
    int n = 0;
    for (auto _ : state) {
        if (++n > kTables) {
            state.PauseTiming();
            ClearBills();
            n = 1;
            state.ResumeTiming();
        }
        const QByteArray now = NowText(0).toUtf8();
        meter.Pair([&] { Bare()->Open("U" + QByteArray::number(n), now); },
                   [&] {
                       QString bill;
                       CreateBill(QStringLiteral("T%1").arg(n), 0, 4, QString(), QString(), bill, QString(), false);
                   });
    }
    meter.Report(state);
    if (SameRows(state, QStringLiteral("bill"), kBillRow, QStringLiteral("T1"), QStringLiteral("U1")))
        SameRows(state, QStringLiteral("lines"), kLineRows, QStringLiteral("T1"), QStringLiteral("U1"));
    SameRows(state, QStringLiteral("tables"), QStringLiteral("select tState from TableInfo where tID like %1 || '%'"),
             QStringLiteral("T"), QStringLiteral("U"));
}

void AddOneLine(benchmark::State &state)
{
    ClearBills();
    // Two open bills alike but for their tables, with no lines.
    Exec("insert into BillInfo (bID, bRoomID, bTableID, bTableName, bInRoom) values ('PROGRAM', '001', 'T1', 'T1', 1), "
         "('BARE', '001', 'U1', 'U1', 1)");
    const QString bill = QStringLiteral("PROGRAM");
    TActionMeter meter(state);
    int n = 0;
    for (auto _ : state) {
        const QString goods = QStringLiteral("G%1").arg(n % 30 + 1, 3, 10, QLatin1Char('0'));
        const QByteArray now = NowText(0).toUtf8();
        meter.Pair([&] { Bare()->Add("BARE", goods.toUtf8(), now); },
                   [&] {
                       AddGoodsToBill(bill, goods, QString(), true, Money::FromInt(1), Money::FromInt(-1), false,
                                      QString());
                   });
        if (++n % 30 == 0) {
            state.PauseTiming();
            const bool same =
                SameRows(state, QStringLiteral("lines"), kLineRows, QStringLiteral("T1"), QStringLiteral("U1"));
            Exec("delete from BillDetail where dIsTemp = 1");
            state.ResumeTiming();
            if (!same)
                break;
        }
    }
    meter.Report(state);
    ClearBills();
}

// "--busy": on a copy of the busy year.
bool gBusy = false;

// The send's two tables, the program's and the bare side's, freed of their open bills: a busy
// year's settled bills stay.
const QStringList &SendTables()
{
    static const QStringList tables = gBusy ? QStringList{"T401", "T402"} : QStringList{"T1", "U1"};
    return tables;
}

void ClearSendTables()
{
    const QString open = QStringLiteral("select bID from BillInfo where bInRoom = 1 and bTableID in ('%1', '%2')")
                             .arg(SendTables()[0], SendTables()[1]);
    const QString in = QStringLiteral("('%1', '%2')").arg(SendTables()[0], SendTables()[1]);
    Exec("delete from BillDetail where dBillID in (" + open + ")");
    Exec("delete from BillInfo where bID in (" + open + ")");
    Exec("update TableInfo set tState = 0 where tID in " + in);
}

void ConfirmThirtyLines(benchmark::State &state)
{
    ClearSendTables();
    QString bill;
    CreateBill(SendTables()[0], 0, 4, QString(), QString(), bill, QString(), false);
    // The bare side's bill is the program's bill as opened, on the other table.
    const QString billColumns = ColumnsBut(QStringLiteral("billinfo"), {"bid", "btableid", "btablename"});
    const QString lineColumns = ColumnsBut(QStringLiteral("billdetail"), {"did", "dbillid"});
    Exec(QStringLiteral(
             "insert into BillInfo (bID, bTableID, bTableName, %1) select 'BARE', '%2', '%2', %1 from BillInfo"
             " where bID = '%3'")
             .arg(billColumns, SendTables()[1], bill));
    // The least the send needs, written on its own: one autocommitted statement, prepared once,
    // that makes the bill's pending lines final and counts the order on the bill they belong to.
    TBareSession bare(DM->GlobalSettings());
    bare.Prepare("send", "with sent as (update BillDetail set dIsTemp = 0 where dBillID = $1 and dIsTemp = 1"
                         " returning dBillID) update BillInfo set bCountAdd = bCountAdd + 1"
                         " where bID = (select dBillID from sent limit 1)");
    TActionMeter meter(state);
    for (auto _ : state) {
        state.PauseTiming();
        // The bill holds this order only: sent lines of earlier rounds would make it grow
        // without bound. The bare side's pending lines are the program's, copied.
        Exec("delete from BillDetail where dBillID in ('" + bill + "', 'BARE')");
        for (int g = 1; g <= 30; ++g)
            AddGoodsToBill(bill, QStringLiteral("G%1").arg(g, 3, 10, QLatin1Char('0')), QString(), true,
                           Money::FromInt(1), Money::FromInt(-1), false, QString());
        Exec(
            QStringLiteral("insert into BillDetail (dBillID, %1) select 'BARE', %1 from BillDetail where dBillID = '%2'"
                           " order by dID")
                .arg(lineColumns, bill));
        state.ResumeTiming();
        meter.Pair([&] { bare.Run("send", {"BARE"}); }, [&] { TOrderConfirmation(bill).Send(); });
        state.PauseTiming();
        if (!SameRows(state, QStringLiteral("bill"), kBillRow, SendTables()[0], SendTables()[1])
            || !SameRows(state, QStringLiteral("lines"), kLineRows, SendTables()[0], SendTables()[1]))
            break;
        state.ResumeTiming();
    }
    meter.Report(state);
    ClearSendTables();
}

} // namespace

BENCHMARK(OpenTableWithFiveDefaults)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(AddOneLine)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ConfirmThirtyLines)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    InstallKitchenTickets(); // as the front desk does at start
    StartProxy();
    gBusy = std::find(argv + 1, argv + argc, std::string("--busy")) != argv + argc;
    // The busy year holds none of the other cases' rooms and tables: the send alone runs there.
    std::vector<char *> args(argv, argv + argc);
    char sendOnly[] = "--benchmark_filter=ConfirmThirtyLines";
    if (gBusy)
        args.insert(args.begin() + 1, sendOnly);
    argc = static_cast<int>(args.size());
    args.push_back(nullptr);
    argv = args.data();
    const auto store = [] {
        WriteSettingInt(QStringLiteral("KWComboBox_Hc"), 0); // kitchen print mode 0: no tickets
        if (!gBusy) {
            StoreRestaurant();
            Bare() = std::make_unique<TBareTableService>(DM->GlobalSettings());
        }
    };
    const int rc = gBusy ? RunYearCopyBenchmarks(argc, argv, kBusyYear, "hall_bench_tableservice", store)
                         : RunDatabaseBenchmarks(argc, argv, store);
    Bare().reset();
    BenchProxy().reset();
    return rc;
}
