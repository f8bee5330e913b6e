#pragma once

// What kitchen tickets told the kitchen, read back from the jobs a printer on the loopback
// received: each dish line is "name  quantity/unit".

#include "core/gbk.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>

// The quantity of each of `dishes` summed over the dish lines of `jobs`: a dish printed twice
// counts twice.
inline QMap<QString, double> TicketedQuantities(const QList<QByteArray> &jobs, const QStringList &dishes)
{
    QMap<QString, double> sums;
    for (const QString &dish : dishes) {
        const QRegularExpression line(QRegularExpression::escape(dish) + QStringLiteral("\\s+([0-9]+(?:\\.[0-9]+)?)/"));
        double sum = 0;
        for (const QByteArray &job : jobs)
            for (auto m = line.globalMatch(FromGbk(job)); m.hasNext();)
                sum += m.next().captured(1).toDouble();
        sums.insert(dish, sum);
    }
    return sums;
}
