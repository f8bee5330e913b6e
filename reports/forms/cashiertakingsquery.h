#pragma once

// The takings: "收银查询" per settlement, cash point and cashier; "签单查询" the signed bills;
// "收款查询-单据汇总" per room and table; "收款查询-日汇总" per day.

#include "reports/forms/reportform.h"

class QTabWidget;

class TCashierTakingsQuery : public TReportForm {
    Q_OBJECT
public:
    explicit TCashierTakingsQuery(QWidget *parent = nullptr);
    QTabWidget *cxPageControl1 = nullptr;

protected:
    TReportGrid *ActiveGrid() const override;
};

class TSignedBillQuery : public TReportForm {
    Q_OBJECT
public:
    explicit TSignedBillQuery(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
};

class TTakingsByBillQuery : public TReportForm {
    Q_OBJECT
public:
    explicit TTakingsByBillQuery(QWidget *parent = nullptr);
    TReportGrid *cxGridRoom = nullptr; // rooms and tables
    TReportGrid *cxGridBill = nullptr; // their settlements

    TBoundSql PrintSql() const override;
    QString PrintTemplate() const override;
};

class TTakingsByDayQuery : public TReportForm {
    Q_OBJECT
public:
    explicit TTakingsByDayQuery(QWidget *parent = nullptr);
};

void RegisterGatherCashForms();
// The statements that print, for the shipped templates.
QList<TReportView> GatherCashPrints();
