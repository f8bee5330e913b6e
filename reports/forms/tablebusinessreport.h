#pragma once

// "餐台营业分析": the business per table.

#include "reports/forms/reportform.h"

class TTableBusinessReport : public TReportForm {
    Q_OBJECT
public:
    explicit TTableBusinessReport(QWidget *parent = nullptr);
    TReportGrid *cxGrid1 = nullptr;
};

void RegisterTableBusinessReport();
// The statements that print, for the shipped templates.
QList<TReportView> TableBusinessReportPrints();
