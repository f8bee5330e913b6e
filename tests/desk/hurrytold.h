#pragma once

// A hurry is told after its tickets: run with the kitchen printer (tickets of mode 1) serving,
// refusing every connection, and taking the ticket without ever ending the job, the person hears
// the success alone, or the failure of the hurry ticket alone, once the printer has answered:
// not delivered where the printer got nothing, else that the kitchen may have it and that the
// hurry was not counted. The hurry is counted on its lines only when the printer took it.

#include "core/globals.h"
#include "devices/printqueue.h"
#include "tests/devices/printerlistener.h"

#include <QStringList>

#include <functional>

#include <gtest/gtest.h>

// `hurry` runs the hurry and gives what the person was told once the printing aside has ended;
// `hurries` reads the hurried lines' hurry count.
inline void ExpectHurryToldAfterItsTickets(const std::function<QStringList()> &hurry, const QString &success,
                                           const std::function<int()> &hurries)
{
    const struct {
        const char *name;
        TPrinterListener::TMode mode;
        QString head, why; // of the failure: none when the ticket prints
    } printers[] = {
        {"printer serving", TPrinterListener::Serving, {}, {}},
        {"printer refusing", TPrinterListener::Busy, QStringLiteral("催菜单没有送到厨房："),
         QStringLiteral(" 连接不上，没有送到：")},
        {"printer never reading", TPrinterListener::NeverReading, QStringLiteral("催菜单的打印没有正常结束："),
         QStringLiteral(" 收完后没有在限时内结束，催菜单可能已经打印：")},
    };
    for (const auto &p : printers) {
        SCOPED_TRACE(p.name);
        TPrinterListener printer(p.mode);
        WriteSettingInt(QStringLiteral("KWComboBox_Hc"), 1);
        WriteSetting(QStringLiteral("KWComboBox_Hc_Dyj"), printer.Name());
        const int before = hurries();
        const QStringList told = hurry();
        ASSERT_EQ(told.size(), 1) << told.join(" | ").toStdString();
        const bool printed = p.head.isEmpty();
        if (printed)
            EXPECT_EQ(told[0], success);
        else
            EXPECT_TRUE(told[0].startsWith(p.head + QStringLiteral("\n打印失败:打印机 ") + printer.Name() + p.why))
                << told[0].toStdString();
        if (p.mode == TPrinterListener::NeverReading)
            EXPECT_TRUE(told[0].contains(QStringLiteral("这次催菜没有计入催菜次数"))) << told[0].toStdString();
        EXPECT_EQ(hurries(), before + (printed ? 1 : 0)) << "a hurry the printer did not take is not counted";
    }
}
