// The auto-repeating button.
#include "controls/kwrapidfirebutton.h"
#include "tests/controls/formfixture.h"
#include "tests/support/gtestqt.h"

#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class RapidFire : public FormTest {
protected:
    RapidFire()
    {
        button->setGeometry(50, 50, 30, 30);
        showForm();
    }
    // Declared before clicks because the spy's initialiser needs the button, and both are ready
    // before the constructor body shows the form.
    TKWRapidFireButton *button = new TKWRapidFireButton(form.get());
    QSignalSpy clicks{button, &QAbstractButton::clicked};
};

TEST_F(RapidFire, RepeatsAfterTheInitialDelayThenEveryDelayUntilReleased)
{
    EXPECT_EQ(button->InitialDelay(), 400);
    EXPECT_EQ(button->Delay(), 100);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_NE(button->RepeatTimer(), nullptr);
    EXPECT_TRUE(button->RepeatTimer()->isActive());
    EXPECT_EQ(button->RepeatTimer()->interval(), 400);
    EXPECT_EQ(clicks.count(), 0);

    // Polling up to 3 seconds tolerates a slow machine; the first repeat is also the moment the
    // interval drops from 400 to 100.
    QTRY_COMPARE_WITH_TIMEOUT(clicks.count(), 1, 3000);
    EXPECT_EQ(button->RepeatTimer()->interval(), 100);

    // Held outside the button it goes on; released outside it stops without a last click.
    QTest::mouseMove(form.get(), QPoint(300, 250));
    const int before = clicks.count();
    QTRY_VERIFY_WITH_TIMEOUT(clicks.count() > before, 3000);
    // The same spot as the move above: form point (300, 250) less the button's origin (50, 50)
    // gives (250, 200), well outside its 30 by 30 area.
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(250, 200));
    EXPECT_FALSE(button->RepeatTimer()->isActive());
    const int released = clicks.count();
    // 250 ms spans two repeat delays of 100 ms, so a timer still running would show up as extra
    // clicks.
    QTest::qWait(250);
    EXPECT_EQ(clicks.count(), released);
}

TEST_F(RapidFire, AShortClickClicksOnceAndStopsTheTimer)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
    // The single click comes from the release, since a press alone raises none before the 400 ms
    // have passed.
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_FALSE(button->RepeatTimer()->isActive());
}

} // namespace
