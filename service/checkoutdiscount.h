#pragma once

// What the discount dialogs change in a checkout model, without a window: the rates chosen in
// "任意折扣" and the amount of "定额优惠". Each ends with the totals and the tender box
// recomputed as the form shows them.

#include "service/checkout.h"

#include <utility>
#include <vector>

// The choice of the discount dialog.
struct TAgioChoice {
    bool Uniform = false; // "统一折扣": every eligible line at UniformRate
    Money UniformRate = Money::FromInt(1);
    bool ByType = true;                               // "按类别折扣", else "按单项折扣"
    std::vector<std::pair<int, Money>> TypeRates;     // goods type, rate
    std::vector<std::pair<QString, Money>> ItemRates; // goods id, rate, in the dialog's order
};

// The dialog's rows: one per goods type of the lines, and every line that is neither
// complimentary nor a minimum charge, each at rate 1.
struct TAgioItem {
    QString GoodsID, GoodsName;
    Money Price;
    int TypeNo = 0;
};
std::vector<TAgioItem> AgioItems(const TCheckoutModel &model);

// True when `rate` may be given: 0 (free) to 1 (no discount).
bool IsAgioRate(Money rate);

// Sets the chosen rates on the lines of state 0 or 3 (a rate of 1 in a type or item row
// leaves its lines alone), then adds the minimum charge again and recomputes.
void ApplyAgioRates(TCheckoutModel &model, const TAgioChoice &choice);

// The fixed discount given with the consent of `authoriser`.
void SetFixedDiscount(TCheckoutModel &model, Money amount, const QString &authoriser);

// Why a round-off (抹零) of `amount` may not stand on a bill whose goods come to `due` before
// it: a round-off is at most what is due. Empty when it may.
QString RoundOffRefusal(Money amount, Money due);
