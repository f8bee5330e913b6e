/*
 * Runs the numeric keypad with the goods' id and name shown above the entry. For modes 5 and 6
 * Result hands the base keypad one static string, the same one callers reach through
 * FoodBackResult.
 */
#include "order/returndishkeypad.h"

#include "core/prompts.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

TReturnDishKeypad::TReturnDishKeypad(int mode, const QString &goodsId, const QString &goodsName, QWidget *parent)
    : TNumericKeypad(mode, parent)
{
    setWindowTitle(QStringLiteral("退菜"));
    // The goods above the prompt: the prompt and the entry move down by one line.
    QWidget *panel = lb_Prompt->parentWidget();
    FoodID = WhiteLabel(panel, 16, QRect(7, 4, 80, 22));
    FoodID->setObjectName(QStringLiteral("FoodID"));
    FoodName = WhiteLabel(panel, 16, QRect(90, 4, kWidth - 97, 22));
    FoodName->setObjectName(QStringLiteral("FoodName"));
    FoodID->setText(goodsId);
    FoodName->setText(goodsName);
    // The prompt ends at 24 + 26 = 50, so the entry starts at 52.
    lb_Prompt->setGeometry(7, 24, kWidth - 14, 26);
    Edit1->setGeometry(7, 52, kWidth - 14, 54);
    if (mode == 5)
        SetPrompt(QStringLiteral("沽清数量"));
    else if (mode == 6)
        SetPrompt(QStringLiteral("菜品时价"));
}

QString *TReturnDishKeypad::Result()
{
    return Mode == 5 || Mode == 6 ? &FoodBackResult() : nullptr;
}

bool ShowFoodBack(int mode, const QString &goodsId, const QString &goodsName)
{
    TReturnDishKeypad keypad(mode, goodsId, goodsName, QApplication::activeWindow());
    return keypad.exec() == prOK;
}

QString &FoodBackResult()
{
    // One string serves both modes and outlives the keypad; take its value before the next one
    // opens.
    static QString result;
    return result;
}
