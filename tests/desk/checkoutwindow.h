#pragma once

// The main window ready for checkouts: the checkout command registered, the administrator at
// station 01.

#include "desk/checkout/checkoutcommand.h"
#include "tests/desk/deskwindow.h"

class CheckoutWindow : public DeskWindow {
protected:
    void SetUp() override
    {
        DeskWindow::SetUp();
        RegisterCheckout();
        gOperatorId = QStringLiteral("0000");
        gMachineNo = QStringLiteral("01");
    }
};
