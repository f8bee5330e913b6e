#pragma once

// The front desk's settlement: the core's SettleBills and, once committed, what the desk does
// after it.

#include "service/settle.h"

// SettleBills and, once committed, the cleaning timer, the redraw, the receipt, the member's
// SMS and the log.
bool SettleAndFinish(TCheckoutModel &model, TSettleResult *result = nullptr);
