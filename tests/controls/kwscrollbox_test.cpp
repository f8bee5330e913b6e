// The flat scroll box.
#include "controls/kwscrollbox.h"
#include "tests/controls/formfixture.h"
#include "tests/support/gtestqt.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(ScrollBox, FramesItselfInTheBorderColourThenItsColour)
{
    TKWScrollBox box;
    EXPECT_EQ(box.size(), QSize(185, 41));
    EXPECT_EQ(box.Color(), QColor(Qt::white));
    box.SetColor(QColor(250, 240, 230));
    box.show();
    const QImage image = box.grab().toImage();
    EXPECT_EQ(image.pixelColor(0, 20), KWColor(clKWBorder));
    // Column 0 is border and column 1 already the box's own colour, so the frame is one pixel
    // thick.
    EXPECT_EQ(image.pixelColor(1, 20), QColor(250, 240, 230));
    EXPECT_EQ(image.pixelColor(90, 20), QColor(250, 240, 230));

    QSignalSpy left(&box, &TKWScrollBox::OnMouseLeave);
    // Sent directly, so the signal does not depend on where the real mouse pointer is.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&box, &leave);
    EXPECT_EQ(left.count(), 1);
}

} // namespace
