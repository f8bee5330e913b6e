// The touch terminal's raw texts, as a receipt printer on the loopback receives them.
#include "order/touchprint.h"

#include "core/globals.h"
#include "core/prompts.h"
#include "tests/devices/printerlistener.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class TouchPrint : public ::testing::Test {
protected:
    TouchPrint()
    {
        InitGlobals(folder.path());
        LoadStationSettings();
    }
    ~TouchPrint() override { gPosPrint = TPosPrint(); }

    QTemporaryDir folder;
    TRecordedPrompts prompts;
};

TEST_F(TouchPrint, CopiesGoAsOneJobOfGbkLinesWithTheCutLast)
{
    TPrinterListener printer;
    gPosPrint.PosPrint = printer.Name();
    PrintRawText({QStringLiteral("临时账单 A01"), QStringLiteral("宫保鸡丁  2  36.00"), QString(), RawCutCommand()}, 2);

    // GBK: 临时账单 C1D9 CAB1 D5CB B5A5; 宫保鸡丁 B9AC B1A3 BCA6 B6A1.
    QByteArray text;
    text += QByteArray::fromHex("C1D9CAB1D5CBB5A5") + " A01\r\n";
    text += QByteArray::fromHex("B9ACB1A3BCA6B6A1") + "  2  36.00\r\n";
    text += "\r\n";
    text += QByteArray::fromHex("1D5631") + "\r\n";
    const QList<QByteArray> jobs = printer.Jobs(1);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0].toHex(' '), (text + text).toHex(' '));
    EXPECT_TRUE(prompts.Entries().isEmpty());
}

TEST_F(TouchPrint, AFailingPrinterIsNotReportedAndNoPrinterSendsNothing)
{
    TPrinterListener dropping(TPrinterListener::DroppingJobs);
    gPosPrint.PosPrint = dropping.Name();
    PrintRawText({QStringLiteral("交班")}, 1);
    EXPECT_TRUE(prompts.Entries().isEmpty());

    // "无" is the setting of a station without a receipt printer.
    gPosPrint.PosPrint = QStringLiteral("无");
    PrintRawText({QStringLiteral("交班")}, 1);
    EXPECT_TRUE(prompts.Entries().isEmpty());
}

} // namespace
