/*
 * Draws table tiles onto a map image in two stages: MapTileLook or StripTileLook turns a tile's
 * state and selection into a TTileLook, and PaintTile draws from that look alone plus the tile's
 * own data. The state pictures and the shared icon are drawn in code on first use and then kept.
 * Sizes and background come from the shared gCurTableBox, so NewMapImage and PaintTile blend only
 * while that box is unchanged between them.
 */
#include "desk/tilepainter.h"

#include "controls/kwcommon.h"
#include "desk/tablemap.h"
#include "foundation/textutil.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Colours of the state pictures: free, occupied, reserved, dirty, disabled, locked.
const QColor kStateColours[6] = {QColor(0x4C, 0xAF, 0x50), QColor(0xE5, 0x57, 0x3F),
                                 QColor(0x3F, 0x86, 0xD8), QColor(0xA0, 0x78, 0x4A),
                                 QColor(0x9E, 0x9E, 0x9E), QColor(0x8E, 0x44, 0xAD)};

// A round table with four chairs, pale so that the tile's text stays readable over it; the
// highlighted form is stronger and ringed.
QPixmap MakeStatePicture(int index)
{
    // Indexes 0 to 5 are the normal pictures and 6 to 11 the highlighted ones in the same colour
    // order: 8 is colour 2, highlighted.
    const bool highlighted = index >= 6;
    QColor colour = kStateColours[index % 6];
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = colour;
    fill.setAlpha(highlighted ? 120 : 60);
    QColor chair = colour;
    chair.setAlpha(highlighted ? 170 : 90);
    p.setPen(Qt::NoPen);
    p.setBrush(chair);
    p.drawRoundedRect(QRectF(18, 1, 12, 7), 3, 3);
    p.drawRoundedRect(QRectF(18, 40, 12, 7), 3, 3);
    p.drawRoundedRect(QRectF(1, 18, 7, 12), 3, 3);
    p.drawRoundedRect(QRectF(40, 18, 7, 12), 3, 3);
    p.setBrush(fill);
    // The pen is set only now, so the chairs above have no outline and the table gets a ring in
    // the chair colour.
    p.setPen(QPen(chair, highlighted ? 3 : 1));
    p.drawEllipse(QRectF(10, 10, 28, 28));
    return pixmap;
}

QPixmap MakeSharedIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x3F, 0x86, 0xD8), 1));
    p.setBrush(QColor(0xCF, 0xE3, 0xF8));
    p.drawRoundedRect(QRectF(1.5, 1.5, 9, 9), 2, 2);
    p.setBrush(QColor(0x9C, 0xC4, 0xEE));
    p.drawRoundedRect(QRectF(5.5, 5.5, 9, 9), 2, 2);
    return pixmap;
}

QFont TileFont(bool bold)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(9);
    font.setBold(bold);
    return font;
}

} // namespace

const QPixmap &StatePicture(int index)
{
    // Built on the first call, which must come after the GUI application exists, as QPixmap needs
    // it. The list order has to match the state + 6 arithmetic of the two look functions.
    static const QList<QPixmap> pictures = [] {
        QList<QPixmap> list;
        for (int i = 0; i < 12; ++i)
            list << MakeStatePicture(i);
        return list;
    }();
    // Static because a reference to it is returned; an index out of range therefore draws nothing
    // instead of failing.
    static const QPixmap none;
    return index >= 0 && index < pictures.size() ? pictures[index] : none;
}

const QPixmap &SharedTableIcon()
{
    static const QPixmap icon = MakeSharedIcon();
    return icon;
}

// The picture follows the highlight alone, selected or not: state 2 gives picture 2, or 8 when
// highlighted. The disabled text colour applies only to a tile that is not highlighted.
TTileLook MapTileLook(const TTableInfo &tile, bool highlighted, bool isSelected, bool plainView)
{
    TTileLook look;
    look.Highlighted = highlighted;
    look.Bold = highlighted;
    if (highlighted)
        look.TextColor = isSelected ? QColor(Qt::black) : KWColor(0x800080);
    else
        look.TextColor = tile.State == tsDisabled ? KWColor(0xC0C0C0) : QColor(Qt::black);
    look.Picture = tile.State + (highlighted ? 6 : 0);
    look.SharedMarks = plainView && tile.Shared;
    return look;
}

// A lit tile that is not selected keeps its bold text, in grey, but not the lit picture: state 3
// gives 3 there and 9 when it is selected too. Unlike MapTileLook, disabled tiles get no text
// colour of their own.
TTileLook StripTileLook(const TTableInfo &tile, bool highlighted, bool isSelected)
{
    TTileLook look;
    look.Highlighted = highlighted;
    look.Bold = highlighted;
    look.TextColor = highlighted && !isSelected ? KWColor(0x585858) : QColor(Qt::black);
    // Only the selected tile, while lit, takes the highlighted picture; a tile left behind
    // returns to its normal one.
    look.Picture = tile.State + (highlighted && isSelected ? 6 : 0);
    return look;
}

// Expects tile.Rect to be laid out already. Each layer covers the one before it, so the order is
// background, picture, text, then marks.
void PaintTile(QImage &image, const TTableInfo &tile, const TTileLook &look)
{
    const TTableBox &box = gCurTableBox;
    const TRect &r = tile.Rect;
    QPainter p(&image);
    // A highlighted tile is filled too, so that its bold text never shows the regular one
    // through it.
    p.fillRect(r.ToQRect(), box.BackColor);
    const QPixmap &picture = StatePicture(look.Picture);
    // Centres the picture across the box and within ImageHeight: a 48 pixel picture in a box 100
    // wide starts 26 pixels in.
    p.drawPixmap(r.Left + (box.BoxWidth - picture.width()) / 2,
                 r.Top + (box.ImageHeight - picture.height()) / 2, picture);

    // A QRect made from two points includes both corners, hence the -1 on each: a box 100 wide at
    // Left 0 gives text from x 8 to 99.
    const QRect textRect(QPoint(r.Left + 8, r.Top + 11),
                         QPoint(r.Left + box.BoxWidth - 1, r.Top + box.BoxHeight - 10 - 1));
    p.setFont(TileFont(look.Bold));
    p.setPen(look.TextColor);
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
               TileLines(tile).join(QLatin1Char('\n')));

    if (!look.SharedMarks)
        return;
    const QPixmap &icon = SharedTableIcon();
    const QColor markColour = KWColor(0xF0F0F0);
    p.setPen(markColour);
    p.setBrush(box.BackColor);
    p.setFont(TileFont(true));
    // right() + 1 is the box's outer edge, so in a box 100 wide at Left 0 the 16 pixel icon starts
    // at x 74 and leaves 10 pixels free.
    if (tile.State != tsOccupied)
        p.drawPixmap(textRect.right() + 1 - icon.width() - 10, r.Top + 10, icon);
    if (tile.SubBillCount > 0) {
        const int iconX = r.Right - icon.width() - 7;
        p.drawPixmap(iconX, r.Top + 10, icon);
        // The band for the count lies just below the icon, from 4 pixels left of it to the tile's
        // right edge.
        const QRect band(iconX - 4, r.Top + 10 + icon.height(), r.Right - iconX + 4, 16);
        const QString number = QString::number(tile.SubBillCount);
        const int numberWidth = p.fontMetrics().horizontalAdvance(number);
        // The multiplication cross is two drawn lines, 7 pixels square, ending 2 pixels left of
        // the centred number: a number 12 wide puts its right end 8 pixels left of the centre. The
        // width is measured with the bold font set above, so that font must be set first.
        const int crossRight = band.center().x() - numberWidth / 2 - 2;
        const int crossTop = band.center().y() - 3;
        p.drawLine(crossRight - 7, crossTop, crossRight, crossTop + 7);
        p.drawLine(crossRight - 7, crossTop + 7, crossRight, crossTop);
        p.drawText(band, Qt::AlignCenter | Qt::TextSingleLine, number);
    }
}

QImage NewMapImage(int width, int height)
{
    // A QImage with a zero side is null and cannot be painted on, so an empty map still gets 1 by
    // 1 pixel.
    QImage image(qMax(1, width), qMax(1, height), QImage::Format_RGB32);
    image.fill(gCurTableBox.BackColor);
    return image;
}
