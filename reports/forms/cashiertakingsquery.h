#pragma once

// "收银查询": the takings per settlement, per cash point and per cashier.

#include "reports/forms/reportform.h"

class QTabWidget;

class TCashierTakingsQuery : public TReportForm {
    Q_OBJECT
public:
    explicit TCashierTakingsQuery(QWidget *parent = nullptr);
    QTabWidget *cxPageControl1 = nullptr;

protected:
    TReportGrid *ActiveGrid() const override;
};

void RegisterCashierTakingsQuery();
// The statements that print, for the shipped templates.
QList<TReportView> CashierTakingsQueryPrints();
