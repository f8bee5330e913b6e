#pragma once

// The checkout command (dispatcher code 3, the finder's reckon message, and the ordering
// form's confirm-and-check-out): tests the table's state in the database and opens the
// checkout window on the current table's bill.

#include "service/checkout.h"

#include <QSqlDatabase>
#include <QString>

// The checkout of table `tableId` (empty: the current table, gCurTableInfo); the window's
// result, 1 when settled; 0 when refused.
int CheckOutCommand(const QString &tableId);

// The refusal when another station's ordering form holds a bill of the loaded group; empty
// when the checkout may go on.
QString CheckoutSessionRefusal(const TCheckoutModel &model, const QSqlDatabase &db = QSqlDatabase());

// Makes dispatcher code 3 open the checkout.
void RegisterCheckout();
