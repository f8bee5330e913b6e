#pragma once

// "收款查询-单据汇总": the takings per room and table with their settlements.

#include "reports/forms/reportform.h"

class TTakingsByBillQuery : public TReportForm {
    Q_OBJECT
public:
    explicit TTakingsByBillQuery(QWidget *parent = nullptr);
    TReportGrid *cxGridRoom = nullptr; // rooms and tables
    TReportGrid *cxGridBill = nullptr; // their settlements

    TBoundSql PrintSql() const override;
    QString PrintTemplate() const override;
};

void RegisterTakingsByBillQuery();
// The statements that print, for the shipped templates.
QList<TReportView> TakingsByBillQueryPrints();
