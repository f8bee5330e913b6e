#pragma once

// "退菜查询": the returned lines.

#include "reports/forms/reportform.h"

class TReturnedDishQuery : public TReportForm {
    Q_OBJECT
public:
    explicit TReturnedDishQuery(QWidget *parent = nullptr);
};

void RegisterReturnedDishQuery();
// The statements that print, for the shipped templates.
QList<TReportView> ReturnedDishQueryPrints();
