/*
 * Drives the lock screen with synthetic mouse and key events and checks which input ends the lock
 * and which leaves it standing. Each test first sets gOperatorPwd, the global that the typed text
 * is judged against, so none relies on a value left by another. Two tests show a TLockScreen of
 * their own, while the last calls the blocking LockScreen() and works the screen from a timer
 * callback.
 */
#include "controls/kwbutton.h"
#include "controls/kwedit.h"
#include "controls/kwflash.h"
#include "core/globals.h"
#include "foundation/lockscreen.h"
#include "core/operatorpassword.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

TEST(LockScreen, OnlyTheOperatorsPasswordUnlocks)
{
    gOperatorPwd = OperatorPasswordHash("8848");
    TLockScreen screen;
    screen.resize(800, 600);
    screen.show();
    EXPECT_FALSE(screen.pnlPassword->isVisible());

    // A click on the clock shows the password panel, centred; another hides it again.
    QTest::mouseClick(screen.Flash, Qt::LeftButton);
    EXPECT_TRUE(screen.pnlPassword->isVisible());
    // geometry() is in the parent's coordinates, so it compares directly with rect(), whose centre
    // at 800 by 600 is (399, 299).
    EXPECT_EQ(screen.pnlPassword->geometry().center(), screen.rect().center());
    QTest::mouseClick(screen.Flash, Qt::RightButton);
    EXPECT_FALSE(screen.pnlPassword->isVisible());
    QTest::mouseClick(screen.Flash, Qt::LeftButton);

    // Esc, closing and a wrong password leave it locked.
    QTest::keyClick(screen.edtPassword, Qt::Key_Escape);
    // close() returns false when the widget refuses the close event.
    EXPECT_FALSE(screen.close());
    QTest::keyClicks(screen.edtPassword, "1234");
    QTest::keyClick(screen.edtPassword, Qt::Key_Return);
    EXPECT_TRUE(screen.isVisible());
    EXPECT_FALSE(screen.Unlocked());

    // A refused password stays in the edit; without clearing it the next keys would make
    // "12348848".
    screen.edtPassword->clear();
    QTest::keyClicks(screen.edtPassword, "8848");
    QTest::mouseClick(screen.btnOK, Qt::LeftButton);
    EXPECT_TRUE(screen.Unlocked());
    EXPECT_FALSE(screen.isVisible());
}

TEST(LockScreen, APlainStoredPasswordStillUnlocks)
{
    // Stored as typed, without OperatorPasswordHash.
    gOperatorPwd = "abc";
    TLockScreen screen;
    screen.show();
    screen.TogglePasswordPanel();
    QTest::keyClicks(screen.edtPassword, "abc");
    QTest::keyClick(screen.edtPassword, Qt::Key_Enter);
    EXPECT_TRUE(screen.Unlocked());
}

TEST(LockScreen, TheKeyboardTypesIntoThePasswordWhileLocked)
{
    gOperatorPwd = OperatorPasswordHash("8848");
    bool sawTyping = false;
    bool lockedMeanwhile = false;
    bool unlocked = false;
    // Queued before LockScreen() blocks, so the callback runs inside that call's event loop.
    QTimer::singleShot(0, [&] {
        TLockScreen *screen = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *s = qobject_cast<TLockScreen *>(w); s && s->isVisible())
                screen = s;
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(QApplication::activeModalWidget(), screen) << "not modal";
        // Copied while the screen is up, because the flag is false again once LockScreen()
        // returns.
        lockedMeanwhile = gScreenLocked;
        EXPECT_TRUE(QTest::qWaitForWindowActive(screen));
        QTest::mouseClick(screen->Flash, Qt::LeftButton);
        QWindow *window = screen->windowHandle();
        // Keys arrive at the window as the keyboard sends them, not at the edit.
        for (char c : {'1', '2'})
            QTest::keyClick(window, c);
        QTest::keyClick(window, Qt::Key_Return);
        sawTyping = screen->edtPassword->text() == "12";
        EXPECT_FALSE(screen->Unlocked());
        QTest::keyClick(window, Qt::Key_Escape);
        EXPECT_TRUE(screen->isVisible());
        // Two backspaces remove the "12" that the failed try left, so that "8848" stands alone.
        QTest::keyClick(window, Qt::Key_Backspace);
        QTest::keyClick(window, Qt::Key_Backspace);
        for (char c : {'8', '8', '4', '8'})
            QTest::keyClick(window, c);
        QTest::keyClick(window, Qt::Key_Return);
        unlocked = screen->Unlocked();
        if (screen->isVisible()) // never hang the run on a failure
            screen->done(0);
    });
    LockScreen();
    EXPECT_TRUE(lockedMeanwhile);
    EXPECT_TRUE(sawTyping);
    EXPECT_TRUE(unlocked);
    EXPECT_FALSE(gScreenLocked);
}
