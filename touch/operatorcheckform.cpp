/*
 * Builds a frameless account and password dialog with its own keypad. Digit, "00" and clear taps
 * all go through typedInto, which picks the edit from the form's focus, so that focus is the state
 * the whole form turns on. bt_OKClick uses it too, to step from the account to the password and
 * then close. The texts stay in the two edits; the form compares them with nothing.
 */
#include "touch/operatorcheckform.h"

#include "core/prompts.h"
#include "touchcontrols/kwtouchbutton.h"
#include "touch/touchkeypad.h"

#include <QLabel>

TOperatorCheckForm::TOperatorCheckForm(QWidget *parent) : TTouchForm(parent)
{
    const TTouchKeypadColors &colors = TouchKeypadColors();
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(300, 375);
    QPalette p = palette();
    p.setColor(QPalette::Window, colors.Form);
    setPalette(p);
    Panel1 = new TKWTouchPanel(this);
    Panel1->SetColor(colors.Form);
    // Needs setFixedSize first: rect() is then the full 300 by 375.
    Panel1->setGeometry(rect());
    const struct {
        const char *caption;
        int top;
    } rows[] = {{"账号", 8}, {"密码", 62}};
    TTouchEdit **edits[] = {&ed_UserID, &ed_PassWord};
    TKWTouchButton **picks[] = {&PickAccountButton, &PickPasswordButton};
    for (int i = 0; i < 2; ++i) {
        auto *label = new QLabel(QString::fromUtf8(rows[i].caption), Panel1);
        label->setFont(TouchBoldFont(20));
        label->setStyleSheet(QStringLiteral("color: white"));
        label->setGeometry(7, rows[i].top, 50, 48);
        *edits[i] = new TTouchEdit(Panel1);
        (*edits[i])->setFont(TouchBoldFont(32));
        (*edits[i])->setGeometry(57, rows[i].top, 163, 48);
        *picks[i] = TouchKeypadButton(Panel1, QStringLiteral("选中"), QRect(226, rows[i].top, 70, 48), colors.Digit);
        (*picks[i])->setFont(TouchBoldFont(18));
        // A copy of the pointer, since i and the arrays are gone by the time a tap runs the
        // lambda.
        TTouchEdit *edit = *edits[i];
        connect(*picks[i], &TKWTouchButton::OnClick, this, [edit] {
            edit->setFocus();
            edit->selectAll();
        });
    }
    ed_PassWord->setEchoMode(QLineEdit::Password);
    ed_PassWord->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // "*"
    PickAccountButton->setObjectName(QStringLiteral("KWTouchButton8"));
    PickPasswordButton->setObjectName(QStringLiteral("KWTouchButton9"));

    // The key rows are 63 apart (60 high, gap 3): 119, 182, 245, 308. × and √ each span two of
    // them, 60 + 3 + 60 = 123.
    AddKeypadDigits(Panel1, bt_, 119);
    bt_[0] = TouchKeypadButton(Panel1, QStringLiteral("0"), QRect(7, 308, 70, 60), colors.Digit);
    bt_00 = TouchKeypadButton(Panel1, QStringLiteral("00"), QRect(80, 308, 70, 60), colors.Digit);
    bt_Clear = TouchKeypadButton(Panel1, QStringLiteral("←"), QRect(153, 308, 70, 60), colors.Clear);
    bt_Cancel = TouchKeypadButton(Panel1, QStringLiteral("×"), QRect(226, 119, 70, 123), colors.Cancel);
    bt_Cancel->SetCancel(true);
    bt_Cancel->SetModalResult(prCancel);
    // Given no modal result, unlike ×: bt_OKClick decides whether the tap closes the form.
    bt_OK = TouchKeypadButton(Panel1, QStringLiteral("√"), QRect(226, 245, 70, 123), colors.Ok);
    bt_OK->SetDefault(true);
    // Runs after all ten entries are filled. Tag is read as a character code, so 53 types "5".
    for (TKWTouchButton *digit : bt_)
        connect(digit, &TKWTouchButton::OnClick, this,
                [this, digit] { TypeOnKeypad(typedInto(), QString(QChar(digit->property("Tag").toInt()))); });
    connect(bt_00, &TKWTouchButton::OnClick, this, [this] { TypeOnKeypad(typedInto(), QStringLiteral("00")); });
    // Empties the whole edit, not just the last character.
    connect(bt_Clear, &TKWTouchButton::OnClick, this, [this] { typedInto()->clear(); });
    connect(bt_OK, &TKWTouchButton::OnClick, this, &TOperatorCheckForm::bt_OKClick);
    ed_UserID->setFocus();
}

// The form's own focus, not the application's: a key or tap can arrive while the window
// manager has not yet made the form active (it appears over the full-screen map), and Enter
// in the account would then have closed the form with no password.
QLineEdit *TOperatorCheckForm::typedInto() const
{
    // Anything but the account, even no focus at all, counts as the password.
    return focusWidget() == ed_UserID ? static_cast<QLineEdit *>(ed_UserID) : ed_PassWord;
}

// With the focus in the account, the first √ only moves on, even if the account is empty; the
// second ends the dialog with prOK.
void TOperatorCheckForm::bt_OKClick()
{
    if (focusWidget() == ed_UserID)
        ed_PassWord->setFocus();
    else
        done(prOK);
}

// The test passes digits only: "7" is accepted, "A" is not.
bool TOperatorCheckForm::FormKeyPress(QKeyEvent *event)
{
    return TouchKeypadFormKey(*this, event, [](QChar c) { return c.isDigit(); });
}
