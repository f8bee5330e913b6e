#pragma once

// "人均消费查询": the spend per guest by day and room.

#include "reports/forms/reportform.h"

class TPerGuestSpendQuery : public TReportForm {
    Q_OBJECT
public:
    explicit TPerGuestSpendQuery(QWidget *parent = nullptr);
    TReportGrid *cxGrid1 = nullptr;
};

void RegisterPerGuestSpendQuery();
// The statements that print, for the shipped templates.
QList<TReportView> PerGuestSpendQueryPrints();
