#pragma once

// "定额优惠": an amount off what is due, with an operator's consent.

#include "core/money.h"
#include "desk/checkout/authorisedialog.h"

class TKWFloatEdit;

class TFixedDiscountDialog : public TAuthoriseDialog {
    Q_OBJECT
public:
    explicit TFixedDiscountDialog(QWidget *parent = nullptr);

    // The amount may not pass `amount` (what is due).
    void SetMaxAmount(Money amount);
    Money Amount() const;

    TKWFloatEdit *ed_Money;

protected:
    void OKClick() override;

private:
    Money m_max;
};
