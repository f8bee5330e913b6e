#pragma once

// The terminal's cashier: its bills with amounts due and paid, the tenders of one bill and its
// settlement, cancelling, finding, change, the bill view and reprints.

// Shows the cashier modally; the caller has tested the right.
void ShowReckonSys();
