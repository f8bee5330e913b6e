#pragma once

// "值台服务生服务情况": the waiters of settled bills and their bills.

#include "reports/forms/reportform.h"

class TWaiterServiceReport : public TReportForm {
    Q_OBJECT
public:
    explicit TWaiterServiceReport(QWidget *parent = nullptr);
    TReportGrid *cxGridWaiter = nullptr;
    TReportGrid *cxGridBill = nullptr;

    TBoundSql PrintSql() const override;
    QString PrintTemplate() const override;
};

void RegisterWaiterServiceReport();
// The statements that print, for the shipped templates.
QList<TReportView> WaiterServiceReportPrints();
