// The flat list box and scroll box.
#include "controls/kwscrollbox.h"
#include "tests/controls/formfixture.h"
#include "tests/support/gtestqt.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(ListBox, HasFourteenPixelRowsInAFlatFrame)
{
    TKWListBox list;
    list.resize(120, 80);
    list.addItems({QStringLiteral("大厅"), QStringLiteral("包间")});
    list.show();
    EXPECT_EQ(list.visualItemRect(list.item(1)).top() - list.visualItemRect(list.item(0)).top(), 14);
    const QImage image = list.grab().toImage();
    EXPECT_EQ(image.pixelColor(0, 40), KWColor(clKWBorder));
    EXPECT_EQ(image.pixelColor(119, 40), KWColor(clKWBorder));
    list.SetFlated(false);
    EXPECT_NE(list.grab().toImage().pixelColor(0, 40), KWColor(clKWBorder));
}

TEST(ScrollBox, FramesItselfInTheBorderColourThenItsColour)
{
    TKWScrollBox box;
    EXPECT_EQ(box.size(), QSize(185, 41));
    EXPECT_EQ(box.Color(), QColor(Qt::white));
    box.SetColor(QColor(250, 240, 230));
    box.show();
    const QImage image = box.grab().toImage();
    EXPECT_EQ(image.pixelColor(0, 20), KWColor(clKWBorder));
    EXPECT_EQ(image.pixelColor(1, 20), QColor(250, 240, 230));
    EXPECT_EQ(image.pixelColor(90, 20), QColor(250, 240, 230));

    QSignalSpy left(&box, &TKWScrollBox::OnMouseLeave);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&box, &leave);
    EXPECT_EQ(left.count(), 1);
}

TEST(TabControl, SelectsNoTabWhileItHasNone)
{
    TKWTabControl tabs;
    EXPECT_EQ(tabs.TabIndex(), -1);
    tabs.addTab(QStringLiteral("大厅"));
    EXPECT_EQ(tabs.TabIndex(), 0);
}

} // namespace
