#pragma once

// HallQuick's shift hand-over: the logged-in cashier's takings since the login, printed and
// handed over.

#include <QDateTime>

#include <functional>

// Shows the hand-over modally; true when the shift was handed over.
bool ShowQuickHandOver();

// Set by the sale screen: the moment of the last successful login (the window's start; the
// start of today when not set) and the login dialog in re-login mode (true when an operator
// logged in; the sale screen shows the new operator).
extern QDateTime gQuickLoginTime;
extern std::function<bool()> gQuickReLogin;
