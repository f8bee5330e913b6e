#include "controls/kwpanel.h"

#include <QDialog>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

int textFlags(TAlignment alignment)
{
    return alignment == taRightJustify ? Qt::AlignRight : alignment == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
}

} // namespace

// ---------------------------------------------------------------- TKWCustomPanel

TKWCustomPanel::TKWCustomPanel(QWidget *parent)
    : QWidget(parent)
    , m_color(KWColor(clWhite))
    , m_borderColor(KWColor(clKWBorder))
    , m_gradientStart(KWColor(0xFFFFFF))
    , m_gradientStop(KWColor(0xFFE3BD))
{
    resize(185, 41);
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
    const int base = m_borderWidth + bevels - 1 + (m_roundStyle ? 1 : 0);
    auto margin = [&](TSide side) { return std::max(0, base + ((m_borderSides & sideBit(side)) ? 1 : 0)); };
    setContentsMargins(margin(sdLeft), margin(sdTop), margin(sdRight), margin(sdBottom));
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

QRect DrawPanelFace(QPainter &p, const QRect &rect, QColor color, TBevelCut outer, TBevelCut inner,
                    int bevelWidth, int borderWidth)
{
    p.fillRect(rect, color);
    const QColor light = KWColor(clBtnHighlight), dark = KWColor(clBtnShadow);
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
        p.save();
        p.setClipRegion(QRegion(rect()).subtracted(QRegion(r)));
        p.fillRect(rect(), m_color);
        p.restore();
    }
    if (m_bevelInner != bvNone || m_bevelOuter != bvNone)
        DrawSideFrame(p, r, m_borderColor, m_borderSides, 1, m_borderColor);
    if (m_roundStyle)
        paintRoundCorners(p, r);
    paintCaption(p);
}

void TKWCustomPanel::paintRoundCorners(QPainter &p, const QRect &r)
{
    const QColor c = ParentColorOf(this, m_color);
    auto has = [this](TSide side) { return (m_borderSides & sideBit(side)) != 0; };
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
    const int flags = textFlags(m_alignment) | Qt::AlignVCenter | Qt::TextSingleLine;
    if (isEnabled()) {
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(rect(), flags, m_caption);
    } else {
        DrawEmbossedText(p, rect(), flags, m_caption, m_borderColor, m_borderColor);
    }
}

void TKWCustomPanel::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(e);
}

void TKWCustomPanel::mouseReleaseEvent(QMouseEvent *e)
{
    QWidget::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit OnClick();
}

void TKWCustomPanel::mouseDoubleClickEvent(QMouseEvent *e)
{
    QWidget::mouseDoubleClickEvent(e);
    emit OnDblClick();
}

// ---------------------------------------------------------------- TKWCustomControl

TKWCustomControl::TKWCustomControl(QWidget *parent)
    : QWidget(parent)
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
    if (m_updateLock == 0)
        update();
}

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
    m_mouseOver = true;
    Changed(rbMouseEntered);
    emit OnMouseEnter();
}

void TKWCustomControl::leaveEvent(QEvent *e)
{
    QWidget::leaveEvent(e);
    m_mouseOver = false;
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
    m_pressedState = false;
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
    m_pressedState = true;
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
    if (e->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    m_pressedState = false;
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
    if (m_mnemonic.Matches(e)) {
        if (focusPolicy() != Qt::NoFocus)
            click();
        return true;
    }
    return QWidget::event(e);
}

// ---------------------------------------------------------------- TKWCustomContainer

TKWCustomContainer::TKWCustomContainer(QWidget *parent)
    : TKWCustomControl(parent)
    , m_color(KWColor(clWindow))
    , m_boundColor(KWColor(0x808080))
{
    setFocusPolicy(Qt::NoFocus);
    resize(185, 41);
    SetRepaintMask(RepaintMask() | rbPosition);
    realign();
}

void TKWCustomContainer::SetColor(QColor color) { m_color = color; update(); }
void TKWCustomContainer::SetAlignment(TAlignment alignment) { m_alignment = alignment; update(); }
void TKWCustomContainer::SetBorderWidth(int width) { m_borderWidth = width; realign(); }
void TKWCustomContainer::SetBoundColor(QColor color) { m_boundColor = color; update(); }
void TKWCustomContainer::SetBoundLines(TKWBoundLines lines) { m_boundLines = lines; realign(); }
void TKWCustomContainer::SetShowBoundLines(bool show) { m_showBoundLines = show; realign(); }
void TKWCustomContainer::SetGlyph(const QPixmap &glyph) { m_glyph = glyph; realign(); }
void TKWCustomContainer::SetGlyphLayout(TKWGlyphLayout layout) { m_glyphLayout = layout; update(); }
void TKWCustomContainer::SetLayout(TTextLayout layout) { m_layout = layout; update(); }
void TKWCustomContainer::SetShowCaption(bool show) { m_showCaption = show; update(); }
void TKWCustomContainer::SetSpacing(int spacing) { m_spacing = spacing; update(); }
void TKWCustomContainer::SetWordWrap(bool wrap) { m_wordWrap = wrap; update(); }

void TKWCustomContainer::SetFocusable(bool focusable)
{
    m_focusable = focusable;
    setFocusPolicy(focusable ? Qt::ClickFocus : Qt::NoFocus);
}

QRect TKWCustomContainer::innerRect() const
{
    QRect r = rect().adjusted(m_borderWidth, m_borderWidth, -m_borderWidth, -m_borderWidth);
    if (m_showBoundLines)
        r.adjust((m_boundLines & blLeft) ? 1 : 0, (m_boundLines & blTop) ? 1 : 0,
                 (m_boundLines & blRight) ? -1 : 0, (m_boundLines & blBottom) ? -1 : 0);
    if (!m_glyph.isNull())
        r.setLeft(r.left() + m_glyph.width());
    return r;
}

void TKWCustomContainer::realign()
{
    const QRect inner = innerRect();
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
        if (m_boundLines & blLeft) sides |= sideBit(sdLeft);
        if (m_boundLines & blTop) sides |= sideBit(sdTop);
        if (m_boundLines & blRight) sides |= sideBit(sdRight);
        if (m_boundLines & blBottom) sides |= sideBit(sdBottom);
        DrawSideFrame(p, rect(), m_boundColor, sides, 1, m_boundColor);
    }
    QRect r = innerRect();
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
    int flags = textFlags(m_alignment) | Qt::TextExpandTabs | Qt::TextShowMnemonic;
    QString text = Caption();
    if (metrics.horizontalAdvance(text) > r.width())
        flags = (flags & ~(Qt::AlignRight | Qt::AlignHCenter)) | Qt::AlignLeft;
    if (m_wordWrap)
        flags |= Qt::TextWordWrap;
    else
        text = metrics.elidedText(text, Qt::ElideRight, r.width(), Qt::TextShowMnemonic);
    const int textHeight = metrics.boundingRect(r, flags, text).height();
    if (m_layout == tlCenter)
        r.setTop(r.top() + (r.height() - textHeight) / 2);
    else if (m_layout == tlBottom)
        r.setTop(r.top() + r.height() - textHeight);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(r, flags | Qt::AlignTop, text);
}

// ---------------------------------------------------------------- TKWCustomGroupBox

TKWCustomGroupBox::TKWCustomGroupBox(QWidget *parent)
    : QWidget(parent)
    , m_color(KWColor(clWhite))
{
    resize(185, 105);
    updateClientRect();
}

void TKWCustomGroupBox::SetCaption(const QString &caption)
{
    m_caption = caption;
    m_mnemonic.Set(this, caption);
    updateClientRect();
}

void TKWCustomGroupBox::SetColor(QColor color)
{
    m_color = color;
    update();
}

void TKWCustomGroupBox::SetFlated(bool flated)
{
    m_flated = flated;
    if (flated)
        m_color = KWColor(clWhite);
    update();
}

void TKWCustomGroupBox::updateClientRect()
{
    const int captionHeight = m_caption.isEmpty() ? 0 : fontMetrics().height();
    setContentsMargins(3, captionHeight + 2, 2, 2);
    Realign(this);
    update();
}

void TKWCustomGroupBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), ParentColorOf(this, KWColor(clWhite)));
    const int top = m_caption.isEmpty() ? 0 : fontMetrics().height() / 2 - 1;
    p.setPen(KWColor(clKWBorder));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRect(0, top, width() - 1, height() - 1 - top), 2.5, 2.5);
    if (m_caption.isEmpty())
        return;
    const int flags = Qt::TextSingleLine | Qt::TextShowMnemonic;
    const QSize text = fontMetrics().size(flags, m_caption);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRect area(rtl ? width() - 8 - text.width() : 8, 0, text.width(), text.height());
    p.fillRect(area, m_color);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(area, flags, m_caption);
}

void TKWCustomGroupBox::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        updateClientRect();
}

bool TKWCustomGroupBox::event(QEvent *e)
{
    if (m_mnemonic.Matches(e)) {
        // The caption's key focuses the first control inside.
        for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
            if (isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
                w->setFocus(Qt::ShortcutFocusReason);
                break;
            }
        return true;
    }
    return QWidget::event(e);
}
