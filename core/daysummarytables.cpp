#include "core/daysummarytables.h"

#include "core/datamodule.h"
#include "core/settlementfigures.h"
#include "core/settlementjoins.h"
#include "core/sqlhelper.h"
#include "core/staffnames.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

const QString kLines = QStringLiteral("ReckonBF join ReckonDT on ReckonDT.dDocNo = ReckonBF.bDocNo");

// The raw rows grouped by day and keys, restricted by `where`.
QString GroupedRaw(const TDaySummary &s, const QString &where)
{
    QStringList columns{QStringLiteral("left(%1, 10)").arg(s.DayColumn)};
    for (int k = 0; k < s.Keys.size(); ++k)
        columns << s.KeyExprs[k];
    QStringList sums;
    for (const QString &e : s.SumExprs)
        sums << QStringLiteral("sum(%1)").arg(e);
    QStringList groups;
    for (int k = 0; k <= s.Keys.size(); ++k)
        groups << QString::number(k + 1);
    return QStringLiteral("select ") + columns.join(QStringLiteral(", ")) + QStringLiteral(", ")
           + sums.join(QStringLiteral(", ")) + QStringLiteral(" from ") + s.From + QStringLiteral(" where ") + where
           + QStringLiteral(" group by ") + groups.join(QStringLiteral(", "));
}

void Exec(QSqlQuery &q, const QString &sql)
{
    if (!q.exec(sql))
        throw EDatabaseError(ServerText(q.lastError()));
}

} // namespace

QString SummaryDayText(const QDate &day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

const QList<TDaySummary> &DaySummaries()
{
    static const QList<TDaySummary> summaries{
        {QStringLiteral("SumDayGoods"),
         kLines,
         {QStringLiteral("sGoodsID"), QStringLiteral("sGoodsName"), QStringLiteral("sGoodsUnit"),
          QStringLiteral("sState")},
         {QStringLiteral("ReckonDT.dGoodsID"), QStringLiteral("ReckonDT.dGoodsName"),
          QStringLiteral("ReckonDT.dGoodsUnit"), QStringLiteral("ReckonDT.dState")},
         {QStringLiteral("sQty"), QStringLiteral("sMoney"), QStringLiteral("sPriceMoney"), QStringLiteral("sLines"),
          QStringLiteral("sCostMoney"), QStringLiteral("sPrice"), QStringLiteral("sAgioPrice"),
          QStringLiteral("sRateAgio")},
         {QStringLiteral("ReckonDT.dGoodsNum"), QStringLiteral("ReckonDT.dGoodsNum * ReckonDT.dAgioPrice"),
          QStringLiteral("ReckonDT.dGoodsNum * ReckonDT.dGoodsPrice"), QStringLiteral("1"),
          QStringLiteral("ReckonDT.dGoodsNum * ReckonDT.dCostPrice"), QStringLiteral("ReckonDT.dGoodsPrice"),
          QStringLiteral("ReckonDT.dAgioPrice"), QStringLiteral("ReckonDT.dRateAgio")}},
        {QStringLiteral("SumDayWaiter"),
         kLines,
         {QStringLiteral("sWaiter"), QStringLiteral("sState")},
         {QStringLiteral("ReckonDT.dWaiter"), QStringLiteral("ReckonDT.dState")},
         {QStringLiteral("sQty"), QStringLiteral("sMoney"), QStringLiteral("sLines"), QStringLiteral("sPriceMoney")},
         {QStringLiteral("ReckonDT.dGoodsNum"), QStringLiteral("ReckonDT.dGoodsNum * ReckonDT.dAgioPrice"),
          QStringLiteral("1"), QStringLiteral("ReckonDT.dGoodsNum * ReckonDT.dGoodsPrice")}},
        {QStringLiteral("SumDayTable"),
         kLines + QStringLiteral(" join BillInfo on BillInfo.bID = ReckonDT.dBillID"),
         {QStringLiteral("sRoomID"), QStringLiteral("sTableID")},
         {QStringLiteral("BillInfo.bRoomID"), QStringLiteral("BillInfo.bTableID")},
         {QStringLiteral("sQty"), QStringLiteral("sMoney"), QStringLiteral("sLines")},
         {QStringLiteral("ReckonDT.dGoodsNum"), QStringLiteral("ReckonDT.dGoodsNum * ReckonDT.dAgioPrice"),
          QStringLiteral("1")}},
        // Per settlement with its lines' goods summed, a gift's sale at nothing (as every sales
        // total counts it); the settlement's consumption whichever program stored it. The minute
        // is the time's first five characters and a colon when more follow ("11:30:" for
        // 11:30:25), so it compares with a bound of five characters as the time itself does.
        {QStringLiteral("SumDayMinute"),
         QStringLiteral("ReckonBF left join lateral (select sum(ReckonDT.dGoodsNum) as qty,"
                        " sum(case when ReckonDT.dState = 2 then 0 else ReckonDT.dGoodsNum * ReckonDT.dGoodsPrice end)"
                        " as price,"
                        " sum(ReckonDT.dGoodsNum * ReckonDT.dAgioPrice) as sold"
                        " from ReckonDT where ReckonDT.dDocNo = ReckonBF.bDocNo) as lines on true"),
         {QStringLiteral("sMinute")},
         {QStringLiteral("left(substring(ReckonBF.bDate, 12), 6)")},
         {QStringLiteral("sCount"), QStringLiteral("sConsume"), QStringLiteral("sIncome"), QStringLiteral("sQty"),
          QStringLiteral("sPriceMoney"), QStringLiteral("sMoney")},
         {QStringLiteral("1"), SettlementConsumeSql(), QStringLiteral("ReckonBF.bIncomeM"),
          QStringLiteral("coalesce(lines.qty, 0)"), QStringLiteral("coalesce(lines.price, 0)"),
          QStringLiteral("coalesce(lines.sold, 0)")}},
        // Per bill with its guests; the settlement's money on its first bill (a linked group's
        // master), so a group counts it once. The bill's waiter tells the waiters on duty. A
        // sale without a bill is a row of no room, table or waiter.
        {QStringLiteral("SumDayBill"),
         QStringLiteral("ReckonBF left join BillInfo on BillInfo.bDocNo = ReckonBF.bDocNo"),
         {QStringLiteral("sRoomID"), QStringLiteral("sTableID"), QStringLiteral("sWaiter")},
         {QStringLiteral("coalesce(BillInfo.bRoomID, '')"), QStringLiteral("coalesce(BillInfo.bTableID, '')"),
          QStringLiteral("coalesce(BillInfo.bWaiter, '')")},
         {QStringLiteral("sBills"), QStringLiteral("sGuests"), QStringLiteral("sConsume"), QStringLiteral("sIncome"),
          QStringLiteral("sDeduct")},
         {QStringLiteral("1"), QStringLiteral("coalesce(BillInfo.bManNum, 0)"), OnFirstBill(SettlementConsumeSql()),
          OnFirstBill(QStringLiteral("ReckonBF.bIncomeM")), OnFirstBill(SettlementDeductSql())}},
        // The settled gifts by the day of their own line time, whenever they were settled.
        {QStringLiteral("SumDayGift"),
         QStringLiteral("(select * from ReckonDT where ReckonDT.dState = 2) as ReckonDT"),
         {QStringLiteral("sWaiter"), QStringLiteral("sGoodsID")},
         {QStringLiteral("ReckonDT.dWaiter"), QStringLiteral("ReckonDT.dGoodsID")},
         {QStringLiteral("sLines"), QStringLiteral("sQty")},
         {QStringLiteral("1"), QStringLiteral("ReckonDT.dGoodsNum")},
         QStringLiteral("ReckonDT.dBeginTime")},
        // Per settlement at the cash point that took it (a linked group counts once), each
        // tender as it took; one stored without its station reads its first bill's, looked up
        // per settlement, never by grouping every bill of the history first.
        {QStringLiteral("SumDayPos"),
         QStringLiteral("ReckonBF left join lateral (select b.bPosID from BillInfo b where b.bDocNo = ReckonBF.bDocNo"
                        " and b.bDocNo <> '' and b.bPosID is not null order by b.bPosID limit 1) as BillInfo on true"),
         {QStringLiteral("sPosID")},
         {TakingStation(QStringLiteral("BillInfo.bPosID"))},
         {QStringLiteral("sConsumeM"), QStringLiteral("sIncomeM"), QStringLiteral("sDeposit"), QStringLiteral("sCash"),
          QStringLiteral("sICCard"), QStringLiteral("sTicket"), QStringLiteral("sSignDoc"), QStringLiteral("sArrear"),
          QStringLiteral("sBankCard"), QStringLiteral("sOther"), QStringLiteral("sZfb"), QStringLiteral("sWx"),
          QStringLiteral("sTruncM"), QStringLiteral("sDeductM")},
         {SettlementConsumeSql(), QStringLiteral("ReckonBF.bIncomeM"), QStringLiteral("ReckonBF.bDeposit"),
          QStringLiteral("ReckonBF.bCash"), QStringLiteral("ReckonBF.bICCard"), QStringLiteral("ReckonBF.bTicket"),
          QStringLiteral("ReckonBF.bSignDoc"), QStringLiteral("ReckonBF.bArrear"), QStringLiteral("ReckonBF.bBankCard"),
          QStringLiteral("ReckonBF.bOther"), QStringLiteral("ReckonBF.bZfb"), QStringLiteral("ReckonBF.bWx"),
          QStringLiteral("ReckonBF.bTruncM"), SettlementDeductSql()}},
        // Per bill by the number of the operator who opened it (the front desk names them by the
        // bare number, the terminal as "[number]name"), the settlement's money on its first bill
        // as the table and room summary has it.
        {QStringLiteral("SumDayUser"),
         QStringLiteral("ReckonBF join BillInfo on BillInfo.bDocNo = ReckonBF.bDocNo"),
         {QStringLiteral("sUser")},
         {StaffIdSql(QStringLiteral("BillInfo.bUser"))},
         {QStringLiteral("sBills"), QStringLiteral("sGuests"), QStringLiteral("sIncome"), QStringLiteral("sArrear")},
         {QStringLiteral("1"), QStringLiteral("BillInfo.bManNum"), OnFirstBill(QStringLiteral("ReckonBF.bIncomeM")),
          OnFirstBill(QStringLiteral("ReckonBF.bArrear"))}},
    };
    return summaries;
}

const TDaySummary &DaySummary(const QString &table)
{
    for (const TDaySummary &s : DaySummaries())
        if (s.Table == table)
            return s;
    throw EDatabaseError(QStringLiteral("No day summary ") + table);
}

TDaySummary DaySummaryBy(const QString &table, const QStringList &keys, const QStringList &sums)
{
    const TDaySummary &full = DaySummary(table);
    TDaySummary s{full.Table, full.From, {}, {}, {}, {}, full.DayColumn};
    for (const QString &key : keys) {
        const qsizetype at = full.Keys.indexOf(key);
        s.Keys << key;
        s.KeyExprs << (at < 0 ? QStringLiteral("left(%1, 10)").arg(full.DayColumn) : full.KeyExprs[at]);
    }
    for (const QString &sum : sums.isEmpty() ? full.Sums : sums) {
        s.Sums << sum;
        s.SumExprs << full.SumExprs[full.Sums.indexOf(sum)];
    }
    return s;
}

QStringList RefreshDaySummaries(QSqlDatabase db, const QDate &today, const TSummaryProgress &progress)
{
    QSqlQuery q(db);
    // A second rebuild waits for the first instead of deleting the same marks in a snapshot
    // of its own, however long the first takes; the lock is taken before the snapshots so they
    // see the first one's work.
    const TUnboundLockWaits unbound(db);
    Exec(q, QStringLiteral("select pg_advisory_lock(hashtext('ReportDaySummaries'))"));
    QStringList days;
    try {
        // The marked days as they stand now, summed a few at a time: a year of them takes
        // minutes, and each round shows how far it got. Marks that come after a round's
        // snapshot stay for the next rebuild.
        QStringList marked;
        if (!q.prepare(QStringLiteral("select distinct mDay from ReportDayMark where mDay < ? order by 1")))
            throw EDatabaseError(ServerText(q.lastError()));
        q.addBindValue(SummaryDayText(today));
        if (!q.exec())
            throw EDatabaseError(ServerText(q.lastError()));
        while (q.next())
            marked << q.value(0).toString();
        constexpr int kDaysPerRound = 7;
        for (qsizetype first = 0; first < marked.size(); first += kDaysPerRound) {
            if (progress && !progress(static_cast<int>(first), static_cast<int>(marked.size())))
                break;
            const qsizetype last = std::min(first + kDaysPerRound, marked.size()) - 1;
            Exec(q, QStringLiteral("begin transaction isolation level repeatable read"));
            Exec(q, QStringLiteral("create temporary table marked (day text) on commit drop"));
            if (!q.prepare(QStringLiteral("with seen as (delete from ReportDayMark where mDay >= ? and mDay <= ?"
                                          " and mDay < ? returning mDay)"
                                          " insert into marked select distinct mDay from seen")))
                throw EDatabaseError(ServerText(q.lastError()));
            q.addBindValue(marked[first]);
            q.addBindValue(marked[last]);
            q.addBindValue(SummaryDayText(today));
            if (!q.exec())
                throw EDatabaseError(ServerText(q.lastError()));
            Exec(q, QStringLiteral("select day from marked order by 1"));
            QStringList round;
            while (q.next())
                round << q.value(0).toString();
            if (!round.isEmpty()) {
                // The planner knows neither how few days the new table holds nor which: without
                // its figures and the round's bounds spelt out it joined every line of the year
                // to the marks (minutes a round) instead of reading the round's days by index.
                Exec(q, QStringLiteral("analyze marked"));
                for (const TDaySummary &s : DaySummaries()) {
                    Exec(q, QStringLiteral("delete from %1 where sDay in (select day from marked)").arg(s.Table));
                    TDaySummary joined = s;
                    joined.From = s.From
                                  + QStringLiteral(" join marked on %1 >= marked.day and %1 < marked.day || '~'")
                                        .arg(s.DayColumn);
                    const QString insert =
                        QStringLiteral("insert into %1 (sDay, %2, %3) ")
                            .arg(s.Table, s.Keys.join(QStringLiteral(", ")), s.Sums.join(QStringLiteral(", ")))
                        + GroupedRaw(joined, QStringLiteral("%1 >= ? and %1 < ?").arg(s.DayColumn));
                    if (!q.prepare(insert))
                        throw EDatabaseError(ServerText(q.lastError()));
                    q.addBindValue(round.first());
                    q.addBindValue(round.last() + QLatin1Char('~'));
                    if (!q.exec())
                        throw EDatabaseError(ServerText(q.lastError()));
                }
            }
            Exec(q, QStringLiteral("commit"));
            days << round;
        }
        if (progress && days.size() == marked.size())
            progress(static_cast<int>(marked.size()), static_cast<int>(marked.size()));
    } catch (...) {
        QSqlQuery end(db);
        end.exec(QStringLiteral("rollback"));
        end.exec(QStringLiteral("select pg_advisory_unlock(hashtext('ReportDaySummaries'))"));
        throw;
    }
    Exec(q, QStringLiteral("select pg_advisory_unlock(hashtext('ReportDaySummaries'))"));
    days.sort();
    days.removeDuplicates();
    return days;
}

int MarkedSummaryDays(QSqlDatabase db, const QDate &today)
{
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("select count(distinct mDay) from ReportDayMark where mDay < ?")))
        throw EDatabaseError(ServerText(q.lastError()));
    q.addBindValue(SummaryDayText(today));
    if (!q.exec() || !q.next())
        throw EDatabaseError(ServerText(q.lastError()));
    return q.value(0).toInt();
}
