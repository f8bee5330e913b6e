#pragma once

// The cashier's bill view and reprint list: one bill, open or settled, with its lines and sums
// (view mode), or with the cancel reasons to choose from (reason mode); and the settled bills
// of a period, any of which prints its receipt again. Neither writes to the database.

#include <QString>

enum class TPrintAgainMode { View = 2, Reason = 3 };

// Shows the bill modally; in reason mode answers the reason chosen last (empty for none).
QString ShowPrintAgain(TPrintAgainMode mode, bool settled, const QString &billId);
// The list of settled bills for a reprint, modal.
void ShowAgainPrint();
