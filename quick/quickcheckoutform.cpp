/*
 * Collects the payment for a sale, commits it and prints the receipt. The sale object holds the
 * lines and all tenders: the three edits feed it on every text change, while the card, voucher and
 * scan dialogs write their amounts through it and then have the totals recomputed. The form
 * remembers the edit last typed into, so the pad keeps working on it after a button or dialog has
 * taken the focus. Confirming recomputes, asks the sale for a refusal, commits, prints and only
 * then accepts, so an accepted dialog means a stored sale.
 */
#include "quick/quickcheckoutform.h"

#include "controls/kwnumericedit.h"
#include "core/bounds.h"
#include "core/prompts.h"
#include "core/textutil.h"
#include "devices/receipts.h"
#include "foundation/outcomebox.h"
#include "quick/quickcheckout.h"
#include "touchcontrols/kwtouchbutton.h"
#include "reports/frxreport.h"
#include "touchpay/scanpay.h"
#include "touchpay/tenders.h"

#include <QEvent>
#include <QLabel>

namespace {

const QColor kKeyColor(0xD4, 0xD0, 0xC8);
const QColor kTenderColor(0x9D, 0xD5, 0xF9);
const QColor kConfirmColor(0xF9, 0xC0, 0x6B);
constexpr int kKey = 72;
constexpr int kGap = 8;

TKWTouchButton *Button(QWidget *parent, const QString &caption, const QRect &place, QColor color)
{
    auto *b = new TKWTouchButton(parent);
    // The caption serves as object name too, unless the caller sets another, as it does for the
    // confirm key.
    b->setObjectName(caption);
    b->SetCaption(caption);
    b->SetColor(color);
    b->setGeometry(place);
    QFont f = b->font();
    f.setPixelSize(24);
    b->setFont(f);
    return b;
}

QLabel *Label(QWidget *parent, const QString &text, const QRect &place, int pixels)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPixelSize(pixels);
    f.setBold(true);
    l->setFont(f);
    l->setGeometry(place);
    return l;
}

void Inform(const QString &text)
{
    Prompts().Message(TPromptKind::Info, text, QString());
}

// The edit reads 0: typing into it starts afresh. A figure too large to hold stays as typed.
bool HoldsZero(const QLineEdit *edit)
{
    Money typed;
    return ReadTypedFigure(edit->text(), typed) && typed.IsZero();
}

} // namespace

TQuickCheckoutForm::TQuickCheckoutForm(const QList<TSaleLine> &lines, QWidget *parent)
    : TTouchForm(parent), m_sale(lines)
{
    setWindowTitle(QStringLiteral("结账"));
    setFixedSize(760, 600);
    setStyleSheet(QStringLiteral("TQuickCheckoutForm { background: #3A6EA5; } QLabel { color: white; }"));

    // Must come before the receivable is first read, further down, so that the figure shown has
    // the station's decimals.
    m_sale.SetReceivableDecimals(ReceivableDecimals());

    // The three figures at the top.
    const char *figures[] = {"应收金额：", "还需支付：", "找零金额："};
    // Pointers to the members let one loop create the labels and fill the fields; the three arrays
    // must keep the same order.
    QLabel **values[] = {&ReceivableLabel, &StillToPayLabel, &ChangeLabel};
    const char *names[] = {"Label_Ysje", "Label_Zf", "Label_Zl"};
    for (int i = 0; i < 3; ++i) {
        Label(this, QString::fromUtf8(figures[i]), QRect(20 + i * 245, 16, 130, 40), 22);
        *values[i] = Label(this, QStringLiteral("0.00"), QRect(140 + i * 245, 16, 120, 40), 26);
        (*values[i])->setObjectName(QString::fromLatin1(names[i]));
        (*values[i])->setStyleSheet(QStringLiteral("color: #FFE400;"));
    }

    // The typed tenders, left.
    const char *captions[] = {"现    金", "银 行 卡", "其它方式"};
    TKWFloatEdit **edits[] = {&CashEdit, &BankCardEdit, &OtherEdit};
    const char *editNames[] = {"KWFloatEdit_Xj", "KWFloatEdit_Yhk", "KWFloatEdit_Qt"};
    for (int i = 0; i < 3; ++i) {
        Label(this, QString::fromUtf8(captions[i]), QRect(20, 80 + i * 64, 110, 52), 22);
        auto *edit = new TKWFloatEdit(this);
        edit->setObjectName(QString::fromLatin1(editNames[i]));
        QFont f = edit->font();
        f.setPixelSize(26);
        edit->setFont(f);
        edit->setGeometry(130, 80 + i * 64, 220, 52);
        // Set before textChanged is connected. RecalcTenders reads all three edits, and during the
        // first passes of this loop the later ones do not exist yet.
        edit->setText(QStringLiteral("0"));
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textChanged, this, &TQuickCheckoutForm::RecalcTenders);
        *edits[i] = edit;
    }

    // The dialog tenders, under the typed ones; their titles show their amounts.
    const char *dialogs[] = {"储值卡", "代金券", "微信", "支付宝"};
    // Same order as the captions above. Two to a row: i = 3 (支付宝) stands at x = 20 + 170 = 190, y
    // = 280 + 100 = 380.
    TKWTouchButton **tenders[] = {&StoredValueCardButton, &VoucherButton, &WeChatButton, &AlipayButton};
    for (int i = 0; i < 4; ++i) {
        *tenders[i] = Button(this, QString::fromUtf8(dialogs[i]),
                             QRect(20 + (i % 2) * 170, 280 + (i / 2) * 100, 160, 90), kTenderColor);
        (*tenders[i])->SetTitle(QStringLiteral("0.00"));
    }
    connect(StoredValueCardButton, &TKWTouchButton::OnClick, this, &TQuickCheckoutForm::CardClick);
    connect(VoucherButton, &TKWTouchButton::OnClick, this, &TQuickCheckoutForm::VoucherClick);
    connect(WeChatButton, &TKWTouchButton::OnClick, this, [this] { ScanClick(false); });
    connect(AlipayButton, &TKWTouchButton::OnClick, this, [this] { ScanClick(true); });

    // The pad, right: digits, the decimal point, clear; the quick amounts beside it.
    const QStringList pad{"7", "8", "9", "4", "5", "6", "1", "2", "3", "0", ".", "←"};
    for (int i = 0; i < pad.size(); ++i) {
        TKWTouchButton *key = Button(
            this, pad[i], QRect(380 + (i % 3) * (kKey + kGap), 80 + (i / 3) * (kKey + kGap), kKey, kKey), kKeyColor);
        // The caption is the input itself: TypeKey inserts it, or clears the edit when it is "←",
        // so changing a pad caption changes what is typed.
        connect(key, &TKWTouchButton::OnClick, this, [this, key] { TypeKey(key->Caption()); });
    }
    const QStringList quick{"100", "50", "20", "10"};
    for (int i = 0; i < quick.size(); ++i) {
        TKWTouchButton *key =
            Button(this, quick[i], QRect(380 + 3 * (kKey + kGap), 80 + i * (kKey + kGap), kKey + 20, kKey), kKeyColor);
        // The key sets the whole amount (100 then 50 is 50): it shows selected, so the person
        // sees it was replaced, and the next digit starts a new amount.
        connect(key, &TKWTouchButton::OnClick, this, [this, key] {
            if (QLineEdit *edit = TypingEdit()) {
                // The text goes in before the focus, so the focus filter finds the new amount and
                // not a 0 that it would clear.
                edit->setText(key->Caption());
                edit->setFocus();
                edit->selectAll();
                // Marks the selection as a quick amount, which lets TypeKey tell it from text
                // selected in some other way.
                m_quickAmount = edit;
            }
        });
    }
    // The width 3 × 72 + 2 × 8 = 232 spans the three pad columns and ends at 612, one gap before
    // the exit key at 620.
    ConfirmButton = Button(this, QStringLiteral("确认结账"), QRect(380, 400, 3 * kKey + 2 * kGap, 90), kConfirmColor);
    ConfirmButton->setObjectName(QStringLiteral("TB_Close"));
    ConfirmButton->SetDefault(true);
    connect(ConfirmButton, &TKWTouchButton::OnClick, this, &TQuickCheckoutForm::ConfirmClick);
    TKWTouchButton *quit =
        Button(this, QStringLiteral("退出"), QRect(380 + 3 * (kKey + kGap), 400, kKey + 20, 90), kKeyColor);
    quit->SetCancel(true);
    connect(quit, &TKWTouchButton::OnClick, this, &QDialog::reject);

    ReceivableLabel->setText(MoneyText(m_sale.Receivable()));
    // The focus event comes only once the dialog is shown, so the pad's target is set here by
    // hand.
    m_typing = CashEdit;
    RecalcTenders();
    // When the focus arrives, the filter clears the starting "0" and the first digit stands alone.
    CashEdit->setFocus();
}

bool TQuickCheckoutForm::eventFilter(QObject *watched, QEvent *event)
{
    // Typing into an edit that holds 0 starts afresh.
    if (event->type() == QEvent::FocusIn)
        if (auto *edit = qobject_cast<TKWFloatEdit *>(watched)) {
            // Changes only when another amount edit gets the focus, so keys and dialogs that take
            // it leave the target as it is.
            m_typing = edit;
            if (HoldsZero(edit))
                edit->clear();
        }
    // The event is only watched: the edit still gets its normal focus handling.
    return TTouchForm::eventFilter(watched, event);
}

QLineEdit *TQuickCheckoutForm::TypingEdit() const
{
    return m_typing;
}

void TQuickCheckoutForm::TypeKey(const QString &key)
{
    QLineEdit *edit = TypingEdit();
    if (!edit)
        return;
    if (key == QStringLiteral("←")) {
        // Empties the whole edit, not just the last character.
        edit->clear();
        return;
    }
    // A quick key's amount, still shown selected, is replaced; otherwise the key is added at the end.
    const bool replace = m_quickAmount == edit && edit->hasSelectedText() && edit->selectedText() == edit->text();
    // The mark lasts for one key. After the quick key 50, "7" replaces the amount and gives 7; a
    // following "5" finds no mark and is appended, giving 75.
    m_quickAmount = nullptr;
    if (!replace)
        edit->end(false);
    edit->insert(key);
}

void TQuickCheckoutForm::RecalcTenders()
{
    if (!ChangeLabel)
        return;
    // All three texts are read again on each call, so the typed tenders in the sale follow the
    // edits. An insert, clear or quick key gets here by itself through textChanged.
    m_sale.TypeTenders(CashEdit->text(), BankCardEdit->text(), OtherEdit->text());
    const TQuickDue due = m_sale.Due();
    StillToPayLabel->setText(MoneyText(due.StillToPay));
    ChangeLabel->setText(MoneyText(m_sale.Change()));
}

void TQuickCheckoutForm::ResumeTyping()
{
    // The dialogs change tenders without touching an edit, so no textChanged fires and the totals
    // must be refreshed here.
    RecalcTenders();
    if (!m_typing)
        return;
    // Its exit, when the dialog took the focus, wrote a zero as "0.00": keys start afresh.
    if (HoldsZero(m_typing))
        m_typing->clear();
    m_typing->setFocus();
}

void TQuickCheckoutForm::VoucherClick()
{
    // A reference into the sale, so what the pad writes is in the sale at once.
    TTenderSet &t = m_sale.Tenders();
    // The voucher's present amount stays in the set while the pad is open, so it is handed to
    // RestDue; the card and scan tenders are zeroed first and pass zero instead.
    ShowCashPad(TCashPadMode::Voucher, m_sale.RestDue(t.Voucher), t);
    VoucherButton->SetTitle(PlainNumberText(t.Voucher));
    ResumeTyping();
}

void TQuickCheckoutForm::CardClick()
{
    TTenderSet &t = m_sale.Tenders();
    // Amount and card number are dropped together before the dialog opens, so no earlier number
    // can stay beside a new amount.
    t.Card = Money();
    t.CardNo.clear();
    ShowCardPay(TCardPayMode::MemberCard, m_sale.RestDue(Money()), t);
    StoredValueCardButton->SetTitle(PlainNumberText(t.Card));
    ResumeTyping();
}

void TQuickCheckoutForm::ScanClick(bool alipay)
{
    // The earlier amount and trade number of this service are taken out before the rest is worked
    // out; the other service's tender is not touched.
    m_sale.SetScan(alipay, Money(), QString());
    TScanPayRequest request;
    request.Kind = alipay ? TScanPayKind::Alipay : TScanPayKind::WeChat;
    request.Proposed = request.Receivable = m_sale.RestDue(Money());
    TScanPayResult result;
    // Amount and trade number enter the sale together, and only when the dialog reports a payment;
    // otherwise both stay empty.
    if (ShowScanPay(request, result))
        m_sale.SetScan(alipay, result.Amount, result.TradeNo);
    // The title is read back from the sale, not from the result, so it shows 0 after a scan that
    // was given up.
    const TTenderSet &t = m_sale.Tenders();
    (alipay ? AlipayButton : WeChatButton)->SetTitle(PlainNumberText(alipay ? t.Alipay : t.WeChat));
    ResumeTyping();
}

void TQuickCheckoutForm::ConfirmClick()
{
    RecalcTenders();
    // An empty text means the sale may be closed; any other is shown as the reason, and nothing
    // has been written yet.
    const QString refusal = m_sale.Refusal();
    if (!refusal.isEmpty()) {
        Inform(refusal);
        CashEdit->setFocus();
        return;
    }
    const TQuickCommit done = CommitQuickSale(m_sale.Sale(), TQuickStation::Current());
    // A commit that is not done leaves the dialog open with the tenders as entered, so the
    // operator can correct them or confirm again.
    if (!done.Outcome.IsDone()) {
        ShowOutcome(done.Outcome);
        return;
    }
    // The sale stands; a receipt that cannot print is reported and changes nothing.
    try {
        PrintCheckoutReceipt(done.DocNo, MoneyText(m_sale.Change()), QStringLiteral("结账单"),
                             QStringLiteral("销售已保存（单号 ") + done.DocNo + QStringLiteral("），小票没有打印。"));
    } catch (const EReportError &e) {
        Inform(e.Text());
    }
    // Reached after a report error as well: the sale is already stored, and staying open would let
    // it be confirmed a second time.
    accept();
}

bool ShowQuickCheckout(const QList<TSaleLine> &lines)
{
    TQuickCheckoutForm form(lines);
    // True only through the accept that follows a commit; the exit key rejects and gives false, so
    // the caller keeps its lines.
    return form.exec() == QDialog::Accepted;
}
