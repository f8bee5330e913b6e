#pragma once

// The two small numeric keypads of the terminal. A mode chosen by the caller picks the prompt
// and the result text that "√" fills with the trimmed entry; each result keeps its value
// between showings until the caller clears it.

#include <QString>

// "退菜" keypad: mode 5 "沽清数量", mode 6 "菜品时价" (one result for both); the goods id and
// name are shown above the entry. True when closed by "√" (or Enter).
bool ShowFoodBack(int mode, const QString &goodsId, const QString &goodsName);
QString &FoodBackResult();

// Table finder keypad: mode 1 table number, 2 bill number, 3 goods id, 4 amount paid (its "."
// key types "00"). True when closed by "√" (or Enter).
bool ShowFindTable(int mode);
QString &FindTableResult(int mode);
