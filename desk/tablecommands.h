#pragma once

// The add-dishes command and the texts of a dish line's kitchen state and serving mode.

#include <QString>

// Opens the ordering form on the bill while this station holds the bill's ordering session;
// afterwards the checkout may follow and the tables the form served are redrawn. The routine of
// table command 2: run it through RunRegisteredTableCommand, which tests the right.
void AddDishesCommand(const QString &billId);

// 0 "待制作", 1 "等叫", 2 "制作中", 3 "加急制作", 4 "无法制作", 5 "制作完成", 7 "已上桌";
// other states leave `text` alone.
void GetKitchenStateName(int state, QString &text);
// 0 "即起", 1 "叫起", 2 "急起", 3 "起菜"; other modes leave `text` alone.
void GetServingModeName(int mode, QString &text);
