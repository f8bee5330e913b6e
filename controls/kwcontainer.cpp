/*
 * Implements a light widget base that turns Qt events into repaint requests and clicks, and a
 * container on top of it that paints its own background, edge lines, glyph and caption. The mouse,
 * focus, move, resize and change handlers run the QWidget version first and then call Changed,
 * which repaints if the event's bit is in the mask and no update lock is held. In the container
 * the inner rectangle is the common measure: realign turns it into contents margins for aligned
 * children, and paintEvent places the glyph and caption from it. Setters that alter this rectangle
 * must go through realign; the others need only a repaint.
 */
#include "controls/kwcontainer.h"

#include <QDialog>
#include <QMouseEvent>
#include <QPainter>

// ---------------------------------------------------------------- TKWCustomControl

TKWCustomControl::TKWCustomControl(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::ClickFocus);
}

void TKWCustomControl::SetCaption(const QString &caption)
{
    m_caption = caption;
    m_mnemonic.Set(this, caption);
    Changed(rbText);
}

void TKWCustomControl::EndUpdate()
{
    // The lock is a count, so pairs can nest: two BeginUpdate calls raise it to 2, the first
    // EndUpdate lowers it to 1 and only the second reaches 0 and repaints. The test for > 0
    // ignores a surplus EndUpdate, which would otherwise leave the count negative and block later
    // repaints.
    if (m_updateLock > 0 && --m_updateLock == 0)
        RepaintRequest();
}

void TKWCustomControl::Changed(RepaintBit bit)
{
    if (m_repaintMask & bit)
        RepaintRequest();
}

void TKWCustomControl::RepaintRequest()
{
    // A request made under the lock is dropped, not queued; the outermost EndUpdate makes up for
    // it with one repaint, whether or not anything changed.
    if (m_updateLock == 0)
        update();
}

// Reached from a left release inside the control and from its mnemonic. The dialog gets its result
// before OnClick is emitted, so handlers run after done; a result of 0 leaves the dialog open.
void TKWCustomControl::click()
{
    // The control's ModalResult is its dialog's answer, as for a dialog button.
    if (auto *dialog = qobject_cast<QDialog *>(window()); dialog && m_modalResult != 0)
        dialog->done(m_modalResult);
    emit OnClick();
}

void TKWCustomControl::enterEvent(QEnterEvent *e)
{
    QWidget::enterEvent(e);
    Changed(rbMouseEntered);
    emit OnMouseEnter();
}

void TKWCustomControl::leaveEvent(QEvent *e)
{
    QWidget::leaveEvent(e);
    Changed(rbMouseLeft);
    emit OnMouseLeave();
}

void TKWCustomControl::focusInEvent(QFocusEvent *e)
{
    QWidget::focusInEvent(e);
    Changed(rbFocus);
}

void TKWCustomControl::focusOutEvent(QFocusEvent *e)
{
    QWidget::focusOutEvent(e);
    Changed(rbFocus);
}

void TKWCustomControl::mousePressEvent(QMouseEvent *e)
{
    QWidget::mousePressEvent(e);
    if (e->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    if (TakesFocusOnPress() && !hasFocus() && focusPolicy() != Qt::NoFocus)
        setFocus(Qt::MouseFocusReason);
    Changed(rbMousePressed);
}

void TKWCustomControl::mouseMoveEvent(QMouseEvent *e)
{
    QWidget::mouseMoveEvent(e);
    Changed(rbMouseMoved);
}

void TKWCustomControl::mouseReleaseEvent(QMouseEvent *e)
{
    QWidget::mouseReleaseEvent(e);
    // m_pressed ties the release to a left press that began on this control. A release outside the
    // rectangle still clears it and repaints, but is no click.
    if (e->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    Changed(rbMouseReleased);
    if (rect().contains(e->position().toPoint()))
        click();
}

void TKWCustomControl::moveEvent(QMoveEvent *e)
{
    QWidget::moveEvent(e);
    Changed(rbPosition);
}

void TKWCustomControl::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    Changed(rbSize);
}

void TKWCustomControl::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    switch (e->type()) {
    case QEvent::EnabledChange: Changed(rbEnabled); break;
    case QEvent::FontChange: Changed(rbParentFont); break;
    case QEvent::PaletteChange: Changed(rbParentColor); break;
    default: break;
    }
}

bool TKWCustomControl::event(QEvent *e)
{
    // A matched mnemonic event is consumed in either case, but it clicks only when the focus
    // policy is not NoFocus. A container therefore answers its mnemonic only after
    // SetFocusable(true).
    if (m_mnemonic.Matches(e)) {
        if (focusPolicy() != Qt::NoFocus)
            click();
        return true;
    }
    return QWidget::event(e);
}

// ---------------------------------------------------------------- TKWCustomContainer

TKWCustomContainer::TKWCustomContainer(QWidget *parent)
    : TKWCustomControl(parent), m_color(KWColor(clWindow)), m_boundColor(KWColor(0x808080))
{
    setFocusPolicy(Qt::NoFocus);
    resize(185, 41);
    // Adds moves to the inherited default mask: 893 | 2048 = 2941.
    SetRepaintMask(RepaintMask() | rbPosition);
    realign();
}

void TKWCustomContainer::SetColor(QColor color)
{
    m_color = color;
    update();
}
void TKWCustomContainer::SetAlignment(TAlignment alignment)
{
    m_alignment = alignment;
    update();
}
void TKWCustomContainer::SetBorderWidth(int width)
{
    // The border is part of innerRect, so the margins and the aligned children must follow it; a
    // bare update would leave the children in their old places.
    m_borderWidth = width;
    realign();
}
void TKWCustomContainer::SetBoundColor(QColor color)
{
    m_boundColor = color;
    update();
}
void TKWCustomContainer::SetBoundLines(TKWBoundLines lines)
{
    m_boundLines = lines;
    realign();
}
void TKWCustomContainer::SetShowBoundLines(bool show)
{
    m_showBoundLines = show;
    realign();
}
void TKWCustomContainer::SetGlyph(const QPixmap &glyph)
{
    m_glyph = glyph;
    realign();
}
void TKWCustomContainer::SetGlyphLayout(TKWGlyphLayout layout)
{
    // The glyph takes its strip from the inner rectangle by width alone, so its vertical placement
    // never moves the children.
    m_glyphLayout = layout;
    update();
}
void TKWCustomContainer::SetLayout(TTextLayout layout)
{
    m_layout = layout;
    update();
}
void TKWCustomContainer::SetShowCaption(bool show)
{
    m_showCaption = show;
    update();
}
void TKWCustomContainer::SetSpacing(int spacing)
{
    m_spacing = spacing;
    update();
}
void TKWCustomContainer::SetWordWrap(bool wrap)
{
    m_wordWrap = wrap;
    update();
}

void TKWCustomContainer::SetFocusable(bool focusable)
{
    m_focusable = focusable;
    // Keeps the policy in step with TakesFocusOnPress, which reads m_focusable. Neither policy
    // includes Tab.
    setFocusPolicy(focusable ? Qt::ClickFocus : Qt::NoFocus);
}

// Insets the widget by the border, by one pixel for each shown bound line and by the glyph's width
// on the left. At 185 by 41 with border 5 it spans 5..179 across and 5..35 down; a left line and a
// 16 pixel glyph move the left edge to 22.
QRect TKWCustomContainer::innerRect() const
{
    QRect r = rect().adjusted(m_borderWidth, m_borderWidth, -m_borderWidth, -m_borderWidth);
    if (m_showBoundLines)
        r.adjust((m_boundLines & blLeft) ? 1 : 0, (m_boundLines & blTop) ? 1 : 0, (m_boundLines & blRight) ? -1 : 0,
                 (m_boundLines & blBottom) ? -1 : 0);
    if (!m_glyph.isNull())
        r.setLeft(r.left() + m_glyph.width());
    return r;
}

void TKWCustomContainer::realign()
{
    const QRect inner = innerRect();
    // QRect's right and bottom are the last pixels inside, hence the - 1: 185 - 1 - 179 gives a
    // right margin of 5. The size cancels out, so a resize leaves the margins correct. They must
    // be set before Realign, which places the children by them.
    setContentsMargins(inner.left(), inner.top(), width() - 1 - inner.right(), height() - 1 - inner.bottom());
    Realign(this);
    update();
}

void TKWCustomContainer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_color);
    if (m_showBoundLines && m_boundLines) {
        TSides sides = 0;
        if (m_boundLines & blLeft)
            sides |= sideBit(sdLeft);
        if (m_boundLines & blTop)
            sides |= sideBit(sdTop);
        if (m_boundLines & blRight)
            sides |= sideBit(sdRight);
        if (m_boundLines & blBottom)
            sides |= sideBit(sdBottom);
        DrawSideFrame(p, rect(), m_boundColor, sides, 1, m_boundColor);
    }
    QRect r = innerRect();
    // innerRect has already stepped past the glyph. This gives the strip back, so that OnPaint
    // gets the area with the glyph's place included and the glyph is drawn at its left edge.
    if (!m_glyph.isNull())
        r.setLeft(r.left() - m_glyph.width());
    if (OnPaint) {
        QFont font = p.font();
        OnPaint(r, p, font);
    }
    if (!m_glyph.isNull()) {
        const int gh = m_glyph.height();
        const int y = m_glyphLayout == glBottom ? r.bottom() + 1 - gh
                      : m_glyphLayout == glTop  ? r.top()
                                                : (r.height() - gh) / 2 + 1;
        p.drawPixmap(r.left(), y, m_glyph);
        r.setLeft(r.left() + m_glyph.width());
    }
    if (!m_showCaption || Caption().isEmpty())
        return;
    p.setFont(font());
    r.adjust(m_spacing, 1, -m_spacing, -1);
    const QFontMetrics metrics(font());
    int flags = HorizontalTextFlags(m_alignment) | Qt::TextExpandTabs | Qt::TextShowMnemonic;
    QString text = Caption();
    // A caption wider than its space is aligned left whatever the setting, so that its beginning
    // stays in view.
    if (metrics.horizontalAdvance(text) > r.width())
        flags = (flags & ~(Qt::AlignRight | Qt::AlignHCenter)) | Qt::AlignLeft;
    if (m_wordWrap)
        flags |= Qt::TextWordWrap;
    else
        text = metrics.elidedText(text, Qt::ElideRight, r.width(), Qt::TextShowMnemonic);
    // The height is measured with the final flags and text, after wrapping or eliding, because it
    // decides the top edge below. The text is then drawn with AlignTop, as r already starts where
    // the layout wants it.
    const int textHeight = metrics.boundingRect(r, flags, text).height();
    if (m_layout == tlCenter)
        r.setTop(r.top() + (r.height() - textHeight) / 2);
    else if (m_layout == tlBottom)
        r.setTop(r.top() + r.height() - textHeight);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(r, flags | Qt::AlignTop, text);
}
