#pragma once

// The checkout "结账" of HallQuick's sale screen: the receivable over seven tenders (cash, bank
// card and other typed on the pad; stored-value card, voucher, WeChat and Alipay through their
// dialogs), then the commit (touchcore/quicksale.h) and the receipt.

#include "touch/touchform.h"
#include "touchcore/quicksalemodel.h"

class QLabel;
class QLineEdit;
class TKWFloatEdit;
class TKWTouchButton;

class TQuickCheckoutForm : public TTouchForm {
    Q_OBJECT
public:
    TQuickCheckoutForm(const QList<TSaleLine> &lines, QWidget *parent = nullptr);

    QLabel *Label_Ysje = nullptr;  // receivable
    QLabel *Label_Zf = nullptr;    // still to pay
    QLabel *Label_Zl = nullptr;    // change
    TKWFloatEdit *KWFloatEdit_Xj = nullptr;
    TKWFloatEdit *KWFloatEdit_Yhk = nullptr;
    TKWFloatEdit *KWFloatEdit_Qt = nullptr;
    TKWTouchButton *KWTouchButton_Czk = nullptr;  // stored-value card
    TKWTouchButton *KWTouchButton_Djq = nullptr;  // voucher
    TKWTouchButton *WeChatButton = nullptr;     // WeChat
    TKWTouchButton *AlipayButton = nullptr;     // Alipay
    TKWTouchButton *TB_Close = nullptr;           // "确认结账"

    const TQuickSaleModel &Sale() const { return m_sale; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void RecalcTenders();
    // Back from a tender's dialog: the figures again, the keys to the edit typed into last.
    void ResumeTyping();
    void VoucherClick();
    void CardClick();
    void ScanClick(bool alipay);
    void TypeKey(const QString &key);
    void TB_CloseClick();
    QLineEdit *TypingEdit() const;

    TQuickSaleModel m_sale;
    TKWFloatEdit *m_typing = nullptr;
    QLineEdit *m_quickAmount = nullptr; // the edit a quick key has just set
};
