#pragma once

// "交班查询": the cashiers' shift hand-overs.

#include "reports/forms/reportform.h"

class THandOverQuery : public TReportForm {
    Q_OBJECT
public:
    explicit THandOverQuery(QWidget *parent = nullptr);

protected:
    void RunQuery() override;
};

void RegisterHandOverQuery();
// The statement that prints, for the shipped templates.
QList<TReportView> HandOverQueryPrints();
