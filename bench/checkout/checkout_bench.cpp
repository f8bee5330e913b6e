// The checkout on the database: settling a bill of thirteen or thirty lines (stock kept for
// half of the goods, a recipe for a third) against the set-based bare SQL of a settlement, and
// loading it against its bare reads, undoing a settlement of two bills of thirty lines, loading a linked group of five bills of fifty lines each, and the checkout window
// shown (loaded, laid out and painted) on that group. Runs against the server
// named by PGHOST/PGPORT/PGUSER/PGPASSWORD on a fresh database made from the shipped one.
#include "service/checkout.h"
#include "desk/checkoutform.h"
#include "service/settle.h"
#include "desk/settledbills.h"
#include "controls/kwdateedit.h"
#include "foundation/housegrid.h"
#include "core/textutil.h"
#include "service/undoreckon.h"
#include "core/sqlhelper.h"
#include "bench/support/actionmeter.h"
#include "bench/support/databasebench.h"

#include <QSqlQuery>

namespace {

void Exec(const QString &sql)
{
    TSqlHelper helper;
    helper.SetSql(sql);
    helper.ExecSql();
}

void StoreRestaurant()
{
    gDepotId = QStringLiteral("01");
    gDepotName = QStringLiteral("总仓");
    Exec("insert into RoomInfo (rID, rName) values ('001', '大厅')");
    Exec("insert into TableInfo (tID, tName, tRoomID) select 'T' || t, '桌' || t, '001' from generate_series(1, 10) t");
    Exec("insert into GoodsInfo (gID, gTypeID, gName, gUnit, gSellM, gUseStock)"
         " select 'G' || lpad(g::text, 3, '0'), 1, '菜' || g, '份', 10 + g, g % 2 from generate_series(1, 50) g");
    Exec("insert into GoodsInfo (gID, gTypeID, gName, gUnit) select 'M' || g, 1, '料' || g, '克' from generate_series(1, 5) g");
    Exec("insert into SetDosage (sGoodsid, sDosage, sNum) select 'G' || lpad(g::text, 3, '0'), 'M' || (g % 5 + 1), 100"
         " from generate_series(1, 50) g where g % 3 = 0");
    Exec("insert into StockInfo (sID, sGoodsID, sNum, sPrice) select '01', 'M' || g, 1000000, 0.01 from generate_series(1, 5) g");
    // Statistics, as the server's own vacuum keeps them in a restaurant's database: without them
    // the planner guesses every table empty.
    Exec("analyze");
}

// Open bills on tables T1..T<bills>, linked when more than one, with `lines` lines each.
void StoreBills(int bills, int lines)
{
    Exec("delete from BillDetail");
    Exec("delete from BillInfo");
    Exec(QStringLiteral("insert into BillInfo (bID, bRoomID, bTableID, bTableName, bInRoom, bUseUnite, bMDocNo)"
                        " select 'B' || b, '001', 'T' || b, '桌' || b, 1, case when %1 = 1 then '*' when b = 1 then 'M' else 'D' end,"
                        " case when %1 = 1 then '' else 'B1' end from generate_series(1, %1) b")
             .arg(bills));
    Exec(QStringLiteral("insert into BillDetail (dBillID, dGoodsID, dGoodsName, dGoodsUnit, dGoodsPrice, dRateAgio, dGoodsNum,"
                        " dWaiter, dUser) select 'B' || b, 'G' || lpad((l % 50 + 1)::text, 3, '0'), '菜' || l, '份', 10 + l,"
                        " 0.9, 2, '[0001]张三', '[0000]admin' from generate_series(1, %1) b, generate_series(1, %2) l")
             .arg(bills)
             .arg(lines));
    Exec("update TableInfo set tState = 1");
}

// A copy of bill B1 and its lines as bill BX on table T10, for the bare settlement beside it.
void StoreBareCopy()
{
    Exec("insert into BillInfo (bID, bRoomID, bTableID, bTableName, bInRoom, bUseUnite, bMDocNo)"
         " values ('BX', '001', 'T10', '桌10', 1, '*', '')");
    Exec("insert into BillDetail (dBillID, dGoodsID, dGoodsName, dGoodsUnit, dGoodsPrice, dRateAgio, dGoodsNum, dWaiter, dUser)"
         " select 'BX', dGoodsID, dGoodsName, dGoodsUnit, dGoodsPrice, dRateAgio, dGoodsNum, dWaiter, dUser"
         " from BillDetail where dBillID = 'B1'");
}

void BareStatement(const QString &sql, const TParameterMaps &params)
{
    TQuery q;
    TSqlHelper().OpenQueryParams(q, sql, params);
}

// The settlement of bill BX in its set-based bare SQL, a statement a round trip as the program
// sends them: its table and bill locked, the head, the lines in one statement, the bill closed
// with its table freed, its open lines deleted.
void BareSettlement(const QString &doc)
{
    QSqlDatabase db = QSqlDatabase::database(kGlobalConnectionName);
    QSqlQuery(db).exec(QStringLiteral("begin"));
    const TParameterMap bill(QStringLiteral("bill"), QStringLiteral("BX"));
    const TParameterMap docNo(QStringLiteral("doc"), doc);
    BareStatement("select t.tState, b.bInRoom from BillInfo b join TableInfo t on t.tID = b.bTableID"
                  " where b.bID = :bill for update", {bill});
    BareStatement("insert into ReckonBF (bDocNo, bDate, bUser, bConsumeM, bIncomeM, bCash, bFkfs)"
                  " values (:doc, :at, :user, :consume, :income, :income, :pay)",
                  {docNo, {QStringLiteral("at"), QStringLiteral("2026-12-14 12:00")}, {QStringLiteral("user"), QStringLiteral("0000")},
                   {QStringLiteral("consume"), QStringLiteral("100.0000")}, {QStringLiteral("income"), QStringLiteral("90.0000")},
                   {QStringLiteral("pay"), QStringLiteral("现金")}});
    BareStatement("insert into ReckonDT (dDocNo, dBillID, dGoodsID, dGoodsName, dGoodsUnit, dRateAgio, dGoodsNum, dGoodsPrice,"
                  " dAgioPrice, dWaiter, dUser) select :doc, dBillID, dGoodsID, dGoodsName, dGoodsUnit, dRateAgio, dGoodsNum,"
                  " dGoodsPrice, round(dGoodsPrice * dRateAgio, 4), dWaiter, dUser from BillDetail where dBillID = :bill order by dID",
                  {docNo, bill});
    BareStatement("with b as (update BillInfo set bInRoom = 0, bDocNo = :doc, bOutTime = :at where bID = :bill returning bTableID)"
                  " update TableInfo set tState = 0 where tID in (select bTableID from b)",
                  {docNo, bill, {QStringLiteral("at"), QStringLiteral("2026-12-14 12:00")}});
    BareStatement("delete from BillDetail where dBillID = :bill", {bill});
    QSqlQuery(db).exec(QStringLiteral("commit"));
}

// Beside the bare settlement above (bench/support/actionmeter.h), each round on a fresh bill
// of the argument's lines.
void SettleLines(benchmark::State &state)
{
    const int lines = static_cast<int>(state.range(0));
    TActionMeter meter;
    static int n = 0; // the bare settlements' numbers, over every run
    for (auto _ : state) {
        state.PauseTiming();
        StoreBills(1, lines);
        StoreBareCopy();
        meter.Bare([&] { BareSettlement(QStringLiteral("S%1").arg(++n)); });
        TCheckoutModel model;
        QString error;
        LoadCheckoutBill(model, QStringLiteral("B1"), error);
        ChoosePaymentType(model, ptCash);
        CollectTenders(model);
        state.ResumeTiming();
        meter.Program([&] {
            if (!SettleBillsOn(model).Committed)
                state.SkipWithError("not settled");
        });
    }
    meter.Report(state);
}

// The checkout's load of the bill beside its bare reads (the bill with its table and room, its
// lines with their goods).
void LoadLines(benchmark::State &state)
{
    const int lines = static_cast<int>(state.range(0));
    StoreBills(1, lines);
    TActionMeter meter;
    for (auto _ : state) {
        state.PauseTiming();
        meter.Bare([&] {
            QSqlDatabase db = QSqlDatabase::database(kGlobalConnectionName);
            QSqlQuery(db).exec(QStringLiteral("begin isolation level repeatable read, read only"));
            const TParameterMap bill(QStringLiteral("bill"), QStringLiteral("B1"));
            BareStatement("select b.*, r.* from BillInfo b left join RoomInfo r on r.rID = b.bRoomID where b.bID = :bill", {bill});
            BareStatement("select d.*, g.gTypeID from BillDetail d left join GoodsInfo g on g.gID = d.dGoodsID"
                          " where d.dBillID = :bill order by d.dID", {bill});
            QSqlQuery(db).exec(QStringLiteral("commit"));
        });
        state.ResumeTiming();
        meter.Program([&] {
            TCheckoutModel model;
            QString error;
            if (!LoadCheckoutBill(model, QStringLiteral("B1"), error) || model.Lines.size() != static_cast<size_t>(lines))
                state.SkipWithError("not loaded");
        });
    }
    meter.Report(state);
}

// The undo of a settlement of two linked bills of thirty lines each.
void UndoTwoBillsOfThirty(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        StoreBills(2, 30);
        TCheckoutModel model;
        QString error;
        LoadCheckoutBill(model, QStringLiteral("B1"), error);
        ChoosePaymentType(model, ptCash);
        CollectTenders(model);
        if (model.Lines.size() != 60 || !SettleBillsOn(model).Committed)
            state.SkipWithError("not settled");
        Exec("update TableInfo set tState = 0");
        state.ResumeTiming();
        if (!UndoReckonBillOn(model.DocNo, {QStringLiteral("B1"), QStringLiteral("B2")}, {QStringLiteral("T1"), QStringLiteral("T2")})
                 .Committed)
            state.SkipWithError("not undone");
    }
}

// "账单查询" over a year of 500,000 settlements of ten cashiers: the query and the grid filled
// with this cashier's 50,000.
void SettledBillsOverAYear(benchmark::State &state)
{
    Exec("delete from ReckonBF");
    Exec("insert into PersonnelInfo (pID, pName) select lpad(p::text, 4, '0'), '收银' || p from generate_series(0, 9) p "
         "on conflict do nothing");
    Exec("insert into ReckonBF (bDocNo, bDate, bUser, bConsumeM, bIncomeM, bCash) select 'ZD' || n, "
         "to_char(timestamp '2026-01-01' + n * interval '63 seconds', 'YYYY-MM-DD HH24:MI'), lpad((n % 10)::text, 4, '0'), "
         "100, 100, 100 from generate_series(1, 500000) n");
    Exec("analyze ReckonBF");
    SetCurrentDateTimeForTests(QDateTime(QDate(2026, 12, 31), QTime(12, 0)));
    TF_UnDoReckon form;
    form.KWDtBegin->SetDate(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    for (auto _ : state) {
        form.Query();
        if (form.QReckonInfo->Model()->rowCount() != 50000)
            state.SkipWithError("not listed");
    }
    SetCurrentDateTimeForTests(QDateTime());
    Exec("delete from ReckonBF");
}

void LoadFiveBillsOfFifty(benchmark::State &state)
{
    StoreBills(5, 50);
    for (auto _ : state) {
        TCheckoutModel model;
        QString error;
        if (!LoadCheckoutBill(model, QStringLiteral("B3"), error) || model.Lines.size() != 250)
            state.SkipWithError("not loaded");
    }
}

void ShowFormOnFiveBillsOfFifty(benchmark::State &state)
{
    StoreBills(5, 50);
    for (auto _ : state) {
        TF_CheckOut form;
        if (!form.Prepare(QStringLiteral("B3")) || form.Model.Lines.size() != 250)
            state.SkipWithError("not loaded");
        form.show();
        form.repaint();
        QApplication::processEvents();
        form.hide();
    }
}

} // namespace

BENCHMARK(SettleLines)->Arg(13)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LoadLines)->Arg(13)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();
// On real time: their work waits on the server, and on processor time the library ran
// thousands of rounds, each with its paused set-up.
BENCHMARK(UndoTwoBillsOfThirty)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SettledBillsOverAYear)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LoadFiveBillsOfFifty)->Unit(benchmark::kMillisecond);
BENCHMARK(ShowFormOnFiveBillsOfFifty)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    StartProxy();
    const int rc = RunDatabaseBenchmarks(argc, argv, StoreRestaurant);
    BenchProxy().reset();
    return rc;
}
