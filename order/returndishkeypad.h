#pragma once

#include "order/numerickeypad.h"

// "退菜" keypad: mode 5 "沽清数量", mode 6 "菜品时价" (one result for both); the goods id and
// name are shown above the entry. True when closed by "√" (or Enter).
bool ShowFoodBack(int mode, const QString &goodsId, const QString &goodsName);
QString &FoodBackResult();

class TReturnDishKeypad : public TNumericKeypad {
    Q_OBJECT
public:
    TReturnDishKeypad(int mode, const QString &goodsId, const QString &goodsName, QWidget *parent = nullptr);

    QLabel *FoodID = nullptr;
    QLabel *FoodName = nullptr;

protected:
    QString *Result() override;
};
