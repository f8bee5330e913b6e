#pragma once

#include <QDate>
#include <QStringList>

// The runs of consecutive days from `first` to `last` on which `differs(date)` holds, each
// written "yyyy-MM-dd..yyyy-MM-dd".
template <typename Differs>
QStringList DifferingRuns(const QDate &first, const QDate &last, Differs differs)
{
    QStringList runs;
    QDate runStart;
    for (QDate date = first; date <= last.addDays(1); date = date.addDays(1)) {
        const bool differing = date <= last && differs(date);
        if (differing && !runStart.isValid())
            runStart = date;
        if (!differing && runStart.isValid()) {
            runs << runStart.toString(Qt::ISODate) + ".." + date.addDays(-1).toString(Qt::ISODate);
            runStart = QDate();
        }
    }
    return runs;
}
