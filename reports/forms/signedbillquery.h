#pragma once

// "签单查询": the signed bills.

#include "reports/forms/reportform.h"

class TSignedBillQuery : public TReportForm {
    Q_OBJECT
public:
    explicit TSignedBillQuery(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
};

void RegisterSignedBillQuery();
// The statements that print, for the shipped templates.
QList<TReportView> SignedBillQueryPrints();
