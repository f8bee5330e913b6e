/*
 * Shows a list of items as a grid of touch tiles that the widget paints itself, one page at a
 * time. The top index, the row and column counts and the paging style decide which items are
 * shown; ItemRect turns that into rectangles, and painting, redrawing and hit testing go through
 * it. The two paging tiles are items as well, with the indexes -2 and -3. A press marks an item
 * Down, the release posts a click event, and itemClick then turns the page or selects the item and
 * emits OnItemClick. Changes to the list are reported to the view, which holds back its repaint
 * while an update batch is open.
 */
#include "touchcontrols/kwtouchview.h"

#include "core/textutil.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Integer division rounded up, for non-negative values.
int divUp(int a, int b)
{
    return (a + b - 1) / b;
}

QColor inverted(QColor colour)
{
    return QColor::fromRgb(colour.rgb() ^ 0xFFFFFF);
}

// These are picture numbers, the ones setPagingPictures gives to the paging items. They are a
// separate numbering from the item indexes -2 and -3, although the values overlap.
bool isArrow(int index)
{
    return index <= -2 && index >= -9;
}

} // namespace

TImageList::TImageList(int width, int height, QObject *parent) : QObject(parent), m_width(width), m_height(height) {}

void TImageList::Add(const QPixmap &picture)
{
    // The picture is stretched to the list's cell size without keeping its proportions, so
    // drawItem can lay out a tile from Width and Height alone.
    m_pictures.push_back(picture.scaled(m_width, m_height));
    emit OnChange();
}

void TImageList::Draw(QPainter &canvas, int x, int y, int index) const
{
    if (index >= 0 && index < Count())
        canvas.drawPixmap(x, y, m_pictures[index]);
}

TTouchItem::TTouchItem(TKWTouchView *view, int index)
    : Font(QStringLiteral("宋体"), 9), FontColor(KWColor(clBtnText)), m_view(view), m_index(index),
      m_color(KWColor(clBtnFace))
{}

void TTouchItem::redraw()
{
    // During a batch the redraw is dropped, not queued; EndUpdate makes up for it by repainting
    // the whole view.
    if (m_view && !m_view->m_items.Updating())
        m_view->redrawItem(*this);
}

void TTouchItem::SetCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    redraw();
}

void TTouchItem::SetColor(QColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    redraw();
}

void TTouchItem::SetImageIndex(int index)
{
    if (index == m_imageIndex)
        return;
    m_imageIndex = index;
    redraw();
}

TTouchItem *TTouchItems::Add(const QString &caption)
{
    auto item = std::make_unique<TTouchItem>(m_view, GetCount());
    // The field is written directly because SetCaption would ask the view to redraw an item that
    // is not in the list yet.
    item->m_caption = caption;
    item->Enabled = m_view->m_enabled;
    TTouchItem *added = item.get();
    m_items.push_back(std::move(item));
    // This has to follow the push: itemAdded compares the new item count with the number of cells.
    m_view->itemAdded(added->Index());
    return added;
}

void TTouchItems::Delete(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    // Worked out before the erase, since LastShownIndex depends on the item count.
    const bool wasShown = index >= m_view->m_topIndex && index <= m_view->LastShownIndex();
    m_items.erase(m_items.begin() + index);
    // Each item stores its own position, which ItemRect and the click events rely on, so the items
    // behind the gap are renumbered.
    for (int i = index; i < GetCount(); ++i)
        m_items[i]->m_index = i;
    m_view->itemDeleted(wasShown);
}

void TTouchItems::Clear()
{
    m_items.clear();
    m_view->cleared();
}

TTouchItems *TTouchItems::BeginUpdate()
{
    // This is a flag and not a depth count: the first EndUpdate closes the batch, however many
    // BeginUpdate calls came before it.
    m_updating = true;
    return this;
}

void TTouchItems::EndUpdate()
{
    m_updating = false;
    m_view->update();
}

TKWTouchView::TKWTouchView(QWidget *parent)
    : QWidget(parent), m_items(this), m_prior(std::make_unique<TTouchItem>(this, -2)),
      m_next(std::make_unique<TTouchItem>(this, -3)), m_color(KWColor(clWindow)), m_upDownColor(KWColor(clBtnFace)),
      m_buttonFocusColor(KWColor(clYellow))
{
    KWFont(); // 宋体 of the items maps to this platform's font
    // paintEvent fills the whole widget, so Qt need not clear it first. The attribute holds only
    // as long as painting leaves no pixel untouched.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    m_prior->m_color = m_upDownColor;
    m_next->m_color = m_upDownColor;
    setPagingPictures();
    resize(300, 200);
}

TKWTouchView::~TKWTouchView()
{
    // Members are destroyed before the QWidget destructor deletes child objects. If the image list
    // were a child of this view, its destroyed signal would otherwise still call into the view at
    // that point.
    disconnect(m_imagesChanged);
    disconnect(m_imagesGone);
}

void TKWTouchView::changed()
{
    update();
}

void TKWTouchView::setPagingPictures()
{
    // Each paging item gets one picture number for its normal state and one for its pressed state.
    // The numbers are negative so that drawItem can tell them from indexes into the image list.
    const bool upDown = m_upDownStyle == usUpDown;
    m_prior->m_imageIndex = upDown ? -2 : -6;
    m_prior->m_downImageIndex = upDown ? -3 : -7;
    m_next->m_imageIndex = upDown ? -4 : -8;
    m_next->m_downImageIndex = upDown ? -5 : -9;
}

void TKWTouchView::SetAlignment(TAlignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    changed();
}

void TKWTouchView::SetBorderStyle(TBorderStyle style)
{
    if (style == m_borderStyle)
        return;
    m_borderStyle = style;
    changed();
}

void TKWTouchView::SetColor(QColor color)
{
    m_color = color;
    changed();
}

void TKWTouchView::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    // This overwrites an Enabled value set on a single item. Items added later copy m_enabled, and
    // the two paging items are not touched.
    for (int i = 0; i < m_items.GetCount(); ++i)
        m_items[i]->Enabled = enabled;
    changed();
}

void TKWTouchView::SetImages(TImageList *images)
{
    if (images == m_images)
        return;
    // The old list must be disconnected first, or its changes would go on repainting this view and
    // its destruction would clear the pointer to the new list. The view does not delete the list;
    // it only forgets it when it is destroyed.
    disconnect(m_imagesChanged);
    disconnect(m_imagesGone);
    m_images = images;
    if (images) {
        m_imagesChanged = connect(images, &TImageList::OnChange, this, [this] { update(); });
        m_imagesGone = connect(images, &QObject::destroyed, this, [this] { imagesDestroyed(); });
    }
    changed();
}

void TKWTouchView::imagesDestroyed()
{
    m_images = nullptr;
    update();
}

void TKWTouchView::SetIconArrange(TIconArrange arrange)
{
    if (arrange == m_iconArrange)
        return;
    m_iconArrange = arrange;
    changed();
}

int TKWTouchView::cellWidth() const
{
    const int b2 = m_borderStyle == bsSingle ? 6 : 0;
    // Both borders of 3 pixels, both margins and the gaps between columns come off before the
    // division. A width of 300 with a border, margins of 5 and 4 columns 4 apart gives (300 - 6 -
    // 10 - 12) / 4 = 68. Paging bars are not counted here; geometry takes them off.
    return (width() - b2 - 2 * m_horizonMargin - (m_colCount - 1) * m_horizonButtonSpace) / m_colCount;
}

int TKWTouchView::cellHeight() const
{
    const int b2 = m_borderStyle == bsSingle ? 6 : 0;
    return (height() - b2 - 2 * m_verticalMargin - (m_rowCount - 1) * m_verticalButtonSpace) / m_rowCount;
}

// Fitting happens when these properties are written; a later resize keeps the counts.
void TKWTouchView::fitColumns()
{
    // Each column taken away widens the rest. With 300 pixels free, no gaps and a minimum of 80, 5
    // columns (60) become 4 (75) and then 3 (100). One column stays even if it is narrower than
    // the minimum.
    while (m_colCount > 1 && cellWidth() < m_minLength)
        --m_colCount;
}

void TKWTouchView::fitRows()
{
    while (m_rowCount > 1 && cellHeight() < m_minLength)
        --m_rowCount;
}

void TKWTouchView::SetMinLength(int length)
{
    length = std::max(0, length);
    if (length == m_minLength)
        return;
    m_minLength = length;
    // Columns and rows are both fitted, as the minimum applies to the width and the height of a
    // cell.
    fitColumns();
    fitRows();
    changed();
}

void TKWTouchView::SetColCount(int count)
{
    count = std::max(1, count);
    if (count == m_colCount)
        return;
    m_colCount = count;
    // The fit may lower the count at once, so ColCount can end up below the value asked for.
    fitColumns();
    changed();
}

void TKWTouchView::SetRowCount(int count)
{
    count = std::max(1, count);
    if (count == m_rowCount)
        return;
    m_rowCount = count;
    fitRows();
    changed();
}

void TKWTouchView::SetHorizonMargin(int margin)
{
    if (margin == m_horizonMargin)
        return;
    m_horizonMargin = margin;
    fitColumns();
    changed();
}

void TKWTouchView::SetHorizonButtonSpace(int space)
{
    if (space == m_horizonButtonSpace)
        return;
    m_horizonButtonSpace = space;
    fitColumns();
    changed();
}

void TKWTouchView::SetVerticalMargin(int margin)
{
    if (margin == m_verticalMargin)
        return;
    m_verticalMargin = margin;
    fitRows();
    changed();
}

void TKWTouchView::SetVerticalButtonSpace(int space)
{
    if (space == m_verticalButtonSpace)
        return;
    m_verticalButtonSpace = space;
    fitRows();
    changed();
}

void TKWTouchView::SetButtonBorder(int border)
{
    if (border == m_buttonBorder)
        return;
    m_buttonBorder = border;
    changed();
}

void TKWTouchView::SetTopIndex(int index)
{
    if (index == m_topIndex)
        return;
    // The outer max comes last for the empty list: there the upper limit is -1, and the top index
    // must still be 0.
    m_topIndex = std::max(0, std::min(index, m_items.GetCount() - 1));
    changed();
}

void TKWTouchView::SetUpDownColor(QColor color)
{
    m_upDownColor = color;
    // The items' fields are set directly, as SetColor would redraw each paging tile on its own.
    m_prior->m_color = color;
    m_next->m_color = color;
    if (m_upDownButtonStyle == ubBar && (PriorShown() || NextShown()))
        changed();
}

void TKWTouchView::SetControlButtonHeight(int height)
{
    m_controlButtonHeight = std::max(0, height);
    if (m_upDownButtonStyle == ubBar && (PriorShown() || NextShown()))
        changed();
}

void TKWTouchView::SetUpDownStyle(TUpDownStyle style)
{
    if (style == m_upDownStyle)
        return;
    m_upDownStyle = style;
    setPagingPictures();
    changed();
}

void TKWTouchView::SetUpDownButtonStyle(TUpDownButtonStyle style)
{
    if (style == m_upDownButtonStyle)
        return;
    m_upDownButtonStyle = style;
    changed();
}

void TKWTouchView::SetButtonFocusStyle(TButtonFocusStyle style)
{
    if (style == m_buttonFocusStyle)
        return;
    m_buttonFocusStyle = style;
    changed();
}

void TKWTouchView::SetButtonFocusColor(QColor color)
{
    m_buttonFocusColor = color;
    changed();
}

void TKWTouchView::SetTabStop(bool tabStop)
{
    m_tabStop = tabStop;
    setFocusPolicy(tabStop ? Qt::TabFocus : Qt::NoFocus);
}

// ---- geometry ----

bool TKWTouchView::barsPlaceable() const
{
    const int b2 = m_borderStyle == bsSingle ? 6 : 0;
    // The bars of usUpDown run across the width and the others along the height. A bar must
    // measure 32 pixels both ways, the size drawItem reserves for an arrow; if it can't,
    // PriorShown and NextShown are false for ubBar and the cells keep the room.
    const int inner = m_upDownStyle == usUpDown ? width() - b2 : height() - b2;
    return m_controlButtonHeight >= 32 && inner >= 32;
}

int TKWTouchView::itemsPerPage() const
{
    // This is the room on a page before a Next tile is counted: without bars, the Prior tile costs
    // one cell once the top index is above 0. NextShown needs this figure to see whether anything
    // is left over.
    const int n = m_colCount * m_rowCount;
    return m_upDownButtonStyle != ubBar && m_topIndex > 0 ? n - 1 : n;
}

bool TKWTouchView::PriorShown() const
{
    return m_topIndex > 0 && (m_upDownButtonStyle != ubBar || barsPlaceable());
}

bool TKWTouchView::NextShown() const
{
    return m_topIndex + itemsPerPage() < m_items.GetCount() && (m_upDownButtonStyle != ubBar || barsPlaceable());
}

int TKWTouchView::LastShownIndex() const
{
    const int n = m_colCount * m_rowCount;
    const int c = m_items.GetCount();
    int last = m_topIndex + n - 1;
    // Each paging tile displaces one item. With 9 cells and 20 items, top 0 shows 0 to 7, top 8
    // shows 8 to 14 between two paging tiles, and top 15 shows 15 to 19.
    if (m_upDownButtonStyle == ubTwoButton) {
        const int room = m_topIndex > 0 ? n - 1 : n;
        if (m_topIndex > 0)
            --last;
        if (c - m_topIndex > room)
            --last;
    } else if (m_upDownButtonStyle == ubOneButton) {
        // Both arrows share one cell here, so at most one item gives way. With 9 cells and 20
        // items the pages start at 0, 8 and 16.
        if (m_topIndex > 0 || c - m_topIndex > n)
            --last;
    }
    // With an empty list this is -1, below the top index, so loops over the shown items do not
    // run.
    return std::min(last, c - 1);
}

TKWTouchView::Geometry TKWTouchView::geometry() const
{
    Geometry g;
    g.b = m_borderStyle == bsSingle ? 3 : 0;
    g.w = cellWidth();
    g.h = cellHeight();
    g.left = g.b + m_horizonMargin;
    g.top = g.b + m_verticalMargin;
    // Bars shrink the cells along one direction only, height for usUpDown and width otherwise. The
    // Prior bar also pushes the grid away from its edge; the Next bar needs no shift, because it
    // lies behind the last cell.
    if (m_upDownButtonStyle == ubBar) {
        g.priorBar = PriorShown();
        g.nextBar = NextShown();
        const int bars = (g.priorBar ? 1 : 0) + (g.nextBar ? 1 : 0);
        const int taken = bars * m_controlButtonHeight;
        if (m_upDownStyle == usUpDown) {
            g.h = (height() - 2 * g.b - 2 * m_verticalMargin - (m_rowCount - 1) * m_verticalButtonSpace - taken)
                  / m_rowCount;
            if (g.priorBar)
                g.top += m_controlButtonHeight;
        } else {
            g.w = (width() - 2 * g.b - 2 * m_horizonMargin - (m_colCount - 1) * m_horizonButtonSpace - taken)
                  / m_colCount;
            if (g.priorBar)
                g.left += m_controlButtonHeight;
        }
    }
    return g;
}

QRect TKWTouchView::ItemRect(int index) const
{
    const Geometry g = geometry();
    auto cell = [&](int row, int column) {
        return QRect(g.left + column * (g.w + m_horizonButtonSpace), g.top + row * (g.h + m_verticalButtonSpace), g.w,
                     g.h);
    };
    const int lastRow = m_rowCount - 1;
    if (index == -2 || index == -3) {
        const bool prior = index == -2;
        // A paging tile that is not shown has an empty rectangle, like an item off the page;
        // redrawItem and hit testing rely on that.
        if (!(prior ? PriorShown() : NextShown()))
            return QRect();
        const int c = m_controlButtonHeight;
        const bool upDown = m_upDownStyle == usUpDown;
        switch (m_upDownButtonStyle) {
        case ubBar:
            if (upDown)
                return QRect(g.b, prior ? g.b : height() - g.b - c, width() - 2 * g.b, c);
            return QRect(prior ? g.b : width() - g.b - c, g.b, c, height() - 2 * g.b);
        case ubTwoButton: return cell(lastRow, prior ? 0 : m_colCount - 1);
        case ubOneButton: {
            const QRect r = cell(lastRow, m_colCount - 1);
            // The shared cell is split into two halves with a small gap. A cell 50 high gives rows
            // 0 to 23 to Prior and rows 26 to 49 to Next.
            if (upDown)
                return QRect(r.left(), prior ? r.top() : r.top() + g.h / 2 + 1, g.w, g.h / 2 - 1);
            return QRect(prior ? r.left() : r.left() + g.w / 2 + 1, r.top(), g.w / 2 - 1, g.h);
        }
        }
        return QRect();
    }
    if (index < m_topIndex || index > LastShownIndex())
        return QRect();
    const int k = index - m_topIndex;
    const int row = k / m_colCount;
    int column = k % m_colCount;
    // The Prior tile sits in the first cell of the last row, so the items of that row move one
    // column to the right. The cell this needs is free because LastShownIndex has already given up
    // one item.
    if (m_upDownButtonStyle == ubTwoButton && PriorShown() && row == lastRow)
        ++column;
    return cell(row, column);
}

std::vector<TTouchItem *> TKWTouchView::shownItems() const
{
    std::vector<TTouchItem *> shown;
    for (int i = m_topIndex; i <= LastShownIndex(); ++i)
        shown.push_back(m_items[i]);
    // The paging tiles come after the items, so they are also painted last.
    if (PriorShown())
        shown.push_back(m_prior.get());
    if (NextShown())
        shown.push_back(m_next.get());
    return shown;
}

// ---- pages ----

int TKWTouchView::GetPageCount() const
{
    const int n = m_colCount * m_rowCount;
    const int c = m_items.GetCount();
    switch (m_upDownButtonStyle) {
    case ubBar: return divUp(c, n);
    case ubTwoButton: {
        if (c <= n)
            return 1;
        // The middle pages hold n - 2 items; a grid of two cells or fewer holds one.
        const int middle = std::max(1, n - 2);
        // r counts the items after the first page, which holds n - 1. The last page needs no Next
        // tile and takes one more than a middle page, so a remainder of 1 adds no page. With 9
        // cells, 16 items leave r = 8 and make 2 pages; 20 items leave r = 12 and make 3.
        const int r = c - n + 1;
        return 1 + r / middle + (r % middle >= 2 ? 1 : 0);
    }
    case ubOneButton: {
        if (c <= n)
            return 1;
        const int room = std::max(1, n - 1);
        return divUp(c, room);
    }
    }
    return 0;
}

int TKWTouchView::GetPageIndex() const
{
    const int n = m_colCount * m_rowCount;
    if (m_topIndex == 0)
        return 0;
    switch (m_upDownButtonStyle) {
    // Rounding up makes a top index between two page starts count as the later page. With 9 cells,
    // top 3 is page 1, so PriorPage goes from there to page 0.
    case ubBar: return divUp(m_topIndex, n);
    case ubTwoButton: {
        // Page 1 starts at n - 1 and each later page n - 2 further on. With 9 cells, top 8 gives r
        // = 0 and page 1, and top 15 gives r = 7 and page 2.
        const int r = m_topIndex - n + 1;
        return r <= 0 ? 1 : 1 + divUp(r, std::max(1, n - 2));
    }
    case ubOneButton: return divUp(m_topIndex, std::max(1, n - 1));
    }
    return 0;
}

void TKWTouchView::SetPageIndex(int page)
{
    const int count = GetPageCount();
    // NextPage on the last page asks for exactly this value, and the view then stays where it is.
    // Other pages out of range are clamped below.
    if (page == count)
        return;
    page = std::max(0, std::min(page, count - 1));
    const int n = m_colCount * m_rowCount;
    int top = 0;
    switch (m_upDownButtonStyle) {
    case ubBar: top = page * n; break;
    // This is the inverse of GetPageIndex for tops that start a page: with 9 cells, pages 0, 1 and
    // 2 start at 0, 8 and 15.
    case ubTwoButton: top = page == 0 ? 0 : page == 1 ? n - 1 : (page - 1) * std::max(1, n - 2) + n - 1; break;
    case ubOneButton: top = page * std::max(1, n - 1); break;
    }
    SetTopIndex(top);
}

void TKWTouchView::PriorPage()
{
    if (m_upDownInterval == udPage)
        SetPageIndex(GetPageIndex() - 1);
    else
        SetTopIndex(m_topIndex - 1);
    // The signal is sent for every request, even when the top index could not move any further.
    emit OnPageChange(this);
}

void TKWTouchView::NextPage()
{
    if (m_upDownInterval == udPage)
        SetPageIndex(GetPageIndex() + 1);
    else
        SetTopIndex(m_topIndex + 1);
    emit OnPageChange(this);
}

// ---- selection and items ----

int TKWTouchView::GetItemIndex() const
{
    // The Selected flags are the only record of the selection, so the index follows its item when
    // others before it are deleted.
    for (int i = 0; i < m_items.GetCount(); ++i)
        if (m_items[i]->Selected)
            return i;
    return -1;
}

TTouchItem *TKWTouchView::GetSelectedItem() const
{
    const int index = GetItemIndex();
    return index >= 0 ? m_items[index] : nullptr;
}

void TKWTouchView::SetItemIndex(int index)
{
    // -1 clears the selection. An index past the end selects the last item, and in an empty list
    // the result is -1.
    index = std::max(-1, std::min(index, m_items.GetCount() - 1));
    const int old = GetItemIndex();
    if (index == old)
        return;
    if (old >= 0)
        m_items[old]->Selected = false;
    if (index >= 0)
        m_items[index]->Selected = true;
    // Selecting an item off the page makes it the first one shown, so the top index need not be
    // the start of a page afterwards.
    if (index >= 0 && (index < m_topIndex || index > LastShownIndex()))
        SetTopIndex(index);
    else
        changed();
}

void TKWTouchView::itemAdded(int index)
{
    if (m_items.Updating())
        return;
    const int n = m_colCount * m_rowCount;
    // An item behind the page usually changes nothing on screen. The exception is the one that
    // first exceeds the cells, such as the tenth item of a 9-cell grid, because a paging tile has
    // to appear.
    if ((index >= m_topIndex && index <= LastShownIndex()) || m_items.GetCount() == n + 1)
        changed();
}

void TKWTouchView::itemDeleted(bool wasShown)
{
    if (wasShown && !m_items.Updating())
        changed();
}

void TKWTouchView::cleared()
{
    // The top index is reset even in a batch, as it must not point past the emptied list.
    m_topIndex = 0;
    if (!m_items.Updating())
        changed();
}

void TKWTouchView::redrawItem(TTouchItem &item)
{
    const QRect r = ItemRect(item.Index());
    if (!r.isEmpty())
        update(r);
}

QStringList WrapTouchCaption(const QString &caption, const QFontMetrics &metrics, int width, int height, bool &complete)
{
    QStringList lines;
    // Lines are broken between characters, not words, and blank lines of the caption take no room.
    // The flag becomes false only when the height runs out; a width of 0 or less returns no lines
    // and leaves it true.
    complete = true;
    if (width <= 0)
        return lines;
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    int used = 0;
    for (QString rest : caption.split(breaks)) {
        while (!rest.isEmpty()) {
            int fit = 0;
            for (int bytes = 1;; ++bytes) {
                const int take = WholeCharactersIn(rest, bytes);
                if (take == fit) {
                    if (take == rest.size())
                        break;
                    continue; // half of a double-byte character: wait for its second byte
                }
                // The text must stay strictly narrower than the width. TileFont uses the same
                // test, so a code it has shrunk to fit is not broken here when given the same
                // width.
                if (metrics.horizontalAdvance(rest.left(take)) >= width)
                    break;
                fit = take;
            }
            const QString line = rest.left(fit);
            // Not even one character fits: an empty line, and the rest of this line is dropped.
            rest = fit == 0 ? QString() : rest.mid(fit);
            if (used + metrics.height() > height) {
                complete = false;
                return lines;
            }
            used += metrics.height();
            lines << line;
        }
    }
    return lines;
}

// ---- painting ----

void TKWTouchView::paintEvent(QPaintEvent *)
{
    QPainter canvas(this);
    canvas.fillRect(rect(), m_color);
    if (m_borderStyle == bsSingle) {
        // Three nested frames of one pixel make up the border of 3 that geometry sets aside. Each
        // call returns the rectangle left inside for the next one.
        QRect r = DrawSideFrame(canvas, rect(), KWColor(clBtnFace), AllSides, 1, KWColor(clBtnHighlight));
        r = DrawSideFrame(canvas, r, KWColor(clBtnText), AllSides, 1, KWColor(clBtnHighlight));
        DrawSideFrame(canvas, r, KWColor(clBtnText), AllSides, 1, KWColor(clBtnFace));
    }
    for (TTouchItem *item : shownItems())
        drawItem(canvas, *item, ItemRect(item->Index()));
}

namespace {

// The tile's font, smaller when the caption's first line is a code (a goods id, a bar code:
// letters and digits, no space) that does not fit the tile's width at the tile's own size: a
// code read broken over two lines is misread.
QFont TileFont(const TTouchItem &item, int width)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    const QString first = item.Caption().split(breaks).value(0);
    QFont font = item.Font;
    static const QRegularExpression code(QStringLiteral("^[0-9A-Za-z_-]+$"));
    if (first.isEmpty() || width <= 0 || !code.match(first).hasMatch())
        return font;
    // A font set in pixels has no positive point size, so the loop then works on the pixel size.
    const bool points = font.pointSizeF() > 0;
    // The size falls by 1 until the line fits. A 9-point font is tried at 9, 8 and 7 and is then
    // left at 6 without another measurement.
    for (qreal size = points ? font.pointSizeF() : font.pixelSize(); size > 6; size -= 1) {
        if (QFontMetrics(font).horizontalAdvance(first) < width)
            break;
        if (points)
            font.setPointSizeF(size - 1);
        else
            font.setPixelSize(int(size) - 1);
    }
    return font;
}

} // namespace

void TKWTouchView::drawItem(QPainter &canvas, TTouchItem &item, const QRect &cell) const
{
    const int x = cell.left(), y = cell.top(), w = cell.width(), h = cell.height();
    const int B = m_buttonBorder;
    const bool focusColour = item.Selected && m_buttonFocusStyle == bfColor;
    QColor fill = focusColour ? m_buttonFocusColor : item.Color();
    // The text colour is inverted below as well, so the caption still stands out from the fill
    // while the tile is pressed.
    if (item.Down)
        fill = inverted(fill);
    canvas.fillRect(QRect(x + B, y + B, w - 2 * B + 1, h - 2 * B + 1), fill);

    const int picture = item.Down ? item.DownImageIndex() : item.ImageIndex();
    // The width is that of the text area without a picture on the left: 5 pixels and the button
    // border off each side.
    const QFont font = TileFont(item, w - 2 * B - 10);
    canvas.setFont(font);
    const QFontMetrics metrics(font);
    if (isArrow(picture)) {
        canvas.drawPixmap(x + (w - 32) / 2, y + (h - 32) / 2, TouchArrowPicture(picture));
    } else {
        int textLeft = x + B + 5, textTop = y + B + 10;
        int pictureLeft = -1, pictureTop = -1;
        const bool listed = m_images && picture >= 0 && picture < m_images->Count();
        if (listed) {
            const int iw = m_images->Width(), ih = m_images->Height();
            if (m_iconArrange == iaTop) {
                // The 25 pixels are 10 above the picture, 10 between picture and text and 5 below.
                // With a border of 2, a 32-pixel picture and text 15 high, the tile must be at
                // least 76 high; otherwise the picture is left out and the text gets the whole
                // tile.
                if (h >= metrics.height() + ih + 2 * B + 25 && w >= iw + 2 * B + 10) {
                    pictureLeft = x + (w - iw) / 2;
                    pictureTop = y + B + 10;
                    textTop = pictureTop + ih + 10;
                }
            } else if (w >= metrics.horizontalAdvance(QStringLiteral("AB")) + iw + 2 * B + 20 && h >= ih + 2 * B + 15) {
                // This place is used only if two letters still fit beside the picture, with 5
                // pixels at either edge and 10 between picture and text.
                pictureLeft = x + B + 5;
                pictureTop = y + (h + 5 - ih) / 2;
                textLeft = pictureLeft + iw + 10;
            }
        }
        const int textRight = x + w - B - 5, textBottom = y + h - B - 5;
        bool complete = false;
        const QStringList lines =
            WrapTouchCaption(item.Caption(), metrics, textRight - textLeft, textBottom - textTop, complete);
        const bool pictureAbove = pictureLeft >= 0 && m_iconArrange == iaTop;
        // Only a caption that fits completely is centred; a cut one starts at the top so that its
        // beginning is seen in full height. Under a picture the text keeps its place. Two lines of
        // 15 in 60 pixels move down by 15.
        if (complete && !pictureAbove)
            textTop += (textBottom - textTop - int(lines.size()) * metrics.height()) / 2;
        if (pictureLeft > 0 && pictureTop > 0)
            m_images->Draw(canvas, pictureLeft, pictureTop, picture);
        const int align = m_alignment == taLeftJustify    ? Qt::AlignLeft
                          : m_alignment == taRightJustify ? Qt::AlignRight
                                                          : Qt::AlignHCenter;
        const QColor text = item.Down ? inverted(item.FontColor) : item.FontColor;
        for (const QString &line : lines) {
            const QRect strip(textLeft, textTop, textRight - textLeft, metrics.height());
            if (item.Enabled) {
                canvas.setPen(text);
                canvas.drawText(strip, align | Qt::AlignTop | Qt::TextSingleLine, line);
            } else {
                DrawEmbossedText(canvas, strip, align | Qt::AlignTop | Qt::TextSingleLine, line,
                                 KWColor(clBtnHighlight), KWColor(clBtnShadow));
            }
            textTop += metrics.height();
        }
    }

    // Without a brush the shapes below draw only their outlines and do not fill over the caption.
    canvas.setBrush(Qt::NoBrush);
    if (item.Selected && m_buttonFocusStyle == bfFrame) {
        // Three red rings and a white one inside them, starting just within the button border,
        // mark the selected item.
        for (int k = 1; k <= 4; ++k) {
            canvas.setPen(k < 4 ? KWColor(clRed) : KWColor(clWhite));
            DrawFrameRect(canvas, x + B + k, y + B + k, x + w - B - k, y + h - B - k);
        }
    }
    const QColor white = KWColor(clWhite), grey = KWColor(clGray);
    // Light above and dark below looks raised; swapping the two colours makes a pressed tile look
    // sunken.
    const QColor topLeft = item.Down ? grey : white, bottomRight = item.Down ? white : grey;
    if (B > 0)
        DrawSideFrame(canvas, QRect(x + 1, y + 1, w - 2, h - 2), topLeft, AllSides, B, bottomRight);
    canvas.setPen(KWColor(clBlack));
    // Eight points instead of four cut each corner off by two pixels, which gives the tile its
    // rounded look.
    const QPoint outline[] = {
        {x + 2, y},         {x + w - 3, y}, {x + w - 1, y + 2}, {x + w - 1, y + h - 3}, {x + w - 3, y + h - 1},
        {x + 2, y + h - 1}, {x, y + h - 3}, {x, y + 2}};
    canvas.drawPolygon(outline, 8);
    canvas.setPen(topLeft);
    canvas.drawPoint(x + B + 1, y + B + 1);
    canvas.setPen(bottomRight);
    canvas.drawPoint(x + w - B - 2, y + h - B - 2);
}

// ---- input ----

void TKWTouchView::press(QPoint at)
{
    // Set even when the press hits no tile; the Tracking flag decides which item reacts to later
    // moves.
    m_mouseHeld = true;
    for (TTouchItem *item : shownItems()) {
        if (!ItemRect(item->Index()).contains(at))
            continue;
        if (item->Enabled) {
            item->Down = true;
            item->Tracking = true;
            // repaint draws at once, so the pressed look is visible even if the release follows
            // immediately.
            repaint(ItemRect(item->Index()));
        }
        // A disabled item ends the search too, so the press has no effect.
        break;
    }
}

void TKWTouchView::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        press(e->position().toPoint());
}

void TKWTouchView::mouseDoubleClickEvent(QMouseEvent *e)
{
    // A second quick tap is a press like the first.
    if (e->button() == Qt::LeftButton)
        press(e->position().toPoint());
}

void TKWTouchView::mouseMoveEvent(QMouseEvent *e)
{
    if (!m_mouseHeld)
        return;
    const QPoint at = e->position().toPoint();
    for (TTouchItem *item : shownItems()) {
        const QRect r = ItemRect(item->Index());
        const bool over = r.contains(at);
        // Only the item that took the press reacts. It comes up when the pointer leaves it and
        // goes down again on return, so sliding off a tile before the release cancels the click.
        if (item->Tracking && !item->Down && over && item->Enabled) {
            item->Down = true;
            update(r);
        } else if (item->Tracking && item->Down && !over) {
            item->Down = false;
            update(r);
        }
    }
}

void TKWTouchView::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    m_mouseHeld = false;
    for (TTouchItem *item : shownItems()) {
        if (item->Down) {
            item->Down = false;
            update(ItemRect(item->Index()));
            // The click is posted, not handled here, so a handler that changes the list runs after
            // this loop over item pointers has ended. Qt owns and deletes the posted event.
            QCoreApplication::postEvent(this, new TTouchItemClickEvent(item->Index()));
        }
    }
    // All items are reset and not just the shown ones, since the page may have changed while the
    // button was held.
    for (int i = 0; i < m_items.GetCount(); ++i)
        m_items[i]->Tracking = false;
    m_prior->Tracking = false;
    m_next->Tracking = false;
}

void TKWTouchView::itemClick(int index)
{
    // The paging tiles never become the selected item; a click on them only moves the top index.
    if (index == -2) {
        PriorPage();
    } else if (index == -3) {
        NextPage();
    } else if (index >= 0 && index < m_items.GetCount()) {
        // An item deleted between the release and this click is no longer clicked.
        SetItemIndex(index);
        // The selection is already changed here, so a handler that reads ItemIndex sees the
        // clicked item.
        emit OnItemClick(this, index, m_items[index]);
    }
}

void TKWTouchView::keyPressEvent(QKeyEvent *e)
{
    const int index = GetItemIndex();
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter takes the same posted path as a tap, so the handler is called under the same
        // conditions for both.
        if (index >= 0)
            QCoreApplication::postEvent(this, new TTouchItemClickEvent(index));
        break;
    case Qt::Key_PageUp: PriorPage(); break;
    case Qt::Key_PageDown: NextPage(); break;
    case Qt::Key_Left:
        if (index - 1 >= 0)
            SetItemIndex(index - 1);
        break;
    case Qt::Key_Up:
        // In the first row there is no item above, so the selection stays; nothing selected (-1)
        // fails the test as well.
        if (index - m_colCount >= 0)
            SetItemIndex(index - m_colCount);
        break;
    case Qt::Key_Right: SetItemIndex(index + 1); break;
    // SetItemIndex clamps the target: with 4 columns and 10 items, Down from item 7 asks for 11
    // and selects 9.
    case Qt::Key_Down: SetItemIndex(index < 0 ? 0 : index + m_colCount); break;
    default: break;
    }
    // Keys without a meaning here are accepted too, so they do not travel on to the parent widget.
    e->accept();
}

bool TKWTouchView::event(QEvent *e)
{
    // Clicks posted by the mouse and by Enter both arrive here; the event carries an index and not
    // a pointer, so itemClick can check that the item still exists.
    if (e->type() == QEvent::Type(WM_TOUCHITEMCLICK)) {
        itemClick(static_cast<TTouchItemClickEvent *>(e)->wParam);
        return true;
    }
    if (e->type() == QEvent::KeyPress) {
        // Every key that reaches the focused view is its own, Tab included.
        keyPressEvent(static_cast<QKeyEvent *>(e));
        return true;
    }
    return QWidget::event(e);
}
