#pragma once

// "收银员考核": each cashier's takings per third of a month.

#include "reports/forms/reportform.h"

class TKWIntEdit;

// The bounds of the thirds of month `month` of `year` as texts compared with a settlement's
// time: the 1st, the 11th, the 21st and the 1st of the next month (January after December).
QStringList MonthThirds(int year, int month);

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

void RegisterCashierReview();
// The statements that print, for the shipped templates.
QList<TReportView> CashierReviewPrints();
