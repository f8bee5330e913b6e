#pragma once

// "提成统计": the commissions in five views.

#include "reports/forms/reportform.h"

class QTabWidget;

class TCommissionReport : public TReportForm {
    Q_OBJECT
public:
    explicit TCommissionReport(QWidget *parent = nullptr);
    QTabWidget *cxPageControl1 = nullptr;

protected:
    TReportGrid *ActiveGrid() const override;

private:
    void ShowTabFilter();
};

void RegisterCommissionReport();
// The statements that print, for the shipped templates.
QList<TReportView> CommissionReportPrints();
