#pragma once

// The touch input box (a short text, a whole number or a decimal amount on a numeric keypad) and
// the operator check (account and password on a keypad), with the pieces they share.

#include "touch/touchform.h"

#include <QColor>
#include <QFont>
#include <QLineEdit>

#include <functional>

class QLabel;
class TKWTouchButton;
class TKWTouchPanel;

// The edit of the touch forms: upper case as typed, at most 10 characters.
class TTouchEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TTouchEdit(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// The colours of the touch keypad forms: the form, digit keys, "←", "×" and "√".
struct TTouchKeypadColors {
    QColor Form, Digit, Clear, Cancel, Ok;
};
const TTouchKeypadColors &TouchKeypadColors();
// The touch forms' bold face at `pixels`.
QFont TouchBoldFont(int pixels);

// A keypad key of the touch forms (70 × 60) in the keypad's colours; digits carry their
// character code in Tag.
TKWTouchButton *TouchKeypadButton(QWidget *parent, const QString &caption, QRect geometry, QColor color);

// The keys of a keypad form: the base form's hot keys first, Esc closes with Cancel, then only
// Backspace, Enter and the characters `allowed` accepts pass; true drops the key.
bool TouchKeypadFormKey(TTouchForm &form, QKeyEvent *event, const std::function<bool(QChar)> &allowed);

// What the input box takes.
enum TInputKind { ikText = 0, ikInteger = 1, ikDecimal = 2 };

class TTouchInputBox : public TTouchForm {
    Q_OBJECT
public:
    explicit TTouchInputBox(int kind, QWidget *parent = nullptr);

    bool FormKeyPress(QKeyEvent *event) override;

    TKWTouchPanel *KeyPanel = nullptr;
    QLabel *lb_Msg = nullptr;
    TTouchEdit *ed_Input = nullptr;
    TKWTouchButton *bt_[10] = {};
    TKWTouchButton *bt_Clear = nullptr;
    TKWTouchButton *bt_Cancel = nullptr;
    TKWTouchButton *bt_OK = nullptr;
    TKWTouchButton *KWTouchButton1 = nullptr; // "字母", or "." for amounts

    void bt_Click(TKWTouchButton *digit);
    void bt_ClearClick();
    void KeyboardClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_kind;
};

// Asks for a value of `kind`: true when confirmed with "√"; `value` gets the edit's text in
// either case (a cancelled box hands back what was typed too).
bool TouchInputBox(const QString &prompt, QString &value, int kind, bool password = false);

class TOperatorCheckForm : public TTouchForm {
    Q_OBJECT
public:
    explicit TOperatorCheckForm(QWidget *parent = nullptr);

    bool FormKeyPress(QKeyEvent *event) override;

    TKWTouchPanel *Panel1 = nullptr;
    TTouchEdit *ed_UserID = nullptr;
    TTouchEdit *ed_PassWord = nullptr;
    TKWTouchButton *PickAccountButton = nullptr; // "选中" of the account
    TKWTouchButton *PickPasswordButton = nullptr; // "选中" of the password
    TKWTouchButton *bt_[10] = {};
    TKWTouchButton *bt_00 = nullptr;
    TKWTouchButton *bt_Clear = nullptr;
    TKWTouchButton *bt_Cancel = nullptr;
    TKWTouchButton *bt_OK = nullptr;

    void bt_OKClick();

private:
    QLineEdit *typedInto() const;
};
