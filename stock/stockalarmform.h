#pragma once

// "库存报警": the goods at their stock limits, those below the lower limit stocked up into the
// stock-up list.

#include "reports/forms/reportform.h"

class QAction;

class TStockAlarmForm : public TReportForm {
    Q_OBJECT
public:
    explicit TStockAlarmForm(QWidget *parent = nullptr);

    TKWEdit *KWEFilter = nullptr;       // 商品编号、名称：
    TKWPNGButton *btnStockUp = nullptr; // 备货 (every goods listed)
    TReportGrid *cxGrid1 = nullptr;
    QAction *StockUpSelected = nullptr; // 备货所选商品
    QAction *StockUpAll = nullptr;      // 备货全部商品

    // Stocks up the goods of the selected rows (every row first with `all`).
    void StockUp(bool all);

protected:
    void RunQuery() override;
};
