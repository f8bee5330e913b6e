#pragma once

// HallQuick's shift hand-over: the logged-in cashier's takings since the login, printed and
// handed over.

// Shows the hand-over modally; true when the shift was handed over.
bool ShowQuickHandOver();
