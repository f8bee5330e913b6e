/*
 * Adapts the numeric keypad to four kinds of entry: the mode picks the prompt, what the dot key
 * does and the slot that receives the text. √ copies the entry to that slot through Result(), so a
 * caller reads FindTableResult(mode) after ShowFindTable returns true; after a cancel the slot
 * still holds the earlier entry.
 */
#include "order/findtablekeypad.h"

#include "core/prompts.h"
#include "touchcontrols/kwtouchbutton.h"
#include "touch/touchedit.h"
#include "touch/touchkeyboardform.h"
#include "touchcore/resstr.h"

#include <QApplication>
#include <QLineEdit>

TFindTableKeypad::TFindTableKeypad(int mode, QWidget *parent) : TNumericKeypad(mode, parent)
{
    switch (mode) {
    case 1: SetPrompt(QStringLiteral("请输入餐台编号")); break;
    case 2: SetPrompt(ResText(QStringLiteral("R018"))); break;
    case 3: SetPrompt(ResText(QStringLiteral("R017"))); break;
    case 4: SetPrompt(ResText(QStringLiteral("R020"))); break;
    default: break;
    }
    // While the base constructor ran, DotText() could not yet resolve to this class, so the
    // caption is set again here.
    bt_Dot->SetCaption(DotText());
}

QString *TFindTableKeypad::Result()
{
    return Mode >= 1 && Mode <= 4 ? &FindTableResult(Mode) : nullptr;
}

QString TFindTableKeypad::DotText() const
{
    // An amount paid is whole hundreds far more often than it has cents; a goods id has no
    // decimals but may have letters.
    return Mode == 4 ? QStringLiteral("00") : Mode == 3 ? QStringLiteral("字母") : QStringLiteral(".");
}

void TFindTableKeypad::DotClick()
{
    // Mode 3 must not reach the base, which would type the caption 字母 into the entry.
    if (Mode != 3)
        return TNumericKeypad::DotClick();
    Edit1->setFocus();
    ShowTouchKeyboardFor(Edit1);
}

bool ShowFindTable(int mode)
{
    TFindTableKeypad keypad(mode, QApplication::activeWindow());
    return keypad.exec() == prOK;
}

QString &FindTableResult(int mode)
{
    static QString results[5];
    return results[mode >= 1 && mode <= 4 ? mode : 0];
}
