#include "bench/evening/eveningchecks.h"

#include "bench/evening/eveningstore.h"
#include "core/gbk.h"
#include "core/settlementfigures.h"
#include "tests/devices/ticketdishes.h"

#include <QFile>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QThread>

namespace {

QList<QStringList> Rows(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    QList<QStringList> rows;
    if (!q.exec(sql)) {
        rows << QStringList{QStringLiteral("ERROR ") + q.lastError().text()};
        return rows;
    }
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i).toString();
        rows << row;
    }
    return rows;
}

QString One(const QSqlDatabase &db, const QString &sql)
{
    const QList<QStringList> rows = Rows(db, sql);
    return rows.isEmpty() || rows.first().isEmpty() ? QString() : rows.first().first();
}

// The money columns a settlement, a reversal and a hand-over share.
const QStringList kMoney{"bConsumeM", "bDeductM", "bIncomeM", "bTruncM", "bCash", "bICCard", "bTicket",
                         "bBankCard", "bArrear",  "bSignDoc", "bOther",  "bZfb",  "bWx",     "bInvoice"};

// An amount as the checks compare it: to the cent, 0 for none.
QString Money2(const QString &expression)
{
    return QStringLiteral("coalesce(%1, 0)::numeric(19,2)::text").arg(expression);
}

// The columns of kMoney as a settlement's figures mean the same whichever program stored it, as the
// hand-overs and the day close read them.
QString SettlementColumns()
{
    QStringList c = kMoney;
    c.replace(c.indexOf(QStringLiteral("bConsumeM")), SettlementConsumeSql() + QStringLiteral(" as bConsumeM"));
    c.replace(c.indexOf(QStringLiteral("bDeductM")), SettlementDeductSql() + QStringLiteral(" as bDeductM"));
    return c.join(',');
}

QString Sums(const QString &from)
{
    QStringList s;
    for (const QString &c : kMoney)
        s << Money2(QStringLiteral("sum(%1)").arg(c));
    return QStringLiteral("select concat_ws(' ', %1) from %2").arg(s.join(','), from);
}

// The money of the day against the drawers that hold it and the day close, to the cent. The
// settlements that stand are what the stored hand-overs hold, each undone after a hand-over counted
// it having left its reversal on the undoing desk's next one; a top-up is a drawer's only where a
// front desk took it (its hand-over counts it, "会员充值"), one taken at the back office, which hands
// over nothing, stands on none; the day close counts every settlement, reversal and top-up once.
TEveningCheck Books(const QSqlDatabase &db, const TEveningFacts &facts)
{
    const QString standing = One(db, Sums(QStringLiteral("(select %1 from ReckonBF) x").arg(SettlementColumns())));
    const QString handOvers = One(db, Sums(QStringLiteral("HandOver")));
    const QString cols = kMoney.join(',');
    const QString closed = One(db, Sums(QStringLiteral("(select %1 from ReckonBF where bDayClose = %3 union all "
                                                       "select %2 from ReckonUndo where bDayClose = %3) x")
                                            .arg(SettlementColumns(), cols)
                                            .arg(facts.DayClose)));
    // Where a top-up was taken, as it says: a station's number is shared by the front desk and the
    // back office on one computer.
    const QString atDesk = QStringLiteral("aOffice = 0");
    // Taken; held by the stored hand-overs; the back office's, on none; the two together; in the
    // day close.
    const QStringList topUps =
        Rows(db, QStringLiteral("with t as (select sum(aMoneyFact) as taken, coalesce(sum(aMoneyFact) filter (where "
                                "not %1), 0) as office, sum(aMoneyFact) filter (where aDayClose = %2) as closed from "
                                "AppendMInfo), h as (select coalesce(sum(bTopUp), 0) as held from HandOver) "
                                "select %3, %4, %5, %6, %7 from t, h")
                     .arg(atDesk)
                     .arg(facts.DayClose)
                     .arg(Money2(QStringLiteral("t.taken")), Money2(QStringLiteral("h.held")),
                          Money2(QStringLiteral("t.office")), Money2(QStringLiteral("h.held + t.office")),
                          Money2(QStringLiteral("t.closed"))))
            .value(0);
    // Booked; their takings; the takings the hand-overs took back (bUndoM).
    const QStringList reversals =
        Rows(db, QStringLiteral("select count(*), %1, (select %2 from HandOver) from ReckonUndo")
                     .arg(Money2(QStringLiteral("sum(bIncomeM)")), Money2(QStringLiteral("sum(bUndoM)"))))
            .value(0);
    const struct {
        const char *what;
        QString sql;
    } misplaced[] = {
        {"settlements on no hand-over or outside the day close",
         QStringLiteral("select count(*) from ReckonBF where bHandOver is null or bDayClose is distinct from %1")
             .arg(facts.DayClose)},
        {"reversals on no hand-over", QStringLiteral("select count(*) from ReckonUndo where bHandOver is null")},
        {"reversals of a settlement that stands or of one reversed already",
         QStringLiteral("select count(*) - count(distinct bDocNo) + count(*) filter (where exists "
                        "(select 1 from ReckonBF r where r.bDocNo = u.bDocNo)) from ReckonUndo u")},
        {"front-desk top-ups on no hand-over",
         QStringLiteral("select count(*) from AppendMInfo where %1 and aHandOver is null").arg(atDesk)},
        {"back-office top-ups on a hand-over",
         QStringLiteral("select count(*) from AppendMInfo where not %1 and aHandOver is not null").arg(atDesk)},
        // A hand-over's top-ups and reversals are its rows' to the cent (its settlements may have
        // been undone since it counted them: their rows are gone, their reversals are on another).
        {"hand-overs whose top-ups or reversals are not their rows'",
         QStringLiteral("select count(*) || coalesce(' (' || string_agg(format('hand-over %s: top-ups %s against %s, "
                        "reversals %s against %s', h.bID, h.bTopUp, a.n, h.bUndoM, u.n), '; ') || ')', '') "
                        "from HandOver h, lateral (select %1 as n from AppendMInfo where aHandOver = h.bID) a, "
                        "lateral (select %2 as n from ReckonUndo where bHandOver = h.bID) u "
                        "where h.bTopUp::numeric(19,2)::text <> a.n or h.bUndoM::numeric(19,2)::text <> u.n")
             .arg(Money2(QStringLiteral("sum(aMoneyFact)")), Money2(QStringLiteral("sum(bIncomeM)")))},
    };
    bool placed = true;
    QStringList counts;
    for (const auto &m : misplaced) {
        const QString n = One(db, m.sql);
        placed = placed && n == QLatin1String("0");
        counts << QStringLiteral("%1: %2").arg(QString::fromUtf8(m.what), n);
    }
    const bool topUpsHeld = topUps.size() == 5 && topUps[0] == topUps[3] && topUps[0] == topUps[4];
    // Every reversal the desks' undos booked, once, and the hand-overs took back what they book.
    // A desk that worked on after its shift change undid one at least.
    const bool reversalsHeld = reversals.size() == 3 && reversals[0] == QString::number(facts.Reversals)
                               && reversals[1] == reversals[2] && (facts.DeskStations.isEmpty() || facts.Reversals > 0);
    TEveningCheck c{QStringLiteral("settlements, reversals and top-ups = hand-overs = day close"), false, QString()};
    c.Passed =
        !standing.isEmpty() && standing == handOvers && standing == closed && topUpsHeld && reversalsHeld && placed;
    c.Detail = QStringLiteral(
                   "(%1)\n      standing   %2\n      hand-overs %3\n      day close  %4\n      top-ups "
                   "taken %5, held %6 (the hand-overs %7, the back office's on none %8), in the day close %9\n      "
                   "reversals booked %10 for %11 undos after a hand-over, their takings %12, taken back by "
                   "the hand-overs %13\n      %14")
                   .arg(kMoney.join(' '), standing, handOvers, closed, topUps.value(0), topUps.value(3),
                        topUps.value(1), topUps.value(2), topUps.value(4))
                   .arg(reversals.value(0), QString::number(facts.Reversals), reversals.value(1), reversals.value(2),
                        counts.join(QStringLiteral("; ")));
    return c;
}

// Money as the programs round it: half to even (core/money.h), at `places` decimals. The
// settlement's own figures are stored to the cent; its lines' amounts are counted to four places
// and their sum rounded to the cent, as each program's checkout counts them.
void CreateEvenRounding(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral(
        "create or replace function pg_temp.even(x numeric, places int) returns numeric language sql immutable as $$ "
        "select case when abs(s - trunc(s)) = 0.5 then (trunc(s) + trunc(s) % 2) / power(10::numeric, places) "
        "else round(x, places) end from (select x * power(10::numeric, places) as s) v $$"));
}

// What each settlement's lines come to as the program that settled it counts them (bZt):
//   the front desk (0) the goods at their list prices, each line price × quantity; a bill raised
//     to its minimum charge ("最低消费补差", a line of state 4 that stands for no stored line)
//     counts its lines at their rates (dAgioPrice × quantity) and the supplement;
//   the terminal (2) each bill it closed on its own: its lines at the rates the settlement gave
//     them (dAgioPrice × quantity, the discount scheme's) less the bill's discount amount
//     (bAgioMoney), to the cent; a bill whose payment was requested at its stored total (SumMoney);
//   the fast-food till (3) each line price × quantity × rate.
// Every line's amount to four places, the sum to the cent.
const QString kCountedSql = QStringLiteral(
    "with desk as (select d.dDocNo as doc, pg_temp.even(case when bool_or(d.dState = 4 and d.dLineRate is null) "
    "  then sum(pg_temp.even(d.dAgioPrice * d.dGoodsNum, 4)) else sum(pg_temp.even(d.dGoodsPrice * d.dGoodsNum, 4)) end, 2) "
    "  as n from ReckonDT d join ReckonBF r on r.bDocNo = d.dDocNo and r.bZt = 0 group by 1), "
    "terminal as (select r.bDocNo as doc, sum(pg_temp.even(case when b.bRequestPay <> 0 then b.SumMoney else "
    "  pg_temp.even(coalesce((select sum(d.dAgioPrice * d.dGoodsNum) from ReckonDT d where d.dDocNo = r.bDocNo "
    "  and d.dBillID = b.bID), 0), 4) - b.bAgioMoney end, 2)) as n from ReckonBF r join BillInfo b on b.bDocNo = r.bDocNo "
    "  where r.bZt = 2 group by 1), "
    "quick as (select d.dDocNo as doc, pg_temp.even(sum(pg_temp.even(pg_temp.even(d.dGoodsPrice * d.dGoodsNum, 4) "
    "  * d.dRateAgio, 4)), 2) as n from ReckonDT d join ReckonBF r on r.bDocNo = d.dDocNo and r.bZt = 3 group by 1) "
    "select r.bZt, r.bDocNo, r.bConsumeM::numeric(19,2)::text, coalesce(c.n, 0)::numeric(19,2)::text from ReckonBF r "
    "left join (select * from desk union all select * from terminal union all select * from quick) c on c.doc = r.bDocNo");

const char *ProgramName(const QString &zt)
{
    return zt == QLatin1String("0")   ? "front desk"
           : zt == QLatin1String("2") ? "terminal"
           : zt == QLatin1String("3") ? "fast food"
                                      : "no program";
}

// The settlements `rows` gives (bZt, bDocNo, then the figures to compare), counted by program:
// those whose figures are not all the same are wrong, the first few named with their figures.
TEveningCheck EachSettlement(const QString &name, const QList<QStringList> &rows, const QStringList &figures)
{
    TEveningCheck c{name, !rows.isEmpty(), QString()};
    QMap<QString, std::pair<int, int>> byProgram; // bZt: settlements, wrong ones
    QStringList named;
    int wrong = 0;
    for (const QStringList &r : rows) {
        if (r.size() != figures.size() + 2) {
            c.Passed = false;
            named << r.join(QLatin1Char(' '));
            continue;
        }
        auto &[count, bad] = byProgram[r[0]];
        ++count;
        bool same = true;
        for (int i = 3; i < r.size(); ++i)
            same = same && r[i] == r[2];
        if (same)
            continue;
        ++bad;
        ++wrong;
        c.Passed = false;
        if (named.size() < 5) {
            QStringList shown;
            for (int i = 0; i < figures.size(); ++i)
                shown << QStringLiteral("%1 %2").arg(figures[i], r[i + 2]);
            named << QStringLiteral("%1 %2: %3").arg(QLatin1String(ProgramName(r[0])), r[1], shown.join(", "));
        }
    }
    QStringList counts;
    for (auto it = byProgram.cbegin(); it != byProgram.cend(); ++it)
        counts << QStringLiteral("%1 %2 settlements, %3 wrong")
                      .arg(QLatin1String(ProgramName(it.key())))
                      .arg(it->first)
                      .arg(it->second);
    c.Detail = counts.join(QStringLiteral("; "));
    if (wrong > named.size())
        named << QStringLiteral("... %1 more").arg(wrong - named.size());
    if (!named.isEmpty())
        c.Detail += QStringLiteral("\n      ") + named.join(QStringLiteral("\n      "));
    return c;
}

// Each settlement's consumption (bConsumeM) against its own lines as its program's checkout
// counts them (kCountedSql), to the cent: a settlement that charged for more or less than it
// stored is wrong, whatever the drawers hold.
TEveningCheck Consumption(const QSqlDatabase &db)
{
    CreateEvenRounding(db);
    return EachSettlement(QStringLiteral("each settlement's consumption = its lines"), Rows(db, kCountedSql),
                          {QStringLiteral("consumption"), QStringLiteral("lines")});
}

// Each settlement's takings (bIncomeM) against its consumption less what it took off (each
// program's storage: the front desk's reductions bDeductM, which hold its fixed discount
// bSignDoc, and its company account bArrear; the terminal's consumption is after its bills'
// discounts, less the company account and the signed bill; the fast food's reductions) and
// against its tenders as kept (the deposit, the cash kept after the change, the cards, the
// voucher, the bank card, Alipay, WeChat and the other tender), to the cent.
TEveningCheck Takings(const QSqlDatabase &db)
{
    const QString sql = QStringLiteral(
        "select bZt, bDocNo, bIncomeM::numeric(19,2)::text, "
        "(case bZt when 0 then bConsumeM - bDeductM - bArrear when 2 then bConsumeM - bArrear - bSignDoc "
        "when 3 then bConsumeM - bDeductM end)::numeric(19,2)::text, "
        "(bDeposit + bCash + bICCard + bTicket + bBankCard + bZfb + bWx + bOther)::numeric(19,2)::text from ReckonBF");
    return EachSettlement(
        QStringLiteral("each settlement's takings = its consumption less its reductions = its tenders"), Rows(db, sql),
        {QStringLiteral("takings"), QStringLiteral("consumption less reductions"), QStringLiteral("tenders")});
}

TEveningCheck DayCloseAsShown(const QSqlDatabase &db, const TEveningFacts &facts)
{
    const QString income =
        One(db, QStringLiteral("select %1 from ReckonBF").arg(Money2(QStringLiteral("sum(bIncomeM)"))));
    const QString topUps =
        One(db, QStringLiteral("select %1 from AppendMInfo").arg(Money2(QStringLiteral("sum(aMoneyFact)"))));
    TEveningCheck c{QStringLiteral("day close as the terminal shows it"),
                    income == facts.DayCloseIncome && topUps == facts.DayCloseTopUps, QString()};
    c.Detail = QStringLiteral("takings standing %1, the terminal's day close %2; top-ups taken %3, its 会员充值 %4")
                   .arg(income, facts.DayCloseIncome, topUps, facts.DayCloseTopUps);
    return c;
}

// For a dish the kitchen check found wrong: every line of it billed (settlement or open bill, its
// table, bill and time) and every ticket naming it, as the printer received it.
void WriteKitchenFindings(const QSqlDatabase &db, const TEveningFacts &facts, const QStringList &ids)
{
    QFile out(facts.KitchenOut);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    for (const QString &id : ids) {
        const QString name = GoodsName(id);
        out.write(QStringLiteral("== %1 (%2)\n-- billed lines\n").arg(name, id).toUtf8());
        for (const QStringList &r :
             Rows(db, QStringLiteral(
                          "select 'settled', d.dDocNo, d.dBillID, coalesce(i.bTableID, ''), d.dBeginTime, "
                          "d.dGoodsNum::text from ReckonDT d join ReckonBF b on b.bDocNo = d.dDocNo "
                          "left join BillInfo i on i.bID = d.dBillID where b.bZt in (0, 2) and d.dGoodsID = '%1' "
                          "union all select 'open', '', d.dBillID, b.bTableID, d.dBeginTime, d.dGoodsNum::text "
                          "from BillDetail d join BillInfo b on b.bID = d.dBillID where b.bInRoom = 1 "
                          "and d.dIsTemp = 0 and d.dGoodsID = '%1' order by 4, 5")
                          .arg(id)))
            out.write((r.join(QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8());
        out.write("-- tickets\n");
        for (const QByteArray &job : facts.Jobs) {
            const QString text = FromGbk(job);
            if (text.contains(name))
                out.write((text + QStringLiteral("\n--\n")).toUtf8());
        }
    }
}

// The dishes of every bill the kitchen cooks for (the front desk's and the terminal's, settled
// or open, sent) against the dish lines of the tickets the printers received, the reprints
// ("补打") apart: what was billed lies between the first prints and the first prints with the
// reprints (a reprint is of lines whose first print may or may not have arrived).
TEveningCheck Kitchen(const QSqlDatabase &db, const TEveningFacts &facts)
{
    QMap<QString, double> billed;
    const QString sql = QStringLiteral(
        "select id, sum(n)::float8 from ("
        " select d.dGoodsID as id, d.dGoodsNum as n from ReckonDT d join ReckonBF b on b.bDocNo = d.dDocNo where b.bZt in (0, 2)"
        " union all select d.dGoodsID, d.dGoodsNum from BillDetail d join BillInfo b on b.bID = d.dBillID"
        " where b.bInRoom = 1 and d.dIsTemp = 0) x group by id");
    for (const QStringList &r : Rows(db, sql))
        billed.insert(r.value(0), r.value(1).toDouble());
    QList<QByteArray> first, again;
    const QByteArray reprint = ToGbk(QStringLiteral("补打"));
    for (const QByteArray &job : facts.Jobs)
        (job.contains(reprint) ? again : first) << job;
    QStringList names;
    for (const QString &id : Dishes())
        names << GoodsName(id);
    const QMap<QString, double> printed = TicketedQuantities(first, names);
    const QMap<QString, double> reprinted = TicketedQuantities(again, names);
    TEveningCheck c{QStringLiteral("dishes billed = dishes the kitchen printers received"), true, QString()};
    double total = 0, totalPrinted = 0, totalReprinted = 0;
    QStringList wrong, wrongIds;
    for (const QString &id : Dishes()) {
        const QString name = GoodsName(id);
        const double b = billed.value(id), p = printed.value(name), r = reprinted.value(name);
        total += b;
        totalPrinted += p;
        totalReprinted += r;
        if (b < p - 1e-6 || b > p + r + 1e-6) {
            wrong << QStringLiteral("%1 billed %2, printed %3, reprinted %4").arg(name).arg(b).arg(p).arg(r);
            wrongIds << id;
        }
    }
    // Nothing billed passes only when nothing was printed either (the tills and the back office alone).
    c.Passed = wrong.isEmpty() && (total > 0 || facts.Jobs.isEmpty());
    c.Detail = QStringLiteral("%1 jobs (%2 of them 补打); dishes billed %3, printed %4, reprinted (补打) %5")
                   .arg(facts.Jobs.size())
                   .arg(again.size())
                   .arg(total)
                   .arg(totalPrinted)
                   .arg(totalReprinted);
    if (!wrong.isEmpty())
        c.Detail += QStringLiteral("\n      ") + wrong.join(QStringLiteral("\n      "));
    if (!wrong.isEmpty() && !facts.KitchenOut.isEmpty())
        WriteKitchenFindings(db, facts, wrongIds);
    return c;
}

// Each drink's stock: its purchases less its sales of every program, and its ledger's sum.
TEveningCheck Stock(const QSqlDatabase &db)
{
    const QList<QStringList> rows = Rows(
        db,
        QStringLiteral(
            "select g.gID, coalesce(s.sNum, 0)::text, (coalesce(p.n, 0) - coalesce(d.n, 0))::text, coalesce(l.n, 0)::text "
            "from GoodsInfo g left join StockInfo s on s.sGoodsID = g.gID and s.sID = '000' "
            "left join (select gGoodsID, sum(gGoodsNum) as n from DepotDetailInto group by 1) p on p.gGoodsID = g.gID "
            "left join (select dGoodsID, sum(dGoodsNum) as n from ReckonDT group by 1) d on d.dGoodsID = g.gID "
            "left join (select lGoodsID, sum(lNum) as n from StockLedger where lDepotID = '000' group by 1) l "
            "on l.lGoodsID = g.gID where g.gUseStock = 1 order by 1"));
    TEveningCheck c{QStringLiteral("stock = purchases - sales = ledger"), !rows.isEmpty(), QString()};
    QStringList shown;
    for (const QStringList &r : rows) {
        const bool same = r.size() == 4 && r[1].toDouble() == r[2].toDouble() && r[1].toDouble() == r[3].toDouble();
        c.Passed = c.Passed && same;
        shown << QStringLiteral("%1 %2/%3/%4%5")
                     .arg(r.value(0), r.value(1), r.value(2), r.value(3), same ? "" : " WRONG");
    }
    c.Detail = QStringLiteral("stock/moved/ledger: ") + shown.join(QStringLiteral(", "));
    return c;
}

// Each member's balance: the top-ups credited less the card's payments that stand.
TEveningCheck Members(const QSqlDatabase &db)
{
    const QList<QStringList> wrong = Rows(
        db, QStringLiteral(
                "select c.cId, c.cMoney::text, (coalesce(a.n, 0) - coalesce(i.n, 0))::text from Custom c "
                "left join (select aMebID, sum(aMoneyAppe) as n from AppendMInfo group by 1) a on a.aMebID = c.cId "
                "left join (select iCardNo, sum(iAMT) as n from ReckonIC group by 1) i on i.iCardNo = c.cId "
                "where c.cMoney <> coalesce(a.n, 0) - coalesce(i.n, 0) order by 1"));
    const QString paid =
        One(db, QStringLiteral("select count(*) || ' card payments, ' || coalesce(sum(iAMT), 0)::numeric(19,2) "
                               "from ReckonIC"));
    const QString topUps =
        One(db, QStringLiteral("select count(*) || ' top-ups, ' || coalesce(sum(aMoneyAppe), 0)::numeric(19,2) "
                               "from AppendMInfo"));
    TEveningCheck c{QStringLiteral("member balances = their movements"), wrong.isEmpty(),
                    topUps + QStringLiteral("; ") + paid};
    for (const QStringList &r : wrong)
        c.Detail += QStringLiteral("\n      %1 holds %2, moved %3").arg(r.value(0), r.value(1), r.value(2));
    return c;
}

TEveningCheck Deadlocks(const QSqlDatabase &db, const QString &serverLog)
{
    // The statistics reach the view within a second of the transactions' end.
    QThread::msleep(1500);
    const QString counted =
        One(db, QStringLiteral("select deadlocks from pg_stat_database where datname = current_database()"));
    int logged = 0;
    if (!serverLog.isEmpty()) {
        QFile log(serverLog);
        if (log.open(QIODevice::ReadOnly))
            logged = int(log.readAll().count("deadlock detected"));
    }
    TEveningCheck c{QStringLiteral("no deadlock"), counted == QLatin1String("0") && logged == 0, QString()};
    c.Detail =
        QStringLiteral("pg_stat_database.deadlocks %1%2")
            .arg(counted, serverLog.isEmpty() ? QString() : QStringLiteral(", in the server's log %1").arg(logged));
    return c;
}

// What a killed station may not leave behind: a table whose state and bills disagree, a bill
// closed without its settlement or settled twice, a settlement without lines, a line left
// pending or on its way to a printer once every station has closed its evening.
TEveningCheck Whole(const QSqlDatabase &db)
{
    const struct {
        const char *what, *sql;
    } probes[] = {
        {"occupied tables without an open bill",
         "select count(*) from TableInfo t where t.tState = 1 and not exists "
         "(select 1 from BillInfo b where b.bTableID = t.tID and b.bInRoom = 1)"},
        {"open bills on a table not occupied",
         "select count(*) from BillInfo b join TableInfo t on t.tID = b.bTableID where b.bInRoom = 1 and t.tState <> 1"},
        {"open bills left", "select count(*) from BillInfo where bInRoom = 1"},
        {"closed bills without their settlement",
         "select count(*) from BillInfo b where b.bInRoom = 0 and not exists (select 1 from ReckonBF r where r.bDocNo = b.bDocNo)"},
        {"settled bills still open",
         "select count(*) from BillInfo b where b.bInRoom = 1 and exists (select 1 from ReckonDT d where d.dBillID = b.bID)"},
        {"bills on two settlements",
         "select count(*) from (select dBillID from ReckonDT where dBillID <> '' group by 1 having count(distinct dDocNo) > 1) x"},
        {"settlements of an amount without lines",
         "select count(*) from ReckonBF r where r.bConsumeM <> 0 and not exists (select 1 from ReckonDT d where d.dDocNo = r.bDocNo)"},
        {"lines left pending", "select count(*) from BillDetail where dIsTemp = 1"},
        {"reservations whose bill opened left open, or closed without one",
         "select count(*) from DestineInfo d where (d.dState = 3) <> exists (select 1 from BillInfo b where b.bDestID = d.dID)"},
        {"hand-overs without their rows",
         "select count(*) from HandOver h where h.bIncomeM <> 0 and not exists "
         "(select 1 from ReckonBF r where r.bHandOver = h.bID) and not exists (select 1 from ReckonUndo u where u.bHandOver = h.bID)"},
    };
    TEveningCheck c{QStringLiteral("no lost, doubled or half-written row"), true, QString()};
    QStringList shown;
    for (const auto &p : probes) {
        const QString n = One(db, QString::fromUtf8(p.sql));
        if (n != QLatin1String("0"))
            c.Passed = false;
        shown << QStringLiteral("%1: %2").arg(QString::fromUtf8(p.what), n);
    }
    c.Detail = shown.join(QStringLiteral("; "));
    return c;
}

} // namespace

QList<TEveningCheck> CheckEvening(const QSqlDatabase &db, const TEveningFacts &facts)
{
    return {Books(db, facts),   Consumption(db), Takings(db), DayCloseAsShown(db, facts),
            Kitchen(db, facts), Stock(db),       Members(db), Deadlocks(db, facts.ServerLog),
            Whole(db)};
}
