// Forms on a real X11 desktop (tests/support/xdesktop.h): only a window manager gives a window
// the frame that decides whether it stands inside the screen.
#include "foundation/baseform.h"
#include "tests/support/gtestqt.h"
#include "tests/support/xdesktop.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

bool gDesktop = false;

} // namespace

// A form as wide or as high as the screen's work area (the member window takes the whole width
// of a 1024-pixel screen) opened over the framed main window: brought inside the work area with
// its frame, every edge of it on the screen; a small one keeps its size and stands centred.
TEST(FormsDesktop, AFormOpensWithItsFrameInsideTheWorkArea)
{
    if (!gDesktop)
        GTEST_SKIP() << "Xvfb, openbox or xdotool is not installed";
    QWidget main;
    main.setGeometry(40, 40, 600, 400);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    ASSERT_TRUE(QTest::qWaitFor([&] { return main.frameGeometry() != main.geometry(); }, 15000));
    const QRect area = main.screen()->availableGeometry();

    struct Case {
        const char *name;
        QSize size;
        bool keepsSize;
    };
    const Case cases[] = {
        {"as wide as the screen", QSize(area.width(), 700), false},
        {"as high as the screen", QSize(600, area.height()), false},
        {"larger than the screen", QSize(area.width() + 200, area.height() + 200), false},
        {"small", QSize(400, 300), true},
    };
    for (const Case &c : cases) {
        TBaseForm form(&main);
        form.resize(c.size);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.frameGeometry() != form.geometry(); }, 15000));
        QTest::qWait(100); // where the window manager placed it
        const QRect frame = form.frameGeometry();
        EXPECT_TRUE(area.contains(frame)) << c.name << ": " << frame.x() << "," << frame.y() << " " << frame.width()
                                          << "x" << frame.height() << " in " << area.width() << "x" << area.height();
        EXPECT_EQ(form.size() == c.size, c.keepsSize) << c.name;
        if (c.keepsSize) {
            const QPoint offset = frame.center() - area.center();
            // Within the few pixels a frame not yet known is reckoned wider by.
            EXPECT_LE(qAbs(offset.x()), 4) << c.name << ": " << offset.x();
            EXPECT_LE(qAbs(offset.y()), 4) << c.name << ": " << offset.y();
        }
        form.hide();
    }
}

int main(int argc, char **argv)
{
    return RunDesktopTests(argc, argv, gDesktop);
}
