#pragma once

// The three consent dialogs of the checkout: "任意折扣" (TAnyDiscountDialog), "定额优惠"
// (TFixedDiscountDialog) and the amount dialog TAuthorisedAmountDialog (opened for the company account). Each
// asks for the number and password of an operator whose own group holds the right; PgUp
// cancels, PgDn confirms. The checks are in desk/checkout/authorise.h, the rates' effect in
// service/checkoutdiscount.h.

#include "desk/checkout/authorise.h"
#include "service/checkoutdiscount.h"
#include "foundation/baseform.h"

#include <vector>

class QGroupBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class TKWCheckBox;
class TKWEdit;
class TKWFloatEdit;
class TKWRadioButton;

// What the three dialogs share: the operator's number and password, the two buttons, the
// keys and the consent check.
class TAuthoriseDialog : public TBaseForm {
    Q_OBJECT
public:
    TKWEdit *ed_UserNo;
    TKWEdit *ed_Pass;
    QPushButton *bt_OK;
    QPushButton *bt_Cancel;

    // The operator who gave the consent (set once Authorise succeeded).
    const TAuthoriser &Authoriser() const { return m_authoriser; }

protected:
    explicit TAuthoriseDialog(QWidget *parent);
    // True when the operator typed may give right `right`; else shows why and puts the focus
    // on the field to correct.
    bool Authorise(TAuthTexts texts, int right);
    void FormKeyDown(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    virtual void OKClick() = 0;

private:
    TAuthoriser m_authoriser;
};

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

class TAuthorisedAmountDialog : public TAuthoriseDialog {
    Q_OBJECT
public:
    explicit TAuthorisedAmountDialog(QWidget *parent = nullptr);

    Money SumMoney;   // "应付金额"
    Money PaidMoney;  // "已付金额"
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
