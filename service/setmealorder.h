#pragma once

// Set meals at ordering: the meal's items, adjusted in "所点套餐项目信息" (added, deleted or
// replaced; a limited meal only by its own items), written as one group of pending lines that
// share a set-meal number. The work without a window; the dialogs are
// desk/ordering/setmealitemsform.h.

#include "core/datamodule.h"
#include "core/money.h"
#include "core/sqlhelper.h"

#include <QList>
#include <QSqlDatabase>

struct TMealItem {
    QString GoodsId;
    QString Jm;
    QString Name;
    QString Unit;
    Money Price;
    Money Quantity;
};

// The set meal as the ordering form hands it over.
struct TSetMealOrder {
    QString BillId;
    QString Waiter;
    QString OperatorText;
    QString MealId;
    QString MealName;
    Money MealPrice;
    bool Limited = false;
};

// The meal's defined items whose goods still exist, in the order stored, texts trimmed.
QList<TMealItem> LoadMealItems(const QString &mealId, const QSqlDatabase &db = QSqlDatabase());

// Writes the items, each quantity times `count`, as pending lines of the open bill with the
// bill's next set-meal number (read under the bill's lock, so two stations never share one),
// raises SaleOut by the same quantities and writes the log row, all in one transaction.
// Returns the number used and whether the log row was written (a row that could not be is told
// by the window after the commit); throws EDatabaseError, and nothing is then written.
struct TSetMealAdded {
    int Number = 0;
    bool Logged = true;
};
TSetMealAdded AddSetMealToBill(const TSetMealOrder &order, const QList<TMealItem> &items, int count, bool modified,
                               const QSqlDatabase &db = QSqlDatabase(),
                               const TLogStation &station = TLogStation::Current());
