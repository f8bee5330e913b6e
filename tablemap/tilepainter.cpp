#include "tablemap/tilepainter.h"

#include "controls/kwcommon.h"
#include "controls/kwpicturecache.h"
#include "tablemap/core/tablemap.h"
#include "core/textutil.h"
#include "service/orderlinesunsent.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

// Colours of the state pictures: free, occupied, reserved, dirty, disabled, locked.
const QColor kStateColours[6] = {QColor(0x4C, 0xAF, 0x50), QColor(0xE5, 0x57, 0x3F), QColor(0x3F, 0x86, 0xD8),
                                 QColor(0xA0, 0x78, 0x4A), QColor(0x9E, 0x9E, 0x9E), QColor(0x8E, 0x44, 0xAD)};

// A round table with four chairs, pale so that the tile's text stays readable over it; the
// highlighted form is stronger and ringed.
QPixmap MakeStatePicture(int index)
{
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

const QColor kUnsentMarkColour(0xD3, 0x2F, 0x2F);

QFont TileFont(bool bold)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(9);
    font.setBold(bold);
    return font;
}

// What a tile's picture depends on, besides the surface: a tile whose key is unchanged looks
// the same.
QByteArray TileKey(const TTableInfo &tile, const TTileLook &look, const QString &text)
{
    const TTableBox &box = gCurTableBox;
    const bool marks = look.SharedMarks;
    const qint32 fields[] = {tile.Rect.Right - tile.Rect.Left,
                             tile.Rect.Bottom - tile.Rect.Top,
                             box.BoxWidth,
                             box.BoxHeight,
                             box.ImageHeight,
                             qint32(kMapBackColor.rgba()),
                             look.Bold,
                             qint32(look.TextColor.rgba()),
                             look.Picture,
                             marks,
                             marks && tile.State != tsOccupied,
                             marks ? tile.SubBillCount : 0,
                             tile.Unsent};
    QByteArray key(reinterpret_cast<const char *>(fields), sizeof fields);
    key.append(reinterpret_cast<const char *>(text.constData()), text.size() * qsizetype(sizeof(QChar)));
    return key;
}

// How far a character's glyph reaches past its advance: left, right, above the ascent and
// below the descent, in whole pixels.
struct TOverhang {
    int Left = 0;
    int Right = 0;
    int Above = 0;
    int Below = 0;
};

// Overhangs of the characters of the tile fonts, looked up once per character, font and
// resolution.
TOverhang OverhangOf(const QFontMetricsF &metrics, QChar c, bool bold, int dpi)
{
    static QHash<quint64, TOverhang> known;
    const quint64 key = quint64(c.unicode()) | quint64(bold) << 16 | quint64(dpi) << 17;
    const auto found = known.constFind(key);
    if (found != known.cend())
        return *found;
    const QRectF ink = metrics.boundingRect(c);
    TOverhang overhang;
    overhang.Left = qMax(0, qCeil(-metrics.leftBearing(c)));
    overhang.Right = qMax(0, qCeil(-metrics.rightBearing(c)));
    overhang.Above = qMax(0, qCeil(-ink.top() - metrics.ascent()));
    overhang.Below = qMax(0, qCeil(ink.bottom() - metrics.descent()));
    known.insert(key, overhang);
    return overhang;
}

// The area the ink of `text` may cover when drawn in `box` in a tile font, left-aligned or
// centred: the painter keeps the lines in the box (it clips what does not fit), but a glyph may
// reach past its own advance, which matters only where a line leaves it no room. A character
// whose glyph is not its own alone (a surrogate pair, a combining mark) gives an area well
// beyond the box.
QRect TextInk(const QPainter &p, bool bold, const QString &text, const QRect &box, bool centred)
{
    const QFontMetricsF metrics(p.font(), p.device());
    const int dpi = p.device()->logicalDpiY();
    int left = 0;
    int right = 0;
    int above = 0;
    int below = 0;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        int lineLeft = 0;
        int lineRight = 0;
        for (const QChar c : line) {
            if (c.isSurrogate() || c.isMark())
                return box.adjusted(-box.width(), -box.height(), box.width(), box.height());
            const TOverhang overhang = OverhangOf(metrics, c, bold, dpi);
            lineLeft = qMax(lineLeft, overhang.Left);
            lineRight = qMax(lineRight, overhang.Right);
            above = qMax(above, overhang.Above);
            below = qMax(below, overhang.Below);
        }
        // A left-aligned line starts at the box's edge whatever its width.
        if (lineRight == 0 && (lineLeft == 0 || !centred)) {
            left = qMax(left, lineLeft);
            continue;
        }
        const qreal room = box.width() - metrics.horizontalAdvance(line);
        const qreal roomLeft = qMax<qreal>(centred ? room / 2 : 0, 0);
        const qreal roomRight = qMax<qreal>(centred ? room / 2 : room, 0);
        left = qMax(left, qCeil(lineLeft - roomLeft));
        right = qMax(right, qCeil(lineRight - roomRight));
    }
    return box.adjusted(-left, -above, right, below);
}

// The red mark "未送单" in the corner left of and above `bottomRight`: the bill holds dishes the
// kitchen never got, which a settlement would otherwise charge. Returns the area painted.
QRect PaintUnsentMark(QPainter &p, QPoint bottomRight)
{
    QFont font = TileFont(true);
    font.setPointSize(7);
    p.setFont(font);
    const QString mark = UnsentLinesMark();
    const int width = p.fontMetrics().horizontalAdvance(mark) + 6;
    const int height = p.fontMetrics().height() + 2;
    const QRect badge(bottomRight.x() - width - 2, bottomRight.y() - height - 2, width, height);
    p.fillRect(badge, kUnsentMarkColour);
    p.setPen(Qt::white);
    p.drawText(badge, Qt::AlignCenter | Qt::TextSingleLine, mark);
    return badge | TextInk(p, true, mark, badge, true);
}

// Paints a tile with its top-left at `origin`; returns the area painted.
QRect PaintTileAt(QPainter &p, QPoint origin, const TTableInfo &tile, const TTileLook &look, const QString &text)
{
    const TTableBox &box = gCurTableBox;
    const int left = origin.x();
    const int top = origin.y();
    const int right = left + tile.Rect.Right - tile.Rect.Left;
    QRect painted(origin, QSize(right - left, tile.Rect.Bottom - tile.Rect.Top));
    // A highlighted tile is filled too, so that its bold text never shows the regular one
    // through it.
    p.fillRect(painted, kMapBackColor);
    const QPixmap &picture = StatePicture(look.Picture);
    const QPoint pictureAt(left + (box.BoxWidth - picture.width()) / 2, top + (box.ImageHeight - picture.height()) / 2);
    p.drawPixmap(pictureAt, picture);
    painted |= QRect(pictureAt, picture.size());

    const QRect textRect(QPoint(left + 8, top + 11), QPoint(left + box.BoxWidth - 1, top + box.BoxHeight - 10 - 1));
    p.setFont(TileFont(look.Bold));
    p.setPen(look.TextColor);
    // No bounding rectangle asked of drawText: asking changes how a text too tall for its box
    // is placed.
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text);
    painted |= TextInk(p, look.Bold, text, textRect, false);

    if (tile.Unsent)
        painted |= PaintUnsentMark(p, QPoint(right, top + tile.Rect.Bottom - tile.Rect.Top));
    if (!look.SharedMarks)
        return painted;
    const QPixmap &icon = SharedTableIcon();
    // The count in the blue of the shared-table icon: it must read on the map's pale ground.
    const QColor markColour(0x3F, 0x86, 0xD8);
    p.setPen(markColour);
    p.setBrush(kMapBackColor);
    p.setFont(TileFont(true));
    if (tile.State != tsOccupied) {
        const QPoint iconAt(textRect.right() + 1 - icon.width() - 10, top + 10);
        p.drawPixmap(iconAt, icon);
        painted |= QRect(iconAt, icon.size());
    }
    if (tile.SubBillCount > 0) {
        const int iconX = right - icon.width() - 7;
        p.drawPixmap(iconX, top + 10, icon);
        painted |= QRect(QPoint(iconX, top + 10), icon.size());
        const QRect band(iconX - 4, top + 10 + icon.height(), right - iconX + 4, 16);
        const QString number = QString::number(tile.SubBillCount);
        const int numberWidth = p.fontMetrics().horizontalAdvance(number);
        const int crossRight = band.center().x() - numberWidth / 2 - 2;
        const int crossTop = band.center().y() - 3;
        p.drawLine(crossRight - 7, crossTop, crossRight, crossTop + 7);
        p.drawLine(crossRight - 7, crossTop + 7, crossRight, crossTop);
        painted |= QRect(QPoint(crossRight - 7, crossTop), QPoint(crossRight, crossTop + 7));
        p.drawText(band, Qt::AlignCenter | Qt::TextSingleLine, number);
        painted |= TextInk(p, true, number, band, true);
    }
    return painted;
}

// Tile pictures, room for the tiles of a few maps of 500 tables.
TKWPictureCache &TilePictures()
{
    static TKWPictureCache pictures(48 * 1024 * 1024);
    return pictures;
}

} // namespace

const QPixmap &StatePicture(int index)
{
    static const QList<QPixmap> pictures = [] {
        QList<QPixmap> list;
        for (int i = 0; i < 12; ++i)
            list << MakeStatePicture(i);
        return list;
    }();
    static const QPixmap none;
    return index >= 0 && index < pictures.size() ? pictures[index] : none;
}

const QPixmap &SharedTableIcon()
{
    static const QPixmap icon = MakeSharedIcon();
    return icon;
}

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

void PaintTile(QImage &image, const TTableInfo &tile, const TTileLook &look)
{
    const QString text = TileLines(tile).join(QLatin1Char('\n'));
    TilePictures().Draw(image, tile.Rect.ToQRect(), TileKey(tile, look, text),
                        [&](QPainter &p, QPoint origin) { return PaintTileAt(p, origin, tile, look, text); });
}

int TilePicturesPainted()
{
    return TilePictures().Painted();
}

void ClearTilePictures()
{
    TilePictures().Clear();
}

QImage NewMapImage(int width, int height)
{
    QImage image(qMax(1, width), qMax(1, height), QImage::Format_RGB32);
    image.fill(kMapBackColor);
    return image;
}
