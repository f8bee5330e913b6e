#pragma once

// The two small numeric keypads of the terminal. A mode chosen by the caller picks the prompt
// and the result text that "√" fills with the trimmed entry; each result keeps its value
// between showings until the caller clears it.

#include "touch/touchform.h"

#include <QString>

class QLabel;
class QLineEdit;
class TKWTouchButton;

// "退菜" keypad: mode 5 "沽清数量", mode 6 "菜品时价" (one result for both); the goods id and
// name are shown above the entry. True when closed by "√" (or Enter).
bool ShowFoodBack(int mode, const QString &goodsId, const QString &goodsName);
QString &FoodBackResult();

// Table finder keypad: mode 1 table number, 2 bill number, 3 goods id, 4 amount paid (its "."
// key types "00"). A goods id may have letters (G001): in mode 3 the "." key is "字母", which
// opens the on-screen keyboard, and typed letters are taken. True when closed by "√" (or Enter).
bool ShowFindTable(int mode);
QString &FindTableResult(int mode);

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

private:
    void okClick();
};

class TReturnDishKeypad : public TNumericKeypad {
    Q_OBJECT
public:
    TReturnDishKeypad(int mode, const QString &goodsId, const QString &goodsName, QWidget *parent = nullptr);

    QLabel *FoodID = nullptr;
    QLabel *FoodName = nullptr;

protected:
    QString *Result() override;
};

class TFindTableKeypad : public TNumericKeypad {
    Q_OBJECT
public:
    explicit TFindTableKeypad(int mode, QWidget *parent = nullptr);

protected:
    QString *Result() override;
    QString DotText() const override;
    void DotClick() override;
    bool TakesLetters() const override { return Mode == 3; }
};
