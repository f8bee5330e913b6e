#pragma once

// The borderless numeric keypad the terminal's two small keypads (order/returndishkeypad.h,
// order/findtablekeypad.h) share. A mode chosen by the caller picks the prompt and the result
// text that "√" fills with the trimmed entry; each result keeps its value between showings until
// the caller clears it.

#include "touch/touchform.h"

#include <QString>

class QLabel;
class QLineEdit;
class TKWTouchButton;

// The borderless keypad both share: a prompt, the edit, "0" … "9", ".", "←" (clears), "选中"
// (selects the whole entry), "×" and "√". The edit takes only digits, ".", Backspace and Enter.
class TNumericKeypad : public TTouchForm {
    Q_OBJECT
public:
    explicit TNumericKeypad(int mode, QWidget *parent = nullptr);

    bool FormKeyPress(QKeyEvent *event) override;

    QLabel *lb_Prompt = nullptr;
    QLineEdit *Edit1 = nullptr;
    TKWTouchButton *bt_[10] = {};
    TKWTouchButton *bt_Dot = nullptr;
    TKWTouchButton *bt_Clear = nullptr;
    TKWTouchButton *bt_Select = nullptr;
    TKWTouchButton *bt_Cancel = nullptr;
    TKWTouchButton *bt_OK = nullptr;
    int Mode = 0;

protected:
    // The result text "√" fills in this mode; null stores nothing.
    virtual QString *Result() = 0;
    // What the "." key types.
    virtual QString DotText() const { return QStringLiteral("."); }
    // A touch on the "." key.
    virtual void DotClick();
    // A typed character the edit takes besides digits and ".".
    virtual bool TakesLetters() const { return false; }
    void SetPrompt(const QString &prompt);
    void showEvent(QShowEvent *event) override;

    void typeText(const QString &text);

    // The keypad's width and the top of its keys; a food keypad puts the goods above the entry.
    static constexpr int kWidth = 300;
    static constexpr int kKeyTop = 112;
    // A white bold label of `pixels` on the keypad's panel.
    static QLabel *WhiteLabel(QWidget *parent, int pixels, QRect geometry);

private:
    void okClick();
};
