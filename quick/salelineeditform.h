#pragma once

// "修改商品": a sale line's quantity and price typed on a keypad, their product shown as typed.

#include "core/money.h"
#include "touch/touchform.h"

class QLabel;
class QLineEdit;
class TKWTouchButton;

class TSaleLineEditForm : public TTouchForm {
    Q_OBJECT
public:
    TSaleLineEditForm(const QString &name, Money quantity, Money price, QWidget *parent = nullptr);

    QLabel *Label_Spmc = nullptr;
    QLabel *Label_Hj = nullptr;
    QLineEdit *Edit_Sl = nullptr;
    QLineEdit *Edit_Dj = nullptr;
    TKWTouchButton *Digit[10] = {};
    TKWTouchButton *btn_Dot = nullptr;
    TKWTouchButton *btn_Clear = nullptr; // "←": empties the box
    TKWTouchButton *btn_Save = nullptr;  // "保存"
    TKWTouchButton *btn_Exit = nullptr;  // "退出"

    // After "保存": the boxes read as numbers (an empty quantity 1, an empty price 0); false
    // when either is not a number, and the line stays as it was.
    bool Values(Money &quantity, Money &price) const;
    // The bounds' refusal of the typed values (core/bounds.h); "" when they may be kept or are
    // no numbers. "保存" shows it and keeps the dialog open.
    QString Refusal() const;

    bool FormKeyPress(QKeyEvent *event) override;

private:
    QLineEdit *typedInto() const;
    void showTotal();
    void save();
};
