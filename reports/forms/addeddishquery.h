#pragma once

// The bills and their lines: "加单查询" the bills opened in a period with the lines of each,
// "项目反查" the goods sold and every settled line of one, "赠菜查询" the gifts by room and
// table, "退菜查询" the returned lines, "退台查询" the withdrawn openings with their lines.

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

class TItemReverseQuery : public TReportForm {
    Q_OBJECT
public:
    explicit TItemReverseQuery(QWidget *parent = nullptr);
    TReportGrid *cxGrid1 = nullptr; // goods
    TReportGrid *cxGrid2 = nullptr; // the current goods' sales

    TBoundSql PrintSql() const override;
    QString PrintTemplate() const override;
};

class TGiftedDishQuery : public TReportForm {
    Q_OBJECT
public:
    explicit TGiftedDishQuery(QWidget *parent = nullptr);
    TReportGrid *cxGrid1 = nullptr; // rooms and tables
    TReportGrid *cxGrid2 = nullptr; // their gift lines

    TBoundSql PrintSql() const override;
    QString PrintTemplate() const override;
};

class TReturnedDishQuery : public TReportForm {
    Q_OBJECT
public:
    explicit TReturnedDishQuery(QWidget *parent = nullptr);
};

class TTableCancelQuery : public TReportForm {
    Q_OBJECT
public:
    explicit TTableCancelQuery(QWidget *parent = nullptr);
    TReportGrid *cxGrid1 = nullptr; // withdrawals
    TReportGrid *cxGrid2 = nullptr; // the current one's lines

    TBoundSql PrintSql() const override;
    QString PrintTemplate() const override;
};

void RegisterBillQueries();
// The statements that print, for the shipped templates.
QList<TReportView> BillQueryPrints();
