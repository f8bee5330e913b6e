/*
 * Asks for one value in a modal keypad dialog. The kind given to the constructor settles the
 * button layout, what the extra key does and which typed characters pass. TouchInputBox fills the
 * box, runs it and hands the text back through its value argument.
 */
#include "touch/touchinputbox.h"

#include "core/prompts.h"
#include "touchcontrols/kwtouchbutton.h"
#include "touch/touchkeyboardform.h"
#include "touch/touchkeypad.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

TTouchInputBox::TTouchInputBox(int kind, QWidget *parent) : TTouchForm(parent), m_kind(kind)
{
    const TTouchKeypadColors &colors = TouchKeypadColors();
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(393, 328);
    KeyPanel = new TKWTouchPanel(this);
    KeyPanel->SetColor(colors.Form);
    KeyPanel->setGeometry(rect());
    lb_Msg = new QLabel(KeyPanel);
    lb_Msg->setFont(TouchBoldFont(20));
    lb_Msg->setWordWrap(true);
    lb_Msg->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lb_Msg->setTextFormat(Qt::PlainText);
    lb_Msg->setStyleSheet(QStringLiteral("color: white"));
    lb_Msg->setGeometry(7, 6, 379, 56);
    ed_Input = new TTouchEdit(KeyPanel);
    ed_Input->setGeometry(7, 66, 379, 58);
    // Lets this form's eventFilter see taps on the edit.
    ed_Input->installEventFilter(this);

    AddKeypadDigits(KeyPanel, bt_, 132);
    bt_[0] = TouchKeypadButton(KeyPanel, QStringLiteral("0"), QRect(226, 132, 70, 60), colors.Digit);
    bt_Clear = TouchKeypadButton(KeyPanel, QStringLiteral("←"), QRect(226, 195, 70, 60), colors.Clear);
    bt_Cancel = TouchKeypadButton(KeyPanel, QStringLiteral("×"), QRect(226, 258, 70, 60), colors.Cancel);
    bt_Cancel->SetCancel(true);
    bt_Cancel->SetModalResult(prCancel);
    bt_OK = TouchKeypadButton(KeyPanel, QStringLiteral("√"), QRect(306, 195, 70, 123), colors.Ok);
    bt_OK->SetDefault(true);
    // Closes the box directly; there is no second field to step to.
    bt_OK->SetModalResult(prOK);
    KWTouchButton1 = TouchKeypadButton(KeyPanel, QStringLiteral("字母"), QRect(306, 132, 70, 60), colors.Digit);
    KWTouchButton1->setObjectName(QStringLiteral("KWTouchButton1"));
    for (TKWTouchButton *digit : bt_)
        connect(digit, &TKWTouchButton::OnClick, this, [this, digit] { bt_Click(digit); });
    connect(bt_Clear, &TKWTouchButton::OnClick, this, &TTouchInputBox::bt_ClearClick);
    connect(KWTouchButton1, &TKWTouchButton::OnClick, this, &TTouchInputBox::KeyboardClick);

    // The layout of the kind: "√" beside the lower two rows, or all three for whole numbers.
    if (kind == ikInteger) {
        // Three rows and two gaps, 3 * 60 + 2 * 3 = 186. √ then covers the place of
        // KWTouchButton1, which is hidden for that reason.
        bt_OK->setGeometry(306, 132, 70, 186);
        KWTouchButton1->hide();
    } else {
        bt_OK->setGeometry(306, 195, 70, 123);
        if (kind == ikDecimal)
            KWTouchButton1->SetCaption(QStringLiteral("."));
    }
}

void TTouchInputBox::bt_Click(TKWTouchButton *digit)
{
    TypeOnKeypad(ed_Input, QString(QChar(digit->property("Tag").toInt())));
}

void TTouchInputBox::bt_ClearClick()
{
    // Empties the edit and gives it the focus back, ready for the next key.
    ed_Input->clear();
    ed_Input->setFocus();
}

void TTouchInputBox::KeyboardClick()
{
    // Whole numbers need no branch, as their button is hidden.
    if (m_kind == ikText) {
        // The point handed over is the edit's lower left corner in screen coordinates.
        ShowTouchKeyboard(ed_Input->mapToGlobal(QPoint(0, ed_Input->height())), ed_Input);
    } else if (m_kind == ikDecimal) {
        // One point at most from this key: "3" becomes "3.", while "3.5" stays. The caret goes to
        // the end either way.
        if (!ed_Input->text().contains(QLatin1Char('.')))
            TypeOnKeypad(ed_Input, QStringLiteral("."));
        ed_Input->end(false);
    }
}

bool TTouchInputBox::FormKeyPress(QKeyEvent *event)
{
    return TouchKeypadFormKey(*this, event, [this](QChar c) {
        if (c.isDigit())
            return true;
        // Below 0x80 leaves the plain Latin letters: "b" passes, "é" does not.
        if (m_kind == ikText)
            return c.isLetter() && c.unicode() < 0x80;
        return m_kind == ikDecimal && c == QLatin1Char('.');
    });
}

void TTouchInputBox::showEvent(QShowEvent *event)
{
    TTouchForm::showEvent(event);
    // At each showing the old value is selected, so the first key typed replaces it.
    ed_Input->setFocus();
    ed_Input->selectAll();
}

// The filter runs before the edit handles the release, so the selection waits for a zero timer and
// comes after the edit's own handling. With ed_Input as context, the call is dropped if the edit
// is gone.
bool TTouchInputBox::eventFilter(QObject *watched, QEvent *event)
{
    // A tap on the edit selects all of it.
    if (watched == ed_Input && event->type() == QEvent::MouseButtonRelease)
        QTimer::singleShot(0, ed_Input, [edit = ed_Input] { edit->selectAll(); });
    return TTouchForm::eventFilter(watched, event);
}

// The text is copied to value after × as well as √, so callers must go by the result, true only
// for prOK.
bool TouchInputBox(const QString &prompt, QString &value, int kind, bool password)
{
    TTouchInputBox box(kind, QApplication::activeWindow());
    box.lb_Msg->setText(prompt);
    // The edit's limit of 10 characters applies here too; a longer value is cut.
    box.ed_Input->setText(value);
    if (password) {
        box.ed_Input->setEchoMode(QLineEdit::Password);
        box.ed_Input->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    }
    box.ed_Input->selectAll();
    const int result = box.exec();
    value = box.ed_Input->text();
    // The letter keyboard opened from the box may still be up and is closed with it.
    if (TTouchKeyboardForm *keyboard = TouchKeyboard())
        keyboard->close();
    return result == prOK;
}
