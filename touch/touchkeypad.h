#pragma once

// The pieces of the touch keypad forms (the input box, the operator check, the numeric keypads
// of the two touch programs): colours, keys, the bold face and the keys a keypad form takes.

#include "touch/touchform.h"

#include <QColor>
#include <QFont>
#include <QRect>

#include <functional>

class QLineEdit;
class TKWTouchButton;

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

// Types `text` into `edit` as keys, so its upper-casing and length limit apply.
void TypeOnKeypad(QLineEdit *edit, const QString &text);
// The digit keys 1 … 9 in three rows at left 7, 80, 153 from `top`; `digits[0]` is left alone.
void AddKeypadDigits(QWidget *parent, TKWTouchButton *(&digits)[10], int top);
