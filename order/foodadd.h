#pragma once

// The dish ordering screen: dishes picked by type, tastes and requests, the keypad, and the
// sends that add the picks to the bill, print the kitchen tickets and make the lines final.

#include <QString>

// Shows the dish ordering screen for the bill modally; nothing is written before a send.
void ShowFoodAdd(const QString &billId, int guestQty);
