#pragma once

// "销售商品查询": the settled bills with their lines, every sold line, a summary per goods and
// per goods type, each summary also as a pie chart.

#include "reports/forms/reportform.h"

class QChartView;
class QLabel;
class QTabWidget;

class TGoodsSoldQuery : public TReportForm {
    Q_OBJECT
public:
    explicit TGoodsSoldQuery(QWidget *parent = nullptr);

    QTabWidget *KWPageControl1 = nullptr;
    TReportGrid *BillMainGrid = nullptr;   // tab 0
    TReportGrid *BillDetailGrid = nullptr; // tab 0, lines of the current bill
    TReportGrid *LinesGrid = nullptr;      // tab 1
    TReportGrid *GoodsGrid = nullptr;      // tabs 2 and 3
    TReportGrid *TypeGrid = nullptr;       // tabs 4 and 5
    QLabel *KWLblSellBill = nullptr;
    TKWComboBox *KWCmbAnalyseGoods = nullptr;
    TKWComboBox *KWCmbAnalyseType = nullptr;
    QChartView *DBChart1 = nullptr;
    QChartView *DBChart2 = nullptr;

    TBoundSql PrintSql() const override;

protected:
    void RunQuery() override;
    TReportGrid *ActiveGrid() const override;

private:
    TReportGrid *QueryGrid() const;
    void ReadBillLines();
    void RebindPie(QChartView *chart, TKWComboBox *selector);
};

void RegisterGoodsSellStati();
// The statements that print, for the shipped templates.
QList<TReportView> GoodsSellStatiPrints();
