#pragma once

// The add-dishes command; the texts of a dish line's kitchen state and serving mode are
// service/kitchenstates.h.

#include "service/kitchenstates.h"

#include <QString>

// Opens the ordering form on the bill while this station holds the bill's ordering session;
// afterwards the checkout may follow and the tables the form served are redrawn. The routine of
// table command 2: run it through RunRegisteredTableCommand, which tests the right.
void AddDishesCommand(const QString &billId);
