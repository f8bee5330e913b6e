#pragma once

// "消费明细汇总": ordered, returned, given and consumed per waiter, type and goods.

#include "reports/forms/reportform.h"

class QTabWidget;

class TWaiterSpendSummary : public TReportForm {
    Q_OBJECT
public:
    explicit TWaiterSpendSummary(QWidget *parent = nullptr);
    QTabWidget *PageControl1 = nullptr;

protected:
    TReportGrid *ActiveGrid() const override;

private:
    void ShowTabFilter();
};

void RegisterWaiterSpendSummary();
// The statements that print, for the shipped templates.
QList<TReportView> WaiterSpendSummaryPrints();
