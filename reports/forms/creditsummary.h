#pragma once

// "挂帐汇总": the company credit per company.

#include "reports/forms/reportform.h"

class TCreditSummary : public TReportForm {
    Q_OBJECT
public:
    explicit TCreditSummary(QWidget *parent = nullptr);
};

void RegisterCreditSummary();
// The statements that print, for the shipped templates.
QList<TReportView> CreditSummaryPrints();
