#pragma once

// "退菜汇总": the returned lines per goods, type or reason.

#include "reports/forms/groupedusagesummary.h"

class TReturnSummary : public TGroupedUsageSummary {
    Q_OBJECT
public:
    explicit TReturnSummary(QWidget *parent = nullptr);
};

void RegisterReturnSummary();
// The statements that print, for the shipped templates.
QList<TReportView> ReturnSummaryPrints();
