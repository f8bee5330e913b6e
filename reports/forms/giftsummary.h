#pragma once

// "赠菜汇总": the gifts per goods, type or reason.

#include "reports/forms/groupedusagesummary.h"

class TGiftSummary : public TGroupedUsageSummary {
    Q_OBJECT
public:
    explicit TGiftSummary(QWidget *parent = nullptr);
};

void RegisterGiftSummary();
// The statements that print, for the shipped templates.
QList<TReportView> GiftSummaryPrints();
