#pragma once

// "翻台率统计": the openings per table.

#include "reports/forms/reportform.h"

class TTableTurnoverReport : public TReportForm {
    Q_OBJECT
public:
    explicit TTableTurnoverReport(QWidget *parent = nullptr);
    TReportGrid *cxGrid1 = nullptr;
};

void RegisterTableTurnoverReport();
// The statements that print, for the shipped templates.
QList<TReportView> TableTurnoverReportPrints();
