#pragma once

// The reading of the day summaries of the settlements (core/daysummarytables.h): whole days
// past are read from the summaries while today and the partial days at the ends of a range are
// read raw; and their rebuild on a worker thread while the windows go on.

#include "core/daysummarytables.h"
#include "reports/forms/reportsession.h"

#include <QDate>
#include <QString>

#include <functional>

// RefreshDaySummaries on a worker thread with a connection of its own, while this thread's
// events go on (windows paint and take input); `progress` is called on this thread. Throws
// EDatabaseError.
QStringList RefreshDaySummariesAside(const QDate &today, const std::function<void(int done, int total)> &progress);

// The summary's keys and sums over the settlements of the range texts: whole days before
// today (and before the end's day) from the summary, the rest from the raw rows.
TBoundSql SummedSql(const TDaySummary &summary, const QString &beginText, const QString &endText, const QDate &today);
// The same figures all from the raw rows.
TBoundSql RawSummedSql(const TDaySummary &summary, const QString &beginText, const QString &endText);
