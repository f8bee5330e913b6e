#pragma once

// "赠菜查询": the gifts by room and table.

#include "reports/forms/reportform.h"

class TGiftedDishQuery : public TReportForm {
    Q_OBJECT
public:
    explicit TGiftedDishQuery(QWidget *parent = nullptr);
    TReportGrid *cxGrid1 = nullptr; // rooms and tables
    TReportGrid *cxGrid2 = nullptr; // their gift lines

    TBoundSql PrintSql() const override;
    QString PrintTemplate() const override;
};

void RegisterGiftedDishQuery();
// The statements that print, for the shipped templates.
QList<TReportView> GiftedDishQueryPrints();
