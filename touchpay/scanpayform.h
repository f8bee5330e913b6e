#pragma once

// The scan-code payment form "支付宝付款" / "微信付款": the amount and the customer's payment
// code, charged through the payment library when "√" is pressed, unless the station only
// records the tender.

#include "touch/touchform.h"
#include "touchpay/paypad.h"
#include "touchpay/scanpay.h"

class QLabel;
class QLineEdit;
class TKWTouchPanel;

class TScanPayForm : public TTouchForm {
    Q_OBJECT
public:
    // Fixes the trade number (now) and applies the kind's record-only switch.
    explicit TScanPayForm(const TScanPayRequest &request, QWidget *parent = nullptr);

    TKWTouchPanel *Panel1 = nullptr;
    QLineEdit *Edit1 = nullptr; // amount
    QLineEdit *Edit3 = nullptr; // payment code
    TKWTouchButton *bt_Select1 = nullptr;
    TKWTouchButton *bt_Select3 = nullptr;
    TPayKeypad Keys;
    TKWTouchButton *bt_Cancel = nullptr;
    TKWTouchButton *bt_OK = nullptr;
    TKWTouchButton *bt_Clear = nullptr;

    QString TradeNo() const { return m_tradeNo; }
    bool RecordOnly() const { return m_recordOnly; }
    // The amount "√" accepted.
    Money Amount() const { return m_amount; }

    void bt_OKClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *focusedEdit() const;
    // Charges the code; the charge is logged at once. True when paid.
    bool charge(Money amount);

    TScanPayRequest m_request;
    QString m_tradeNo;
    bool m_recordOnly = false;
    Money m_amount;
};
