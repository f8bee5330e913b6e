#pragma once

// "营业时段汇总": the business per day and per business period.

#include "reports/forms/reportform.h"
#include "reports/reportdata.h"

class QTabWidget;

class TPeriodSummary : public TReportForm {
    Q_OBJECT
public:
    explicit TPeriodSummary(QWidget *parent = nullptr);
    QTabWidget *PageControl1 = nullptr;
    TReportGrid *DayGrid = nullptr;
    TReportGrid *PeriodGrid = nullptr;
    TKWPNGButton *BtnPeriodSetting = nullptr;

    // The period table of the last summary: Period, SellNum, SellMoney, AfterAgioMon.
    TMemTable PeriodTable() const;
    void PrintPreview() override;

protected:
    void RunQuery() override;
    TReportGrid *ActiveGrid() const override;
};

void RegisterPeriodSummary();
// The statements that print, for the shipped templates.
QList<TReportView> PeriodSummaryPrints();
