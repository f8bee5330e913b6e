#pragma once

// "任意折扣": rates by goods type or by line, with an operator's consent.

#include "desk/checkout/authorisedialog.h"
#include "service/checkoutdiscount.h"

#include <vector>

class QGroupBox;
class QStackedWidget;
class QTableWidget;
class TKWCheckBox;
class TKWFloatEdit;
class TKWRadioButton;

class TAnyDiscountDialog : public TAuthoriseDialog {
    Q_OBJECT
public:
    explicit TAnyDiscountDialog(QWidget *parent = nullptr);

    // The goods types (each at rate 1) and the lines that may be discounted.
    void SetRows(const std::vector<TTypeSummaryRow> &types, const std::vector<TAgioItem> &items);
    // The rates as chosen.
    TAgioChoice Choice() const;

    TKWRadioButton *rb_SortAgio;
    TKWRadioButton *rb_SingleAgio;
    TKWCheckBox *chkAllAgio;
    TKWFloatEdit *ed_Agio;
    QStackedWidget *nb_Agio;
    QTableWidget *grd_Sort;   // "类别编号", "类别名称", "类别折扣"
    QTableWidget *grd_Single; // "编号", "品名", "单价", "折扣"
    QGroupBox *gb_Check;

protected:
    void OKClick() override;
    void showEvent(QShowEvent *event) override;

private:
    void SortAgioClick();
    void SingleAgioClick();
    void AllAgioClick();
};
