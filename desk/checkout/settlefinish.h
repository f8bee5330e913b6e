#pragma once

// The front desk's settlement: the core's SettleBillsOn with its messages shown and, once
// committed, what the desk does after it.

#include "service/settle.h"

// SettleBillsOn on con_Global, its messages shown as information after the transaction; true
// when committed. `result`, when given, receives the outcome (the checkout window reloads on
// Reload).
bool SettleBills(TCheckoutModel &model, TSettleResult *result = nullptr);
// SettleBills and, once committed, the cleaning timer, the redraw, the receipt, the member's
// SMS and the log.
bool SettleAndFinish(TCheckoutModel &model, TSettleResult *result = nullptr);
