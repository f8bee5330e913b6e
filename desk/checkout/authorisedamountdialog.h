#pragma once

// The amount dialog opened for the company account, with an operator's consent.

#include "core/money.h"
#include "desk/checkout/authorisedialog.h"

class TKWFloatEdit;

class TAuthorisedAmountDialog : public TAuthoriseDialog {
    Q_OBJECT
public:
    explicit TAuthorisedAmountDialog(QWidget *parent = nullptr);

    Money SumMoney;  // "应付金额"
    Money PaidMoney; // "已付金额"
    // The operator's number and password are asked (the account needs consent).
    bool ShowOperator = true;
    Money Amount() const;
    // The amount may not pass `max`: above it OK shows `refusal` (when there is one), puts `max`
    // into the amount and stays open, as for the operator's own limit.
    void SetMaxAmount(Money max, const QString &refusal);

    QLabel *lb_SumMoney;
    QLabel *lb_Money;
    QLabel *lb_EdMoney; // the amount's caption, set by the caller
    TKWFloatEdit *ed_Money;
    TKWEdit *ed_No; // the operator's number (ed_UserNo)

protected:
    void OKClick() override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *m_operatorRows;
    Money m_max = Money::FromInt(-1); // none
    QString m_maxRefusal;
};
