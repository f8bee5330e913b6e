#pragma once

// "折扣汇总": the discounts per goods.

#include "reports/forms/reportform.h"

class TDiscountSummary : public TReportForm {
    Q_OBJECT
public:
    explicit TDiscountSummary(QWidget *parent = nullptr);
};

void RegisterDiscountSummary();
// The statements that print, for the shipped templates.
QList<TReportView> DiscountSummaryPrints();
