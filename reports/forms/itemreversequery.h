#pragma once

// "项目反查": the goods sold and every settled line of one.

#include "reports/forms/reportform.h"

class TItemReverseQuery : public TReportForm {
    Q_OBJECT
public:
    explicit TItemReverseQuery(QWidget *parent = nullptr);
    TReportGrid *cxGrid1 = nullptr; // goods
    TReportGrid *cxGrid2 = nullptr; // the current goods' sales

    TBoundSql PrintSql() const override;
    QString PrintTemplate() const override;
};

void RegisterItemReverseQuery();
// The statements that print, for the shipped templates.
QList<TReportView> ItemReverseQueryPrints();
