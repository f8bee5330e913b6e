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

    QLabel *ReceivableLabel = nullptr; // receivable
    QLabel *StillToPayLabel = nullptr; // still to pay
    QLabel *ChangeLabel = nullptr;     // change
    TKWFloatEdit *CashEdit = nullptr;
    TKWFloatEdit *BankCardEdit = nullptr;
    TKWFloatEdit *OtherEdit = nullptr;
    TKWTouchButton *StoredValueCardButton = nullptr; // stored-value card
    TKWTouchButton *VoucherButton = nullptr;         // voucher
    TKWTouchButton *WeChatButton = nullptr;          // WeChat
    TKWTouchButton *AlipayButton = nullptr;          // Alipay
    TKWTouchButton *ConfirmButton = nullptr;         // "确认结账"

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
    void ConfirmClick();
    QLineEdit *TypingEdit() const;

    TQuickSaleModel m_sale;
    TKWFloatEdit *m_typing = nullptr;
    QLineEdit *m_quickAmount = nullptr; // the edit a quick key has just set
};
