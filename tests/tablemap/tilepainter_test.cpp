// Map tiles are painted once per look and copied afterwards; the copies must look exactly as a
// tile painted in place.
#include "controls/kwcommon.h"
#include "tablemap/tilepainter.h"
#include "tests/support/gtestqt.h"

#include <gtest/gtest.h>

namespace {

// Tiles of every kind the map shows: each state, guests and amounts, shared tables with and
// without open bills, names that wrap, that are too long for the tile or carry glyphs that
// reach past their advance.
QList<TTableInfo> TileKinds()
{
    const QStringList names{QStringLiteral("一号桌"),
                            QStringLiteral("VIP ROOM A"),
                            QStringLiteral("jfW-AVY"),
                            QStringLiteral("A VERY LONG TABLE NAME"),
                            QStringLiteral("WWWWWWWWWWWWWWWWWW"),
                            QStringLiteral("超长的餐台名称超长的餐台名称超长的餐台名称")};
    QList<TTableInfo> tiles;
    for (int state = tsFree; state <= tsPayRequested; ++state)
        for (const QString &name : names)
            for (int shared = 0; shared < 2; ++shared) {
                TTableInfo tile;
                tile.TableId = QStringLiteral("T%1").arg(tiles.size());
                tile.TableName = name;
                tile.State = state;
                tile.Seats = 4 + tiles.size() % 9;
                tile.Guests = tiles.size() % 7;
                tile.Amount = Money::FromString(QStringLiteral("%1.5").arg(tiles.size() * 37));
                tile.Shared = shared;
                tile.SubBillCount = tiles.size() % 3;
                tile.Unsent = tiles.size() % 4 == 3;
                tiles << tile;
            }
    return tiles;
}

// Lays the tiles out `columns` to a row and paints them: plain, selected, the rest of a link
// group, and as strip tiles.
QImage PaintMap(QList<TTableInfo> tiles, int columns)
{
    const TTableBox &box = gCurTableBox;
    for (int i = 0; i < tiles.size(); ++i) {
        const int x = box.SpaceX + (i % columns) * (box.BoxWidth + box.SpaceX);
        const int y = box.SpaceY + (i / columns) * (box.BoxHeight + box.SpaceY);
        tiles[i].Rect = {x, y, x + box.BoxWidth, y + box.BoxHeight};
    }
    QImage map = NewMapImage(box.SpaceX + columns * (box.BoxWidth + box.SpaceX), tiles.last().Rect.Bottom + box.SpaceY);
    for (int i = 0; i < tiles.size(); ++i) {
        const bool lit = i % 4 == 1 || i % 4 == 2;
        if (i % 5 == 0)
            PaintTile(map, tiles[i], StripTileLook(tiles[i], lit, i % 4 == 1));
        else
            PaintTile(map, tiles[i], MapTileLook(tiles[i], lit, i % 4 == 1, i % 3 != 0));
    }
    return map;
}

TEST(TilePictures, CopiesLookExactlyLikeTilesPaintedInPlace)
{
    KWFont(); // the program's font names mapped to this platform's fonts
    const QList<TTableInfo> tiles = TileKinds();

    ClearTilePictures();
    const QImage painted = PaintMap(tiles, 10);
    EXPECT_TRUE(PaintMap(tiles, 10) == painted); // a look painted twice is kept
    const int paintedCount = TilePicturesPainted();
    const QImage copied = PaintMap(tiles, 10);
    EXPECT_LT(TilePicturesPainted() - paintedCount, tiles.size() / 2); // most were copies
    EXPECT_TRUE(copied == painted);

    // Copies taken at one place of the map and put at another.
    const QImage moved = PaintMap(tiles, 7);
    ClearTilePictures();
    EXPECT_TRUE(moved == PaintMap(tiles, 7));
}

// A bill holding dishes the kitchen never got carries the red mark in its tile's corner, and
// the tile looks as before once they are sent.
TEST(TilePictures, AnUnsentBillIsMarkedInRed)
{
    KWFont();
    TTableInfo tile;
    tile.TableId = QStringLiteral("A2");
    tile.TableName = QStringLiteral("二号桌");
    tile.State = tsOccupied;
    tile.Rect = {0, 0, gCurTableBox.BoxWidth, gCurTableBox.BoxHeight};
    const auto paint = [&](bool unsent) {
        tile.Unsent = unsent;
        QImage image = NewMapImage(gCurTableBox.BoxWidth, gCurTableBox.BoxHeight);
        PaintTile(image, tile, MapTileLook(tile, false, false, true));
        return image;
    };
    const auto reds = [](const QImage &image) {
        int count = 0;
        for (int y = image.height() / 2; y < image.height(); ++y)
            for (int x = image.width() / 2; x < image.width(); ++x)
                count += image.pixelColor(x, y) == QColor(0xD3, 0x2F, 0x2F);
        return count;
    };
    const QImage plain = paint(false);
    const QImage marked = paint(true);
    EXPECT_EQ(reds(plain), 0);
    EXPECT_GT(reds(marked), 100);
    EXPECT_TRUE(paint(false) == plain);
}

} // namespace
