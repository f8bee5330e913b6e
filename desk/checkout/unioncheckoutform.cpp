/*
 * Runs the dialog that spreads one payment over seven tenders. The amounts live in the tick boxes
 * and edits themselves: Split() reads them afresh on top of m_split, which keeps the card balance,
 * the amount to collect and the online order numbers. A changed amount runs ShowTotals, which
 * shows what UnionTotals makes of that split, and OK closes the window once UnionRefusal returns
 * an empty text. SetCheckout and SetPaidOnline belong before the showing, because showEvent
 * settles which online tenders need a scanned code. A tender's number is at once its row, its
 * array index and its F key, counted from 0.
 */
#include "desk/checkout/unioncheckoutform.h"

#include "controls/kwcheckbox.h"
#include "controls/kwedit.h"
#include "controls/kwnumericedit.h"
#include "core/prompts.h"
#include "core/textutil.h"

#include <algorithm>

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

namespace {

// Row i starts at y = 48 + 38 * i. The seventh starts at 276 and its 26-high edit ends at 302,
// just above the voucher panel at 306.
const int kRowTop = 48, kRowStep = 38;

QLabel *Caption(const QString &text, QWidget *parent, const QRect &at)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(at);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// `colour` goes into a style sheet as it stands, so it has to be a colour Qt style sheets
// understand, such as "#FF0000".
QLabel *Amount(QWidget *parent, const QRect &at, const char *colour, int pointSize = 11)
{
    auto *label = new QLabel(QStringLiteral("0.00"), parent);
    label->setGeometry(at);
    QFont f = label->font();
    f.setPointSize(pointSize);
    f.setBold(true);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: ") + QLatin1String(colour));
    return label;
}

// A code panel: an optional order number line, the code edit and its two buttons.
QGroupBox *CodePanel(QWidget *parent, const QString &title, const QRect &at, QLabel **orderNo,
                     const QString &codeCaption, TKWEdit **code, QPushButton **ok, QPushButton **cancel)
{
    auto *panel = new QGroupBox(title, parent);
    panel->setGeometry(at);
    // y is the running top of the next line. With an order number the buttons start at 76 and end
    // at 102, inside the 108-high online panels; without one they start at 50 and end at 76,
    // inside the voucher's 82.
    int y = 20;
    if (orderNo) {
        Caption(QStringLiteral("订 单  号："), panel, QRect(6, y, 72, 22));
        *orderNo = new QLabel(panel);
        (*orderNo)->setGeometry(80, y, at.width() - 88, 22);
        y += 26;
    }
    Caption(codeCaption, panel, QRect(6, y, 72, 24));
    *code = new TKWEdit(panel);
    (*code)->setGeometry(80, y, at.width() - 88, 24);
    (*code)->SetTabOnEnter(false);
    y += 30;
    *ok = new QPushButton(QStringLiteral("确定"), panel);
    (*ok)->setGeometry(at.width() - 150, y, 68, 26);
    *cancel = new QPushButton(QStringLiteral("取消"), panel);
    (*cancel)->setGeometry(at.width() - 76, y, 68, 26);
    // A child not hidden explicitly would appear together with its window; EnterAmount shows the
    // panel once its tender needs it.
    panel->hide();
    return panel;
}

} // namespace

TUnionCheckoutForm::TUnionCheckoutForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_UnionMoney"));
    setWindowTitle(QStringLiteral("联合结账"));
    setFixedSize(700, 430);

    Caption(QStringLiteral("会员姓名："), this, QRect(12, 12, 70, 24));
    lb_MebName = new QLabel(this);
    lb_MebName->setGeometry(84, 12, 110, 24);
    Caption(QStringLiteral("卡内余额："), this, QRect(196, 12, 70, 24));
    lb_MebMoney = Amount(this, QRect(268, 12, 110, 24), "#000080", 9);

    // The order is binding: the position in this list becomes the tender number given to
    // TenderClick and EnterAmount and compared there with utVoucher, utZfb and utWx.
    const char *const tenders[] = {"现金支付(F1)", "储值卡付(F2)", "银行卡付(F3)", "代金券付(F4)",
                                   "支付宝付(F5)", "微信支付(F6)", "其它支付(F7)"};
    for (int i = 0; i < 7; ++i) {
        const int y = kRowTop + i * kRowStep;
        chkPay[i] = new TKWCheckBox(this);
        chkPay[i]->setObjectName(QStringLiteral("chkPay%1").arg(i + 1));
        chkPay[i]->setText(QString::fromUtf8(tenders[i]));
        chkPay[i]->setGeometry(16, y, 118, 26);
        // Without focus of its own, a clicked box does not take the focus from the amount being
        // typed; TenderClick moves it where it should go.
        chkPay[i]->setFocusPolicy(Qt::NoFocus);
        edtPay[i] = new TKWFloatEdit(this);
        edtPay[i]->setObjectName(QStringLiteral("edtPay%1").arg(i + 1));
        edtPay[i]->setGeometry(136, y, 120, 26);
        edtPay[i]->setEnabled(false);
        connect(chkPay[i], &TKWCheckBox::OnClick, this, [this, i] { TenderClick(i); });
        connect(edtPay[i], &TKWFloatEdit::OnEnter, this, [this, i] { EnterAmount(i); });
        connect(edtPay[i], &TKWFloatEdit::OnExit, this, &TUnionCheckoutForm::LeaveAmount);
        // textChanged also reports texts set by code, so the amounts TenderClick fills in reach
        // the totals too. ShowTotals reads all seven rows and the labels made further down, so no
        // amount may be set after this line until the constructor is through.
        connect(edtPay[i], &QLineEdit::textChanged, this, &TUnionCheckoutForm::ShowTotals);
    }
    lb_Hint = new QLabel(this);
    lb_Hint->setStyleSheet(QStringLiteral("color: #0000FF"));
    lb_Hint->hide();

    // The totals, right.
    auto *totals = new QGroupBox(this);
    totals->setGeometry(400, 8, 288, 148);
    Caption(QStringLiteral("应收总额："), totals, QRect(8, 10, 90, 28));
    lb_Due = Amount(totals, QRect(100, 10, 180, 28), "#000000", 14);
    Caption(QStringLiteral("还应支付："), totals, QRect(8, 42, 90, 28));
    lb_StillToPay = Amount(totals, QRect(100, 42, 180, 28), "#FF0000", 14);
    Caption(QStringLiteral("找零金额："), totals, QRect(8, 74, 90, 28));
    lb_Change = Amount(totals, QRect(100, 74, 180, 28), "#FF0000", 14);
    Caption(QStringLiteral("卡内余额："), totals, QRect(8, 110, 90, 24));
    lb_CardMoney = Amount(totals, QRect(100, 110, 180, 24), "#000080", 9);

    pnl_Djq = CodePanel(this, QStringLiteral("代金券"), QRect(12, 306, 378, 82), nullptr, QStringLiteral("代金券号："),
                        &VoucherNoEdit, &bt_DjqOK, &bt_DjqCancel);
    pnl_Zfb = CodePanel(this, QStringLiteral("支付宝"), QRect(400, 162, 288, 108), &Label_Zfb_Fkid,
                        QStringLiteral("支付扫码："), &AlipayCodeEdit, &bt_ZfbOK, &bt_ZfbCancel);
    pnl_Wx = CodePanel(this, QStringLiteral("微信"), QRect(400, 276, 288, 108), &Label_Wx_Fkid,
                       QStringLiteral("支付扫码："), &WeChatCodeEdit, &bt_WxOK, &bt_WxCancel);
    VoucherNoEdit->setObjectName(QStringLiteral("KWEdit_Djqh"));
    AlipayCodeEdit->setObjectName(QStringLiteral("KWEdit_Zfb_Fktm"));
    WeChatCodeEdit->setObjectName(QStringLiteral("KWEdit_Wx_Fktm"));
    const std::pair<QPushButton *, int> oks[] = {{bt_DjqOK, utVoucher}, {bt_ZfbOK, utZfb}, {bt_WxOK, utWx}};
    // A structured binding cannot be captured by name before C++20, hence the copy `t = tender` in
    // the lambda.
    for (const auto &[button, tender] : oks)
        connect(button, &QPushButton::clicked, this, [this, t = tender] { PanelOK(t); });
    const std::pair<QPushButton *, int> cancels[] = {
        {bt_DjqCancel, utVoucher}, {bt_ZfbCancel, utZfb}, {bt_WxCancel, utWx}};
    for (const auto &[button, tender] : cancels)
        connect(button, &QPushButton::clicked, this, [this, t = tender] { PanelCancel(t); });

    bt_OK = new QPushButton(QStringLiteral("确定(PgDn)"), this);
    bt_OK->setGeometry(468, 392, 106, 30);
    bt_Exit = new QPushButton(QStringLiteral("退出(Esc)"), this);
    bt_Exit->setGeometry(582, 392, 106, 30);
    connect(bt_OK, &QPushButton::clicked, this, &TUnionCheckoutForm::OKClick);
    connect(bt_Exit, &QPushButton::clicked, this, &QDialog::reject);
}

// `due` is only displayed; the card balance and `toCollect` go into m_split and so into the
// totals. ShowTotals is called by hand because no amount edit changes here.
void TUnionCheckoutForm::SetCheckout(const QString &memberName, Money cardBalance, Money due, Money toCollect)
{
    lb_MebName->setText(memberName);
    lb_MebMoney->setText(MoneyText(cardBalance));
    lb_CardMoney->setText(MoneyText(cardBalance));
    lb_Due->setText(MoneyText(due));
    m_split.CardBalance = cardBalance;
    m_split.ToCollect = toCollect;
    ShowTotals();
}

// Works on a copy, so m_split keeps its own amounts untouched. An unticked tender counts as zero
// whatever its edit still holds.
TUnionMoney TUnionCheckoutForm::Split() const
{
    TUnionMoney split = m_split;
    for (int i = 0; i < 7; ++i)
        split.Amounts[i] = chkPay[i]->Checked() ? Money::FromString(edtPay[i]->text()) : Money();
    // The tick is passed on apart from the amount, so cash ticked with 0.00 differs from cash not
    // ticked.
    split.Cash = chkPay[utCash]->Checked();
    split.VoucherNo = VoucherNoEdit->text().trimmed();
    split.ZfbCode = AlipayCodeEdit->text();
    split.WxCode = WeChatCodeEdit->text();
    return split;
}

void TUnionCheckoutForm::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; they must not decide the online tenders again.
    if (!event->spontaneous()) {
        // A kind paid already is not scanned again: its payment on record is booked.
        TCheckoutModel paid;
        // PaidOnlineOf takes a whole checkout model, so a temporary one carries the list.
        paid.PaidOnline = m_paid;
        m_split.ZfbOnline = OnlinePaymentOn(ptZfb) && !PaidOnlineOf(paid, ptZfb);
        m_split.WxOnline = OnlinePaymentOn(ptWx) && !PaidOnlineOf(paid, ptWx);
    }
    TBaseForm::showEvent(event);
}

void TUnionCheckoutForm::TenderClick(int tender)
{
    TKWFloatEdit *edit = edtPay[tender];
    if (chkPay[tender]->Checked()) {
        edit->setEnabled(true);
        // Offers the rest as the amount: with 200.00 to collect and 150.00 entered as cash,
        // ticking the bank card fills in 50.00.
        edit->setText(MoneyText(UnionTotals(Split()).StillToPay));
        edit->setFocus();
        edit->selectAll();
        EnterAmount(tender); // also while the window waits for the focus
        return;
    }
    // Back to zero before disabling, so ticking the tender again does not start from an old
    // amount.
    edit->setText(MoneyText(Money()));
    edit->setEnabled(false);
    if (QGroupBox *panel = Panel(tender))
        panel->hide();
}

// Null for a tender without a code panel. TenderClick tests for that; the other callers pass only
// the three tenders that have one.
QGroupBox *TUnionCheckoutForm::Panel(int tender) const
{
    switch (tender) {
    case utVoucher: return pnl_Djq;
    case utZfb: return pnl_Zfb;
    case utWx: return pnl_Wx;
    default: return nullptr;
    }
}

void TUnionCheckoutForm::EnterAmount(int tender)
{
    const QRect at = edtPay[tender]->geometry();
    // The edits span x 136 to 255, so the hint starts at 263 and, 136 wide, ends just short of the
    // totals box at 400.
    lb_Hint->setGeometry(at.right() + 8, at.top(), 136, at.height());
    lb_Hint->show();
    ShowTotals();
    // Only the two online tenders can match, so for the others `paid` stays at end().
    const auto paid = std::find_if(m_paid.begin(), m_paid.end(), [tender](const TPaidOnline &p) {
        return (tender == utZfb && p.Type == ptZfb) || (tender == utWx && p.Type == ptWx);
    });
    if (tender == utVoucher) {
        pnl_Djq->show();
    } else if (paid != m_paid.end()) {
        // The payment on record brings its own order number; no new one is drawn and no code panel
        // opens.
        const bool zfb = tender == utZfb;
        (zfb ? m_split.ZfbOrderNo : m_split.WxOrderNo) = paid->OrderNo;
    } else if ((tender == utZfb && m_split.ZfbOnline) || (tender == utWx && m_split.WxOnline)) {
        const bool zfb = tender == utZfb;
        QString &orderNo = zfb ? m_split.ZfbOrderNo : m_split.WxOrderNo;
        // Each entry into the amount draws a new number over the previous one. `orderNo` refers
        // into m_split, so the panel's label and the number Split() hands out are the same.
        orderNo = OnlineOrderNumber(zfb ? QStringLiteral("ZFK") : QStringLiteral("WXK"));
        (zfb ? Label_Zfb_Fkid : Label_Wx_Fkid)->setText(orderNo);
        Panel(tender)->show();
    }
}

void TUnionCheckoutForm::LeaveAmount()
{
    lb_Hint->hide();
    // Panels of ticked tenders stay open: the focus leaves the amount precisely when the user goes
    // on to the code edit in the panel.
    for (int tender : {utVoucher, utZfb, utWx})
        if (!chkPay[tender]->Checked())
            Panel(tender)->hide();
}

void TUnionCheckoutForm::ShowTotals()
{
    const TUnionTotals totals = UnionTotals(Split());
    lb_StillToPay->setText(MoneyText(totals.StillToPay));
    lb_Change->setText(MoneyText(totals.Change));
    lb_Hint->setText(QStringLiteral("还应支付：") + MoneyText(totals.StillToPay));
}

// Reached from the panel's button and from Enter in its code edit. The code stays in the edit,
// where Split() reads it; a voucher number is not checked at this point.
void TUnionCheckoutForm::PanelOK(int tender)
{
    if (tender == utVoucher) {
        pnl_Djq->hide();
        return;
    }
    TKWEdit *code = tender == utZfb ? AlipayCodeEdit : WeChatCodeEdit;
    if (code->text().trimmed().isEmpty()) {
        ShowInfoDlg(QStringLiteral("请输入支付条码！"));
        code->setFocus();
        return;
    }
    Panel(tender)->hide();
}

// Drops the code but leaves the tick and the amount as they are.
void TUnionCheckoutForm::PanelCancel(int tender)
{
    (tender == utVoucher ? VoucherNoEdit : tender == utZfb ? AlipayCodeEdit : WeChatCodeEdit)->clear();
    Panel(tender)->hide();
}

void TUnionCheckoutForm::OKClick()
{
    // An empty text means accepted. After a refusal the window stays open with its entries, ready
    // to be corrected.
    const QString refusal = UnionRefusal(Split());
    if (!refusal.isEmpty()) {
        ShowInfoDlg(refusal);
        return;
    }
    accept();
}

void TUnionCheckoutForm::FormKeyDown(QKeyEvent *event)
{
    const int key = event->key();
    // Keys with Ctrl, Alt or Shift go to the base form. The keypad flag is let through because
    // Enter on the numeric pad carries it.
    if (event->modifiers() & ~Qt::KeypadModifier) {
        TBaseForm::FormKeyDown(event);
        return;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F7) {
        event->accept();
        // Qt numbers the function keys consecutively, so F3 less F1 gives 2, the third row.
        chkPay[key - Qt::Key_F1]->Toggle();
        return;
    }
    if (key == Qt::Key_PageDown) {
        event->accept();
        OKClick();
        return;
    }
    // Enter in a code edit acts as that panel's OK; with the focus elsewhere it falls through to
    // the base form.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        QWidget *focus = focusWidget();
        const std::pair<QWidget *, int> codes[] = {
            {VoucherNoEdit, utVoucher}, {AlipayCodeEdit, utZfb}, {WeChatCodeEdit, utWx}};
        for (const auto &[edit, tender] : codes)
            if (focus == edit) {
                event->accept();
                PanelOK(tender);
                return;
            }
    }
    TBaseForm::FormKeyDown(event);
}
