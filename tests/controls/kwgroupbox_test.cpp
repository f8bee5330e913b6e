// The group box.
#include "controls/kwgroupbox.h"
#include "tests/controls/formfixture.h"
#include "tests/support/gtestqt.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

TEST(GroupBox, LeavesRoomForItsCaptionAndFramesItself)
{
    QWidget form;
    auto *box = new TKWGroupBox(&form);
    auto *inside = new QLineEdit(box);
    EXPECT_EQ(box->size(), QSize(185, 105));
    EXPECT_EQ(box->contentsMargins(), QMargins(3, 2, 2, 2));
    box->SetCaption(QStringLiteral("结账方式(&P)"));
    const int th = box->fontMetrics().height();
    // The caption adds exactly one line of text to the top margin and leaves the other three
    // alone.
    EXPECT_EQ(box->contentsMargins(), QMargins(3, th + 2, 2, 2));
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    const QImage image = box->grab().toImage();
    EXPECT_EQ(image.pixelColor(0, 60), KWColor(clKWBorder));
    // The box is 185 pixels wide, so 184 is its last column. Row 60 lies well below the caption.
    EXPECT_EQ(image.pixelColor(184, 60), KWColor(clKWBorder));
    // The &P in the caption makes Alt+P a shortcut, and the focus goes to the field inside the
    // box.
    QTest::keyClick(&form, Qt::Key_P, Qt::AltModifier);
    EXPECT_TRUE(inside->hasFocus());
}

} // namespace
