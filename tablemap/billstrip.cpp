/*
 * Builds and drives the panel that shows a shared table's open bills as small tiles over the map.
 * Build reads the bills, lays out the tiles, paints them into Bitmap and prepares FrameBitmap from
 * the piece of map the panel will cover. The tiles reach FrameBitmap only in Select, which
 * repaints the groups that change and copies Bitmap inside the border, so a valid Select has to
 * come between Build and ShowBillStrip for them to be seen. TileAt and KeyTarget turn clicks and
 * arrow keys into indexes and change nothing themselves.
 */
#include "tablemap/billstrip.h"

#include "core/sqlhelper.h"
#include "core/textutil.h"
#include "tablemap/mapimage.h"
#include "tablemap/core/tablemap.h"
#include "tablemap/tilepainter.h"

#include <QPainter>

namespace {

constexpr int kStripGap = 9;
constexpr int kStripColumns = 5;

} // namespace

QList<TTableInfo> LoadSubBillTiles(const QString &tableId)
{
    TSqlHelper helper;
    TQuery q;
    helper.OpenQueryParams(
        q,
        QStringLiteral("select rID, rName, rLowConsume, tID, tName, bTableName, tSeatQty, bID, bSubTableID, "
                       "bUseUnite, bMDocNo, bManNum, bMemo, bInTime, bForegift, ")
            + UnsentColumn() + QStringLiteral(", ") + AmountColumn()
            + QStringLiteral(" from RoomInfo, TableInfo, BillInfo "
                             "where rID = tRoomID and tID = bTableID and bInRoom = :InRoom and bTableID = :TableID "
                             "order by bSubTableID"),
        {TParameterMap(QStringLiteral("InRoom"), 1), TParameterMap(QStringLiteral("TableID"), tableId)});
    QList<TTableInfo> tiles;
    if (q.IsEmpty())
        return tiles;
    int lastSub = 0;
    QString tableName;
    for (q.First(); !q.Eof(); q.Next()) {
        TTableInfo t;
        ReadTileTable(q, QStringLiteral("bTableName"), t);
        ReadTileBill(q, t);
        t.State = tsOccupied;
        tiles << t;
        lastSub = q.FieldByName(QStringLiteral("bSubTableID")).AsInteger();
        tableName = q.FieldByName(QStringLiteral("tName")).AsString();
    }
    // The free tile starts as a copy of the last bill's tile to keep its room and seats, then has
    // its bill data cleared. Open sub-tables 1 and 3 of A1 give A1+4: the number follows the
    // highest one and gaps are not refilled.
    TTableInfo fresh = tiles.last();
    fresh.TableId = tableId.toUpper();
    fresh.TableName = tableName.toUpper() + QLatin1Char('+') + QString::number(lastSub + 1);
    fresh.State = tsFree;
    fresh.Unsent = false;
    fresh.ClearBill();
    fresh.MinCharge = Money();
    tiles << fresh;

    const TTableBox &box = gCurTableBox;
    // With a 100 by 80 box, tile 6 falls in column 1 of row 1, so its left is 9 + 109 = 118 and
    // its top 9 + 89 = 98.
    for (int i = 0; i < tiles.size(); ++i) {
        const int x = kStripGap + (i % kStripColumns) * (box.BoxWidth + kStripGap);
        const int y = kStripGap + (i / kStripColumns) * (box.BoxHeight + kStripGap);
        tiles[i].Rect = {x, y, x + box.BoxWidth, y + box.BoxHeight};
    }
    return tiles;
}

QSize StripSize(const QList<TTableInfo> &stripTiles)
{
    if (stripTiles.isEmpty())
        return {};
    const int count = stripTiles.size();
    // Each tile brings one gap and one more closes the row. The 54 is the six gaps of a full row,
    // 6 * 9, so it has to change with kStripGap and kStripColumns.
    const int width =
        count < 6 ? count * (gCurTableBox.BoxWidth + kStripGap) + kStripGap : 5 * gCurTableBox.BoxWidth + 54;
    return {width, stripTiles.last().Rect.Bottom + kStripGap};
}

QPoint PlaceStripFrame(const TRect &tile, int imageTop, QSize frameSize, QSize client)
{
    // The tile is in map picture coordinates; adding imageTop turns its height into the control's.
    // The frame starts centred below the tile, and the checks that follow move it where it would
    // leave the client area.
    int x = tile.Left + gCurTableBox.BoxWidth / 2 - frameSize.width() / 2;
    int y = tile.Bottom + imageTop + 1;
    if (x < 0)
        x = tile.Left;
    if (y < 0)
        y = gCurTableBox.SpaceY;
    if (x + frameSize.width() > client.width())
        x = tile.Right - frameSize.width();
    if (y + frameSize.height() > client.height())
        y = imageTop + tile.Top - frameSize.height() - 1;
    return {x, y};
}

void PaintStripFrame(QImage &frame, const QImage &mapPicture, const QRect &frameRect, const QRect &mapRect)
{
    {
        QPainter p(&frame);
        p.fillRect(frameRect, kMapBackColor);
        p.drawImage(frameRect, mapPicture, mapRect);
    }
    const int w = frame.width();
    const int h = frame.height();
    for (int y = 1; y < h - 1; ++y) {
        auto *line = reinterpret_cast<QRgb *>(frame.scanLine(y));
        for (int x = 1; x < w - 1; ++x) {
            const QRgb c = line[x];
            // Blends 100/255 of the colour (80, 150, 160) with 155/255 of the map, so white
            // becomes (186, 213, 217). The outermost pixel ring is left out, as the border is
            // drawn there.
            line[x] = qRgb((100 * 80 + qRed(c) * 155) / 255, (100 * 150 + qGreen(c) * 155) / 255,
                           (100 * 160 + qBlue(c) * 155) / 255);
        }
    }
    QPainter p(&frame);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x00, 0x6E, 0xB4), 1)); // $B46E00
    p.drawRoundedRect(QRectF(0, 0, w - 1, h - 1), 3.5, 3.5);
    p.setPen(QPen(Qt::white, 1));
    p.drawRoundedRect(QRectF(1, 1, w - 3, h - 3), 2.5, 2.5);
}

QString ElapsedText(const QString &openTime, const QDateTime &now)
{
    if (openTime.isEmpty())
        return {};
    QDateTime opened;
    try {
        // The usual text stops at the minutes, so seconds are added first; if that fails, the text
        // is tried as it stands.
        opened = ParseDateTime(openTime + QStringLiteral(":00"));
    } catch (const std::exception &) {
        try {
            opened = ParseDateTime(openTime);
        } catch (const std::exception &) {
            return {};
        }
    }
    // Whole minutes only: 12359 seconds are 3 hours, 25 minutes and a dropped 59 seconds.
    const qint64 seconds = opened.secsTo(now);
    const qint64 hours = seconds / 3600;
    const qint64 minutes = (seconds - hours * 3600) / 60;
    return ZeroPad(hours, 2) + QStringLiteral("小时") + ZeroPad(minutes, 2) + QStringLiteral("分");
}

QList<int> LitTiles(const QList<TTableInfo> &tiles, int index, bool groupsLight)
{
    if (index < 0 || index >= tiles.size())
        return {};
    const TTableInfo &tile = tiles[index];
    if (!groupsLight || !tile.IsLinked())
        return {index};
    QList<int> group;
    for (int i = 0; i < tiles.size(); ++i)
        if (tiles[i].MasterBillNo == tile.MasterBillNo)
            group << i;
    return group;
}

void TBillStrip::Clear()
{
    Tiles.clear();
    Index = -1;
}

bool TBillStrip::Build(const TTableInfo &table, const QImage &map, int imageTop, QSize client)
{
    Clear();
    Tiles = LoadSubBillTiles(table.TableId);
    if (Tiles.isEmpty())
        return false;
    const QSize size = StripSize(Tiles);
    Bitmap = NewMapImage(size.width(), size.height());
    for (const TTableInfo &tile : Tiles) // none selected yet
        PaintTile(Bitmap, tile, StripTileLook(tile, false, false));
    const QSize frame(size.width() + 2 * kFrameBorder, size.height() + 2 * kFrameBorder);
    FrameBitmap = NewMapImage(frame.width(), frame.height());
    Position = PlaceStripFrame(table.Rect, imageTop, frame, client);
    // The source rectangle goes back to picture coordinates: with imageTop -200 and the frame at y
    // 100, the map is copied from y 300.
    PaintStripFrame(FrameBitmap, map, QRect(QPoint(0, 0), frame),
                    QRect(QPoint(Position.x(), Position.y() - imageTop), frame));
    return true;
}

void TBillStrip::PaintGroup(int index, bool lit)
{
    for (int i : LitTiles(Tiles, index, true))
        PaintTile(Bitmap, Tiles[i], StripTileLook(Tiles[i], lit, i == Index));
}

void TBillStrip::Select(int index)
{
    if (index < 0 || index >= Tiles.size())
        return;
    // The old group is painted plain before the new one is lit, so tiles in both end up lit. On
    // the first call Index is -1 and LitTiles gives nothing to repaint.
    PaintGroup(Index, false);
    Index = index;
    PaintGroup(Index, true);
    QPainter(&FrameBitmap).drawImage(kFrameBorder, kFrameBorder, Bitmap);
}

int TBillStrip::KeyTarget(int key) const
{
    int target = -1;
    switch (key) {
    case Qt::Key_Left: target = Index - 1; break;
    case Qt::Key_Right: target = Index + 1; break;
    case Qt::Key_Up: target = Index - kStripColumns; break;
    case Qt::Key_Down: target = Index + kStripColumns; break;
    default: return -1;
    }
    return target >= 0 && target < Tiles.size() && target != Index ? target : -1;
}

int TBillStrip::TileAt(int x, int y) const
{
    return HitTestTile(Tiles, x, y, kFrameBorder);
}

void ShowBillStrip(TMapImage *image, const TBillStrip &strip)
{
    image->SetPicture(strip.FrameBitmap, strip.FrameBitmap.width(), strip.FrameBitmap.height());
    image->show();
    image->raise();
}
