#pragma once

// "员工业绩汇总": bills, guests, takings and reservations per staff member.

#include "reports/forms/reportform.h"

class TStaffSalesSummary : public TReportForm {
    Q_OBJECT
public:
    explicit TStaffSalesSummary(QWidget *parent = nullptr);

protected:
    void RunQuery() override;
};

void RegisterStaffSalesSummary();
// The statements that print, for the shipped templates.
QList<TReportView> StaffSalesSummaryPrints();
