#pragma once

// A hurry is told after its tickets: run once with the kitchen printer (tickets of mode 1)
// serving and once refusing every connection, the person hears the success alone, or the
// failure of the hurry ticket alone, once the printer has answered; and the hurry is counted on
// its lines only when the kitchen got it.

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
    for (const bool serving : {true, false}) {
        SCOPED_TRACE(serving ? "printer serving" : "printer refusing");
        TPrinterListener printer(serving ? TPrinterListener::Serving : TPrinterListener::Busy);
        WriteSettingInt(QStringLiteral("KWComboBox_Hc"), 1);
        WriteSetting(QStringLiteral("KWComboBox_Hc_Dyj"), printer.Name());
        const int before = hurries();
        const QStringList told = hurry();
        ASSERT_EQ(told.size(), 1) << told.join(" | ").toStdString();
        if (serving)
            EXPECT_EQ(told[0], success);
        else
            EXPECT_TRUE(told[0].startsWith(QStringLiteral("催菜单没有送到厨房：\n打印失败:打印机 ") + printer.Name()
                                           + QStringLiteral(" 连接不上")))
                << told[0].toStdString();
        EXPECT_EQ(hurries(), before + (serving ? 1 : 0)) << "a hurry the kitchen never got is not counted";
    }
}
