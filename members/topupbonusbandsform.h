#pragma once

// The top-up bonus bands: the list `TTopUpBonusBandsForm` ("充值多少送多少") and the band dialog
// `TTopUpBonusBandDialog`.

#include "members/memberlistpage.h"
#include "service/topup.h"

class TKWFloatEdit;

class TTopUpBonusBandDialog : public TEditDialog {
    Q_OBJECT
public:
    // A band with Id 0 is added, any other modified.
    explicit TTopUpBonusBandDialog(const TBonusBand &band, QWidget *parent = nullptr);

    TBonusBand Band;
    TKWFloatEdit *KWFloatEdit1 = nullptr; // 充值: the lower bound
    TKWFloatEdit *KWFloatEdit2 = nullptr; // 元至: the upper bound
    TKWFloatEdit *KWFloatEdit3 = nullptr; // 赠送: the bonus

protected:
    bool Save() override;
    void FormKeyDown(QKeyEvent *event) override;
};

class TTopUpBonusBandsForm : public TMemberListPage {
    Q_OBJECT
public:
    explicit TTopUpBonusBandsForm(QWidget *parent = nullptr);

    void AddClick() override;
    void EditClick() override;
    void DeleteClick() override;

protected:
    void OpenRows(TQuery &query) override;
};
