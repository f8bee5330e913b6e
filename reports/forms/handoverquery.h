#pragma once

// "交班查询": the cashiers' shift hand-overs.

#include "reports/forms/reportform.h"

// The name of the program that handed over, for the HandOver row's `column` (bZt): 前台,
// 触摸屏点菜 or 快餐.
QString HandOverProgramSql(const QString &column);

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
