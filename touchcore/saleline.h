#pragma once

// One line of a fast-food sale as the sale screen holds it until the checkout commits it: no
// bill and no table stand behind it.

#include "core/money.h"

#include <QString>

struct TSaleLine {
    QString GoodsID;
    QString GoodsName;
    QString GoodsUnit;
    QString QuickCode;
    QString Spec;
    Money Price;                    // unit price
    Money Quantity;                 // negative for a returned item
    Money Rate = Money::FromInt(1); // price factor
};
