#pragma once

// "加单查询": the bills opened in a period with the lines of each.

#include "reports/forms/reportform.h"

class TAddedDishQuery : public TReportForm {
    Q_OBJECT
public:
    explicit TAddedDishQuery(QWidget *parent = nullptr);
    TReportGrid *cxGrid1 = nullptr; // bills
    TReportGrid *cxGrid2 = nullptr; // the clicked bill's lines

    TBoundSql PrintSql() const override;
    QString PrintTemplate() const override;
    void DesignTemplate() override;

protected:
    void RunQuery() override;

private:
    void ReadLines();
    QString m_clickedBill;
};

void RegisterAddedDishQuery();
// The statements that print, for the shipped templates.
QList<TReportView> AddedDishQueryPrints();
