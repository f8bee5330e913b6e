#pragma once

// The summaries of what happened to the dishes: "退菜汇总" returns, "赠菜汇总" gifts (each per
// goods, type or reason), "折扣汇总" discounts, "挂帐汇总" company credit and "消费明细汇总"
// ordered, returned, given and consumed per waiter, type and goods.

#include "reports/forms/reportform.h"

class QStackedWidget;
class QTabWidget;

// The return and gift summaries: one grid per grouping, the grouping's shown.
class TGroupedUsageSummary : public TReportForm {
    Q_OBJECT
public:
    TGroupedUsageSummary(const QString &caption, const QList<TReportView> &groupings, QWidget *parent);
    TKWComboBox *cmbGroupStyle = nullptr;
    QStackedWidget *Groupings = nullptr;

protected:
    TReportGrid *ActiveGrid() const override;
};

class TReturnSummary : public TGroupedUsageSummary {
    Q_OBJECT
public:
    explicit TReturnSummary(QWidget *parent = nullptr);
};

class TGiftSummary : public TGroupedUsageSummary {
    Q_OBJECT
public:
    explicit TGiftSummary(QWidget *parent = nullptr);
};

class TDiscountSummary : public TReportForm {
    Q_OBJECT
public:
    explicit TDiscountSummary(QWidget *parent = nullptr);
};

class TCreditSummary : public TReportForm {
    Q_OBJECT
public:
    explicit TCreditSummary(QWidget *parent = nullptr);
};

class TWaiterSpendSummary : public TReportForm {
    Q_OBJECT
public:
    explicit TWaiterSpendSummary(QWidget *parent = nullptr);
    QTabWidget *PageControl1 = nullptr;

protected:
    TReportGrid *ActiveGrid() const override;

private:
    void ShowTabFilter();
};

void RegisterUsageSummaries();
// The statements that print, for the shipped templates.
QList<TReportView> UsageSummaryPrints();
