#pragma once

// The summaries of what happened to the dishes: "退菜汇总" returns, "赠菜汇总" gifts (each per
// goods, type or reason), "折扣汇总" discounts, "挂帐汇总" company credit and "消费明细汇总"
// ordered, returned, given and consumed per waiter, type and goods.

#include "reports/forms/reportform.h"

class QStackedWidget;
class QTabWidget;

// The return and gift summaries: one grid per grouping, the grouping's shown.
class TF_GroupedUsageStati : public TF_ReportForm {
    Q_OBJECT
public:
    TF_GroupedUsageStati(const QString &caption, const QList<TReportView> &groupings, QWidget *parent);
    TKWComboBox *cmbGroupStyle = nullptr;
    QStackedWidget *Groupings = nullptr;

protected:
    TReportGrid *ActiveGrid() const override;
};

class TF_CancelStati : public TF_GroupedUsageStati {
    Q_OBJECT
public:
    explicit TF_CancelStati(QWidget *parent = nullptr);
};

class TF_PresentGoodsStati : public TF_GroupedUsageStati {
    Q_OBJECT
public:
    explicit TF_PresentGoodsStati(QWidget *parent = nullptr);
};

class TF_MemAgioStati : public TF_ReportForm {
    Q_OBJECT
public:
    explicit TF_MemAgioStati(QWidget *parent = nullptr);
};

class TF_CompanyArrearStati : public TF_ReportForm {
    Q_OBJECT
public:
    explicit TF_CompanyArrearStati(QWidget *parent = nullptr);
};

class TF_ConsumeDetailStatiAccordToWaiter : public TF_ReportForm {
    Q_OBJECT
public:
    explicit TF_ConsumeDetailStatiAccordToWaiter(QWidget *parent = nullptr);
    QTabWidget *PageControl1 = nullptr;

protected:
    TReportGrid *ActiveGrid() const override;

private:
    void ShowTabFilter();
};

void RegisterUsageSummaries();
// The statements that print, for the shipped templates.
QList<TReportView> UsageSummaryPrints();
