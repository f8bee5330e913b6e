/*
 * Runs one scan-code payment from the proposed amount to a trade number and an accepted amount.
 * ShowScanPay builds the form, fills in the amount and runs it modally; the form closes with prOK
 * only through bt_OKClick, which checks the amount and the code and then calls charge. In
 * record-only mode the code edit is disabled and the charge is skipped, but the amount is still
 * checked. The trade number is fixed in the constructor, so it is the same for the charge, the log
 * and the result.
 */
#include "touchpay/scanpayform.h"

#include "core/datamodule.h"
#include "core/gbk.h"
#include "core/textutil.h"
#include "touchcontrols/kwtouchbutton.h"
#include "service/checkout.h"
#include "service/settle.h"
#include "service/tnpay.h"
#include "touchcore/tenderrules.h"

#include <QLabel>
#include <QLineEdit>

TScanPayForm::TScanPayForm(const TScanPayRequest &request, QWidget *parent) : TTouchForm(parent), m_request(request)
{
    const bool alipay = request.Kind == TScanPayKind::Alipay;
    setObjectName(alipay ? QStringLiteral("F_ZfbFk") : QStringLiteral("F_WxFk"));
    SetPayFormFrame(this, alipay ? QStringLiteral("支付宝付款") : QStringLiteral("微信付款"), true);
    m_tradeNo = OnlineOrderNumber(alipay ? QStringLiteral("ZFK") : QStringLiteral("WFK"));
    m_recordOnly = ScanPayRecordOnly(alipay);

    Panel1 = PayFormPanel(this, QSize(329, 392));
    const struct {
        const char *caption;
        int top;
    } rows[] = {{"支付金额", 8}, {"扫码支付", 62}};
    // The arrays hold the addresses of the member pointers, so the loop below sets Edit1, Edit3
    // and their select keys themselves.
    QLineEdit **edits[] = {&Edit1, &Edit3};
    TKWTouchButton **picks[] = {&bt_Select1, &bt_Select3};
    for (int i = 0; i < 2; ++i) {
        PayLabel(QString::fromUtf8(rows[i].caption), QRect(8, rows[i].top, 72, 48), Panel1);
        *edits[i] = PayAmountEdit(Panel1, QRect(80, rows[i].top, 164, 48), i == 0 ? 24 : 14, false);
        *picks[i] = PayKey(Panel1, QStringLiteral("选中"), QRect(251, rows[i].top, 70, 48), 4);
        (*picks[i])->setObjectName(i == 0 ? QStringLiteral("bt_Select1") : QStringLiteral("bt_Select3"));
    }
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit3->setObjectName(QStringLiteral("Edit3"));
    // PayAmountEdit aligns to the right for amounts; a payment code reads from the left.
    Edit3->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(bt_Select1, &TKWTouchButton::OnClick, this, [this] { SelectEdit(Edit1); });
    connect(bt_Select3, &TKWTouchButton::OnClick, this, [this] {
        if (Edit3->isEnabled())
            SelectEdit(Edit3);
    });
    // The text put here is never taken as a code, because bt_OKClick skips the code in this mode
    // and focusedEdit passes over a disabled edit.
    if (m_recordOnly) {
        Edit3->setText(QStringLiteral("未启用"));
        Edit3->setEnabled(false);
    }

    Keys = AddPayKeypad(Panel1, 8, 120);
    // (154, 309) is the free third column of the keypad's fourth row: 8 + 2 * 73 and 120 + 3 * 63.
    bt_Clear = PayKey(Panel1, QStringLiteral("←"), QRect(154, 309, 70, 60), 1);
    bt_Cancel = PayKey(Panel1, QStringLiteral("×"), QRect(251, 120, 70, 123), 2);
    bt_OK = PayKey(Panel1, QStringLiteral("√"), QRect(251, 246, 70, 123), 3);
    WirePayKeypad(
        this, Keys, bt_Clear, [this] { return focusedEdit(); }, TKeyTyping::ReplaceSelected);
    connect(bt_OK, &TKWTouchButton::OnClick, this, &TScanPayForm::bt_OKClick);
}

// Falls back to the amount whenever the code edit is not the focused, enabled one, so the keypad
// always has an edit to type into.
QLineEdit *TScanPayForm::focusedEdit() const
{
    return focusWidget() == Edit3 && Edit3->isEnabled() ? Edit3 : Edit1;
}

void TScanPayForm::showEvent(QShowEvent *event)
{
    TTouchForm::showEvent(event);
    // A code scanner types into the code edit; with the switch on the amount is all there is.
    if (m_recordOnly)
        SelectEdit(Edit1);
    else
        Edit3->setFocus();
}

void TScanPayForm::bt_OKClick()
{
    // HallOrder takes an empty amount as 0; HallQuick refuses it as a number it cannot read.
    Money amount;
    if (!ReadTypedAmount(Edit1, !QuickTexts(), QStringLiteral("付款金额"), amount))
        return;
    // The limit never drops below 0: with 80.00 receivable, 80.00 passes and 80.01 is refused;
    // with a negative receivable only 0 passes.
    if (amount > std::max(m_request.Receivable, Money())) {
        PayInfo(QStringLiteral("付款金额不能大于应收金额！"));
        SelectEdit(Edit1);
        return;
    }
    if (!m_recordOnly) {
        if (Edit3->text().trimmed().isEmpty()) {
            PayInfo(QStringLiteral("付款码不能为空！"));
            SelectEdit(Edit3);
            return;
        }
        // A zero amount still needs a code but is not charged. When the charge fails the form
        // stays open with its texts, so the person can try again.
        if (amount > Money() && !charge(amount))
            return;
    }
    // Set only after the checks and any charge have succeeded, so Amount() is meaningful once
    // exec() has returned prOK.
    m_amount = amount;
    done(prOK);
}

bool TScanPayForm::charge(Money amount)
{
    const bool alipay = m_request.Kind == TScanPayKind::Alipay;
    TnPay().initialization_Pay();
    const int paid = PayWithin(alipay, ToGbk(Edit3->text().trimmed()), ToGbk(m_tradeNo), QByteArrayLiteral("admin"),
                               amount.ToDouble());
    // Zero is the only result taken as failure; any other value counts as paid and is logged.
    if (paid == 0) {
        PayInfo(QStringLiteral("支付失败！"));
        return false;
    }
    // Logged before anything else: the customer has paid, whatever becomes of the settlement.
    RecordPayment(DM->con_Global(), alipay ? QStringLiteral("支付宝") : QStringLiteral("微信"),
                  m_request.BillID.isEmpty() ? m_tradeNo : m_tradeNo + QLatin1Char(' ') + m_request.BillID, amount,
                  NowText(1));
    PayInfo(QStringLiteral("支付成功！"));
    TnPay().FreeDll();
    return true;
}

// `result` is left untouched unless the form closes with prOK. The proposed amount is set before
// exec() so that showEvent can select it in record-only mode, where the first key then replaces
// it.
bool ShowScanPay(const TScanPayRequest &request, TScanPayResult &result)
{
    TScanPayForm form(request, QApplication::activeWindow());
    form.Edit1->setText(ProposedAmountText(request.Proposed));
    if (form.exec() != prOK)
        return false;
    result.Amount = form.Amount();
    result.TradeNo = form.TradeNo();
    return true;
}
