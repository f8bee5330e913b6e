#include "reports/forms/daysummaries.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString kLines = QStringLiteral("ReckonBF join ReckonDT on ReckonDT.dDocNo = ReckonBF.bDocNo");

// The raw rows grouped by day and keys, restricted by `where`.
QString GroupedRaw(const TDaySummary &s, const QString &where)
{
    QStringList columns{QStringLiteral("left(ReckonBF.bDate, 10)")};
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

// The days of a whole-day stretch as texts: "2024-05-01".
QString DayText(const QDate &day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

QString Outer(const TDaySummary &s, const QString &inner)
{
    QStringList sums;
    for (const QString &c : s.Sums)
        sums << QStringLiteral("sum(%1) as %1").arg(c);
    return QStringLiteral("select ") + s.Keys.join(QStringLiteral(", ")) + QStringLiteral(", ")
           + sums.join(QStringLiteral(", ")) + QStringLiteral(" from (") + inner + QStringLiteral(") as summed group by ")
           + s.Keys.join(QStringLiteral(", "));
}

QString RawPart(const TDaySummary &s, const QString &where)
{
    QStringList columns;
    for (int k = 0; k < s.Keys.size(); ++k)
        columns << s.KeyExprs[k] + QStringLiteral(" as ") + s.Keys[k];
    for (int k = 0; k < s.Sums.size(); ++k)
        columns << s.SumExprs[k] + QStringLiteral(" as ") + s.Sums[k];
    return QStringLiteral("select ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" from ") + s.From
           + QStringLiteral(" where ") + where;
}

} // namespace

const QList<TDaySummary> &DaySummaries()
{
    static const QList<TDaySummary> summaries{
        {QStringLiteral("SumDayGoods"), kLines,
         {QStringLiteral("sGoodsID"), QStringLiteral("sGoodsName"), QStringLiteral("sGoodsUnit"), QStringLiteral("sState")},
         {QStringLiteral("ReckonDT.dGoodsID"), QStringLiteral("ReckonDT.dGoodsName"), QStringLiteral("ReckonDT.dGoodsUnit"),
          QStringLiteral("ReckonDT.dState")},
         {QStringLiteral("sQty"), QStringLiteral("sMoney"), QStringLiteral("sPriceMoney"), QStringLiteral("sLines"),
          QStringLiteral("sCostMoney")},
         {QStringLiteral("ReckonDT.dGoodsNum"), QStringLiteral("ReckonDT.dGoodsNum * ReckonDT.dAgioPrice"),
          QStringLiteral("ReckonDT.dGoodsNum * ReckonDT.dGoodsPrice"), QStringLiteral("1"),
          QStringLiteral("ReckonDT.dGoodsNum * ReckonDT.dCostPrice")}},
        {QStringLiteral("SumDayWaiter"), kLines,
         {QStringLiteral("sWaiter"), QStringLiteral("sState")},
         {QStringLiteral("ReckonDT.dWaiter"), QStringLiteral("ReckonDT.dState")},
         {QStringLiteral("sQty"), QStringLiteral("sMoney"), QStringLiteral("sLines"), QStringLiteral("sPriceMoney")},
         {QStringLiteral("ReckonDT.dGoodsNum"), QStringLiteral("ReckonDT.dGoodsNum * ReckonDT.dAgioPrice"),
          QStringLiteral("1"), QStringLiteral("ReckonDT.dGoodsNum * ReckonDT.dGoodsPrice")}},
        {QStringLiteral("SumDayTable"), kLines + QStringLiteral(" join BillInfo on BillInfo.bID = ReckonDT.dBillID"),
         {QStringLiteral("sRoomID"), QStringLiteral("sTableID")},
         {QStringLiteral("BillInfo.bRoomID"), QStringLiteral("BillInfo.bTableID")},
         {QStringLiteral("sQty"), QStringLiteral("sMoney"), QStringLiteral("sLines")},
         {QStringLiteral("ReckonDT.dGoodsNum"), QStringLiteral("ReckonDT.dGoodsNum * ReckonDT.dAgioPrice"),
          QStringLiteral("1")}},
        {QStringLiteral("SumDayMinute"), QStringLiteral("ReckonBF"),
         {QStringLiteral("sMinute")},
         {QStringLiteral("substring(ReckonBF.bDate, 12, 5)")},
         {QStringLiteral("sCount"), QStringLiteral("sConsume"), QStringLiteral("sIncome")},
         {QStringLiteral("1"), QStringLiteral("ReckonBF.bConsumeM"), QStringLiteral("ReckonBF.bIncomeM")}},
        // Each bill of a settlement carries the settlement's money: a linked group counts it once
        // per bill, as the table, room and average-spend reports join them. The bill's waiter
        // tells the waiters on duty.
        {QStringLiteral("SumDayBill"), QStringLiteral("ReckonBF join BillInfo on BillInfo.bDocNo = ReckonBF.bDocNo"),
         {QStringLiteral("sRoomID"), QStringLiteral("sTableID"), QStringLiteral("sWaiter")},
         {QStringLiteral("BillInfo.bRoomID"), QStringLiteral("BillInfo.bTableID"), QStringLiteral("BillInfo.bWaiter")},
         {QStringLiteral("sBills"), QStringLiteral("sGuests"), QStringLiteral("sConsume"), QStringLiteral("sIncome"),
          QStringLiteral("sDeduct")},
         {QStringLiteral("1"), QStringLiteral("BillInfo.bManNum"), QStringLiteral("ReckonBF.bConsumeM"),
          QStringLiteral("ReckonBF.bIncomeM"), QStringLiteral("ReckonBF.bDeductM")}},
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

QStringList RefreshDaySummaries(QSqlDatabase db, const QDate &today)
{
    QSqlQuery q(db);
    // A second rebuild waits for the first instead of deleting the same marks in a snapshot
    // of its own; the lock is taken before the snapshot so it sees the first one's work.
    Exec(q, QStringLiteral("select pg_advisory_lock(hashtext('ReportDaySummaries'))"));
    QStringList days;
    try {
        Exec(q, QStringLiteral("begin transaction isolation level repeatable read"));
        // The day is a date formatted here (digits and dashes), so it can stand in the text:
        // the driver cannot prepare a statement that makes a table.
        Exec(q, QStringLiteral("create temporary table marked on commit drop as"
                               " with seen as (delete from ReportDayMark where mDay < '%1' returning mDay)"
                               " select distinct mDay as day from seen")
                    .arg(DayText(today)));
        Exec(q, QStringLiteral("select day from marked order by 1"));
        while (q.next())
            days << q.value(0).toString();
        if (!days.isEmpty()) {
            const QString inDays = QStringLiteral(" join marked on ReckonBF.bDate >= marked.day"
                                                  " and ReckonBF.bDate < marked.day || '~'");
            for (const TDaySummary &s : DaySummaries()) {
                Exec(q, QStringLiteral("delete from %1 where sDay in (select day from marked)").arg(s.Table));
                TDaySummary joined = s;
                joined.From = s.From + inDays;
                Exec(q, QStringLiteral("insert into %1 (sDay, %2, %3) ")
                            .arg(s.Table, s.Keys.join(QStringLiteral(", ")), s.Sums.join(QStringLiteral(", ")))
                            + GroupedRaw(joined, QStringLiteral("true")));
            }
        }
        Exec(q, QStringLiteral("commit"));
    } catch (...) {
        QSqlQuery end(db);
        end.exec(QStringLiteral("rollback"));
        end.exec(QStringLiteral("select pg_advisory_unlock(hashtext('ReportDaySummaries'))"));
        throw;
    }
    Exec(q, QStringLiteral("select pg_advisory_unlock(hashtext('ReportDaySummaries'))"));
    return days;
}

TBoundSql SummedSql(const TDaySummary &summary, const QString &beginText, const QString &endText, const QDate &today)
{
    // Whole days: from the begin's day (the next one when the begin is not at 00:00) to the day
    // before the end's day (its last minute lies beyond a 16-character end) and before today.
    QDate first = QDate::fromString(beginText.left(10), QStringLiteral("yyyy-MM-dd"));
    if (beginText.mid(11) > QLatin1String("00:00"))
        first = first.addDays(1);
    QDate last = QDate::fromString(endText.left(10), QStringLiteral("yyyy-MM-dd")).addDays(-1);
    if (last >= today)
        last = today.addDays(-1);
    TBoundSql sql;
    sql.Bind(QStringLiteral("BeginDate"), beginText);
    sql.Bind(QStringLiteral("EndDate"), endText);
    if (!first.isValid() || !last.isValid() || first > last) {
        sql.Text = RawSummedSql(summary, beginText, endText).Text;
        return sql;
    }
    sql.Bind(QStringLiteral("WholeFrom"), DayText(first));
    sql.Bind(QStringLiteral("WholeTo"), DayText(last));
    const QString whole = QStringLiteral("select ") + summary.Keys.join(QStringLiteral(", ")) + QStringLiteral(", ")
                          + summary.Sums.join(QStringLiteral(", ")) + QStringLiteral(" from ") + summary.Table
                          + QStringLiteral(" where sDay between :WholeFrom and :WholeTo");
    const QString rest = RawPart(summary, QStringLiteral("ReckonBF.bDate between :BeginDate and :EndDate and"
                                                         " (ReckonBF.bDate < :WholeFrom"
                                                         " or ReckonBF.bDate > :WholeTo || '~')"));
    sql.Text = Outer(summary, whole + QStringLiteral(" union all ") + rest);
    return sql;
}

TBoundSql RawSummedSql(const TDaySummary &summary, const QString &beginText, const QString &endText)
{
    TBoundSql sql;
    sql.Bind(QStringLiteral("BeginDate"), beginText);
    sql.Bind(QStringLiteral("EndDate"), endText);
    sql.Text = Outer(summary, RawPart(summary, QStringLiteral("ReckonBF.bDate between :BeginDate and :EndDate")));
    return sql;
}
