#pragma once

// "退台查询": the withdrawn openings with their lines.

#include "reports/forms/reportform.h"

class TTableCancelQuery : public TReportForm {
    Q_OBJECT
public:
    explicit TTableCancelQuery(QWidget *parent = nullptr);
    TReportGrid *cxGrid1 = nullptr; // withdrawals
    TReportGrid *cxGrid2 = nullptr; // the current one's lines

    TBoundSql PrintSql() const override;
    QString PrintTemplate() const override;
};

void RegisterTableCancelQuery();
// The statements that print, for the shipped templates.
QList<TReportView> TableCancelQueryPrints();
