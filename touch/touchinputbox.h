#pragma once

// The touch input box: a short text, a whole number or a decimal amount on a numeric keypad.

#include "touch/touchedit.h"
#include "touch/touchform.h"
#include "touch/touchkeypad.h"

class QLabel;
class TKWTouchButton;
class TKWTouchPanel;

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
