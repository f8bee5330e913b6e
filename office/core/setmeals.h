#pragma once

// Set meals without a window: the items' prices scaled to the meal's total, the editor's
// checks, and the meal's save and delete, each one transaction.

#include "core/money.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>

struct TMealPart {
    QString GoodsId, GoodsName, Unit;
    Money Num, Price;
    Money Amount; // Num x Price
};

struct TSetMeal {
    QString Id, Name, Memo, MobileText;
    Money Price; // the total value
    int PerNum = 1;
    bool Limited = false, Mobile = false;
};

// When the total is not 0, the list not empty and the items' amounts not 0 in sum: each
// amount becomes amount / sum x total (exact, half to even; the last item takes the rounding
// rest, so the amounts add up to the total) and each price amount / quantity. Else nothing.
void ScaleMealItemPrices(QList<TMealPart> &items, Money total);
// Adds the goods as an item (quantity 1 at its sale price), or raises the quantity of the item
// that has it by 1; then scales to the total.
void AddMealItem(QList<TMealPart> &items, const TMealPart &goods, Money total);

// A refused save: its message and the editor's field to focus ("" when the meal passes).
struct TMealCheck {
    QString Message;
    QString Field;
};
TMealCheck CheckSetMeal(const TSetMeal &meal, const QString &perNumText, const QList<TMealPart> &items, bool adding);

// Writes the meal, replaces its items (in list order, "1" and the meal id as choice and group)
// and its picture, in one transaction; throws EDatabaseError with nothing written.
void SaveSetMeal(const TSetMeal &meal, const QList<TMealPart> &items, const QByteArray &picture, bool adding,
                 QSqlDatabase db = QSqlDatabase());
// Deletes the meal's items, row and picture in one transaction.
void DeleteSetMeal(const QString &id);

bool LoadSetMeal(const QString &id, TSetMeal &meal, QList<TMealPart> &items, QByteArray &picture);
