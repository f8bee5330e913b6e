/*
 * Takes a payment from a stored-value card or against a staff member's signature, the mode given
 * to the constructor deciding the captions and which accept routine "√" runs. acceptCard and
 * acceptSigner look up the typed number, test the record and the password, and store the amount
 * and holder once everything has passed. ShowCardPay proposes the amount due, runs the dialog and
 * copies those results into the tender set after prOK. Nothing is charged here; the settlement
 * does that later from the tender set.
 */
#include "touchpay/cardpayform.h"

#include "core/globals.h"
#include "core/operatorpassword.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"
#include "devices/cardreaders.h"
#include "service/checkoutmember.h"
#include "touchcontrols/kwtouchbutton.h"
#include "touch/touchkeyboardform.h"
#include "touchcore/resstr.h"
#include "core/cardpassword.h"
#include "touchcore/tenderrules.h"

#include <QLabel>
#include <QLineEdit>

TCardPayForm::TCardPayForm(TCardPayMode mode, QWidget *parent) : TTouchForm(parent), m_mode(mode)
{
    setObjectName(QStringLiteral("frm_CashMeb"));
    SetPayFormFrame(this, QStringLiteral("储值卡支付"));
    Panel1 = PayFormPanel(this, QSize(312, 400));
    const bool card = mode == TCardPayMode::MemberCard;
    const struct {
        QString caption;
        int top;
    } rows[] = {{card ? QStringLiteral("储值卡号") : QStringLiteral("签单编号"), 6},
                {card ? QStringLiteral("卡 密 码") : QStringLiteral("签单密码"), 50},
                {QStringLiteral("支付金额"), 94}};
    // The rows run from top to bottom while the members count down: i = 0 builds Label3, Edit3 and
    // bt_Select3 at top 6, and 3 - i gives the matching object names.
    QLabel **labels[] = {&Label3, &Label2, &Label1};
    QLineEdit **edits[] = {&Edit3, &Edit2, &Edit1};
    TKWTouchButton **picks[] = {&bt_Select3, &bt_Select2, &bt_Select1};
    for (int i = 0; i < 3; ++i) {
        *labels[i] = PayLabel(rows[i].caption, QRect(6, rows[i].top, 72, 42), Panel1);
        *edits[i] = PayAmountEdit(Panel1, QRect(78, rows[i].top, 152, 42), 22, false);
        (*edits[i])->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        *picks[i] = PayKey(Panel1, QStringLiteral("选中"), QRect(235, rows[i].top, 70, 42), 4);
        (*picks[i])->setObjectName(QStringLiteral("bt_Select%1").arg(3 - i));
        (*edits[i])->setObjectName(QStringLiteral("Edit%1").arg(3 - i));
        // The handler keeps the edit's pointer itself, because the local arrays are gone once the
        // constructor returns.
        QLineEdit *edit = *edits[i];
        connect(*picks[i], &TKWTouchButton::OnClick, this, [edit] { SelectEdit(edit); });
    }
    Edit1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Edit2->setEchoMode(QLineEdit::Password);
    Edit2->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // "*"
    if (card && gUseMemberCard) {
        // The station has a card reader: the first key reads the card instead of selecting.
        bt_Select3->disconnect(this);
        // The disconnect above drops the selecting handler connected in the loop; without it one
        // press would both select Edit3 and read a card. A successful read moves on to the
        // password.
        bt_Select3->SetCaption(QStringLiteral("读IC卡"));
        connect(bt_Select3, &TKWTouchButton::OnClick, this, [this] {
            if (ReadMemberCard(this, Edit3))
                SelectEdit(Edit2);
        });
    }

    Keys = AddPayKeypad(Panel1, 8, 142);
    bt_Clear = PayKey(Panel1, QStringLiteral("←"), QRect(154, 331, 70, 60), 1);
    // Card numbers ("M001"), staff numbers and passwords may hold letters: "字母" opens the
    // on-screen keyboard for the selected edit, above "×" as in the input box.
    bt_Letters = PayKey(Panel1, QStringLiteral("字母"), QRect(235, 142, 70, 60), 0);
    bt_Letters->setObjectName(QStringLiteral("bt_Letters"));
    connect(bt_Letters, &TKWTouchButton::OnClick, this, [this] {
        QLineEdit *edit = focusedEdit();
        // focusedEdit may have fallen back to Edit3, so the focus is set explicitly to the edit
        // that the keyboard is opened for, just below its lower edge.
        edit->setFocus();
        ShowTouchKeyboard(edit->mapToGlobal(QPoint(0, edit->height())), edit);
    });
    bt_Cancel = PayKey(Panel1, QStringLiteral("×"), QRect(235, 205, 70, 60), 2);
    bt_OK = PayKey(Panel1, QStringLiteral("√"), QRect(235, 268, 70, 123), 3);
    WirePayKeypad(
        this, Keys, bt_Clear, [this] { return focusedEdit(); }, TKeyTyping::Append);
    connect(bt_OK, &TKWTouchButton::OnClick, this, &TCardPayForm::bt_OKClick);
}

// Falls back to the number edit when the focus is on none of the three, so the keypad and the
// keyboard get an edit to type into and need no null test.
QLineEdit *TCardPayForm::focusedEdit() const
{
    QWidget *focus = focusWidget();
    for (QLineEdit *edit : {Edit3, Edit2, Edit1})
        if (focus == edit)
            return edit;
    return Edit3;
}

void TCardPayForm::showEvent(QShowEvent *event)
{
    TTouchForm::showEvent(event);
    Edit3->setFocus();
}

void TCardPayForm::bt_OKClick()
{
    Money amount;
    if (!ReadTypedAmount(Edit1, true, QStringLiteral("付款金额"), amount))
        return;
    // A false result keeps the dialog open with what was typed, so the person can correct it; an
    // EHallError is shown and leaves it open as well.
    try {
        if (m_mode == TCardPayMode::MemberCard ? acceptCard(amount) : acceptSigner(amount))
            done(prOK);
    } catch (const EHallError &e) {
        PayError(e.Text());
    }
}

bool TCardPayForm::acceptCard(Money amount)
{
    const QString cardNo = Edit3->text().trimmed();
    const TCardBalance card = ReadCardBalance(cardNo);
    if (!card.Found) {
        PayInfo(ResFormat(QStringLiteral("R027"), {cardNo}));
        SelectEdit(Edit3);
        return false;
    }
    // The card rule of every till: a card reported lost, stopped or expired pays nothing, refused
    // before its password is asked for (the settlement refuses it again from the row it locks).
    if (const QString refusal =
            MemberCardRefusal({cardNo, card.CardStat, card.UpToDate, card.Password}, CurrentDateTime().date());
        !refusal.isEmpty()) {
        PayError(refusal);
        SelectEdit(Edit3);
        return false;
    }
    if (!CardPasswordMatches(Edit2->text(), card.Password)) {
        PayInfo(ResText(QStringLiteral("R022")));
        SelectEdit(Edit2);
        return false;
    }
    const QString balance = PlainNumberText(card.Balance);
    // With 100 on the card and 30 typed the message names 100 before and 70 after. It is a
    // forecast, since the balance is not changed here.
    if (amount <= card.Balance) {
        const QString after = PlainNumberText(card.Balance - amount);
        PayInfo(QuickTexts() ? QStringLiteral("支付前卡上余额:[%1],支付后当前余额:[%2]").arg(balance, after)
                             : ResFormat(QStringLiteral("R024"), {balance, after}));
    } else {
        const QString typed = PlainNumberText(amount);
        // With 50 on the card and 80 typed, agreeing makes the tender 50 and shows it in Edit1;
        // declining selects the amount for retyping.
        if (!PayAsk(QuickTexts()
                        ? QStringLiteral("当前卡上余额[%1],小于当前支付金额[%2],您确定继续吗？").arg(balance, typed)
                        : ResFormat(QStringLiteral("R023"), {balance, typed}))) {
            SelectEdit(Edit1);
            return false;
        }
        // A card already below zero pays nothing (a negative tender would credit it).
        amount = std::max(card.Balance, Money());
        Edit1->setText(PlainNumberText(amount));
    }
    // Stored after the last test, so a refused card leaves these members as they were. The key is
    // kept beside the number because the settlement charges the member read here.
    m_holder = cardNo;
    m_holderKey = card.Key;
    m_amount = amount;
    return true;
}

bool TCardPayForm::acceptSigner(Money amount)
{
    const QString id = Edit3->text().trimmed();
    const TBillSigner signer = ReadBillSigner(id);
    if (!signer.Found) {
        PayError(ResFormat(QStringLiteral("R028"), {id}));
        SelectEdit(Edit3);
        return false;
    }
    // An inactive signer is refused before the password is compared, and the message can name the
    // person because the row was found.
    if (!signer.Active) {
        PayError(ResFormat(QStringLiteral("R029"), {id, signer.Name}));
        SelectEdit(Edit3);
        return false;
    }
    if (!OperatorPasswordMatches(Edit2->text().trimmed(), signer.Password)) {
        PayError(ResText(QStringLiteral("R030")));
        SelectEdit(Edit2);
        return false;
    }
    m_holder = QLatin1Char('[') + id + QStringLiteral("] ") + signer.Name;
    // The amount is cut to the signer's limit without a question: 300 typed with a MaxArrearage of
    // 200 gives 200.
    m_amount = std::min(amount, signer.MaxArrearage);
    return true;
}

bool ShowCardPay(TCardPayMode mode, Money amountDue, TTenderSet &tenders)
{
    TCardPayForm dialog(mode, QApplication::activeWindow());
    dialog.Edit1->setText(ProposedAmountText(amountDue));
    if (dialog.exec() != prOK)
        return false;
    // The fields of the chosen mode are overwritten, not added to, so confirming the dialog a
    // second time replaces the earlier tender. A cancelled dialog has returned above with the
    // tender set untouched.
    if (mode == TCardPayMode::MemberCard) {
        tenders.Card = dialog.Amount();
        tenders.CardNo = dialog.Holder();
        tenders.CardKey = dialog.HolderKey();
    } else {
        tenders.SignedBill = dialog.Amount();
        tenders.Signer = dialog.Holder();
    }
    return true;
}
