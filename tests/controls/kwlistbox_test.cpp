// The flat list box.
#include "controls/kwlistbox.h"
#include "tests/controls/formfixture.h"
#include "tests/support/gtestqt.h"

#include <gtest/gtest.h>

namespace {

TEST(ListBox, HasFourteenPixelRowsInAFlatFrame)
{
    TKWListBox list;
    list.resize(120, 80);
    // Two rows are needed, because the row height is measured as the distance between their tops.
    list.addItems({QStringLiteral("大厅"), QStringLiteral("包间")});
    list.show();
    EXPECT_EQ(list.visualItemRect(list.item(1)).top() - list.visualItemRect(list.item(0)).top(), 14);
    const QImage image = list.grab().toImage();
    // Row 40 is halfway down, away from the corners, and column 119 is the last of 120.
    EXPECT_EQ(image.pixelColor(0, 40), KWColor(clKWBorder));
    EXPECT_EQ(image.pixelColor(119, 40), KWColor(clKWBorder));
    list.SetFlated(false);
    EXPECT_NE(list.grab().toImage().pixelColor(0, 40), KWColor(clKWBorder));
}

} // namespace
