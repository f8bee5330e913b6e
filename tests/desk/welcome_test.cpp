// The splash runs its steps once it is on screen, each behind its status text.
#include "desk/welcome.h"

#include <QLabel>
#include "tests/support/gtestqt.h"

#include <gtest/gtest.h>

TEST(Welcome, RunsStepsInOrderAndStopsWhereOneSaysSo)
{
    QStringList ran;
    QList<TStartupStep> steps{
        {"正在启动数据库服务....", [&] { ran << "engine"; return true; }, 0},
        {"正在连接数据库....", [&] { ran << "connect"; return false; }, 0}, // link dialog left
        {"正在加载系统参数....", [&] { ran << "settings"; return true; }, 0},
    };
    TF_Welcome welcome(steps);
    EXPECT_EQ(welcome.lbl_Status->text(), "正在启动.....");
    welcome.exec(); // its timer runs the steps and closes it
    EXPECT_EQ(ran, QStringList({"engine", "connect"}));
    EXPECT_EQ(welcome.StatusHistory, QStringList({"正在启动数据库服务....", "正在连接数据库...."}));

    // An empty status keeps the last one on screen.
    TF_Welcome quiet({{"正在加载餐台信息....", nullptr, 0}, {QString(), [&] { ran << "map"; return true; }, 0}});
    quiet.exec();
    EXPECT_EQ(quiet.lbl_Status->text(), "正在加载餐台信息....");
    EXPECT_EQ(ran.last(), "map");
}
