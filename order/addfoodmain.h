#pragma once

// The table order screen of one open bill: its lines and the thirteen buttons whose actions
// change with the menu level; also, over the dish ordering screen's picks, the view of the
// dishes not yet sent where each can be marked to wait or not to be made.

#include "order/dish.h"

#include <QList>
#include <QString>

// Loads the bill and shows its order screen modally.
void ShowTableOrder(const QString &billId);
// The pending view over the picked dishes of `billId`; the marks set there are written into
// the records, which stay the caller's.
void ShowPendingDishes(const QString &billId, const QList<TDish *> &dishes);
