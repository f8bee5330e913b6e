/*
 * Fill copies the tiles, gives each a rectangle in picture coordinates and, when grouped, builds
 * the group boxes around them. It then sizes the view and calls Repaint, which draws from back to
 * front: background, highlighted box, group boxes, tiles. Selection and highlight are plain
 * indexes into Tiles and Groups, so code that changes them must call Repaint to show it. TileAt
 * and GroupAt search the same rectangles that were painted.
 */
#include "desk/map/tilepanel.h"

#include "controls/kwroomview.h"
#include "tablemap/tilepainter.h"

#include <QPainter>

namespace {

const QColor kGroupPen = KWColor(0xB46E00);
const QColor kGroupBrush = KWColor(0xFFECCE);
// A selected tile: the library's frame colour, so that its white name stands out.
const QColor kSelectedFace = KWColor(0xC68A52);

} // namespace

void TTilePanel::Fill(const QList<TTableInfo> &tiles, bool grouped)
{
    Tiles = tiles;
    Groups.clear();
    m_grouped = grouped;
    // The old indexes would point into the lists just replaced.
    SelectedTile = HighlightedTile = HighlightedGroup = -1;
    const TTableBox &box = gCurTableBox;
    const int clientWidth = View->viewport()->width();
    int bottom = 0;
    if (!grouped) {
        int x = box.SpaceX;
        int y = box.SpaceY;
        for (TTableInfo &tile : Tiles) {
            // With BoxWidth 100, SpaceX 10 and a client width of 330, tiles start at 10 and 120;
            // at 230 the sum is 340, so the third wraps. The second test keeps a view narrower
            // than one tile from leaving an empty first row.
            if (x + box.BoxWidth + box.SpaceX >= clientWidth && x != box.SpaceX) {
                x = box.SpaceX;
                y += box.BoxHeight + box.SpaceY;
            }
            tile.Rect = {x, y, x + box.BoxWidth, y + box.BoxHeight};
            x += box.BoxWidth + box.SpaceX;
            bottom = tile.Rect.Bottom + box.SpaceY;
        }
    } else {
        const int g = box.SpaceX + 2;
        const int v = box.SpaceY + 2;
        int x = g;
        int y = 0;
        for (int i = 0; i < Tiles.size(); ++i) {
            TTableInfo &tile = Tiles[i];
            // Only neighbours are compared, so the tiles must arrive ordered by MasterBillNo; a
            // number that comes back later would open a second group.
            const bool newGroup = i == 0 || tile.MasterBillNo != Tiles[i - 1].MasterBillNo;
            if (newGroup) {
                // With BoxHeight 60, TitleHeight 20 and v 12, the first header is at 12, its tiles
                // at 44 and the next header at 44 + 60 + 12 = 116, which closes the first box at
                // 115.
                const int top = i == 0 ? v : y + box.BoxHeight + v;
                if (!Groups.isEmpty())
                    Groups.last().Box.setBottom(top - 1);
                TGroupInfo group;
                group.MasterBillNo = tile.MasterBillNo;
                group.HeaderRect = QRect(QPoint(g, top), QPoint(clientWidth - g - 1, top + box.TitleHeight - 1));
                // The bottom is provisional: it is set when the next group starts or, for the last
                // group, after the loop.
                group.Box = QRect(QPoint(g, top), QPoint(clientWidth - g - 1, top));
                Groups << group;
                x = g;
                y = top + box.TitleHeight + v;
            } else if (x + box.BoxWidth + g >= clientWidth) {
                x = g;
                y += box.BoxHeight + v;
            }
            tile.Rect = {x + 2, y, x + 2 + box.BoxWidth, y + box.BoxHeight};
            x += box.BoxWidth + g;
            Groups.last().Guests += tile.Guests;
            Groups.last().Amount = Groups.last().Amount + tile.Amount;
            bottom = y + box.BoxHeight + v;
        }
        if (!Groups.isEmpty())
            Groups.last().Box.setBottom(bottom - 1);
    }
    // At least the viewport's height, so that the background fills the window when there are few
    // tiles.
    View->SetViewHeight(qMax(bottom, View->viewport()->height()));
    Repaint();
}

void TTilePanel::Repaint()
{
    QPainter *canvas = View->GetCanvas();
    if (!canvas->isActive())
        return;
    canvas->fillRect(QRect(QPoint(0, 0), View->BitmapSize()), kMapBackColor);
    if (HighlightedGroup >= 0 && HighlightedGroup < Groups.size()) {
        canvas->setPen(kGroupPen);
        canvas->setBrush(kGroupBrush);
        canvas->drawRoundedRect(Groups[HighlightedGroup].Box, 5, 5);
    }
    DrawGroupBoxes(Groups, *canvas);
    for (int i = 0; i < Tiles.size(); ++i) {
        // Matched by bill number, not by position, as a tile holds no index of its group.
        const bool lit = HighlightedGroup >= 0 && HighlightedGroup < Groups.size()
                         && Tiles[i].MasterBillNo == Groups[HighlightedGroup].MasterBillNo;
        PaintTile(i, lit ? kGroupBrush : kMapBackColor);
    }
    View->UpdateImage();
}

void TTilePanel::PaintTile(int index, const QColor &back)
{
    QPainter &p = *View->GetCanvas();
    const TTableInfo &tile = Tiles[index];
    const TTableBox &box = gCurTableBox;
    const bool selected = index == SelectedTile || index == HighlightedTile || tile.Selected;
    const QRect r = tile.Rect.ToQRect();
    p.fillRect(r, selected ? kSelectedFace : back);
    // The selected pictures lie six places after the plain ones: state 3 takes picture 3, or 9
    // when selected.
    const QPixmap &picture = StatePicture(tile.State + (selected ? 6 : 0));
    p.drawPixmap(r.left() + (box.BoxWidth - picture.width()) / 2, r.top() + (box.ImageHeight - picture.height()) / 2,
                 picture);
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(12);
    font.setBold(selected);
    p.setFont(font);
    p.setPen(selected ? Qt::white : Qt::black);
    // Starting 3 pixels higher with the same bottom edge lifts the centred name by about a pixel
    // and a half.
    p.drawText(QRect(r.left(), r.top() - 3, box.BoxWidth, box.BoxHeight + 3), Qt::AlignCenter | Qt::TextSingleLine,
               tile.TableName);
    if (tile.CanJoin) {
        const QPixmap &icon = SharedTableIcon();
        // QRect::right() is the last pixel inside, hence the + 1; the icon ends 2 pixels short of
        // the tile's right edge and of the image area's bottom.
        p.drawPixmap(r.right() + 1 - 2 - icon.width(), r.top() + box.ImageHeight - 2 - icon.height(), icon);
    }
}

int TTilePanel::TileAt(QPoint point) const
{
    for (int i = 0; i < Tiles.size(); ++i)
        if (Tiles[i].Rect.Contains(point.x(), point.y()))
            return i;
    return -1;
}

int TTilePanel::GroupAt(QPoint point) const
{
    // A box spans its header and its tiles, so a point in the gaps between them also finds the
    // group.
    for (int i = 0; i < Groups.size(); ++i)
        if (Groups[i].Box.contains(point))
            return i;
    return -1;
}
