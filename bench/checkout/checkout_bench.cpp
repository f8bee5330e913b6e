// The checkout on the busy year's database (109,800 settlements of eight lines, 500 tables,
// 50,000 members, in a copy of "hall_bench_busy" made for the run; bench/support/benchyear.h),
// stock kept for half of the goods and a recipe for a third: settling a bill of thirteen or
// thirty lines and undoing a settlement of thirty, each beside the bare SQL that writes the same
// rows (the head, the lines with their cost, the recipes' record, the stock rows and their
// ledger, the bill closed and its table freed; the undo the same back) through a plain libpq
// connection whose statements are prepared once, as the program keeps its plans: the settlement
// at its least SQL, 3 round trips (the table, the bill and its lines locked with the number drawn,
// riding with the begin; one statement writing the rest; the commit), the undo in 6 (the
// settlement's rows compared with the program's every round); loading the
// bill, and a linked group of five bills of fifty lines each, beside the bare reads of what the
// window shows (3 round trips; their rows compared with the program's every round); and the
// checkout window shown (loaded, laid out and painted) on that group. HALL_BENCH_STOCK_ROWS
// grows the stock table to that many rows (ingredients of dishes no bill here orders, one
// recipe line each: the recipes grow with them) to show that no settlement or undo reads it
// whole. Runs against the server named by PGHOST/PGPORT/PGUSER/PGPASSWORD (the year is built
// there the first time).
#include "service/checkout.h"
#include "desk/checkout/checkoutform.h"
#include "service/settle.h"
#include "desk/checkout/settledbillsform.h"
#include "controls/kwdateedit.h"
#include "foundation/housegrid.h"
#include "core/textutil.h"
#include "service/settlementundo.h"
#include "core/sqlhelper.h"
#include "bench/support/actionmeter.h"
#include "bench/support/baredraw.h"
#include "bench/support/barelibpq.h"
#include "bench/support/benchyear.h"
#include "bench/support/samerows.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

void Exec(const QString &sql)
{
    TSqlHelper helper;
    helper.SetSql(sql);
    helper.ExecSql();
}

// The program's bills are B1..B5 on tables T401..T405, the bare SQL's BX on T410.
const char *const kTables[] = {"T401", "T402", "T403", "T404", "T405"};
const QString kBareTable = QStringLiteral("T410");

void StoreRestaurant()
{
    gDepotId = QStringLiteral("01");
    gDepotName = QStringLiteral("总仓");
    Exec("insert into SetDepot (sID, sName) values ('01', '总仓') on conflict do nothing");
    Exec("update GoodsInfo set gUseStock = substr(gID, 2)::int % 2 where gID like 'G%'");
    Exec(
        "insert into GoodsInfo (gID, gTypeID, gName, gUnit) select 'M' || g, 1, '料' || g, '克' from generate_series(1, 5) g");
    Exec("insert into SetDosage (sGoodsid, sDosage, sNum) select 'G' || lpad(g::text, 3, '0'), 'M' || (g % 5 + 1), 100"
         " from generate_series(1, 600) g where g % 3 = 0");
    Exec(
        "insert into StockInfo (sID, sGoodsID, sNum, sPrice) select '01', 'M' || g, 1000000, 0.01 from generate_series(1, 5) g");
    // Up to HALL_BENCH_STOCK_ROWS stock rows: ingredients S000001... kept in the depot, three to
    // a recipe of dishes R000001... .
    Exec(QStringLiteral("insert into GoodsInfo (gID, gTypeID, gName, gUnit, gStockM, gUseStock)"
                        " select 'S' || lpad(n::text, 6, '0'), 1, '料' || n, '克', 0.02, 1"
                        " from generate_series(1, %1 - (select count(*) from StockInfo)) n")
             .arg(qEnvironmentVariableIntValue("HALL_BENCH_STOCK_ROWS")));
    Exec("insert into StockInfo (sID, sGoodsID, sNum, sPrice) select '01', gID, 1000000, 0.01 from GoodsInfo"
         " where gID like 'S%'");
    Exec(
        "insert into GoodsInfo (gID, gTypeID, gName, gUnit, gSellM, gIsSell) select 'R' || lpad(r::text, 6, '0'), 1,"
        " '套菜' || r, '份', 30, 1 from generate_series(1, ((select count(*) from GoodsInfo where gID like 'S%') + 2) / 3) r");
    Exec(
        "insert into SetDosage (sGoodsid, sDosage, sNum) select 'R' || lpad(((n + 2) / 3)::text, 6, '0'),"
        " 'S' || lpad(n::text, 6, '0'), 10 from generate_series(1, (select count(*) from GoodsInfo where gID like 'S%')) n");
    Exec("analyze");
}

// Deletes the benchmark's open bills: the year's own stay.
void ClearBills()
{
    Exec("delete from BillDetail where dBillID like 'B%'");
    Exec("delete from BillInfo where bID like 'B%'");
}

// Open bills B1..B<bills> on their tables, linked when more than one, with `lines` lines each.
void StoreBills(int bills, int lines)
{
    ClearBills();
    Exec(
        QStringLiteral(
            "insert into BillInfo (bID, bRoomID, bTableID, bTableName, bInRoom, bUseUnite, bMDocNo)"
            " select 'B' || b, t.tRoomID, t.tID, t.tName, 1, case when %1 = 1 then '*' when b = 1 then 'M' else 'D' end,"
            " case when %1 = 1 then '' else 'B1' end from generate_series(1, %1) b"
            " join TableInfo t on t.tID = 'T' || (400 + b)")
            .arg(bills));
    Exec(QStringLiteral(
             "insert into BillDetail (dBillID, dGoodsID, dGoodsName, dGoodsUnit, dGoodsPrice, dRateAgio, dGoodsNum,"
             " dWaiter, dUser) select 'B' || b, 'G' || lpad((l % 50 + 1)::text, 3, '0'), '菜' || l, '份', 10 + l,"
             " 0.9, 2, '[P01]员工1', 'P01' from generate_series(1, %1) b, generate_series(1, %2) l")
             .arg(bills)
             .arg(lines));
    Exec("update TableInfo set tState = 1 where tID in ('T401', 'T402', 'T403', 'T404', 'T405')");
}

// A copy of bill B1 and its lines as bill BX on the bare side's table.
void StoreBareCopy()
{
    Exec("insert into BillInfo (bID, bRoomID, bTableID, bTableName, bInRoom, bUseUnite, bMDocNo)"
         " select 'BX', tRoomID, tID, tName, 1, '*', '' from TableInfo where tID = 'T410'");
    Exec(
        "insert into BillDetail (dBillID, dGoodsID, dGoodsName, dGoodsUnit, dGoodsPrice, dRateAgio, dGoodsNum, dWaiter, dUser)"
        " select 'BX', dGoodsID, dGoodsName, dGoodsUnit, dGoodsPrice, dRateAgio, dGoodsNum, dWaiter, dUser"
        " from BillDetail where dBillID = 'B1'");
    Exec("update TableInfo set tState = 1 where tID = 'T410'");
}

// The bare SQL of a settlement and of its undo, set-based, a statement a round trip.
class TBareCheckout {
public:
    explicit TBareCheckout(const TConnectionSettings &settings) : m_session(settings)
    {
        // Each statement planned once, for any values, as the program's settlement and undo run
        // theirs.
        m_session.Exec("set plan_cache_mode = force_generic_plan");
        // What the checkout window shows of the bill, or of the open bills of its linked group (a
        // group's rooms through their tables): its table and room, the room's minimum charge and
        // round-off, the deposit, what the lines cost at list price; and the settlement's number
        // to show, the next of the station's stem ($2, up to $3) above its counter and the
        // highest stored.
        m_session.Prepare(
            "loadBills",
            "with b0 as (select bID, bMDocNo, upper(bUseUnite) in ('M', 'D') as linked from BillInfo where bID = $1),"
            " bills as (select b.*, b.bRoomID as room from b0 join BillInfo b on b.bID = b0.bID where not b0.linked"
            " union all select b.*, t.tRoomID from b0 join BillInfo b on b.bMDocNo = b0.bMDocNo and b.bInRoom = 1"
            " left join TableInfo t on t.tID = b.bTableID where b0.linked)"
            " select (select greatest("
                + BareHighestStored("bDocNo", "ReckonBF", "$2", "$3")
                + ", coalesce((select sLast from DocNumberSeq where sTable = 'reckonbf' and sStem = $2), 0)) + 1),"
                  " b.bID, b.bUseUnite, b.bMDocNo, b.bDestID, b.bTableID, b.bTableName, b.bForegift, r.rID, r.rName,"
                  " r.rLowConsume, r.rType, (select sum(dGoodsPrice * dGoodsNum) from BillDetail where dBillID = b.bID),"
                  " b.bAgioMoney, b.bAgioMoneyUser from bills b left join RoomInfo r on r.rID = b.room order by b.bID");
        // The open bills' lines as the window lists them, with their goods' types.
        m_session.Prepare(
            "loadLines",
            "select d.dID, d.dGoodsID, d.dGoodsName, d.dGoodsUnit, d.dGoodsJM, d.dGspec, d.dGoodsPrice, d.dGoodsNum,"
            " d.dCostPrice, d.dState, b.bTableID, b.bTableName, d.dBillID, d.dMoveTable, d.dUser, d.dMemo, d.dAddMan,"
            " d.dBeginTime, d.dEndTime, d.dWaiter, d.dWhys, g.gTypeID, t.tName, d.dIsAttributeMeal, d.dIsSaleAgio,"
            " d.dAutoInsert, d.dIsTimeGood, d.dMealId, d.dMealName, d.dSaleAgioBillID, d.dMealAutoID, d.dBellLength,"
            " d.dRateAgio from BillDetail d join BillInfo b on b.bID = d.dBillID and b.bInRoom = 1"
            " left join GoodsInfo g on g.gID = d.dGoodsID left join GType t on t.tID = g.gTypeID"
            " where d.dBillID = any($1::varchar[]) order by b.bTableID, d.dID");
        // The table and the bill locked, the bill's lines locked and the settlement's number
        // drawn from the station's counter, above the highest stored (as the program draws it).
        m_session.Prepare("lock", BareSettlementLock());
        // The settlement in one statement: the head from the bill's lines (what they cost before
        // and after their discounts; the payment, its kinds, the cash taken, the remark and the
        // payment orders, as the cashier gave it, the station and its operator), the lines with
        // their cost (a recipe's ingredients at their stock price, a goods kept in stock at its
        // own), the recipes' record, the stock rows made or changed in key order and their ledger,
        // the bill closed, its table freed and its lines deleted.
        m_session.Prepare(
            "settle",
            "with used as materialized (select dBillID as bill, dGoodsID as gid, dGoodsName as gname, dGoodsNum as qty"
            " from BillDetail where dBillID = $3),"
            " head as (insert into ReckonBF (bDocNo, bDate, bUser, bPOSID, bConsumeM, bIncomeM, bDeductM, bCash, bFkfs,"
            " bMemo, bZfID) select $1, $2, $4, $5, c, i, c - i, $7, $6, $8, $9 from (select"
            " sum(round(dGoodsPrice * dGoodsNum, 2)) as c, sum(round(round(dGoodsPrice * dRateAgio, 2) * dGoodsNum, 2))"
            " as i from BillDetail where dBillID = $3) t),"
            " lines as (insert into ReckonDT (dDocNo, dBillID, dGoodsID, dGoodsName, dGoodsUnit, dRateAgio, dLineRate,"
            " dGoodsNum, dGoodsPrice, dAgioPrice, dCostPrice, dWaiter, dUser) select $1, d.dBillID, d.dGoodsID,"
            " d.dGoodsName, d.dGoodsUnit, d.dRateAgio, d.dRateAgio, d.dGoodsNum, d.dGoodsPrice,"
            " round(d.dGoodsPrice * d.dRateAgio, 2), coalesce((select sum(r.sNum * coalesce(nullif(rs.sPrice, 0),"
            " ri.gStockM, 0)) from SetDosage r left join GoodsInfo ri on ri.gID = r.sDosage left join StockInfo rs"
            " on rs.sID = '01' and rs.sGoodsID = r.sDosage where r.sGoodsid = d.dGoodsID), case when g.gUseStock = 1"
            " then coalesce(nullif(st.sPrice, 0), g.gStockM, 0) else coalesce(g.gStockM, 0) end),"
            " d.dWaiter, d.dUser from BillDetail d left join GoodsInfo g on g.gID = d.dGoodsID"
            " left join StockInfo st on st.sID = '01' and st.sGoodsID = d.dGoodsID"
            " where d.dBillID = $3 order by d.dID),"
            " dosage as (insert into ReckonDTDosage (BDate, BBillID, BGoodsID, BGoodsName, bGoodsNum, BDosUnitage,"
            " BDosageID, BDosageName, BDosNum, BDosPrice, BDosMoney, BDosSpec, BDosUnit, BDepotID, BDepotName, BMemo,"
            " BSign) select $2, u.bill, u.gid, u.gname, u.qty, r.sNum, r.sDosage, coalesce(i.gName, ''),"
            " u.qty * r.sNum, coalesce(st.sPrice, 0), u.qty * r.sNum * coalesce(st.sPrice, 0), coalesce(i.gSpec, ''),"
            " coalesce(i.gUnit, ''), '01', '总仓', '', 1 from used u join SetDosage r on r.sGoodsid = u.gid"
            " left join GoodsInfo i on i.gID = r.sDosage left join StockInfo st on st.sID = '01'"
            " and st.sGoodsID = r.sDosage),"
            " m as (select '01'::varchar as d, s.gid as g, -sum(s.qty) as q, row_number() over (order by s.gid) as i"
            " from (select u.gid, u.qty from used u join GoodsInfo g on g.gID = u.gid where g.gUseStock = 1"
            " union all select r.sDosage, u.qty * r.sNum from used u join SetDosage r on r.sGoodsid = u.gid) s"
            " group by s.gid),"
            " ledger as (insert into StockLedger (lDate, lDepotID, lGoodsID, lKind, lBillID, lNum)"
            " select $2, d, g, 9, $1, q from m where q <> 0 order by i),"
            " stock as (insert into StockInfo (sID, sGoodsID, sNum, sPrice) select d, g, q, 0 from m order by d, g"
            " on conflict (sID, sGoodsID) do update set sNum = StockInfo.sNum + excluded.sNum),"
            " closed as (update BillInfo set bInRoom = 0, bDocNo = $1, bOutTime = $2 where bID = $3"
            " returning bTableID),"
            " freed as (update TableInfo set tState = 0 where tID in (select bTableID from closed))"
            " delete from BillDetail where dBillID = $3");
        // The undo: the settlement and the tables locked, the bill reopened with its table, its
        // lines back, the stock its ledger rows took returned (the recipes' record deleted), the
        // settlement's rows deleted, the log row.
        m_session.Prepare("undoLock", "select r.bIncomeM, t.tState from ReckonBF r, BillInfo b join TableInfo t"
                                      " on t.tID = b.bTableID where r.bDocNo = $1 and b.bID = $2 for update of r, t");
        m_session.Prepare("undoReopen",
                          "with b as (update BillInfo set bUNReckon = 1, bInRoom = 1 where bID = $1"
                          " returning bTableID) update TableInfo set tState = 1 where tID in (select bTableID from b)");
        m_session.Prepare(
            "undoLines",
            "insert into BillDetail (dBillID, dIsTemp, dGoodsID, dGoodsName, dGoodsUnit, dGoodsPrice, dGoodsNum,"
            " dRateAgio, dAgioPrice, dCostPrice, dWaiter, dUser, dGoodsState) select dBillID, 0, dGoodsID, dGoodsName,"
            " dGoodsUnit, dGoodsPrice, dGoodsNum, dRateAgio, dAgioPrice, dCostPrice, dWaiter, dUser, 7 from ReckonDT"
            " where dBillID = $1 and dState <> 4 order by dID");
        m_session.Prepare(
            "undoStock",
            "with taken as materialized (select l.lDepotID as d, l.lGoodsID as g, -l.lNum as q from StockLedger l"
            " where l.lKind = 9 and l.lBillID = $1 and l.lDate = (select bDate from ReckonBF where bDocNo = $1)),"
            " returned as (delete from ReckonDTDosage where BBillID = $2),"
            " m as (select d, g, sum(q) as q, row_number() over (order by d, g) as i from taken group by d, g),"
            " ledger as (insert into StockLedger (lDate, lDepotID, lGoodsID, lKind, lBillID, lNum)"
            " select $3, d, g, 11, $1, q from m where q <> 0 order by i)"
            " insert into StockInfo (sID, sGoodsID, sNum, sPrice) select d, g, q, 0 from m order by d, g"
            " on conflict (sID, sGoodsID) do update set sNum = StockInfo.sNum + excluded.sNum");
        m_session.Prepare(
            "undoRows",
            "with t as (delete from ReckonDT where dBillID = $2 or dDocNo = $1),"
            " dm as (delete from ReckonDM where mDocNo = $1), ic as (delete from ReckonIC where iDocNo = $1),"
            " sg as (delete from ReckonSign where sDocNo = $1), ar as (delete from ReckonArrear where oDocNo = $1),"
            " tk as (delete from ReckonTicket where tDocNo = $1),"
            " pay as (update BillPayment set pDocNo = '' where pDocNo = $1),"
            " log as (insert into SysLog (sType, sContent, sDate, sAdmin, sHost) values ('POS', '账单[' || $1 || ']进行反结账！',"
            " $3, 'P01', '01')) delete from ReckonBF where bDocNo = $1");
    }

    // The bills with their tables and rooms and the lines, in one snapshot: 3 round trips (the
    // begin rides with the bills' read); the rows kept in `bills` and `lines`.
    void Load(const QByteArray &bill, const QByteArray &stem, const QByteArray &above, TBareRows &bills,
              TBareRows &lines)
    {
        m_session.RunAfterBegin("loadBills", {bill, stem, above}, &bills,
                                "begin isolation level repeatable read, read only");
        QByteArray ids = "{";
        for (int row = 0; row < PQntuples(bills.get()); ++row)
            ids.append(row > 0 ? "," : "").append(PQgetvalue(bills.get(), row, 1));
        m_session.Run("loadLines", {ids + '}'}, &lines);
        m_session.Exec("commit");
    }

    // 3 round trips: the lock and the number's draw with the begin, the settlement, the commit.
    // The number drawn, of the stem of station 09 on the settlement's day.
    QByteArray Settle(const QByteArray &at)
    {
        const QByteArray stem = "ZD09" + CompactDateText(QDate::fromString(at.left(10), Qt::ISODate)).toUtf8();
        QByteArray above = stem;
        above.back() = static_cast<char>(above.back() + 1);
        TBareRows locked;
        m_session.RunAfterBegin("lock", {"BX", stem, above}, &locked);
        const QByteArray doc = stem + QByteArray(PQgetvalue(locked.get(), 0, 3)).rightJustified(3, '0');
        m_session.Run("settle", {doc, at, "BX", gOperatorId.toUtf8(), gMachineNo.toUtf8(), "现金", "0", " ", " "});
        m_session.Exec("commit");
        return doc;
    }

    // 6 round trips: the begin rides with the lock.
    void Undo(const QByteArray &doc, const QByteArray &at)
    {
        m_session.RunAfterBegin("undoLock", {doc, "BX"});
        m_session.Run("undoReopen", {"BX"});
        m_session.Run("undoLines", {"BX"});
        m_session.Run("undoStock", {doc, "BX", at});
        m_session.Run("undoRows", {doc, "BX", at});
        m_session.Exec("commit");
    }

private:
    TBareSession m_session;
};

std::unique_ptr<TBareCheckout> &Bare()
{
    static std::unique_ptr<TBareCheckout> bare;
    return bare;
}

// The bare settlements' moment, over every run.
const QByteArray kBareMoment = "2024-12-31 21:00";

// The rows of the program's settlement `program` (of bill B1) and of the bare side's `bare` (of
// BX), column by column but for their numbers, bills, tables and rooms: the head, the lines with their
// cost, the recipes' record, the stock's ledger, the bill closed and its table.
bool SameSettlement(benchmark::State &state, const QString &program, const QString &bare)
{
    const QString bill = QStringLiteral("(select bID from BillInfo where bDocNo = %1)");
    return SameRows(state, QStringLiteral("head"),
                    QStringLiteral("select to_jsonb(r) - 'bdocno' from ReckonBF r where bDocNo = %1"), program, bare)
           && SameRows(
               state, QStringLiteral("lines"),
               QStringLiteral("select to_jsonb(d) - 'did' - 'ddocno' - 'dbillid' from ReckonDT d where dDocNo = %1"),
               program, bare)
           && SameRows(state, QStringLiteral("recipes"),
                       QStringLiteral("select to_jsonb(x) - 'bbillid' from ReckonDTDosage x where BBillID = ") + bill,
                       program, bare)
           && SameRows(state, QStringLiteral("ledger"),
                       QStringLiteral("select to_jsonb(l) - 'id' - 'lbillid' from StockLedger l where lBillID = %1"),
                       program, bare)
           && SameRows(state, QStringLiteral("bill"),
                       QStringLiteral("select (to_jsonb(b) - 'bid' - 'bdocno' - 'btableid' - 'btablename' - 'broomid')"
                                      " || jsonb_build_object('tstate', t.tState) from BillInfo b join TableInfo t"
                                      " on t.tID = b.bTableID where b.bDocNo = %1"),
                       program, bare);
}

// The program's bill B1 loaded and paid in cash, ready to settle.
void ReadyToSettle(TCheckoutModel &model)
{
    QString error;
    LoadCheckoutBill(model, QStringLiteral("B1"), error);
    ChoosePaymentType(model, ptCash);
    CollectTenders(model);
}

// Beside the bare settlement, each round on a fresh bill of the argument's lines; the bare SQL
// and the program take turns going first (bench/support/actionmeter.h).
void SettleLines(benchmark::State &state)
{
    const int lines = static_cast<int>(state.range(0));
    TActionMeter meter(state);
    for (auto _ : state) {
        state.PauseTiming();
        StoreBills(1, lines);
        StoreBareCopy();
        TCheckoutModel model;
        ReadyToSettle(model);
        state.ResumeTiming();
        QByteArray doc;
        meter.Pair([&] { doc = Bare()->Settle(kBareMoment); },
                   [&] {
                       if (!SettleBillsOn(model).Outcome.IsDone())
                           state.SkipWithError("not settled");
                   });
        state.PauseTiming();
        if (!SameSettlement(state, model.DocNo, QString::fromUtf8(doc)))
            break;
        state.ResumeTiming();
    }
    meter.Report(state);
}

// The undo of a settlement of thirty lines beside the bare undo of the same rows; both settle
// first, untimed.
void UndoThirtyLines(benchmark::State &state)
{
    TActionMeter meter(state);
    for (auto _ : state) {
        state.PauseTiming();
        // Earlier rounds' settled lines are not the undo's to delete.
        Exec("delete from ReckonDT where dBillID in ('B1', 'BX')");
        Exec("delete from ReckonDTDosage where BBillID in ('B1', 'BX')");
        StoreBills(1, 30);
        StoreBareCopy();
        const QByteArray doc = Bare()->Settle(kBareMoment);
        TCheckoutModel model;
        ReadyToSettle(model);
        if (model.Lines.size() != 30 || !SettleBillsOn(model).Outcome.IsDone())
            state.SkipWithError("not settled");
        state.ResumeTiming();
        meter.Pair([&] { Bare()->Undo(doc, kBareMoment); },
                   [&] {
                       if (!UndoReckonBillOn(model.DocNo, {QStringLiteral("B1")}, {QLatin1String(kTables[0])},
                                             TUndoPlace::FrontDesk)
                                .Outcome.IsDone())
                           state.SkipWithError("not undone");
                   });
    }
    meter.Report(state);
}

// One value of a bare row as the window holds it: an amount in its exact form, a text as read.
QString BareText(const TBareRows &rows, int row, int column)
{
    return QString::fromUtf8(PQgetvalue(rows.get(), row, column));
}
QString BareAmount(const TBareRows &rows, int row, int column)
{
    return Money::FromString(BareText(rows, row, column)).ToString();
}
QString Flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Prints where the program's values and the bare side's differ (by name): false when they do.
bool SameValues(const QString &what, const QStringList &names, const QStringList &program, const QStringList &bare)
{
    bool same = true;
    for (qsizetype k = 0; k < names.size(); ++k)
        if (program[k] != bare[k]) {
            std::fprintf(stderr, "%s %s: program '%s', bare '%s'\n", qPrintable(what), qPrintable(names[k]),
                         qPrintable(program[k]), qPrintable(bare[k]));
            same = false;
        }
    return same;
}

// The program's loaded checkout beside the bare reads' rows, column by column: the settlement's
// number shown, each bill (table, room, minimum charge, round-off, deposit, the base of the
// minimum charge) and each stored line with its goods' type. The benchmark fails when any differs.
bool SameLoad(benchmark::State &state, const TCheckoutModel &model, const TBareRows &bills, const TBareRows &lines,
              const QString &stem)
{
    bool same = model.DocNo == stem + BareText(bills, 0, 0).rightJustified(3, QLatin1Char('0'))
                && model.Bills.size() == static_cast<size_t>(PQntuples(bills.get()));
    static const QStringList billNames{"bID",        "bUseUnite", "bMDocNo",    "bDestID",       "bTableID",
                                       "bTableName", "bForegift", "rID",        "rName",         "rLowConsume",
                                       "rType",      "low base",  "bAgioMoney", "bAgioMoneyUser"};
    for (int row = 0; same && row < PQntuples(bills.get()); ++row) {
        const TOutTable &b = model.Bills[static_cast<size_t>(row)];
        const auto text = [&](int column) { return BareText(bills, row, column); };
        same = SameValues(QStringLiteral("bill"), billNames,
                          {b.bID, b.UseUnite, b.GroupNo, b.DestID, b.TableID, b.TableName, b.Foregift.ToString(),
                           b.RoomID, b.RoomName, b.LowConsume.ToString(), QString::number(b.RoundMode),
                           b.LowBase.ToString(), b.AgioMoney.ToString(), b.AgioMoneyUser},
                          {text(1), text(2), text(3), text(4), text(5).toUpper(), text(6).toUpper(),
                           BareAmount(bills, row, 7), text(8).toUpper(), text(9).toUpper(), BareAmount(bills, row, 10),
                           QString::number(text(11).toInt()),
                           std::max(Money::FromString(text(10)), Money::FromString(text(12))).ToString(),
                           BareAmount(bills, row, 13), text(14)});
    }
    const auto stored =
        std::count_if(model.Lines.begin(), model.Lines.end(), [](const TCheckoutLine &l) { return l.dID != 0; });
    same = same && stored == PQntuples(lines.get());
    static const QStringList lineNames{
        "dID",       "dGoodsID",        "dGoodsName",       "dGoodsUnit",  "dGoodsJM",    "dGspec",      "dGoodsPrice",
        "dGoodsNum", "dCostPrice",      "dState",           "bTableID",    "bTableName",  "dBillID",     "dMoveTable",
        "dUser",     "dMemo",           "dAddMan",          "dBeginTime",  "dEndTime",    "dWaiter",     "dWhys",
        "gTypeID",   "tName",           "dIsAttributeMeal", "dIsSaleAgio", "dAutoInsert", "dIsTimeGood", "dMealId",
        "dMealName", "dSaleAgioBillID", "dMealAutoID",      "dBellLength", "dRateAgio"};
    for (int row = 0; same && row < PQntuples(lines.get()); ++row) {
        const TCheckoutLine &l = model.Lines[static_cast<size_t>(row)];
        const auto text = [&](int column) { return BareText(lines, row, column); };
        const auto amount = [&](int column) { return BareAmount(lines, row, column); };
        const auto number = [&](int column) { return QString::number(text(column).toInt()); };
        same = SameValues(QStringLiteral("line"), lineNames,
                          {QString::number(l.dID),
                           l.dGoodsID,
                           l.dGoodsName,
                           l.dGoodsUnit,
                           l.dGoodsJM,
                           l.dGspec,
                           l.dGoodsPrice.ToString(),
                           l.dGoodsNum.ToString(),
                           l.dCostPrice.ToString(),
                           QString::number(l.dState),
                           l.bTableID,
                           l.bTableName,
                           l.dBillID,
                           l.dMoveTable,
                           l.dUser,
                           l.dMemo,
                           l.dAddMan,
                           l.dBeginTime,
                           l.dEndTime,
                           l.dWaiter,
                           l.dWhys,
                           QString::number(l.gTypeID),
                           l.tName,
                           Flag(l.dIsAttributeMeal),
                           Flag(l.dIsSaleAgio),
                           Flag(l.dAutoInsert),
                           Flag(l.dIsTimeGood),
                           l.dMealId,
                           l.dMealName,
                           l.dSaleAgioBillID,
                           QString::number(l.dMealAutoID),
                           QString::number(l.dBellLength),
                           l.dRateAgio.ToString()},
                          {number(0),
                           text(1),
                           text(2),
                           text(3),
                           text(4),
                           text(5),
                           amount(6),
                           amount(7),
                           amount(8),
                           number(9),
                           text(10),
                           text(11),
                           text(12),
                           text(13),
                           text(14),
                           text(15),
                           text(16),
                           text(17),
                           text(18),
                           text(19),
                           text(20),
                           number(21),
                           text(22),
                           Flag(text(23).toInt() != 0),
                           Flag(text(24).toInt() != 0),
                           Flag(text(25).toInt() != 0),
                           Flag(text(26).toInt() != 0),
                           text(27),
                           text(28),
                           text(29),
                           number(30),
                           number(31),
                           amount(32)});
    }
    if (!same)
        state.SkipWithError("the bare side's rows differ from the program's");
    return same;
}

// The checkout's load of bill `bill` beside its bare reads, `lines` stored lines loaded; both
// sides' rows compared every round.
void MeterLoad(benchmark::State &state, const QString &bill, size_t lines)
{
    const QDate day = CurrentDateTime().date();
    const QString stem = QStringLiteral("ZD") + gMachineNo + day.toString(QStringLiteral("yyMMdd"));
    QString above = stem;
    above.back() = QChar(above.back().unicode() + 1);
    TActionMeter meter(state);
    for (auto _ : state) {
        TBareRows bareBills, bareLines;
        TCheckoutModel model;
        meter.Pair([&] { Bare()->Load(bill.toUtf8(), stem.toUtf8(), above.toUtf8(), bareBills, bareLines); },
                   [&] {
                       QString error;
                       if (!LoadCheckoutBill(model, bill, error))
                           state.SkipWithError("not loaded");
                   });
        state.PauseTiming();
        if (model.Lines.size() != lines) {
            state.SkipWithError("not loaded");
            break;
        }
        const bool same = SameLoad(state, model, bareBills, bareLines, stem);
        state.ResumeTiming();
        if (!same)
            break;
    }
    meter.Report(state);
}

// The checkout's load of a bill of the argument's lines beside its bare reads.
void LoadLines(benchmark::State &state)
{
    StoreBills(1, static_cast<int>(state.range(0)));
    MeterLoad(state, QStringLiteral("B1"), static_cast<size_t>(state.range(0)));
}

// "账单查询" over a year of 500,000 settlements of ten cashiers: the query and the grid filled
// with this cashier's 50,000.
void SettledBillsOverAYear(benchmark::State &state)
{
    Exec("delete from ReckonBF");
    Exec(
        "insert into PersonnelInfo (pID, pName) select lpad(p::text, 4, '0'), '收银' || p from generate_series(0, 9) p "
        "on conflict do nothing");
    Exec(
        "insert into ReckonBF (bDocNo, bDate, bUser, bConsumeM, bIncomeM, bCash) select 'ZD' || n, "
        "to_char(timestamp '2026-01-01' + n * interval '63 seconds', 'YYYY-MM-DD HH24:MI'), lpad((n % 10)::text, 4, '0'), "
        "100, 100, 100 from generate_series(1, 500000) n");
    Exec("analyze ReckonBF");
    SetCurrentDateTimeForTests(QDateTime(QDate(2026, 12, 31), QTime(12, 0)));
    TSettledBillsForm form;
    form.KWDtBegin->SetDate(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    for (auto _ : state) {
        form.Query();
        if (form.QReckonInfo->Model()->rowCount() != 50000)
            state.SkipWithError("not listed");
    }
    SetCurrentDateTimeForTests(QDateTime());
    Exec("delete from ReckonBF");
}

// The load of a linked group of five bills of fifty lines, from one of them, beside its bare
// reads.
void LoadFiveBillsOfFifty(benchmark::State &state)
{
    StoreBills(5, 50);
    MeterLoad(state, QStringLiteral("B3"), 250);
}

void ShowFormOnFiveBillsOfFifty(benchmark::State &state)
{
    StoreBills(5, 50);
    for (auto _ : state) {
        TCheckoutForm form;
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
BENCHMARK(UndoThirtyLines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SettledBillsOverAYear)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LoadFiveBillsOfFifty)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ShowFormOnFiveBillsOfFifty)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    StartProxy();
    // A copy of the busy year for this run: its settlements and stock change.
    const int rc = RunYearCopyBenchmarks(argc, argv, kBusyYear, "hall_bench_checkout", [] {
        SetCurrentDateTimeForTests(QDateTime(QDate(2024, 12, 31), QTime(21, 0)));
        StoreRestaurant();
        Bare() = std::make_unique<TBareCheckout>(DM->GlobalSettings());
    });
    Bare().reset();
    BenchProxy().reset();
    return rc;
}
