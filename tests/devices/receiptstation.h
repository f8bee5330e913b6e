#pragma once

// A station whose receipt printer is a loopback listener: settings in a folder of their own,
// messages recorded.
#include "devices/core/escpos.h"
#include "core/globals.h"
#include "core/prompts.h"
#include "tests/devices/printerlistener.h"
#include "tests/support/gtestqt.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// Bytes written as hexadecimal pairs, "1B 21 30".
inline QByteArray Hex(const char *pairs)
{
    return QByteArray::fromHex(QByteArray(pairs).replace(' ', ""));
}

class ReceiptStation : public ::testing::Test {
protected:
    ReceiptStation()
    {
        InitGlobals(folder.path());
        LoadStationSettings();
        gPosPrint.PosPrint = printer.Name();
        gPosPrint.PosWidth = 58;
        gPosPrint.PosCut = true;
        gPosPrint.PosOpenBox = true;
    }
    ~ReceiptStation() override
    {
        gPosPrint = TPosPrint();
        gBackPrint = TBackPrint();
    }

    void SetLayout(const char *name, int value) { WriteSettingInt(PosLayoutKey(name), value); }

    QTemporaryDir folder;
    TRecordedPrompts prompts;
    TPrinterListener printer;
};
