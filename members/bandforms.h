#pragma once

// The top-up bonus bands: the list `TF_MoneyCdsSds` ("充值多少送多少") and the band dialog
// `TF_MoneyCdsSdsAdd`.

#include "members/memberlists.h"
#include "service/topup.h"

class TKWFloatEdit;

class TF_MoneyCdsSdsAdd : public TF_EditDialog {
    Q_OBJECT
public:
    // A band with Id 0 is added, any other modified.
    explicit TF_MoneyCdsSdsAdd(const TBonusBand &band, QWidget *parent = nullptr);

    TBonusBand Band;
    TKWFloatEdit *KWFloatEdit1 = nullptr; // 充值: the lower bound
    TKWFloatEdit *KWFloatEdit2 = nullptr; // 元至: the upper bound
    TKWFloatEdit *KWFloatEdit3 = nullptr; // 赠送: the bonus

protected:
    bool Save() override;
    void FormKeyDown(QKeyEvent *event) override;
};

class TF_MoneyCdsSds : public TMemberListPage {
    Q_OBJECT
public:
    explicit TF_MoneyCdsSds(QWidget *parent = nullptr);

    void AddClick() override;
    void EditClick() override;
    void DeleteClick() override;

protected:
    void OpenRows(TQuery &query) override;
};
