#include "touch/kwtouchgrid.h"

#include "controls/kwcommon.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

int divUp(int a, int b)
{
    return (a + b - 1) / b;
}

// The rectangle (left, top) – (right, bottom), right and bottom outside it.
QRect edges(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

} // namespace

const TBandColors &TitleBandColors(TTitleStyle style)
{
    static const TBandColors schemes[] = {
        {0x975F00, 0xE1D0AA, 0xD1AE7A, 0xB98835, 0x975F00, 0xC6A46A},
        {0x1F8741, 0xC4E3CF, 0xAED2BA, 0x67AD7D, 0x1F8741, 0x359F58},
        {0x000000, 0xAFAFAF, 0x7D7D7D, 0x353535, 0x000000, 0x71716A},
    };
    return schemes[style == tsGreen ? 1 : style == tsBlack ? 2 : 0];
}

void ColorToRGBBytes(TColor color, quint8 &red, quint8 &green, quint8 &blue)
{
    const QColor c = KWColor(color);
    red = quint8(c.red());
    green = quint8(c.green());
    blue = quint8(c.blue());
}

void GradientFillRect(QPainter &canvas, const QRect &rect, QColor startColor, bool vertical, QColor endColor)
{
    if (rect.isEmpty())
        return;
    const int length = vertical ? rect.height() : rect.width();
    if (length == 1) {
        canvas.fillRect(rect, startColor);
        return;
    }
    // From the centre of the first pixel row (column) to the centre of the last, so that
    // they carry the two colours exactly.
    QLinearGradient ramp = vertical ? QLinearGradient(0, rect.top() + 0.5, 0, rect.top() + length - 0.5)
                                    : QLinearGradient(rect.left() + 0.5, 0, rect.left() + length - 0.5, 0);
    ramp.setColorAt(0, startColor);
    ramp.setColorAt(1, endColor);
    canvas.fillRect(rect, QBrush(ramp));
}

void DrawBandedCell(QPainter &canvas, const QRect &rect, const TBandColors &colors)
{
    canvas.save();
    canvas.setBrush(Qt::NoBrush);
    int left = rect.left(), top = rect.top(), right = rect.left() + rect.width(), bottom = rect.top() + rect.height();
    if (colors.outerFrame != clNone) {
        canvas.setPen(KWColor(colors.outerFrame));
        DrawFrameRect(canvas, left, top, right, bottom);
    }
    ++left, ++top, --right, --bottom;
    if (colors.innerFrame != clNone) {
        canvas.setPen(KWColor(colors.innerFrame));
        DrawFrameRect(canvas, left, top, right, bottom);
        ++left, ++top, --right, --bottom;
    }
    const int middle = top + (bottom - top) / 2;
    GradientFillRect(canvas, edges(left, top, right, middle), KWColor(colors.upperStart), true,
                     KWColor(colors.upperEnd));
    GradientFillRect(canvas, edges(left, middle, right, bottom), KWColor(colors.lowerStart), true,
                     KWColor(colors.lowerEnd));
    canvas.restore();
}

// ---- columns and rows ----

void TKWListColumn::SetCaption(const QString &caption)
{
    m_caption = caption;
    m_grid->changed();
}

void TKWListColumn::SetWidth(int width)
{
    m_width = std::max(0, width);
    m_grid->changed();
}

void TKWListColumn::SetAlignment(TAlignment alignment)
{
    m_alignment = alignment;
    m_grid->changed();
}

TKWListColumn *TKWListColumns::Add()
{
    m_columns.push_back(std::make_unique<TKWListColumn>(m_grid));
    m_grid->changed();
    return m_columns.back().get();
}

void TKWListColumns::Clear()
{
    m_columns.clear();
    m_grid->changed();
}

void TKWListColumns::Assign(const TKWListColumns &other)
{
    if (&other == this)
        return;
    m_columns.clear();
    for (const auto &column : other.m_columns) {
        auto copy = std::make_unique<TKWListColumn>(m_grid);
        copy->m_caption = column->m_caption;
        copy->m_width = column->m_width;
        copy->m_alignment = column->m_alignment;
        copy->m_imageIndex = column->m_imageIndex;
        m_columns.push_back(std::move(copy));
    }
    m_grid->changed();
}

void TKWGridItem::SetSubItems(const QStringList &texts)
{
    m_subItems = texts;
    if (!m_grid->m_items.Updating())
        m_grid->changed();
}

void TKWGridItem::Assign(const TKWGridItem &other)
{
    m_data = other.m_data;
    m_subItems = other.m_subItems;
    m_selected = other.m_selected;
    m_grid->changed();
}

TKWGridItem *TKWGridItems::Add()
{
    const int index = GetCount();
    m_rows.push_back(std::make_unique<TKWGridItem>(m_grid, index));
    if (!m_updating && m_grid->shown(index))
        m_grid->changed();
    return m_rows.back().get();
}

void TKWGridItems::Delete(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    const bool wasShown = m_grid->shown(index);
    m_rows.erase(m_rows.begin() + index);
    for (int i = index; i < GetCount(); ++i)
        m_rows[i]->m_index = i;
    m_grid->rowDeleted(index, wasShown);
}

void TKWGridItems::Clear()
{
    for (int i = GetCount() - 1; i >= 0; --i)
        Delete(i);
    if (!m_updating)
        m_grid->changed();
}

void TKWGridItems::EndUpdate()
{
    m_updating = false;
    m_grid->changed();
}

// ---- the grid ----

TKWTouchGrid::TKWTouchGrid(QWidget *parent)
    : QWidget(parent), m_columns(this), m_items(this), m_titleFontColor(KWColor(clWindowText)),
      m_itemFontColor(KWColor(clWindowText)), m_borderColor(KWColor(TitleBandColors(tsBlue).outerFrame)),
      m_focusColor(KWColor(clYellow))
{
    KWFont(); // the Windows font names of the screens map to this platform's fonts
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    m_titleFont = font();
    m_titleFont.setPointSize(10);
    m_itemFont = font();
    m_itemFont.setPointSize(9);
    resize(400, 350);
}

void TKWTouchGrid::changed()
{
    update();
}

void TKWTouchGrid::SetColumns(const TKWListColumns &columns)
{
    m_columns.Assign(columns);
}

void TKWTouchGrid::SetTitleFont(const QFont &font)
{
    m_titleFont = font;
    changed();
}

void TKWTouchGrid::SetTitleFontColor(QColor color)
{
    m_titleFontColor = color;
    changed();
}

void TKWTouchGrid::SetTitleHeight(int height)
{
    m_titleHeight = std::max(16, height);
    changed();
}

void TKWTouchGrid::SetShowTitle(bool show)
{
    m_showTitle = show;
    changed();
}

void TKWTouchGrid::SetTitleStyle(TTitleStyle style)
{
    m_titleStyle = style;
    m_borderColor = KWColor(TitleBandColors(style).outerFrame);
    changed();
}

void TKWTouchGrid::SetItemFont(const QFont &font)
{
    m_itemFont = font;
    changed();
}

void TKWTouchGrid::SetItemHeight(int height)
{
    m_itemHeight = std::max(16, height);
    changed();
}

void TKWTouchGrid::SetBorderStyle(TBorderStyle style)
{
    m_borderStyle = style;
    changed();
}

void TKWTouchGrid::SetBorderColor(QColor color)
{
    m_borderColor = color;
    changed();
}

void TKWTouchGrid::SetFocusColor(QColor color)
{
    m_focusColor = color;
    changed();
}

void TKWTouchGrid::SetFocusStyle(TFocusStyle style)
{
    m_focusStyle = style;
    changed();
}

QColor TKWTouchGrid::Color() const
{
    return m_color.isValid() ? m_color : ParentColorOf(this, palette().color(QPalette::Window));
}

void TKWTouchGrid::SetColor(QColor color)
{
    m_color = color;
    changed();
}

// ---- areas ----

QRect TKWTouchGrid::ClientRect() const
{
    const int bw = borderWidth();
    QRect inner = edges(bw, bw, width() - bw, height() - bw);
    if (m_showTitle)
        inner.setTop(inner.top() + m_titleHeight);
    return inner;
}

int TKWTouchGrid::RowsPerPage() const
{
    return std::max(1, ClientRect().height() / m_itemHeight);
}

int TKWTouchGrid::columnLeft(int column) const
{
    int left = 0;
    for (int k = 0; k < column; ++k)
        left += m_columns[k]->Width();
    return left;
}

int TKWTouchGrid::columnRight(int column) const
{
    if (column == m_columns.Count() - 1)
        return width() - borderWidth();
    return columnLeft(column) + m_columns[column]->Width();
}

QRect TKWTouchGrid::RowRect(int index) const
{
    if (index < 0 || index >= m_items.GetCount())
        return QRect();
    const QRect client = ClientRect();
    return QRect(client.left(), client.top() + (index - m_topIndex) * m_itemHeight, client.width(), m_itemHeight);
}

QRect TKWTouchGrid::CellRect(int index, int column) const
{
    const QRect row = RowRect(index);
    if (row.isNull() || column < 0 || column >= m_columns.Count())
        return QRect();
    return edges(columnLeft(column), row.top(), columnRight(column) - borderWidth(), row.top() + row.height());
}

int TKWTouchGrid::LastShownRow() const
{
    return std::max(0, std::min(m_topIndex + RowsPerPage() - 1, m_items.GetCount() - 1));
}

int TKWTouchGrid::RowAt(int x, int y) const
{
    const QRect client = ClientRect();
    if (!client.contains(x, y))
        return -1;
    const int row = m_topIndex + (y - client.top()) / m_itemHeight;
    return row < m_items.GetCount() && shown(row) ? row : -1;
}

// ---- painting ----

void TKWTouchGrid::paintEvent(QPaintEvent *)
{
    QPainter canvas(this);
    const QColor background = Color();
    const QRect client = ClientRect();
    canvas.fillRect(client, background);
    if (m_borderStyle == bsSingle) {
        canvas.setPen(m_borderColor);
        DrawFrameRect(canvas, 0, 0, width(), height());
    }
    const int bw = borderWidth();
    if (m_showTitle) {
        DrawBandedCell(canvas, QRect(0, 0, width(), m_titleHeight + 1), TitleBandColors(m_titleStyle));
        for (int k = 0; k < m_columns.Count(); ++k) {
            TKWListColumn *column = m_columns[k];
            canvas.setFont(m_titleFont);
            QRect cell = edges(columnLeft(k), bw, columnRight(k), bw + m_titleHeight);
            bool defaultDraw = true;
            emit OnDrawTitleItem(this, &canvas, cell, column, defaultDraw);
            if (!defaultDraw)
                continue;
            cell.adjust(2, 2, -2, -2);
            canvas.setPen(m_borderColor);
            if (k < m_columns.Count() - 1) {
                const int x = cell.left() + cell.width();
                canvas.drawLine(x, cell.top(), x, cell.top() + cell.height() - 1);
            }
            canvas.setPen(m_titleFontColor);
            DrawCenteredText(canvas, column->Caption().trimmed(), cell.adjusted(2, 2, -2, -2),
                             HorizontalTextFlags(column->Alignment()) | Qt::TextSingleLine);
        }
    }
    for (int i = m_topIndex; i <= LastShownRow() && i < m_items.GetCount(); ++i) {
        TKWGridItem *row = m_items[i];
        const QRect r = RowRect(i);
        canvas.setFont(m_itemFont);
        bool defaultDraw = true;
        emit OnDrawItem(this, &canvas, r, row, defaultDraw);
        if (defaultDraw)
            canvas.fillRect(r, background);
        if (row->Selected()) {
            canvas.setBrush(Qt::NoBrush);
            const bool frame = m_focusStyle != TFocusStyle::bfColor;
            if (m_focusStyle != TFocusStyle::bfFrame)
                canvas.fillRect(r, m_focusColor);
            if (frame) {
                canvas.setPen(m_focusStyle == TFocusStyle::bfFrame ? m_focusColor : KWColor(clRed));
                DrawFrameRect(canvas, r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
                DrawFrameRect(canvas, r.left() + 1, r.top() + 1, r.left() + r.width() - 1, r.top() + r.height() - 1);
            }
        }
        for (int k = 0; k < m_columns.Count(); ++k) {
            const QRect cell = CellRect(i, k);
            bool defaultCell = true;
            emit OnDrawSubItem(this, &canvas, cell, row, k, defaultCell);
            if (!defaultCell)
                continue;
            // A row with fewer texts than columns shows the missing cells empty.
            const QString text = k < row->SubItems().size() ? row->SubItems().at(k).trimmed() : QString();
            canvas.setFont(m_itemFont);
            canvas.setPen(m_itemFontColor);
            DrawCenteredText(canvas, text, cell.adjusted(2, 2, -2, -2),
                             HorizontalTextFlags(m_columns[k]->Alignment()) | Qt::TextSingleLine);
        }
    }
}

// ---- selection and paging ----

int TKWTouchGrid::GetSelectedIndex() const
{
    for (int i = 0; i < m_items.GetCount(); ++i)
        if (m_items[i]->Selected())
            return i;
    return -1;
}

TKWGridItem *TKWTouchGrid::GetSelectedItem() const
{
    const int index = GetSelectedIndex();
    return index >= 0 ? m_items[index] : nullptr;
}

void TKWTouchGrid::SelectItem(int index)
{
    if (index < 0 || index >= m_items.GetCount())
        return;
    if (!shown(index)) {
        if (GetSelectedIndex() < index)
            NextPage();
        else
            PriorPage();
    }
    for (int i = 0; i < m_items.GetCount(); ++i)
        m_items[i]->SetSelected(false);
    m_items[index]->SetSelected(true);
    changed();
    emit OnSelectItem(this, m_items[index]);
}

void TKWTouchGrid::SetTopIndex(int index)
{
    if (index == m_topIndex)
        return;
    m_topIndex = std::max(0, std::min(index, m_items.GetCount() - 1));
    changed();
}

int TKWTouchGrid::GetPageCount() const
{
    return divUp(m_items.GetCount(), RowsPerPage());
}

int TKWTouchGrid::GetPageIndex() const
{
    return m_topIndex == 0 ? 0 : divUp(m_topIndex, RowsPerPage());
}

void TKWTouchGrid::SetPageIndex(int page)
{
    if (page >= 0 && page < GetPageCount())
        SetTopIndex(page * RowsPerPage());
}

void TKWTouchGrid::NextPage()
{
    if (m_upDownInterval == udPage) {
        SetPageIndex(GetPageIndex() + 1);
        SelectItem(m_topIndex);
    } else {
        SetTopIndex(m_topIndex + 1);
    }
    emit OnPageChange(this);
}

void TKWTouchGrid::PriorPage()
{
    if (m_upDownInterval == udPage) {
        SetPageIndex(GetPageIndex() - 1);
        SelectItem(m_topIndex);
    } else {
        SetTopIndex(m_topIndex - 1);
    }
    emit OnPageChange(this);
}

void TKWTouchGrid::rowDeleted(int index, bool wasShown)
{
    const int count = m_items.GetCount();
    // The last row was alone on its page: show the page that now holds the last row.
    if (index == count && index > 0 && index == m_topIndex) {
        const int r = RowsPerPage();
        m_topIndex = (count - 1) / r * r;
        SelectItem(count - 1);
    } else if (wasShown && !m_items.Updating()) {
        changed();
    }
}

// ---- input ----

void TKWTouchGrid::mousePressEvent(QMouseEvent *e)
{
    setFocus(Qt::MouseFocusReason);
    if (e->button() != Qt::LeftButton)
        return;
    const QPoint at = e->position().toPoint();
    const int row = RowAt(at.x(), at.y());
    if (row < 0)
        return;
    for (int i = 0; i < m_items.GetCount(); ++i)
        m_items[i]->SetSelected(i == row);
    changed();
    emit OnSelectItem(this, m_items[row]);
}

void TKWTouchGrid::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const QPoint at = e->position().toPoint();
    TKWGridItem *selected = GetSelectedItem();
    if (selected && RowAt(at.x(), at.y()) >= 0)
        emit OnDblClick(this, selected);
}

void TKWTouchGrid::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    changed();
}

bool TKWTouchGrid::event(QEvent *e)
{
    // Tab is a key like any other here: the grid never turns keys into moving the focus.
    if (e->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(e);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            key->accept();
            return true;
        }
    }
    return QWidget::event(e);
}
