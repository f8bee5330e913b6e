#pragma once

// "联合结账": the bill paid with several tenders at once. Each tender is ticked (mouse or F1 to
// F7) and its amount typed; what is still to pay and the change follow every change, the
// voucher and the online payments take their numbers in small panels, and OK (PgDn) settles
// only what service/splitpayment.h accepts.

#include "service/splitpayment.h"
#include "foundation/baseform.h"

#include <array>
#include <vector>

class QGroupBox;
class QLabel;
class QPushButton;
class TKWCheckBox;
class TKWEdit;
class TKWFloatEdit;

class TUnionCheckoutForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TUnionCheckoutForm(QWidget *parent = nullptr);

    // Before showing: the checkout's member and card balance, 应收总额 and the amount to collect
    // (还应支付: 应收总额 less the deposits).
    void SetCheckout(const QString &memberName, Money cardBalance, Money due, Money toCollect);
    // Before showing: the online payments already taken for the bills; a tender of such a kind
    // asks for no code and books that payment.
    void SetPaidOnline(const std::vector<TPaidOnline> &paid) { m_paid = paid; }
    // The tenders as they stand.
    TUnionMoney Split() const;

    std::array<TKWCheckBox *, 7> chkPay{}; // "现金支付(F1)" ... "其它支付(F7)"
    std::array<TKWFloatEdit *, 7> edtPay{};
    QLabel *lb_Due, *lb_StillToPay, *lb_Change, *lb_MebName, *lb_MebMoney, *lb_CardMoney;
    QLabel *lb_Hint; // "还应支付：" beside the amount being filled
    QGroupBox *pnl_Djq, *pnl_Zfb, *pnl_Wx;
    TKWEdit *VoucherNoEdit, *AlipayCodeEdit, *WeChatCodeEdit;
    QLabel *Label_Zfb_Fkid, *Label_Wx_Fkid;
    QPushButton *bt_DjqOK, *bt_DjqCancel, *bt_ZfbOK, *bt_ZfbCancel, *bt_WxOK, *bt_WxCancel;
    QPushButton *bt_OK, *bt_Exit;

    void OKClick();

protected:
    void FormKeyDown(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void TenderClick(int tender);
    void EnterAmount(int tender);
    void LeaveAmount();
    void ShowTotals();
    void PanelOK(int tender);
    void PanelCancel(int tender);
    QGroupBox *Panel(int tender) const;

    TUnionMoney m_split; // the checkout's amounts and the order numbers drawn
    std::vector<TPaidOnline> m_paid;
};
