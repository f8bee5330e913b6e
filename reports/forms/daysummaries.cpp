#include "reports/forms/daysummaries.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <atomic>
#include <memory>

namespace {

QString Outer(const TDaySummary &s, const QString &inner)
{
    QStringList sums;
    for (const QString &c : s.Sums)
        sums << QStringLiteral("sum(%1) as %1").arg(c);
    return QStringLiteral("select ") + s.Keys.join(QStringLiteral(", ")) + QStringLiteral(", ")
           + sums.join(QStringLiteral(", ")) + QStringLiteral(" from (") + inner
           + QStringLiteral(") as summed group by ") + s.Keys.join(QStringLiteral(", "));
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

QStringList RefreshDaySummariesAside(const QDate &today, const std::function<void(int done, int total)> &progress)
{
    struct TShared {
        std::atomic<bool> Stop{false};
        QStringList Days;
        QString Error;
        bool Failed = false;
    };
    auto shared = std::make_shared<TShared>();
    // Progress is handed to this thread through an object of this thread; what is still queued
    // when it goes is dropped with it.
    QObject receiver;
    QThread *worker = QThread::create([shared, today, &receiver, progress] {
        try {
            TReportSession connection;
            shared->Days = RefreshDaySummaries(connection.Db(), today, [&](int done, int total) {
                if (progress)
                    QMetaObject::invokeMethod(
                        &receiver, [progress, done, total] { progress(done, total); }, Qt::QueuedConnection);
                return !shared->Stop.load();
            });
        } catch (const EHallError &e) {
            shared->Failed = true;
            shared->Error = e.Text();
        } catch (const std::exception &e) {
            shared->Failed = true;
            shared->Error = QString::fromLocal8Bit(e.what());
        }
    });
    QEventLoop loop;
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    // The loop also ends when the program quits: the rebuild stops after its round.
    shared->Stop = true;
    worker->wait();
    delete worker;
    QCoreApplication::sendPostedEvents(&receiver);
    if (shared->Failed)
        throw EDatabaseError(shared->Error);
    return shared->Days;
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
    sql.Bind(QStringLiteral("WholeFrom"), SummaryDayText(first));
    sql.Bind(QStringLiteral("WholeTo"), SummaryDayText(last));
    const QString whole = QStringLiteral("select ") + summary.Keys.join(QStringLiteral(", ")) + QStringLiteral(", ")
                          + summary.Sums.join(QStringLiteral(", ")) + QStringLiteral(" from ") + summary.Table
                          + QStringLiteral(" where sDay between :WholeFrom and :WholeTo");
    // The partial days at the ends as two ranges of the time column, each a statement of its
    // own over a range of its index: one range over the month with the whole days cut out of
    // it was estimated as most of the month, and the two ranges joined by "or" as a tenth of
    // the year (the bounds of a range are paired only at the top of a condition); either way
    // the planner scanned a year of gift lines to join them to a day's settlements. The two
    // ranges never overlap: the first ends before the whole days, the second starts after.
    const QString before = RawPart(
        summary, QStringLiteral("%1 >= :BeginDate and %1 < :WholeFrom and %1 <= :EndDate").arg(summary.DayColumn));
    const QString after = RawPart(
        summary, QStringLiteral("%1 > :WholeTo || '~' and %1 <= :EndDate and %1 >= :BeginDate").arg(summary.DayColumn));
    sql.Text = Outer(summary, whole + QStringLiteral(" union all ") + before + QStringLiteral(" union all ") + after);
    return sql;
}

TBoundSql RawSummedSql(const TDaySummary &summary, const QString &beginText, const QString &endText)
{
    TBoundSql sql;
    sql.Bind(QStringLiteral("BeginDate"), beginText);
    sql.Bind(QStringLiteral("EndDate"), endText);
    sql.Text = Outer(summary, RawPart(summary, summary.DayColumn + QStringLiteral(" between :BeginDate and :EndDate")));
    return sql;
}
