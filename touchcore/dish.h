#pragma once

// One dish of a bill as the ordering screens keep it: a line read from the bill on the table
// order screen, or a dish picked but not yet sent on the dish ordering screen (whose pending
// view shows the same records and writes the kitchen marks back into them).

#include "core/money.h"

#include <QString>

struct TDish {
    int LineNo = 0; // dID of a bill line; the row index of a picked dish
    QString GoodsID;
    QString GoodsName;
    QString Unit;
    Money Price;   // dAgioPrice of a bill line; the unit price of a picked dish
    QString Taste; // the tastes and requests of a picked dish, "[name]" each
    int Quantity = 0;
    QString WaiterID;
    int LineState = 0;    // dState: 2 given away
    int KitchenState = 0; // dGoodsState; a picked dish's mark: -1 not to be made, 1 wait
    QString Time;         // "HH:mm" when picked
    bool Sent = false;
    bool QtyNotSure = false;
    bool ModPrice = false;
    Money Surcharge; // of a picked dish's tastes, for the whole line

    // The price of one portion as the bill stores it: the surcharge spread over the portions,
    // so that the line comes to quantity × price + surcharge, as the screen shows it.
    Money UnitPrice() const { return Quantity > 0 ? Price + Surcharge / Money::FromInt(Quantity) : Price + Surcharge; }
};
