#include "touchpay/cashpadform.h"

#include "touchcontrols/kwtouchbutton.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// What the pad's refusal calls the amount.
QString TenderCaption(TCashPadMode mode)
{
    switch (mode) {
    case TCashPadMode::Voucher: return QStringLiteral("代金券");
    case TCashPadMode::BankCard: return QStringLiteral("银行卡");
    case TCashPadMode::Other: return QStringLiteral("其它方式");
    default: return QStringLiteral("现金");
    }
}

} // namespace

TCashPadForm::TCashPadForm(TCashPadMode mode, QWidget *parent) : TTouchForm(parent), m_mode(mode)
{
    setObjectName(QStringLiteral("frm_Cash"));
    SetPayFormFrame(this, QStringLiteral("现金支付"));
    Panel1 = PayFormPanel(this, QSize(378, 340));
    Label1 = PayLabel(QStringLiteral("请输入客户支付金额"), QRect(8, 6, 300, 24), Panel1, 18);
    Edit1 = PayAmountEdit(Panel1, QRect(8, 32, 362, 44), 29, true);

    // Keypad at the left, the quick amounts and the dialog's keys in two columns at the right.
    Keys = AddPayKeypad(Panel1, 8, 82);
    const char *quick[] = {"10", "20", "50", "100"};
    for (int i = 0; i < 4; ++i) {
        bt_Quick[i] = PayKey(Panel1, QString::fromLatin1(quick[i]), QRect(227, 82 + i * 63, 70, 60), 0);
        const QString amount = QString::fromLatin1(quick[i]);
        // The key sets the whole amount (100 then 50 is 50): it shows selected, as the amount
        // proposed does, so the person sees it was replaced and the next digit starts afresh.
        connect(bt_Quick[i], &TKWTouchButton::OnClick, this, [this, amount] {
            Edit1->setText(amount);
            SelectEdit(Edit1);
        });
    }
    bt_Clear = PayKey(Panel1, QStringLiteral("←"), QRect(154, 271, 70, 60), 1);
    bt_Select = PayKey(Panel1, QStringLiteral("选中"), QRect(300, 82, 70, 60), 4);
    bt_Select->setObjectName(QStringLiteral("bt_Select"));
    bt_Cancel = PayKey(Panel1, QStringLiteral("×"), QRect(300, 145, 70, 60), 2);
    bt_OK = PayKey(Panel1, QStringLiteral("√"), QRect(300, 208, 70, 123), 3);

    WirePayKeypad(
        this, Keys, bt_Clear, [this] { return Edit1; }, TKeyTyping::ReplaceSelected);
    connect(bt_Select, &TKWTouchButton::OnClick, this, [this] { SelectEdit(Edit1); });
    connect(bt_OK, &TKWTouchButton::OnClick, this, &TCashPadForm::bt_OKClick);
}

void TCashPadForm::bt_OKClick()
{
    // No test against the amount due: the cashier checks the sum of all tenders.
    if (ReadTypedAmount(Edit1, true, TenderCaption(m_mode), m_amount))
        done(prOK);
}

void TCashPadForm::showEvent(QShowEvent *event)
{
    TTouchForm::showEvent(event);
    SelectEdit(Edit1); // the first key replaces the amount proposed
}

bool ShowCashPad(TCashPadMode mode, Money amountDue, TTenderSet &tenders)
{
    TCashPadForm pad(mode, QApplication::activeWindow());
    pad.Edit1->setText(ProposedAmountText(amountDue));
    if (pad.exec() != prOK)
        return false;
    Money *tender[] = {&tenders.Cash, &tenders.Voucher, &tenders.BankCard, &tenders.Other};
    *tender[int(mode) - 1] = pad.Amount();
    return true;
}
