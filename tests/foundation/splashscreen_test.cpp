// The splash runs its steps once it is on screen, each behind its status text.
#include "foundation/splashscreen.h"

#include <QDeadlineTimer>
#include <QLabel>
#include <QThread>
#include <QTimer>
#include "tests/support/gtestqt.h"

#include <gtest/gtest.h>

#include <atomic>

TEST(Welcome, RunsStepsInOrderAndStopsWhereOneSaysSo)
{
    QStringList ran;
    QStringList shown; // the status on screen while each step runs
    TSplashScreen *splash = nullptr;
    QList<TStartupStep> steps{
        {"正在启动数据库服务....",
         [&] {
             ran << "engine";
             shown << splash->lbl_Status->text();
             return true;
         },
         0},
        {"正在连接数据库....",
         [&] {
             ran << "connect";
             shown << splash->lbl_Status->text();
             return false;
         },
         0}, // link dialog left
        {"正在加载系统参数....",
         [&] {
             ran << "settings";
             shown << splash->lbl_Status->text();
             return true;
         },
         0},
    };
    TSplashScreen welcome(steps);
    splash = &welcome;
    EXPECT_EQ(welcome.lbl_Status->text(), "正在启动.....");
    welcome.exec(); // its timer runs the steps and closes it
    EXPECT_EQ(ran, QStringList({"engine", "connect"}));
    EXPECT_EQ(shown, QStringList({"正在启动数据库服务....", "正在连接数据库...."}));

    // An empty status keeps the last one on screen.
    TSplashScreen quiet({{"正在加载餐台信息....", nullptr, 0},
                         {QString(),
                          [&] {
                              ran << "map";
                              return true;
                          },
                          0}});
    quiet.exec();
    EXPECT_EQ(quiet.lbl_Status->text(), "正在加载餐台信息....");
    EXPECT_EQ(ran.last(), "map");
}

TEST(Welcome, KeepsPaintingAndCountsTheWaitWhileABackgroundStepRuns)
{
    std::atomic<bool> released{false};
    bool finished = false;
    QList<TStartupStep> steps{
        {"正在启动数据库服务....",
         [&] {
             // Waits for the window's own thread: it would never come if the step blocked it.
             QDeadlineTimer limit(10000);
             while (!released && !limit.hasExpired())
                 QThread::msleep(10);
             return bool(released);
         },
         0, true},
        {"正在连接数据库....",
         [&] {
             finished = true;
             return true;
         },
         0},
    };
    TSplashScreen welcome(steps);
    // The window's thread watches the splash and lets the step go once the wait is shown.
    QString waitShown;
    QString statusMeanwhile;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &welcome, [&] {
        if (released || !welcome.lbl_Wait->isVisible())
            return;
        waitShown = welcome.lbl_Wait->text();
        statusMeanwhile = welcome.lbl_Status->text();
        released = true;
    });
    watch.start(50);
    welcome.exec();
    EXPECT_TRUE(finished); // the background step came back true, and the next step ran
    EXPECT_EQ(statusMeanwhile, "正在启动数据库服务....");
    EXPECT_EQ(waitShown, "已等待 1 秒");
    EXPECT_FALSE(welcome.lbl_Wait->isVisible());
}
