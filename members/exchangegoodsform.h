#pragma once

// The goods members exchange their points for, "兑换商品": added, changed and deleted by name
// and points.

#include "members/memberlistpage.h"

class TExchangeGoodsForm : public TMemberListPage {
    Q_OBJECT
public:
    explicit TExchangeGoodsForm(QWidget *parent = nullptr);
    void AddClick() override;
    void EditClick() override;
    void DeleteClick() override;

protected:
    void OpenRows(TQuery &query) override;
};
