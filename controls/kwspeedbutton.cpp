#include "controls/kwspeedbutton.h"

#include "controls/kwedit.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QTimer>

#include <algorithm>

// ---------------------------------------------------------------- TKWSpeedButton

TKWSpeedButton::TKWSpeedButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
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
    if (m_numGlyphs == 1) {
        cell = isEnabled() ? m_glyph
                           : MakeDisabledGlyph(m_glyph, KWColor(clBlack), KWColor(clWhite),
                                               KWColor(clBtnHighlight), KWColor(clBtnShadow), true);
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
    const TGlyphTextLayout placed =
        LayoutGlyphAndText(fontMetrics(), client, offset, text(), m_numGlyphs, m_glyph.size(),
                           m_margin, m_spacing, m_layout);
    const bool enabled = isEnabled();
    const bool lit = FocusHot() || (m_hoverTracking && m_hot);

    if (m_borderStyle == bsSingle && enabled && m_hideBorder && lit) {
        p.setPen(KWColor(clKWBorder));
        p.drawRect(client.adjusted(0, 0, -1, -1));
    }
    const QRect face = m_borderStyle == bsSingle ? client.adjusted(1, 1, -1, -1) : client;
    p.fillRect(face, enabled && (lit || m_inUQuery) ? KWColor(clKWFocus)
                                                    : ParentColorOf(this, KWColor(clWhite)));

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

// ---------------------------------------------------------------- TKWRapidFireButton

TKWRapidFireButton::TKWRapidFireButton(QWidget *parent)
    : TKWSpeedButton(parent)
{
    SetBorderStyle(bsNone);
}

void TKWRapidFireButton::SetFocusRectShown(bool shown)
{
    m_focusRect = shown;
    update();
}

void TKWRapidFireButton::mousePressEvent(QMouseEvent *e)
{
    TKWSpeedButton::mousePressEvent(e);
    if (e->button() == Qt::LeftButton)
        m_captured = true;
    if (!m_repeating)
        return;
    if (!m_timer) {
        m_timer = new QTimer(this);
        connect(m_timer, &QTimer::timeout, this, &TKWRapidFireButton::timerTick);
    }
    m_timer->setInterval(m_initialDelay);
    m_timer->start();
}

void TKWRapidFireButton::mouseReleaseEvent(QMouseEvent *e)
{
    TKWSpeedButton::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton)
        m_captured = false;
    if (m_timer)
        m_timer->stop();
}

void TKWRapidFireButton::timerTick()
{
    m_timer->setInterval(m_delay);
    if (!m_captured)
        return;
    try {
        emit clicked(isChecked());
    } catch (...) {
        m_timer->stop();
        throw;
    }
}

void TKWRapidFireButton::paintEvent(QPaintEvent *e)
{
    TKWSpeedButton::paintEvent(e);
    if (!m_focusRect)
        return;
    QPainter p(this);
    QRect focus = rect().adjusted(3, 3, -4, -4);
    if (isDown())
        focus.translate(1, 1);
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.drawRect(focus);
}

// ---------------------------------------------------------------- TKWSpinButtons

TKWSpinButtons::TKWSpinButtons(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    m_upButton = createButton();
    m_downButton = createButton();
    setDefaultGlyph(m_upButton);
    setDefaultGlyph(m_downButton);
    resize(17, 25);
    placeButtons(17, 25);
    m_focusedButton = m_upButton;
}

TKWRapidFireButton *TKWSpinButtons::createButton()
{
    auto *button = new TKWRapidFireButton(this);
    button->SetLayout(blGlyphBottom);
    connect(button, &QAbstractButton::clicked, this, [this, button] { buttonClicked(button); });
    connect(button, &QAbstractButton::pressed, this, [this, button] { buttonPressed(button); });
    return button;
}

void TKWSpinButtons::setDefaultGlyph(TKWRapidFireButton *button)
{
    const bool up = button == m_upButton;
    const TArrowKind kind = m_direction == sdUpDown ? (up ? KW_UPARROW : KW_DOWNARROW)
                                                    : (up ? KW_RIGHTARROW : KW_LEFTARROW);
    button->SetGlyph(ArrowGlyph(kind));
    button->SetNumGlyphs(1);
    (up ? m_ownGlyphUp : m_ownGlyphDown) = false;
}

void TKWSpinButtons::SetGlyphUpRight(const QPixmap &glyph)
{
    if (glyph.isNull()) {
        setDefaultGlyph(m_upButton);
        return;
    }
    m_upButton->SetGlyph(glyph);
    m_ownGlyphUp = true;
}

void TKWSpinButtons::SetGlyphDownLeft(const QPixmap &glyph)
{
    if (glyph.isNull()) {
        setDefaultGlyph(m_downButton);
        return;
    }
    m_downButton->SetGlyph(glyph);
    m_ownGlyphDown = true;
}

bool TKWSpinButtons::HasOwnGlyph(const TKWRapidFireButton *button) const
{
    return button == m_upButton ? m_ownGlyphUp : m_ownGlyphDown;
}

void TKWSpinButtons::SetDirection(TSpinDirection direction)
{
    if (direction == m_direction)
        return;
    m_direction = direction;
    setDefaultGlyph(m_upButton);
    setDefaultGlyph(m_downButton);
}

void TKWSpinButtons::SetOrientation(TOrientation orientation)
{
    if (orientation == m_orientation)
        return;
    m_orientation = orientation;
    resize(orientation == orVertical ? width() / 2 : width() * 2, height());
    placeButtons(width(), height());
    update();
}

void TKWSpinButtons::SetFlat(bool flat)
{
    m_flat = flat;
    m_upButton->SetFlat(flat);
    m_downButton->SetFlat(flat);
}

void TKWSpinButtons::placeButtons(int w, int h)
{
    if (m_orientation == orVertical) {
        m_upButton->setGeometry(0, 0, w, h / 2);
        m_downButton->setGeometry(0, h / 2, w, h - h / 2);
    } else {
        m_upButton->setGeometry(w / 2, 0, w - w / 2, h - 1);
        m_downButton->setGeometry(0, 0, w / 2, h - 1);
    }
}

void TKWSpinButtons::resizeEvent(QResizeEvent *e)
{
    placeButtons(width(), height());
    QWidget::resizeEvent(e);
}

void TKWSpinButtons::buttonClicked(TKWRapidFireButton *button)
{
    if (button == m_upButton)
        emit OnUpLeftClick();
    else
        emit OnDownRightClick();
    QWidget *strip = parentWidget();
    auto *edit = strip ? qobject_cast<TKWCustomEdit *>(strip->parentWidget()) : nullptr;
    if (edit && !edit->hasFocus())
        edit->setFocus(Qt::MouseFocusReason);
}

void TKWSpinButtons::buttonPressed(TKWRapidFireButton *button)
{
    setFocusedButton(button);
    if (m_focusControl && (m_focusControl->focusPolicy() & Qt::TabFocus)
        && m_focusControl->isEnabled() && !m_focusControl->hasFocus())
        m_focusControl->setFocus(Qt::MouseFocusReason);
    else if (TabStop() && isEnabled() && !hasFocus())
        setFocus(Qt::MouseFocusReason);
}

void TKWSpinButtons::setFocusedButton(TKWRapidFireButton *button)
{
    if (!TabStop() || !isEnabled() || button == m_focusedButton)
        return;
    m_focusedButton->SetFocusRectShown(false);
    m_focusedButton = button;
    if (hasFocus())
        button->SetFocusRectShown(true);
}

void TKWSpinButtons::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Space: m_focusedButton->click(); break;
    case Qt::Key_Up:
        setFocusedButton(m_upButton);
        m_upButton->click();
        break;
    case Qt::Key_Down:
        setFocusedButton(m_downButton);
        m_downButton->click();
        break;
    default: QWidget::keyPressEvent(e); return;
    }
    e->accept();
}

void TKWSpinButtons::focusInEvent(QFocusEvent *e)
{
    m_focusedButton->SetFocusRectShown(true);
    QWidget::focusInEvent(e);
}

void TKWSpinButtons::focusOutEvent(QFocusEvent *e)
{
    m_focusedButton->SetFocusRectShown(false);
    QWidget::focusOutEvent(e);
}
