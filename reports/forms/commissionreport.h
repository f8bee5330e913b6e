#pragma once

// The staff's work: "值台服务生服务情况" (the waiters of settled bills and their bills),
// "收银员考核" (each cashier's takings per third of a month), "员工业绩汇总" (bills, guests,
// takings and reservations per staff member) and "提成统计" (the commissions in five views).

#include "reports/forms/reportform.h"

class QTabWidget;
class TKWIntEdit;

// The bounds of the thirds of month `month` of `year` as texts compared with a settlement's
// time: the 1st, the 11th, the 21st and the 1st of the next month (January after December).
QStringList MonthThirds(int year, int month);

class TWaiterServiceReport : public TReportForm {
    Q_OBJECT
public:
    explicit TWaiterServiceReport(QWidget *parent = nullptr);
    TReportGrid *cxGridWaiter = nullptr;
    TReportGrid *cxGridBill = nullptr;

    TBoundSql PrintSql() const override;
    QString PrintTemplate() const override;
};

class TCashierReview : public TReportForm {
    Q_OBJECT
public:
    explicit TCashierReview(QWidget *parent = nullptr);
    TKWIntEdit *KWIntEdtYear = nullptr;
    TKWIntEdit *KWIntEdtMonth = nullptr;

protected:
    void RunQuery() override;
    void FirstShown() override;
};

class TStaffSalesSummary : public TReportForm {
    Q_OBJECT
public:
    explicit TStaffSalesSummary(QWidget *parent = nullptr);

protected:
    void RunQuery() override;
};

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

void RegisterStaffForms();
// The statements that print, for the shipped templates.
QList<TReportView> StaffPrints();
