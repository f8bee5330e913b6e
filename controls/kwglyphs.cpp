// The library's small pictures: the spin arrows and the glyphs of the button kinds. They are
// painted here, once, on first use; black strokes keep the disabled (embossed) look readable.
#include "controls/kwcommon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <array>

namespace {

// A new pixmap's contents are undefined until it is filled.
QPixmap blank(int w, int h)
{
    QPixmap pixmap(w, h);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPixmap arrow(TArrowKind kind)
{
    const bool vertical = kind == KW_UPARROW || kind == KW_DOWNARROW;
    QPixmap pixmap = vertical ? blank(7, 4) : blank(4, 7);
    QPainter p(&pixmap);
    // With a pen, each rectangle would come out one pixel wider and taller.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // Row by row so the triangle stays crisp at this size.
    for (int i = 0; i < 4; ++i) {
        // The rows are 7, 5, 3 and 1 pixels long and start at 0, 1, 2 and 3, which keeps them
        // centred. i = 0 is the base, so the up arrow places it in the bottom row, 3.
        const int from = i, length = 7 - 2 * i;
        switch (kind) {
        case KW_UPARROW: p.drawRect(QRect(from, 3 - i, length, 1)); break;
        case KW_DOWNARROW: p.drawRect(QRect(from, i, length, 1)); break;
        case KW_LEFTARROW: p.drawRect(QRect(3 - i, from, 1, length)); break;
        case KW_RIGHTARROW: p.drawRect(QRect(i, from, 1, length)); break;
        }
    }
    return pixmap;
}

QPixmap kindGlyph(TButtonKind kind)
{
    QPixmap pixmap = blank(11, 11);
    QPainter p(&pixmap);
    const QPen black(Qt::black, 1);
    p.setPen(black);
    switch (kind) {
    // A null pixmap, not a transparent one, so callers can test it with isNull.
    case bkCustom: return QPixmap();
    case bkLookup: // three dots
        for (int x : {1, 5, 9})
            p.fillRect(QRect(x, 8, 2, 2), Qt::black);
        break;
    // The 7 x 4 arrow at (2, 4) leaves two columns free on either side.
    case bkDropDown: p.drawPixmap(2, 4, arrow(KW_DOWNARROW)); break;
    case bkCalendar:
        // A one-pixel pen makes the outline one larger than its rectangle: 10 x 9 covers columns 0
        // to 10 and rows 1 to 10.
        p.drawRect(0, 1, 10, 9);
        p.fillRect(QRect(1, 2, 9, 2), QColor(200, 40, 40));
        for (int y : {5, 7})
            for (int x : {2, 4, 6, 8})
                p.drawPoint(x, y);
        break;
    case bkAccept: {
        p.setRenderHint(QPainter::Antialiasing, false);
        const QPolygon tick{QPoint(1, 5), QPoint(4, 8), QPoint(9, 2)};
        p.drawPolyline(tick);
        // The second stroke, one pixel lower, thickens the tick.
        p.drawPolyline(tick.translated(0, 1));
        break;
    }
    case bkReject:
        // Each diagonal is drawn twice, one pixel apart, for a stroke two pixels wide.
        p.drawLine(1, 1, 9, 9);
        p.drawLine(2, 1, 10, 9);
        p.drawLine(9, 1, 1, 9);
        p.drawLine(10, 1, 2, 9);
        break;
    case bkFolder:
    case bkDirectory:
        // The fill covers just the inside of the outline drawn next, columns 1 to 9 and rows 3 to
        // 8.
        p.fillRect(QRect(1, 3, 9, 6), QColor(240, 200, 90));
        p.drawRect(0, 2, 10, 7);
        p.drawLine(1, 1, 4, 1);
        if (kind == bkDirectory)
            p.drawLine(3, 6, 7, 6);
        break;
    case bkFind:
    case bkSearch:
        p.drawEllipse(0, 0, 6, 6);
        p.drawLine(6, 6, 9, 9);
        p.drawLine(6, 7, 9, 10);
        if (kind == bkSearch)
            p.drawPoint(3, 3);
        break;
    case bkFileName:
        // One stroke goes round the page back to (6, 0), then down and right to form the folded
        // corner.
        p.drawPolyline(QPolygon{QPoint(6, 0), QPoint(1, 0), QPoint(1, 10), QPoint(9, 10), QPoint(9, 3), QPoint(6, 0),
                                QPoint(6, 3), QPoint(9, 3)});
        break;
    }
    return pixmap;
}

} // namespace

const QPixmap &ButtonKindGlyph(TButtonKind kind)
{
    // Indexed by the kind itself, so bkFileName must stay the highest value; a kind added after it
    // would read past the end.
    static std::array<QPixmap, bkFileName + 1> cache;
    static std::array<bool, bkFileName + 1> loaded{};
    // A separate flag, because the null pixmap of bkCustom could not tell "painted" from "not yet
    // painted".
    if (!loaded[kind]) {
        cache[kind] = kindGlyph(kind);
        loaded[kind] = true;
    }
    return cache[kind];
}

const QPixmap &ArrowGlyph(TArrowKind kind)
{
    // The order must match the values of TArrowKind, which index the array.
    static const std::array<QPixmap, 4> arrows{arrow(KW_UPARROW), arrow(KW_DOWNARROW), arrow(KW_LEFTARROW),
                                               arrow(KW_RIGHTARROW)};
    return arrows[kind];
}
