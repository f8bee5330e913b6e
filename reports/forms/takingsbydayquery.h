#pragma once

// "收款查询-日汇总": the takings per day.

#include "reports/forms/reportform.h"

class TTakingsByDayQuery : public TReportForm {
    Q_OBJECT
public:
    explicit TTakingsByDayQuery(QWidget *parent = nullptr);
};

void RegisterTakingsByDayQuery();
// The statements that print, for the shipped templates.
QList<TReportView> TakingsByDayQueryPrints();
