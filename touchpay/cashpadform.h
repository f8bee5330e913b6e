/*
 * Declares the touch dialog that asks for the amount of one tender, typed on a keypad or set by a
 * quick key. The mode given at construction tells which tender is meant; bt_OKClick stores the
 * amount it accepts, so Amount has a meaning once exec has ended with prOK.
 */
#pragma once

// The amount pad "请输入客户支付金额" for cash, vouchers, bank cards and other tenders.

#include "touch/touchform.h"
#include "touchpay/paypad.h"
#include "touchpay/tenders.h"

class QLabel;
class QLineEdit;
class TKWTouchPanel;

class TCashPadForm : public TTouchForm {
    Q_OBJECT
public:
    explicit TCashPadForm(TCashPadMode mode, QWidget *parent = nullptr);

    TKWTouchPanel *Panel1 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    TPayKeypad Keys;
    TKWTouchButton *bt_Quick[4] = {}; // "10", "20", "50", "100"
    TKWTouchButton *bt_Cancel = nullptr;
    TKWTouchButton *bt_OK = nullptr;
    TKWTouchButton *bt_Clear = nullptr;
    TKWTouchButton *bt_Select = nullptr;

    // The amount confirmed with "√".
    Money Amount() const { return m_amount; }
    TCashPadMode Mode() const { return m_mode; }

    void bt_OKClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    TCashPadMode m_mode;
    Money m_amount;
};
