#pragma once

// The front desk's settlement: the core's SettleBillsOn with its messages shown and, once
// committed, what the desk does after it.

#include "service/settle.h"

// SettleBillsOn on con_Global, its outcome shown with ShowOutcome after the transaction (a
// failure as an error, a refusal and the online payments on record as information); true when
// committed. `result`, when given, receives the settlement's result (the checkout window loads
// the bills again on Outcome.Reload).
bool SettleBills(TCheckoutModel &model, TSettleResult *result = nullptr);
// SettleBills and, once committed, the cleaning timer, the redraw, the receipt, the member's
// SMS and the log.
bool SettleAndFinish(TCheckoutModel &model, TSettleResult *result = nullptr);
