#pragma once

// "销售出品走势图": the sales of a goods type or of one goods item over days, months or years.

#include "reports/forms/trendchartform.h"

class QRadioButton;

class TGoodsSalesTrendChart : public TTrendChartForm {
    Q_OBJECT
public:
    explicit TGoodsSalesTrendChart(QWidget *parent = nullptr);
    QRadioButton *RdBtnGoodsType = nullptr;
    QRadioButton *RdBtnGoods = nullptr;
    TKWComboBox *CmbGoodsType = nullptr;
    TKWEdit *EdtGoods = nullptr;
    QChartView *DBChart1 = nullptr;

protected:
    void RunQuery() override;
    bool ReadsDaySummaries() const override;
    void FirstShown() override;

private:
    bool m_typed = false; // text typed since the last pick
};
