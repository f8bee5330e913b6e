#pragma once

// The recipe of a goods without a window: the ingredients it uses per unit sold (SetDosage),
// its other cost (SetDosageOther), what may be added, and the save, one transaction.

#include "core/money.h"

#include <QList>
#include <QString>

struct TRecipeLine {
    QString Id, Name, Unit, Spec, Memo;
    Money Num;
};

// Every ingredient (gIsDosage) not yet in the goods' recipe, by number.
QList<TRecipeLine> AvailableIngredients(const QString &goodsId);
// The goods' recipe rows with their ingredients, by number.
QList<TRecipeLine> RecipeLines(const QString &goodsId);
// The goods' other cost; 0 without a row.
Money RecipeOtherCost(const QString &goodsId);
// Refuses a recipe for an ingredient ("所选项为配料，不能对其添加配料！"), else "". `useStock` is
// set when the goods takes part in stock: the caller asks before clearing it.
QString RecipeRefusal(const QString &goodsId, bool &useStock);
// True when some goods is an ingredient.
bool HasIngredients();
// Clears the goods' stock flag (the recipe then drives its stock).
void ClearGoodsUseStock(const QString &goodsId);
// Writes the other cost (updated or inserted) and replaces the recipe rows, in one
// transaction; throws EDatabaseError with the old recipe kept.
void SaveRecipe(const QString &goodsId, Money otherCost, const QList<TRecipeLine> &lines);
