#pragma once

// "商品销售排行": the goods sold in a range of days ranked by quantity with their takings and
// profit, as a chart too, and for one goods the ranking of its type, its month and day trend
// and the members who bought it.

#include "core/sqlhelper.h"
#include "reports/forms/reportform.h"

#include <functional>

class QChartView;
class QRadioButton;
class QTabWidget;

// The statements of the ranking, for a range of days `firstDay` to `lastDay` ("yyyy-MM-dd",
// both whole). The goods and type rankings and the trend read whole past days from the goods
// day summary, today and the days after from the lines; the customers read the settled lines
// of one goods.
TBoundSql GoodsRankingSql(const QString &firstDay, const QString &lastDay, const QString &filter);
TBoundSql TypeRankingSql(const QString &firstDay, const QString &lastDay, const QString &goodsId);
// Per month ("yyyy-MM") or per day ("yyyy-MM-dd") of the range.
TBoundSql GoodsSellTrendSql(const QString &firstDay, const QString &lastDay, const QString &goodsId, bool byMonth);
// Per member, over every settlement.
TBoundSql GoodsCustomersSql(const QString &goodsId);

// One page of charts: what to plot ("分析内容"), two choices (pie or bar, month or day) and
// the charts.
struct TRankingChart {
    QWidget *Page = nullptr;
    TKWComboBox *Content = nullptr;
    QRadioButton *First = nullptr;
    QRadioButton *Second = nullptr;
    QChartView *Chart = nullptr;
    QChartView *SecondChart = nullptr; // the day trend
};

class TGoodsSalesRanking : public TReportForm {
    Q_OBJECT
public:
    explicit TGoodsSalesRanking(QWidget *parent = nullptr);

    QTabWidget *PageControl1 = nullptr;
    TReportGrid *GoodsGrid = nullptr;  // page 0
    TReportGrid *ClientGrid = nullptr; // page 4
    TRankingChart GoodsChart;          // page 1
    TRankingChart TypeChart;           // page 2
    TRankingChart TrendChart;          // page 3
    TRankingChart ClientChart;         // page 5

    // The day range as the statements take it.
    QString FirstDay() const;
    QString LastDay() const;

    // The type ranking, the trend and the customers of the current goods row, each read
    // once until the next query or another row.
    void ReadType();
    void ReadTrend();
    void ReadClients();
    // Redraws a page's chart from what was read.
    void DrawChart(const TRankingChart &chart);

protected:
    void RunQuery() override;
    TReportGrid *ActiveGrid() const override;

private:
    void CloseGoodsQueries();
    void RunPageQuery(int page);
    QString CurrentGoods() const;
    // Runs `read` for the current goods row, a failure told, then redraws `chart`.
    void ReadForGoods(const std::function<void(const QString &goods)> &read, const TRankingChart &chart);

    TQuery m_type;
    TQuery m_months;
    TQuery m_days;
    bool m_typeRead = false;
    bool m_trendRead = false;
};

void RegisterGoodsSellSort();
// The statements that print, for the shipped templates.
QList<TReportView> GoodsSellSortPrints();
