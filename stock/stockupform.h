#pragma once

// "备货管理": the stock-up list, its quantities changed, rows deleted, and the list bought in
// through a purchase-in of its own.

#include "reports/forms/reportform.h"

class TStockUpForm : public TReportForm {
    Q_OBJECT
public:
    explicit TStockUpForm(QWidget *parent = nullptr);

    TKWEdit *KWEFilter = nullptr; // 商品编号、名称、简码 ：
    TKWPNGButton *btnDelete = nullptr;
    TKWPNGButton *btnModify = nullptr;
    TKWPNGButton *btnPurchase = nullptr;
    TReportGrid *cxGrid1 = nullptr;

    void ModifyClick();
    void DeleteClick();
    // "进货": the rows shown become a purchase-in; saved, they leave the list.
    void PurchaseClick();

protected:
    void RunQuery() override;
};
