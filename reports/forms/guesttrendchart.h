#pragma once

// "走势图分析": the guests, the table turns and the takings over days, months or years, one chart
// per tab.

#include "reports/forms/trendchartform.h"

class QTabWidget;

class TGuestTrendChart : public TTrendChartForm {
    Q_OBJECT
public:
    explicit TGuestTrendChart(QWidget *parent = nullptr);
    QTabWidget *PageControl1 = nullptr;
    QChartView *Charts[3] = {};

protected:
    void RunQuery() override;
    bool ReadsDaySummaries() const override;
};
