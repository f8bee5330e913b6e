/*
 * Builds the keys, labels, edits and panel that payment dialogs are laid out with, and reads back
 * the amount typed into them. A dialog sizes itself through PayFormPanel, puts its controls on the
 * returned panel and hands its keypad to WirePayKeypad; from then on key clicks go through TypeKey
 * into the edit the dialog names at that moment. The typed text stays plain text until
 * ReadTypedAmount turns it into Money or shows a refusal.
 */
#include "touchpay/paypad.h"

#include "core/bounds.h"

#include "core/prompts.h"
#include "core/textutil.h"
#include "touchcontrols/kwtouchbutton.h"
#include "touch/touchface.h"
#include "touch/touchkeypad.h"
#include "touch/touchmessagebox.h"
#include "touch/touchprompts.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

QColor PayFormColor()
{
    return KWColor(0xA4A719);
}

// `kind` must be 0 to 4, since it indexes the colour table directly.
TKWTouchButton *PayKey(QWidget *parent, const QString &caption, QRect geometry, int kind)
{
    static const QColor colours[] = {KWColor(0xD9DC73), KWColor(0xFE92D7), KWColor(0x625EF7), KWColor(0xD4D902),
                                     KWColor(0xD9DC73)};
    TKWTouchButton *key = TouchKeypadButton(parent, caption, geometry, colours[kind]);
    if (kind == 4)
        key->setFont(TouchBoldFont(18));
    // The cancel key carries a modal result; kind 3 below carries none, so its dialog must connect
    // a handler that decides whether to accept.
    if (kind == 2) {
        key->SetCancel(true);
        key->SetModalResult(prCancel);
    }
    if (kind == 3)
        key->SetDefault(true);
    return key;
}

TPayKeypad AddPayKeypad(QWidget *parent, int left, int top)
{
    TPayKeypad pad;
    for (int d = 1; d <= 9; ++d) {
        // Digit 5 gives row 1, column 1, so with the pad at (8, 120) its key sits at (81, 183).
        const int row = (d - 1) / 3, col = (d - 1) % 3;
        pad.Digit[d] = PayKey(parent, QString::number(d), QRect(left + col * 73, top + row * 63, 70, 60), 0);
    }
    pad.Digit[0] = PayKey(parent, QStringLiteral("0"), QRect(left, top + 3 * 63, 70, 60), 0);
    pad.Point = PayKey(parent, QStringLiteral("."), QRect(left + 73, top + 3 * 63, 70, 60), 0);
    pad.Point->setObjectName(QStringLiteral("bt_Point"));
    return pad;
}

// `target` is called at each click, not here, so one keypad can serve several edits; its result is
// used at once and must not be null. `owner` is the connection context, so the lambdas are no
// longer called once it is destroyed.
void WirePayKeypad(QObject *owner, const TPayKeypad &pad, TKWTouchButton *clear, std::function<QLineEdit *()> target,
                   TKeyTyping typing)
{
    for (TKWTouchButton *key : pad.Digit)
        QObject::connect(key, &TKWTouchButton::OnClick, owner,
                         [target, key, typing] { TypeKey(target(), key->Caption(), typing); });
    QObject::connect(pad.Point, &TKWTouchButton::OnClick, owner,
                     [target, typing] { TypeKey(target(), QStringLiteral("."), typing); });
    QObject::connect(clear, &TKWTouchButton::OnClick, owner, [target] {
        QLineEdit *edit = target();
        edit->clear();
        edit->setFocus();
    });
}

QLabel *PayLabel(const QString &text, QRect geometry, QWidget *parent, int pixels)
{
    auto *label = new QLabel(text, parent);
    label->setFont(TouchBoldFont(pixels));
    label->setStyleSheet(QStringLiteral("color: white"));
    label->setGeometry(geometry);
    return label;
}

TKWTouchPanel *PayFormPanel(QWidget *form, QSize size)
{
    // The size has to be fixed first, because the panel takes its geometry from form->rect()
    // below.
    form->setFixedSize(size);
    auto *panel = new TKWTouchPanel(form);
    panel->SetColor(PayFormColor());
    panel->setGeometry(form->rect());
    return panel;
}

// With "12.00" wholly selected, "5" gives "5" under ReplaceSelected but "12.005" under Append. The
// selection is dropped afterwards, so a following "0" makes "50" instead of replacing the "5".
void TypeKey(QLineEdit *edit, const QString &text, TKeyTyping typing)
{
    const bool whole = edit->hasSelectedText() && edit->selectedText() == edit->text();
    if (typing == TKeyTyping::ReplaceSelected && whole)
        edit->setText(text);
    else
        edit->setText(edit->text() + text);
    edit->setFocus();
    edit->deselect();
    edit->end(false);
}

void SelectEdit(QLineEdit *edit)
{
    edit->setFocus();
    edit->selectAll();
}

QLineEdit *PayAmountEdit(QWidget *parent, QRect geometry, int pixels, bool digitsOnly)
{
    auto *edit = new QLineEdit(parent);
    edit->setGeometry(geometry);
    edit->setFont(TouchBoldFont(pixels));
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The pattern limits characters, not form: "1.2.3" still passes, so the text has to go through
    // ReadTypedAmount. The edit owns the validator.
    if (digitsOnly)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), edit));
    return edit;
}

// `amount` is written only when true is returned; after a refusal it keeps its old value.
bool ReadTypedAmount(QLineEdit *edit, bool emptyIsZero, const QString &caption, Money &amount)
{
    const QString text = edit->text().trimmed();
    if (text.isEmpty() && emptyIsZero) {
        amount = Money();
        return true;
    }
    Money read;
    QString refusal = QStringLiteral("'%1'不是有效的数字").arg(text);
    // However many digits, a number is refused by the bound it passes, in its own words.
    if (ReadTypedFigure(text, read)) {
        // A negative figure keeps the "not a number" text prepared above; otherwise an empty
        // AmountRefusal means the figure is accepted.
        refusal = read < Money() ? refusal : AmountRefusal(read, caption, false);
        if (refusal.isEmpty()) {
            amount = read;
            return true;
        }
    }
    PayError(refusal);
    SelectEdit(edit);
    return false;
}

void PayInfo(const QString &text)
{
    Prompts().Message(TPromptKind::Info, text, QString());
}

void PayError(const QString &text)
{
    Prompts().Message(TPromptKind::Error, text, QString());
}

bool PayAsk(const QString &text)
{
    // The touch box's question kind 3 answers Cancel when its countdown runs out; other prompts
    // (tests) answer as for any question.
    if (dynamic_cast<TTouchPrompts *>(&Prompts()))
        return TouchMessageBox(text, 3) == prOK;
    return Prompts().Message(TPromptKind::Confirm, text, QString()) == prOK;
}

// A proposal of -5.00 is shown as "0.00".
QString ProposedAmountText(Money amount)
{
    return MoneyText(std::max(amount, Money()));
}

bool QuickTexts()
{
    return TouchFace() == TTouchFace::Quick;
}

// Call this before the form is shown, since setWindowFlags hides a visible widget.
void SetPayFormFrame(TTouchForm *form, const QString &caption, bool framedInOrder)
{
    const bool framed = QuickTexts() || framedInOrder;
    form->setWindowFlags(framed ? Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                                : Qt::Dialog | Qt::FramelessWindowHint);
    if (framed)
        form->setWindowTitle(caption);
    QPalette p = form->palette();
    p.setColor(QPalette::Window, PayFormColor());
    form->setPalette(p);
    form->setAutoFillBackground(true);
}
