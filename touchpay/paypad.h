#pragma once

// What the payment dialogs share: their colours and keys, how a key types into an edit, how a
// typed amount is read and the question whose countdown answers Cancel. Their texts follow the
// program that runs (TouchFace: HallOrder's or HallQuick's).

#include "core/money.h"
#include "core/prompts.h"
#include "touch/touchform.h"

#include <QColor>
#include <QSize>

#include <functional>
#include <QRect>
#include <QString>

class QLabel;
class QLineEdit;
class QWidget;
class TKWTouchButton;
class TKWTouchPanel;

// The dialogs' face colour.
QColor PayFormColor();

// The keys of a payment dialog's keypad: 1 … 9 in three rows from (left, top), then 0 and "."
// in a fourth row; each key 70 × 60 on a 73 × 63 grid.
struct TPayKeypad {
    TKWTouchButton *Digit[10] = {};
    TKWTouchButton *Point = nullptr;
};
TPayKeypad AddPayKeypad(QWidget *parent, int left, int top);
// How a key's caption goes into an edit.
enum class TKeyTyping {
    ReplaceSelected, // the whole text selected: replaced; otherwise appended
    Append,
};
// Wires the keypad and its "←" key to the edit `target` gives at the time of the key: a digit or
// "." typed the `typing` way, "←" empties it.
void WirePayKeypad(QObject *owner, const TPayKeypad &pad, TKWTouchButton *clear, std::function<QLineEdit *()> target,
                   TKeyTyping typing);
// Sizes `form` and fills it with the dialogs' panel, on which its controls go.
TKWTouchPanel *PayFormPanel(QWidget *form, QSize size);
// A white bold label of the dialogs, `pixels` high.
QLabel *PayLabel(const QString &text, QRect geometry, QWidget *parent, int pixels = 16);
// A key of the dialogs' keypad colours; kind 0 a digit key, 1 "←", 2 "×", 3 "√", 4 "选中".
TKWTouchButton *PayKey(QWidget *parent, const QString &caption, QRect geometry, int kind);

// Types `text` into `edit` the dialogs' way; the caret goes to the end and the edit keeps the
// focus.
void TypeKey(QLineEdit *edit, const QString &text, TKeyTyping typing);
// Focuses `edit` and selects its whole text.
void SelectEdit(QLineEdit *edit);

// A dialog's edit for amounts, in the bold face of the pad (`pixels` high); `digitsOnly` takes
// only 0 to 9 and "." from the keyboard.
QLineEdit *PayAmountEdit(QWidget *parent, QRect geometry, int pixels, bool digitsOnly);

// Reads the amount typed in `edit` (an empty text counts 0 when `emptyIsZero`). A text that is
// not a plain amount of 0 or more is refused with "'…'不是有效的数字", an amount past the bound
// of an amount with its caption ("现金不能大于99999999！"): the edit gets the focus and false
// comes back.
bool ReadTypedAmount(QLineEdit *edit, bool emptyIsZero, const QString &caption, Money &amount);

// An information or error message of the payment dialogs.
void PayInfo(const QString &text);
void PayError(const QString &text);
// A question that counts as Cancel when its countdown closes it: true for OK.
bool PayAsk(const QString &text);

// The proposed amount as the dialogs show it: "0.00" when below 0.
QString ProposedAmountText(Money amount);

// True in HallQuick (its captions and message texts), false in HallOrder.
bool QuickTexts();
// Makes `form` a dialog with the caption `caption` in HallQuick, without border in HallOrder.
void SetPayFormFrame(TTouchForm *form, const QString &caption, bool framedInOrder = false);
