/*
 * Paints a panel and works out the area its children may use. Every setter stores its value and
 * asks for a repaint; those for borders sides and width, bevels and corners go through
 * updateClientRect, which also resets the contents margins and realigns the children. Painting
 * takes one of two ways, flat or with the platform's bevels, and both end with the caption. Mouse
 * releases and double clicks go out as signals.
 */
#include "controls/kwpanel.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

TKWCustomPanel::TKWCustomPanel(QWidget *parent)
    : QWidget(parent), m_color(KWColor(clWhite)), m_borderColor(KWColor(clKWBorder)),
      m_gradientStart(KWColor(0xFFFFFF)), m_gradientStop(KWColor(0xFFE3BD))
{
    resize(185, 41);
    // With the default fields each margin becomes 1: the outer bevel's 1, minus 1, plus 1 for the
    // drawn side.
    updateClientRect();
}

void TKWCustomPanel::SetCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void TKWCustomPanel::SetAlignment(TAlignment alignment)
{
    m_alignment = alignment;
    update();
}

void TKWCustomPanel::SetColor(QColor color)
{
    m_color = color;
    update();
}

void TKWCustomPanel::SetBorderColor(QColor color)
{
    m_borderColor = color;
    update();
}

void TKWCustomPanel::SetBorderSides(TSides sides)
{
    m_borderSides = sides;
    updateClientRect();
}

void TKWCustomPanel::SetBorderWidth(int width)
{
    m_borderWidth = width;
    updateClientRect();
}

void TKWCustomPanel::SetBevelInner(TBevelCut cut)
{
    m_bevelInner = cut;
    updateClientRect();
}

void TKWCustomPanel::SetBevelOuter(TBevelCut cut)
{
    m_bevelOuter = cut;
    updateClientRect();
}

void TKWCustomPanel::SetBevelWidth(int width)
{
    m_bevelWidth = width;
    updateClientRect();
}

void TKWCustomPanel::SetFlated(bool flated)
{
    m_flated = flated;
    // Overwrites Color, so another colour has to be set after Flated, not before.
    if (flated)
        m_color = KWColor(clWhite);
    update();
}

void TKWCustomPanel::SetTransparent(bool transparent)
{
    m_transparent = transparent;
    update();
}

void TKWCustomPanel::SetRoundStyle(TRoundStyles style)
{
    m_roundStyle = style;
    updateClientRect();
}

void TKWCustomPanel::SetVisualStyle(TVisualStyle style)
{
    m_visualStyle = style;
    update();
}

void TKWCustomPanel::SetGradientColorStart(QColor color)
{
    m_gradientStart = color;
    update();
}

void TKWCustomPanel::SetGradientColorStop(QColor color)
{
    m_gradientStop = color;
    update();
}

void TKWCustomPanel::SetGradientDirection(TGradientDirection direction)
{
    m_gradientDirection = direction;
    update();
}

void TKWCustomPanel::updateClientRect()
{
    // The platform panel's rectangle (border width and bevels) grown back by one pixel, then a
    // pixel for every drawn side and one more all round for rounded corners.
    const int bevels = (m_bevelOuter != bvNone ? m_bevelWidth : 0) + (m_bevelInner != bvNone ? m_bevelWidth : 0);
    // BorderWidth 2 and two bevels of width 1 give base 3, so 4 on a drawn side and 3 on the
    // others. Without border, bevels and rounding the base is -1, which the max below holds at 0
    // for a side that is not drawn.
    const int base = m_borderWidth + bevels - 1 + (m_roundStyle ? 1 : 0);
    auto margin = [&](TSide side) { return std::max(0, base + ((m_borderSides & sideBit(side)) ? 1 : 0)); };
    setContentsMargins(margin(sdLeft), margin(sdTop), margin(sdRight), margin(sdBottom));
    // Comes after the new margins, since aligned children are placed in the contents rectangle.
    Realign(this);
    update();
}

void TKWCustomPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_flated) {
        paintFlat(p);
        return;
    }
    // The platform's panel: colour, raised or lowered bevels, centred caption.
    DrawPanelFace(p, rect(), m_color, m_bevelOuter, m_bevelInner, m_bevelWidth, m_borderWidth);
    paintCaption(p);
}

QRect DrawPanelFace(QPainter &p, const QRect &rect, QColor color, TBevelCut outer, TBevelCut inner, int bevelWidth,
                    int borderWidth)
{
    p.fillRect(rect, color);
    const QColor light = KWColor(clBtnHighlight), dark = KWColor(clBtnShadow);
    // Raised and lowered differ only in which of the two colours comes first. bvSpace draws
    // nothing but takes its width: a width of 2 shrinks 100x40 to 96x36. bvNone passes the
    // rectangle on unchanged.
    auto bevel = [&](const QRect &r, TBevelCut cut) {
        if (cut == bvRaised)
            return DrawSideFrame(p, r, light, AllSides, bevelWidth, dark);
        if (cut == bvLowered)
            return DrawSideFrame(p, r, dark, AllSides, bevelWidth, light);
        return cut == bvSpace ? r.adjusted(bevelWidth, bevelWidth, -bevelWidth, -bevelWidth) : r;
    };
    QRect r = bevel(rect, outer);
    r = r.adjusted(borderWidth, borderWidth, -borderWidth, -borderWidth);
    return bevel(r, inner);
}

void TKWCustomPanel::paintFlat(QPainter &p)
{
    const QRect r = rect().adjusted(m_borderWidth, m_borderWidth, -m_borderWidth, -m_borderWidth);
    // A transparent panel lets its parent show through; only the border-width ring has Color.
    if (!m_transparent) {
        p.fillRect(rect(), m_color);
        if (m_visualStyle == vsGradient)
            GradientFill(p, r, m_gradientDirection, m_gradientStart, m_gradientStop, 1);
    } else if (m_borderWidth > 0) {
        // The clip leaves just the ring between rect() and r. It must be lifted again, or the
        // frame and the caption drawn below would be cut off.
        p.save();
        p.setClipRegion(QRegion(rect()).subtracted(QRegion(r)));
        p.fillRect(rect(), m_color);
        p.restore();
    }
    // In the flat look a bevel of whatever kind merely switches on a one-pixel frame; BevelWidth
    // then counts only for the client rectangle.
    if (m_bevelInner != bvNone || m_bevelOuter != bvNone)
        DrawSideFrame(p, r, m_borderColor, m_borderSides, 1, m_borderColor);
    // Has to follow the frame, because it paints over the frame's corner pixels.
    if (m_roundStyle)
        paintRoundCorners(p, r);
    paintCaption(p);
}

void TKWCustomPanel::paintRoundCorners(QPainter &p, const QRect &r)
{
    const QColor c = ParentColorOf(this, m_color);
    auto has = [this](TSide side) { return (m_borderSides & sideBit(side)) != 0; };
    // Moves the border's corner one pixel inwards: for the top left at (0, 0) the border colour
    // goes to (1, 1), while (0, 0), (0, 1) and (1, 0) are painted in c. The calls below make sure
    // that both sides meeting there are drawn.
    auto corner = [&](int x, int y, int dx, int dy) {
        // (x, y) is the corner pixel; dx, dy point inwards.
        p.setPen(m_borderColor);
        p.drawPoint(x + dx, y + dy);
        p.setPen(c);
        p.drawPoint(x, y);
        p.drawPoint(x, y + dy);
        p.drawPoint(x + dx, y);
    };
    const int left = r.left(), right = r.right(), top = r.top(), bottom = r.bottom();
    if (m_roundStyle & rtTop) {
        if (has(sdLeft) && has(sdTop))
            corner(left, top, 1, 1);
        if (has(sdRight) && has(sdTop))
            corner(right, top, -1, 1);
    }
    if (m_roundStyle & rtBottom) {
        if (has(sdLeft) && has(sdBottom))
            corner(left, bottom, 1, -1);
        if (has(sdRight) && has(sdBottom))
            corner(right, bottom, -1, -1);
    }
}

void TKWCustomPanel::paintCaption(QPainter &p)
{
    if (m_caption.isEmpty())
        return;
    // The caption is placed within the whole widget, so the contents margins do not shift it.
    const int flags = HorizontalTextFlags(m_alignment) | Qt::AlignVCenter | Qt::TextSingleLine;
    if (isEnabled()) {
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(rect(), flags, m_caption);
    } else {
        DrawEmbossedText(p, rect(), flags, m_caption, m_borderColor, m_borderColor);
    }
}

void TKWCustomPanel::changeEvent(QEvent *e)
{
    // The caption is drawn in another way while the panel is disabled.
    if (e->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(e);
}

void TKWCustomPanel::mouseReleaseEvent(QMouseEvent *e)
{
    QWidget::mouseReleaseEvent(e);
    // Dragging off the panel before letting go gives no click. A left double click brings two
    // releases, so OnClick comes both before and after OnDblClick.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit OnClick();
}

void TKWCustomPanel::mouseDoubleClickEvent(QMouseEvent *e)
{
    QWidget::mouseDoubleClickEvent(e);
    emit OnDblClick();
}
