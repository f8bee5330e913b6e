#pragma once

// "客户消费查询": the settled bills with their member.

#include "reports/forms/reportform.h"

class TCustomerSpendQuery : public TReportForm {
    Q_OBJECT
public:
    explicit TCustomerSpendQuery(QWidget *parent = nullptr);
    TReportGrid *cxGrid1 = nullptr;
};

void RegisterCustomerSpendQuery();
// The statements that print, for the shipped templates.
QList<TReportView> CustomerSpendQueryPrints();
