#pragma once

// What the three consent dialogs of the checkout share: "任意折扣" (TAnyDiscountDialog), "定额优惠"
// (TFixedDiscountDialog) and the amount dialog TAuthorisedAmountDialog (opened for the company
// account). Each asks for the number and password of an operator whose own group holds the right;
// PgUp cancels, PgDn confirms. The checks are in desk/checkout/authorise.h, the rates' effect in
// service/checkoutdiscount.h.

#include "desk/checkout/authorise.h"
#include "foundation/baseform.h"

class QHBoxLayout;
class QLabel;
class QPushButton;
class TKWEdit;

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

    // A caption aligned right, before its field.
    static QLabel *Caption(const QString &text, QWidget *parent);
    // OK and Cancel at the right of a row.
    static QHBoxLayout *ButtonRow(QPushButton *ok, QPushButton *cancel);

private:
    TAuthoriser m_authoriser;
};
