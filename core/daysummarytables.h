#pragma once

// The day summaries of the settlements. A year of lines cannot be summed raw in a second, so
// whole days past are read from summaries (per goods and state, per waiter, per room and
// table, per minute, the gifts per day of their line time) while today and the partial days
// at the ends of a range are read raw (reports/forms/daysummaries.h).
// Each summary is declared once: its rebuild and its readers use the same grouping.

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

struct TDaySummary {
    QString Table;                                        // "SumDayGoods"
    QString From;                                         // the raw rows: ReckonBF joined with what the summary needs
    QStringList Keys;                                     // the summary's key columns after sDay
    QStringList KeyExprs;                                 // their raw expressions
    QStringList Sums;                                     // the summed columns
    QStringList SumExprs;                                 // what each sums over the raw rows
    QString DayColumn = QStringLiteral("ReckonBF.bDate"); // the date-time text the day is of
};

const QList<TDaySummary> &DaySummaries();
const TDaySummary &DaySummary(const QString &table);
// Summary `table` read per `keys` only ("sDay" for the day), with `sums` only (empty: all).
TDaySummary DaySummaryBy(const QString &table, const QStringList &keys, const QStringList &sums = {});

// A rebuild's progress: days summed of the days it found marked. False stops it there.
using TSummaryProgress = std::function<bool(int done, int total)>;

// Rebuilds the summaries of the marked days before `today` and deletes the marks it saw, a
// week of days per snapshot; marks of today stay. One rebuild at a time. Returns the days
// rebuilt.
QStringList RefreshDaySummaries(QSqlDatabase db, const QDate &today, const TSummaryProgress &progress = {});
// How many days before `today` are marked to be summed again.
int MarkedSummaryDays(QSqlDatabase db, const QDate &today);

// A day as the summaries' sDay holds it: "2024-05-01".
QString SummaryDayText(const QDate &day);
