#pragma once

// The bill panel of a shared table: one tile per open bill of the table and a last free tile
// for the next sub-table, floating beside the table's tile over a tinted copy of the map. The
// front desk and the back office's live view show it alike.

#include "tablemap/tableinfo.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

// One tile per open bill of the table (ordered by sub-table number, so the last one carries
// the highest), then the new-sub-bill tile; empty when the table has no open bill any more.
// The tiles are laid out five to a row.
QList<TTableInfo> LoadSubBillTiles(const QString &tableId);
// Size of the strip picture for its tiles.
QSize StripSize(const QList<TTableInfo> &stripTiles);
// Where the frame of `frameSize` goes in the map control, beside the map tile `tile`; the map
// picture's top is `imageTop` (negative when scrolled), the control's client is `client`.
QPoint PlaceStripFrame(const TRect &tile, int imageTop, QSize frameSize, QSize client);
// The frame: the map under it tinted, a border of two rounded rectangles.
void PaintStripFrame(QImage &frame, const QImage &mapPicture, const QRect &frameRect, const QRect &mapRect);

// "HH小时MM分" since `openTime` ("yyyy-MM-dd hh:mm"); "" when it is empty or unreadable.
QString ElapsedText(const QString &openTime, const QDateTime &now);

// Indexes of the tiles that light up with `index`: its link group when `groupsLight`, or
// itself alone.
QList<int> LitTiles(const QList<TTableInfo> &tiles, int index, bool groupsLight);

// The panel of one shared table: its tiles, the selected one, the tiles' picture and the
// framed picture that floats over the map.
class TBillStrip {
public:
    QList<TTableInfo> Tiles;
    int Index = -1;
    QImage Bitmap;      // the tiles
    QImage FrameBitmap; // the tinted frame, the tiles at (kFrameBorder, kFrameBorder)
    QPoint Position;    // of the frame in the map control

    static constexpr int kFrameBorder = 8;

    // Forgets the tiles and the selection.
    void Clear();
    // Reads the open bills of the map tile `table` and paints them, nothing selected, beside
    // the tile over `map` (its top at `imageTop` in a control of `client`); false, and no
    // tiles, when the table holds no open bill.
    bool Build(const TTableInfo &table, const QImage &map, int imageTop, QSize client);
    // Paints the old selection's group plain and the new one's lit, and frames the tiles again.
    void Select(int index);
    // The tile an arrow key moves the selection to, five tiles a row; -1 for none.
    int KeyTarget(int key) const;
    // The tile under a point of the frame; -1 for none.
    int TileAt(int x, int y) const;

private:
    void PaintGroup(int index, bool lit);
};

class TMapImage;
// Shows the strip's framed picture on `image`, above the map.
void ShowBillStrip(TMapImage *image, const TBillStrip &strip);
