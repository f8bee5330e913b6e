#pragma once

// HallQuick's shift hand-over: the logged-in cashier's takings since the cashier's previous
// hand-over at HallQuick, printed and handed over.

#include <functional>

// Shows the hand-over modally; true when the shift was handed over.
bool ShowQuickHandOver();

// The re-login of "开始交班": the login dialog in hand-over mode unless a test puts another
// here (true when an operator logged in; the sale screen then shows the new operator). The
// shift handed over is the one of the operator logged in before it; a login at "锁屏" starts
// no shift.
extern std::function<bool()> gQuickReLogin;
