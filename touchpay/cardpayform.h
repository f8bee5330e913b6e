#pragma once

// The member-card dialog: a stored-value card paid by its number, password and an amount, or
// (its second mode) a bill signed by a staff member with the signer's password.

#include "touch/touchform.h"
#include "touchpay/paypad.h"
#include "touchpay/tenders.h"

class QLabel;
class QLineEdit;
class TKWTouchPanel;

class TCardPayForm : public TTouchForm {
    Q_OBJECT
public:
    explicit TCardPayForm(TCardPayMode mode, QWidget *parent = nullptr);

    TKWTouchPanel *Panel1 = nullptr;
    QLabel *Label3 = nullptr, *Label2 = nullptr, *Label1 = nullptr;
    QLineEdit *Edit3 = nullptr;           // card number, or the signer's number
    QLineEdit *Edit2 = nullptr;           // password
    QLineEdit *Edit1 = nullptr;           // amount
    TKWTouchButton *bt_Select3 = nullptr; // "选中", or "读IC卡" with a card reader
    TKWTouchButton *bt_Select2 = nullptr;
    TKWTouchButton *bt_Select1 = nullptr;
    TPayKeypad Keys;
    TKWTouchButton *bt_Letters = nullptr; // "字母": the on-screen keyboard
    TKWTouchButton *bt_Cancel = nullptr;
    TKWTouchButton *bt_OK = nullptr;
    TKWTouchButton *bt_Clear = nullptr;

    // What "√" accepted: the amount, and the card number or the signer's text.
    Money Amount() const { return m_amount; }
    QString Holder() const { return m_holder; }
    // The member whose card was accepted (Custom.cKey): the settlement charges only that person.
    int HolderKey() const { return m_holderKey; }

    void bt_OKClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *focusedEdit() const;
    bool acceptCard(Money amount);
    bool acceptSigner(Money amount);

    TCardPayMode m_mode;
    Money m_amount;
    QString m_holder;
    int m_holderKey = 0;
};
