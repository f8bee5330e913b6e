/*
 * Builds the shared keypad in code, and turns both touches and typed keys into text in one edit.
 * The constructor lays out the panel and wires the keys: digits and the dot key go through
 * typeText, while "√" goes through okClick, which stores the trimmed entry where Result() points
 * and then closes the form. Subclasses steer it through Result, DotText, DotClick and TakesLetters
 * and set their own prompt.
 */
#include "order/numerickeypad.h"

#include "core/prompts.h"
#include "touchcontrols/kwtouchbutton.h"
#include "touch/touchedit.h"
#include "touch/touchkeypad.h"
#include "touch/touchkeyboardform.h"
#include "touchcore/resstr.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

QLabel *TNumericKeypad::WhiteLabel(QWidget *parent, int pixels, QRect geometry)
{
    auto *label = new QLabel(parent);
    label->setFont(TouchBoldFont(pixels));
    // Plain text keeps a name containing "<" or "&" from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color: white"));
    label->setGeometry(geometry);
    return label;
}

TNumericKeypad::TNumericKeypad(int mode, QWidget *parent) : TTouchForm(parent), Mode(mode)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    const TTouchKeypadColors &colors = TouchKeypadColors();
    QPalette p = palette();
    p.setColor(QPalette::Window, colors.Form);
    setPalette(p);
    auto *panel = new TKWTouchPanel(this);
    panel->SetColor(colors.Form);
    lb_Prompt = WhiteLabel(panel, 20, QRect(7, 6, kWidth - 14, 40));
    Edit1 = new TTouchEdit(panel);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(12);
    Edit1->setGeometry(7, 50, kWidth - 14, 56);

    // 7 8 9 / 4 5 6 / 1 2 3 / 0 . ← in four rows; "选中", "×" and "√" in the right column.
    for (int d = 1; d <= 9; ++d) {
        // Digits count up from the bottom row: 5 gives row 2 - 4/3 = 1 and column 4 % 3 = 1, so x
        // is 80 and y is 112 + 63 = 175.
        const int row = 2 - (d - 1) / 3, col = (d - 1) % 3;
        bt_[d] =
            TouchKeypadButton(panel, QString::number(d), QRect(7 + col * 73, kKeyTop + row * 63, 70, 60), colors.Digit);
    }
    bt_[0] = TouchKeypadButton(panel, QStringLiteral("0"), QRect(7, kKeyTop + 189, 70, 60), colors.Digit);
    // A virtual call inside a constructor reaches this class's DotText, so the key starts as "."
    // even when a subclass overrides it; another caption has to be set on bt_Dot afterwards.
    bt_Dot = TouchKeypadButton(panel, DotText(), QRect(80, kKeyTop + 189, 70, 60), colors.Digit);
    bt_Dot->setObjectName(QStringLiteral("bt_Dot"));
    bt_Clear = TouchKeypadButton(panel, QStringLiteral("←"), QRect(153, kKeyTop + 189, 70, 60), colors.Clear);
    bt_Clear->setObjectName(QStringLiteral("bt_Clear"));
    bt_Select = TouchKeypadButton(panel, QStringLiteral("选中"), QRect(226, kKeyTop, 70, 60), colors.Digit);
    bt_Select->setObjectName(QStringLiteral("bt_Select"));
    bt_Select->setFont(TouchBoldFont(18));
    bt_Cancel = TouchKeypadButton(panel, QStringLiteral("×"), QRect(226, kKeyTop + 63, 70, 60), colors.Cancel);
    bt_Cancel->setObjectName(QStringLiteral("bt_Cancel"));
    bt_Cancel->SetCancel(true);
    bt_Cancel->SetModalResult(prCancel);
    // Two keys high: 60 + 3 + 60 = 123. It has no modal result, because okClick must store the
    // entry before the form closes.
    bt_OK = TouchKeypadButton(panel, QStringLiteral("√"), QRect(226, kKeyTop + 126, 70, 123), colors.Ok);
    bt_OK->setObjectName(QStringLiteral("bt_OK"));
    bt_OK->SetDefault(true);
    setFixedSize(kWidth, kKeyTop + 256);
    panel->setGeometry(rect());

    for (TKWTouchButton *digit : bt_)
        connect(digit, &TKWTouchButton::OnClick, this, [this, digit] { typeText(digit->Caption()); });
    connect(bt_Dot, &TKWTouchButton::OnClick, this, [this] { DotClick(); });
    connect(bt_Clear, &TKWTouchButton::OnClick, this, [this] {
        Edit1->clear();
        Edit1->setFocus();
    });
    connect(bt_Select, &TKWTouchButton::OnClick, this, [this] {
        Edit1->setFocus();
        Edit1->selectAll();
    });
    connect(bt_OK, &TKWTouchButton::OnClick, this, &TNumericKeypad::okClick);
}

void TNumericKeypad::SetPrompt(const QString &prompt)
{
    lb_Prompt->setText(prompt);
}

// The maximum length of 12 holds here too: with 11 characters entered and nothing selected, a
// two-character text loses its second.
void TNumericKeypad::typeText(const QString &text)
{
    // Typed where the caret is, over a selection, as the edit takes keys.
    Edit1->insert(text);
    Edit1->setFocus();
}

// An empty entry is stored and answered with prOK like any other, so the caller has to check for
// it.
void TNumericKeypad::okClick()
{
    if (QString *result = Result())
        *result = Edit1->text().trimmed();
    done(prOK);
}

void TNumericKeypad::DotClick()
{
    typeText(DotText());
}

bool TNumericKeypad::FormKeyPress(QKeyEvent *event)
{
    return TouchKeypadFormKey(*this, event, [this](QChar c) {
        // Letters pass only below 0x80, so "G" is taken in a mode with letters and "é" is not.
        return c.isDigit() || c == QLatin1Char('.') || (TakesLetters() && c.isLetter() && c.unicode() < 0x80);
    });
}

// Centred again at each showing, since the owner may have moved. Without a parent the position is
// left alone.
void TNumericKeypad::showEvent(QShowEvent *event)
{
    TTouchForm::showEvent(event);
    // The caller's screen stays behind; the keypad in its middle.
    if (QWidget *owner = parentWidget())
        move(owner->window()->geometry().center() - rect().center());
    Edit1->setFocus();
}
