// The single-instance lock of the front desk.
#include "core/singleinstance.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(SingleInstance, SecondStartIsRefusedADeadOwnersLockTakenOver)
{
    QTemporaryDir folder;
    auto first = LockSingleInstance("Tavrin_cy", folder.path());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(LockSingleInstance("Tavrin_cy", folder.path()), nullptr);
    first.reset();
    auto again = LockSingleInstance("Tavrin_cy", folder.path());
    ASSERT_NE(again, nullptr);
    again.reset();

    // A lock left by a process that no longer runs.
    QFile stale(folder.filePath("Tavrin_cy"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("2147483000\nHallDesk\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    stale.close();
    EXPECT_NE(LockSingleInstance("Tavrin_cy", folder.path()), nullptr);
}
