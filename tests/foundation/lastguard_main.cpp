// The programs' last guard, in a test program of its own whose application object is the
// programs' own: an exception thrown from a clicked button's slot or from a timer's reaches
// the person as one message and the program runs on.
#include "core/prompts.h"
#include "core/sqlhelper.h"
#include "foundation/hallapplication.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

TEST(LastGuard, AnExceptionLeavingASlotIsShownAndTheProgramRunsOn)
{
    const QString failed = QStringLiteral("程序出错，这次操作没有完成，请重试；程序继续运行。");
    TRecordedPrompts prompts;
    QPushButton button(QStringLiteral("结账"));
    int clicks = 0;
    bool overflow = true;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        ++clicks;
        if (overflow)
            ThrowMoneyOverflow();
        throw std::length_error("vector");
    });
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    QTest::mouseClick(&button, Qt::LeftButton);
    overflow = false;
    QTest::mouseClick(&button, Qt::LeftButton);
    QTimer::singleShot(0, [] { throw 42; });
    QTest::qWait(1); // the timer's event comes through the event loop
    QApplication::processEvents();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(prompts.Texts(), (QStringList{QStringLiteral("金额或数量超出允许范围！"), failed, failed}));
    EXPECT_TRUE(button.isVisible());
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    THallApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
