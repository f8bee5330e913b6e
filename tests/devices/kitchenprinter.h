#pragma once

// The order service's cases whose kitchen tickets reach a printer on the loopback: the devices
// library's kitchen tickets, installed as the terminal does at start.

#include "devices/kitchentickets.h"
#include "tests/devices/printerlistener.h"
#include "tests/touchcore/orderfixture.h"

// Kitchen tickets of mode 1 to `printer`.
inline void KitchenPrinter(const TPrinterListener &printer)
{
    InstallKitchenTickets();
    WriteSettingInt(QStringLiteral("KWComboBox_Hc"), 1);
    WriteSetting(QStringLiteral("KWComboBox_Hc_Dyj"), printer.Name());
}
