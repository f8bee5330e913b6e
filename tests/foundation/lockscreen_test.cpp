#include "controls/kwbuttons.h"
#include "controls/kwedit.h"
#include "controls/kwflash.h"
#include "foundation/globals.h"
#include "foundation/lockscreen.h"
#include "foundation/operatorpassword.h"

#include <QTest>

#include <gtest/gtest.h>

TEST(LockScreen, OnlyTheOperatorsPasswordUnlocks)
{
    gOperatorPwd = OperatorPasswordHash("8848");
    TF_LockScreen screen;
    screen.resize(800, 600);
    screen.show();
    EXPECT_FALSE(screen.pnlPassword->isVisible());

    // A click on the clock shows the password panel, centred; another hides it again.
    QTest::mouseClick(screen.Flash, Qt::LeftButton);
    EXPECT_TRUE(screen.pnlPassword->isVisible());
    EXPECT_EQ(screen.pnlPassword->geometry().center(), screen.rect().center());
    QTest::mouseClick(screen.Flash, Qt::RightButton);
    EXPECT_FALSE(screen.pnlPassword->isVisible());
    QTest::mouseClick(screen.Flash, Qt::LeftButton);

    // Esc, closing and a wrong password leave it locked.
    QTest::keyClick(screen.edtPassword, Qt::Key_Escape);
    EXPECT_FALSE(screen.close());
    QTest::keyClicks(screen.edtPassword, "1234");
    QTest::keyClick(screen.edtPassword, Qt::Key_Return);
    EXPECT_TRUE(screen.isVisible());
    EXPECT_FALSE(screen.Unlocked());

    screen.edtPassword->clear();
    QTest::keyClicks(screen.edtPassword, "8848");
    QTest::mouseClick(screen.btnOK, Qt::LeftButton);
    EXPECT_TRUE(screen.Unlocked());
    EXPECT_FALSE(screen.isVisible());
}

TEST(LockScreen, APlainStoredPasswordStillUnlocks)
{
    gOperatorPwd = "abc";
    TF_LockScreen screen;
    screen.show();
    screen.TogglePasswordPanel();
    QTest::keyClicks(screen.edtPassword, "abc");
    QTest::keyClick(screen.edtPassword, Qt::Key_Enter);
    EXPECT_TRUE(screen.Unlocked());
}
