// The sub-bill strip of a shared table on the map, and a table's elapsed time.
#include "tablemap/billstrip.h"
#include "tablemap/core/tablemap.h"
#include "core/textutil.h"
#include "tests/desk/deskfixture.h"

#include <gtest/gtest.h>

TEST(SubBillStrip, OneTilePerOpenBillAndANewOne)
{
    DeskDatabase db;
    const QList<TTableInfo> strip = LoadSubBillTiles("S1");
    ASSERT_EQ(strip.size(), 3);
    EXPECT_EQ(strip[0].TableName, "散座");
    EXPECT_EQ(strip[0].Guests, 2);
    EXPECT_EQ(MoneyText(strip[0].Amount), "50.00");
    EXPECT_EQ(strip[1].TableName, "散座+1");
    EXPECT_EQ(MoneyText(strip[1].Amount), "0.00"); // its beer waits for its send
    EXPECT_FALSE(strip[0].Unsent);
    EXPECT_TRUE(strip[1].Unsent);
    EXPECT_FALSE(strip[2].Unsent); // the new bill's tile
    EXPECT_EQ(strip[2].TableName, "散座+2");
    EXPECT_EQ(strip[2].State, 0);
    EXPECT_TRUE(strip[2].BillId.isEmpty());
    EXPECT_EQ(strip[2].Seats, 10);
    EXPECT_EQ(strip[2].TableId, "S1");
    EXPECT_EQ(strip[0].Rect.Left, 9);
    EXPECT_EQ(strip[1].Rect.Left, 9 + 117);
    EXPECT_EQ(StripSize(strip), QSize(3 * 117 + 9, 9 + 74 + 9));

    EXPECT_TRUE(LoadSubBillTiles("A1").isEmpty());
}

TEST(SubBillStrip, WrapsAfterFiveTilesAndStaysInsideTheMap)
{
    QList<TTableInfo> six(6);
    for (int i = 0; i < 6; ++i) {
        const int x = 9 + (i % 5) * 117;
        const int y = 9 + (i / 5) * 83;
        six[i].Rect = {x, y, x + 108, y + 74};
    }
    EXPECT_EQ(StripSize(six), QSize(5 * 108 + 54, 9 + 83 + 74 + 9));

    const QSize frame(200, 100);
    const QSize client(800, 400);
    // Below the tile, centred on it.
    EXPECT_EQ(PlaceStripFrame({300, 50, 408, 124}, 0, frame, client), QPoint(254, 125));
    // Too far left: at the tile's left; too far right: ending at the tile's right edge.
    EXPECT_EQ(PlaceStripFrame({6, 50, 114, 124}, 0, frame, client).x(), 6);
    EXPECT_EQ(PlaceStripFrame({700, 50, 808, 124}, 0, frame, client).x(), 808 - 200);
    // Near the bottom (also when scrolled): above the tile.
    EXPECT_EQ(PlaceStripFrame({300, 320, 408, 394}, 0, frame, client).y(), 320 - 100 - 1);
    EXPECT_EQ(PlaceStripFrame({300, 520, 408, 594}, -200, frame, client).y(), -200 + 520 - 100 - 1);
}

TEST(SubBillStrip, FrameTintsTheMapBelowIt)
{
    QImage map(40, 30, QImage::Format_RGB32);
    map.fill(Qt::white);
    QImage frame(20, 10, QImage::Format_RGB32);
    PaintStripFrame(frame, map, QRect(0, 0, 20, 10), QRect(5, 5, 20, 10));
    EXPECT_EQ(QColor(frame.pixel(10, 5)), QColor(186, 213, 217));
    EXPECT_EQ(QColor(frame.pixel(0, 5)), QColor(0, 0x6E, 0xB4)); // the outer border
}

TEST(TableDetail, ElapsedTime)
{
    const QDateTime now(QDate(2026, 12, 14), QTime(12, 5, 30));
    EXPECT_EQ(ElapsedText("2026-12-14 11:00", now), "01小时05分");
    EXPECT_EQ(ElapsedText("2026-12-13 11:05", now), "25小时00分");
    EXPECT_EQ(ElapsedText("", now), "");
    EXPECT_EQ(ElapsedText("not a time", now), "");
}
