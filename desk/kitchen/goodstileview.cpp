/*
 * Draws a scrolling grid of tiles of one kind (category, available or sold-out goods) and turns
 * mouse and keyboard input on them into signals. The base view keeps the item list and the
 * selected index and calls back through signals, which the constructor wires to the handlers here.
 * SetTiles replaces the items, Relayout gives each its rectangle, and drawing, hit testing and
 * scrolling all read those rectangles. A left press, a move and a release share the drag fields,
 * so they count only in that order.
 */
#include "desk/kitchen/goodstileview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainterPath>
#include <QScrollBar>

#include <algorithm>

namespace {

using namespace SaleOutTile;

constexpr int kScrollMargin = 20;

// Dark paints the text of an unselected tile and the body of a selected one; Light fills the
// picture and the band behind it.
struct TKindColours {
    TColor Dark;
    TColor Light;
};
// Indexed by tile kind, so the rows must stay in the order of TTileKind.
const TKindColours kColours[] = {
    {0xB46E00, 0xFFECCE}, // category
    {0x3C9600, 0xC0FED5}, // available
    {0xA4A439, 0xEEEED0}, // sold out
};

// The 48-pixel pictures: a menu card for a category, a dish for an available goods, the same
// dish struck through when it is sold out.
QImage MakePicture(TGoodsTileView::TTileKind kind)
{
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor dark = KWColor(kColours[kind].Dark);
    const QColor light = KWColor(kColours[kind].Light);
    if (kind == TGoodsTileView::tkCategory) {
        p.setPen(QPen(dark, 2));
        p.setBrush(light);
        p.drawRoundedRect(QRectF(9, 5, 30, 38), 4, 4);
        for (int y = 15; y <= 33; y += 6)
            p.drawLine(QPointF(15, y), QPointF(33, y));
        return image;
    }
    p.setPen(QPen(dark, 2));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(4, 10, 40, 30));
    p.setBrush(light);
    p.drawEllipse(QRectF(12, 16, 24, 18));
    if (kind == TGoodsTileView::tkSoldOut) {
        p.setPen(QPen(QColor(200, 40, 40), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 40), QPointF(40, 8));
    }
    return image;
}

// The pictures are built on the first call and kept, so repainting a tile never redraws its
// picture. Their order must follow TTileKind too.
const QImage &Picture(TGoodsTileView::TTileKind kind)
{
    static const QImage pictures[] = {MakePicture(TGoodsTileView::tkCategory), MakePicture(TGoodsTileView::tkAvailable),
                                      MakePicture(TGoodsTileView::tkSoldOut)};
    return pictures[kind];
}

// Gives an empty name for a null item or one that is neither a category nor a goods.
QString NameOf(const TRoomItem *item)
{
    if (const auto *sort = dynamic_cast<const TGoodsSort *>(item))
        return sort->Name;
    if (const auto *goods = dynamic_cast<const TGoodsItem *>(item))
        return goods->Name;
    return QString();
}

} // namespace

// Must agree with the wrap test in LayoutSaleOutTiles, or Up and Down would land in the wrong
// column. If Gap were 10 and Width 100, a client width of 340 gives 330 / 110 = 3 tiles. A view
// too narrow for one tile still counts one.
int SaleOutTilesPerRow(int clientWidth)
{
    return std::max(1, (clientWidth - Gap) / (Width + Gap));
}

QList<QRect> LayoutSaleOutTiles(int count, int clientWidth, int &viewHeight)
{
    QList<QRect> rects;
    int x = Gap;
    int y = Gap;
    for (int i = 0; i < count; ++i) {
        // The first tile of a row is placed even when it does not fit, so a narrow view gets one
        // column rather than an empty row.
        if (x > Gap && x + Width + Gap > clientWidth) {
            x = Gap;
            y += Height + Gap;
        }
        rects << QRect(x, y, Width, Height);
        x += Width + Gap;
    }
    // QRect::bottom() is the last pixel inside the tile, hence the 1 before the closing gap.
    viewHeight = rects.isEmpty() ? 0 : rects.last().bottom() + 1 + Gap;
    return rects;
}

TGoodsTileView::TGoodsTileView(TTileKind kind, QWidget *parent) : TKWRoomView(parent), m_kind(kind)
{
    SetBackColor(Background);
    setFocusPolicy(Qt::StrongFocus);
    // A wheel notch (three steps) scrolls about one row.
    verticalScrollBar()->setSingleStep((Height + Gap) / 3);
    // The view owns its tiles: they are deleted here when the list is cleared, and in the
    // destructor.
    connect(this, &TKWRoomView::OnClearItems, this, [this] {
        qDeleteAll(Items());
        Items().clear();
    });
    connect(this, &TKWRoomView::OnDrawItem, this, &TGoodsTileView::DrawTile);
    connect(this, &TKWRoomView::OnMouseDown, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint p) { MouseDown(b, p); });
    connect(this, &TKWRoomView::OnMouseMove, this,
            [this](Qt::MouseButtons b, Qt::KeyboardModifiers, QPoint p) { MouseMove(b, p); });
    connect(this, &TKWRoomView::OnMouseUp, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint p) { MouseUp(b, p); });
    connect(this, &TKWRoomView::OnDblClick, this, [this] {
        if (m_kind != tkCategory && ItemIndex() >= 0 && ItemIndex() < Items().size())
            emit TileActivated(ItemIndex());
    });
}

TGoodsTileView::~TGoodsTileView()
{
    qDeleteAll(Items());
    Items().clear();
}

// Takes ownership of the tiles. The selection is dropped first, as its index belongs to the old
// list.
void TGoodsTileView::SetTiles(const QList<TRoomItem *> &tiles)
{
    SelectItem(-1);
    Clear();
    Items() = tiles;
    Relayout();
}

void TGoodsTileView::Relayout()
{
    int height = 0;
    const QList<QRect> rects = LayoutSaleOutTiles(Items().size(), viewport()->width(), height);
    for (int i = 0; i < rects.size(); ++i)
        Items()[i]->Rect = rects[i];
    // Start from an empty picture: the old layout must not show between the new tiles.
    SetViewHeight(0);
    SetViewHeight(height);
    RedrawItems();
    // The selected index outlives a new layout, so the selection is applied again at the tile's
    // new place.
    if (ItemIndex() >= 0 && ItemIndex() < Items().size())
        SelectItem(ItemIndex());
}

// Returns -1 for a point in a gap or past the last tile.
int TGoodsTileView::TileAt(QPoint point)
{
    const QList<TRoomItem *> &items = Items();
    for (int i = 0; i < items.size(); ++i)
        if (items[i]->Rect.contains(point))
            return i;
    return -1;
}

void TGoodsTileView::SelectTile(int index)
{
    SelectItem(index);
    ScrollIntoView(index);
}

// QList::value gives null for an index out of range, so -1 is allowed here and yields an empty id.
QString TGoodsTileView::GoodsIdAt(int index)
{
    const auto *goods = dynamic_cast<const TGoodsItem *>(Items().value(index));
    return goods ? goods->GoodsId : QString();
}

QStringList TGoodsTileView::GoodsIds()
{
    QStringList ids;
    for (TRoomItem *item : Items())
        if (const auto *goods = dynamic_cast<const TGoodsItem *>(item))
            ids << goods->GoodsId;
    return ids;
}

int TGoodsTileView::TypeIdAt(int index)
{
    TRoomItem *item = Items().value(index);
    if (const auto *sort = dynamic_cast<const TGoodsSort *>(item))
        return sort->TypeId;
    if (const auto *goods = dynamic_cast<const TGoodsItem *>(item))
        return goods->TypeId;
    return 0;
}

// Scrolls no further than needed. With a viewport 400 high at position 0, a tile whose bottom edge
// is at 550 moves the bar to 550 + 20 - 400 = 170.
void TGoodsTileView::ScrollIntoView(int index)
{
    if (index < 0 || index >= Items().size())
        return;
    const QRect r = Items()[index]->Rect;
    QScrollBar *bar = verticalScrollBar();
    const int height = viewport()->height();
    if (r.top() - kScrollMargin < bar->value())
        bar->setValue(r.top() - kScrollMargin);
    else if (r.bottom() + 1 + kScrollMargin > bar->value() + height)
        bar->setValue(r.bottom() + 1 + kScrollMargin - height);
}

void TGoodsTileView::keyPressEvent(QKeyEvent *e)
{
    const int count = Items().size();
    const int current = ItemIndex();
    const int perRow = SaleOutTilesPerRow(viewport()->width());
    int target = -1;
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        e->accept();
        if (m_kind != tkCategory && current >= 0 && current < count)
            emit TileActivated(current);
        return;
    case Qt::Key_Left: target = current > 0 ? current - 1 : -1; break;
    case Qt::Key_Right: target = current + 1 < count ? current + 1 : -1; break;
    case Qt::Key_Up: target = current - perRow >= 0 ? current - perRow : -1; break;
    case Qt::Key_Down:
        // With nothing selected, Down takes the first tile. Otherwise it moves only if a tile lies
        // directly below: of 7 tiles in rows of 3, index 3 goes to 6, but index 5 stays, as 8 is
        // past the end.
        target = current < 0 ? (count > 0 ? 0 : -1) : (current + perRow < count ? current + perRow : -1);
        break;
    default: TKWRoomView::keyPressEvent(e); return;
    }
    if (target >= 0)
        SelectTile(target);
    TKWRoomView::keyPressEvent(e); // the arrows are never a scroll of the box
}

void TGoodsTileView::DrawTile(int index, bool selected)
{
    if (index < 0 || index >= Items().size())
        return;
    QPainter *canvas = GetCanvas();
    if (!canvas->isActive())
        return;
    const QRect r = Items()[index]->Rect;
    const TKindColours colours = kColours[m_kind];
    const QRect band(r.left(), r.top(), r.width(), PictureBand);
    const QRect nameBand(r.left(), r.top() + PictureBand, r.width(), r.height() - PictureBand);
    canvas->save();
    canvas->setRenderHint(QPainter::Antialiasing);
    // Wipes the tile's earlier look, or the dark corners of a former selection would remain.
    canvas->fillRect(r, KWColor(Background));
    QFont font = KWFont();
    font.setPointSize(9);
    if (selected) {
        canvas->setPen(Qt::NoPen);
        canvas->setBrush(KWColor(colours.Dark));
        canvas->drawRoundedRect(r, 7, 7);
        canvas->setBrush(KWColor(colours.Light));
        QPainterPath top;
        top.addRoundedRect(r, 7, 7);
        QPainterPath clip;
        clip.addRect(band);
        // Cutting the rounded shape to the band keeps the top corners round and the lower edge
        // straight.
        canvas->drawPath(top.intersected(clip));
        canvas->setPen(Qt::black);
        canvas->drawLine(band.bottomLeft(), band.bottomRight());
        font.setBold(true);
    }
    canvas->drawImage(r.left() + (r.width() - 48) / 2, r.top() + (PictureBand - 48) / 2, Picture(m_kind));
    canvas->setFont(font);
    canvas->setPen(selected ? Qt::white : KWColor(colours.Dark));
    canvas->drawText(nameBand, Qt::AlignCenter | Qt::TextSingleLine, NameOf(Items()[index]));
    canvas->restore();
}

// A press between tiles clears the selection and emits TileClicked with -1, so receivers must
// accept that. Only the left button on a tile prepares a drag.
void TGoodsTileView::MouseDown(Qt::MouseButton button, QPoint point)
{
    const int index = TileAt(point);
    SelectItem(index);
    emit TileClicked(index);
    m_dragging = false;
    m_dragIndex = button == Qt::LeftButton ? index : -1;
    m_dragStart = point;
}

void TGoodsTileView::MouseMove(Qt::MouseButtons buttons, QPoint point)
{
    // Until the pointer has moved the platform's drag distance from the press, the gesture stays a
    // click, so a shaky hand drops nothing.
    if (m_dragIndex >= 0 && (buttons & Qt::LeftButton) && !m_dragging
        && (point - m_dragStart).manhattanLength() >= QApplication::startDragDistance())
        m_dragging = true;
    if (m_dragging)
        Image()->setCursor(Qt::DragMoveCursor);
    else if (TileAt(point) >= 0)
        Image()->setCursor(Qt::PointingHandCursor);
    else
        Image()->unsetCursor();
}

void TGoodsTileView::MouseUp(Qt::MouseButton button, QPoint point)
{
    if (button != Qt::LeftButton)
        return;
    // The drag state is copied and reset before the signal, so whatever the receiver does, it
    // finds no drag in progress.
    const bool dropped = m_dragging;
    const int index = m_dragIndex;
    m_dragging = false;
    m_dragIndex = -1;
    Image()->unsetCursor();
    // Passes the tile that was pressed, not the one under the pointer, and a screen position the
    // receiver can map to its own widgets.
    if (dropped)
        emit TileDropped(index, Image()->mapToGlobal(point));
}
