#pragma once

// The pre-bill "打印预结清单" of a checkout: the model's lines and totals as they stand, in the
// station's receipt style (1 text through the receipt preview, 2 the report template
// "FrReckonBill.fr3"; any other style prints nothing). Nothing is written.

#include "service/checkout.h"
#include "devices/core/receiptlayout.h"

// The item rows of the lines for receipt grouping `mode` (TReceiptGrouping).
QList<TReceiptItemRow> PreBillItemRows(const TCheckoutModel &model, int mode);
// The text pre-bill, built without printing.
TReceiptText BuildPreBillText(const TCheckoutModel &model);
// Prints (or previews) the pre-bill in the station's style; a report failure raises
// EReportError to the caller.
void PrintPreBill(const TCheckoutModel &model);
