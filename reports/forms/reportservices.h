#pragma once

// What the report forms call that lives elsewhere: the undo of a settlement belongs to the
// checkout, which sets it when its program starts. While it is not set the forms refuse the
// undo and say it is not available.

#include <QString>
#include <QStringList>

#include <functional>

struct TReportServices {
    // `UndoReckonBill` (settlement number, its bill ids, their table ids): 1 or more when the
    // settlement was undone; it reports success and failure itself.
    std::function<int(const QString &docNo, const QStringList &bills, const QStringList &tables)> UndoReckonBill;
};

TReportServices &ReportServices();
