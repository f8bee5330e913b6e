/*
 * Paints a button from a glyph strip and a caption, and lights it on hover or when a widget
 * further up has the focus. Setters store a value and ask for a repaint; the enter and leave
 * events keep m_hot. paintEvent then combines this state, takes the picture from glyphCell and
 * draws border, face, glyph and text in that order.
 */
#include "controls/kwspeedbutton.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

TKWSpeedButton::TKWSpeedButton(QWidget *parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    // A click leaves the focus where it was, which FocusHot relies on when it looks at the widgets
    // above.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

void TKWSpeedButton::SetGlyph(const QPixmap &glyph)
{
    m_glyph = glyph;
    update();
}

void TKWSpeedButton::SetNumGlyphs(int count)
{
    // At least 1, because glyphCell divides by it: 0 becomes 1, and 6 becomes 4.
    m_numGlyphs = std::clamp(count, 1, 4);
    update();
}

void TKWSpeedButton::SetLayout(TButtonLayout layout)
{
    m_layout = layout;
    update();
}

void TKWSpeedButton::SetMargin(int margin)
{
    m_margin = margin;
    update();
}

void TKWSpeedButton::SetSpacing(int spacing)
{
    m_spacing = spacing;
    update();
}

void TKWSpeedButton::SetFlat(bool flat)
{
    m_flat = flat;
    update();
}

void TKWSpeedButton::SetInUQuery(bool on)
{
    if (on == m_inUQuery)
        return;
    m_inUQuery = on;
    update();
}

void TKWSpeedButton::SetBorderStyle(TBorderStyle style)
{
    m_borderStyle = style;
    update();
}

void TKWSpeedButton::SetHideBorder(bool hide)
{
    if (hide == m_hideBorder)
        return;
    m_hideBorder = hide;
    update();
}

bool TKWSpeedButton::FocusHot() const
{
    // Tests the widgets two and three levels up, not the direct parent. A window at any of these
    // levels ends the search, so a window's own focus never lights the button.
    const QWidget *parent = parentWidget();
    if (!parent || parent->isWindow())
        return false;
    const QWidget *grandparent = parent->parentWidget();
    if (!grandparent || grandparent->isWindow())
        return false;
    if (grandparent->hasFocus())
        return true;
    const QWidget *above = grandparent->parentWidget();
    return above && !above->isWindow() && above->hasFocus();
}

void TKWSpeedButton::enterEvent(QEnterEvent *e)
{
    // Only a flat, enabled button becomes hot, and m_hoverTracking can switch this off.
    if (m_flat && isEnabled() && !m_hot && m_hoverTracking) {
        m_hot = true;
        update();
    }
    QAbstractButton::enterEvent(e);
}

void TKWSpeedButton::leaveEvent(QEvent *e)
{
    if (m_flat && m_hot && m_hoverTracking) {
        m_hot = false;
        update();
    }
    QAbstractButton::leaveEvent(e);
}

void TKWSpeedButton::mousePressEvent(QMouseEvent *e)
{
    // The base class goes first, so the button is already down when the menu opens. The lambda
    // makes a virtual call, so a subclass's release handler runs too.
    QAbstractButton::mousePressEvent(e);
    if (!m_popupMenu || e->button() != Qt::LeftButton)
        return;
    PopupMenuUnderButton(this, m_popupMenu, e, [this](QMouseEvent *up) { mouseReleaseEvent(up); });
}

QPixmap TKWSpeedButton::glyphCell() const
{
    if (m_glyph.isNull())
        return QPixmap();
    QPixmap cell;
    // A single picture has its disabled look computed; a strip brings its own as the second cell.
    // A strip 64 wide with 4 glyphs has cells of 16, so the disabled one starts at x 16.
    if (m_numGlyphs == 1) {
        cell = isEnabled() ? m_glyph
                           : MakeDisabledGlyph(m_glyph, KWColor(clBlack), KWColor(clWhite), KWColor(clBtnHighlight),
                                               KWColor(clBtnShadow), true);
    } else {
        const int w = m_glyph.width() / m_numGlyphs;
        cell = m_glyph.copy(isEnabled() ? 0 : w, 0, w, m_glyph.height());
    }
    // A picture without alpha is transparent where it has the colour of its top-left pixel.
    if (!cell.hasAlphaChannel())
        cell.setMask(cell.createMaskFromColor(cell.toImage().pixelColor(0, 0), Qt::MaskInColor));
    return cell;
}

void TKWSpeedButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect client = rect();
    const QPoint offset = isDown() ? QPoint(1, 1) : QPoint(0, 0);
    // The layout gets the size of the whole strip together with the glyph count, not the size of
    // one cell.
    const TGlyphTextLayout placed = LayoutGlyphAndText(fontMetrics(), client, offset, text(), m_numGlyphs,
                                                       m_glyph.size(), m_margin, m_spacing, m_layout);
    const bool enabled = isEnabled();
    const bool lit = FocusHot() || (m_hoverTracking && m_hot);

    // The outline needs m_hideBorder as well as a lit, enabled button.
    if (m_borderStyle == bsSingle && enabled && m_hideBorder && lit) {
        p.setPen(KWColor(clKWBorder));
        p.drawRect(client.adjusted(0, 0, -1, -1));
    }
    // With bsSingle the outer pixel is kept free even when no outline is drawn, so the face keeps
    // its size when the button lights up.
    const QRect face = m_borderStyle == bsSingle ? client.adjusted(1, 1, -1, -1) : client;
    // m_inUQuery holds the highlight without hover or focus; a disabled button never shows it.
    p.fillRect(face, enabled && (lit || m_inUQuery) ? KWColor(clKWFocus) : ParentColorOf(this, KWColor(clWhite)));

    const QPixmap cell = glyphCell();
    if (!cell.isNull())
        p.drawPixmap(placed.glyphPos, cell);

    if (!text().isEmpty()) {
        const int align = Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
        if (enabled) {
            p.setPen(palette().color(QPalette::ButtonText));
            p.drawText(placed.textBounds, align, text());
        } else {
            DrawEmbossedText(p, placed.textBounds, align, text(), KWColor(clBtnHighlight), KWColor(clBtnShadow));
        }
    }
}
