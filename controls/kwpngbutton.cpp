/*
 * Draws a push button from a picture, a caption and a small corner badge, and turns mouse events
 * into signals. Two values steer it: m_state, changed by press, release and enabling, and
 * m_inside, which follows the pointer. paintEvent reads both and shows the button pressed only
 * when the state is down and the pointer is inside. SetPicture and disabling rebuild the faint
 * copy that a disabled button shows.
 */
#include "controls/kwpngbutton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

TKWPNGButton::TKWPNGButton(QWidget *parent)
    : QWidget(parent), m_keyColor(KWColor(clBlack)), m_keyBackColor(KWColor(0x808080))
{
    resize(60, 65);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
}

void TKWPNGButton::SetPicture(const QImage &picture)
{
    m_picture = picture;
    makeFaintPicture();
    update();
}

// Starts from a null image, so an empty picture leaves no faint copy and paintEvent falls back to
// m_picture. ARGB32 is not premultiplied, so dividing the alpha alone fades a pixel and keeps its
// colour: alpha 255 becomes 85, and 2 becomes 0.
void TKWPNGButton::makeFaintPicture()
{
    m_faint = QImage();
    if (m_picture.isNull())
        return;
    const bool palette = m_picture.format() == QImage::Format_Indexed8 || m_picture.format() == QImage::Format_Mono
                         || m_picture.format() == QImage::Format_MonoLSB;
    m_faint = m_picture.convertToFormat(QImage::Format_ARGB32);
    if (palette)
        return;
    for (int y = 0; y < m_faint.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(m_faint.scanLine(y));
        for (int x = 0; x < m_faint.width(); ++x)
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), qAlpha(line[x]) / 3);
    }
}

void TKWPNGButton::SetCaption(const QString &caption)
{
    m_caption = caption;
    update();
}
void TKWPNGButton::SetButtonLayout(TKWPNGButtonLayout layout)
{
    m_layout = layout;
    update();
}
void TKWPNGButton::SetButtonStyle(TKWPNGButtonStyle style)
{
    m_style = style;
    update();
}
void TKWPNGButton::SetSpacing(int spacing)
{
    m_spacing = spacing;
    update();
}
void TKWPNGButton::SetKeyColor(QColor color)
{
    m_keyColor = color;
    update();
}
void TKWPNGButton::SetKeyBKColor(QColor color)
{
    m_keyBackColor = color;
    update();
}
void TKWPNGButton::SetShowHotKey(bool show)
{
    m_showHotKey = show;
    update();
}

void TKWPNGButton::SetHotKey(const QString &key)
{
    if (key == m_hotKey)
        return;
    m_hotKey = key;
    const int textWidth = fontMetrics().horizontalAdvance(key);
    // Text narrower than 8 pixels gets the 14 pixel badge; wider text gets 6 pixels more than its
    // own width, so 20 makes 26. Both rules give 14 at 8, so the width does not jump there.
    m_badge.setWidth(textWidth < 8 ? 14 : textWidth + 6);
    update();
}

void TKWPNGButton::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() != QEvent::EnabledChange)
        return;
    // Either way the old state is dropped: a button disabled while held down forgets the press,
    // and a later release gives no OnClick.
    if (isEnabled()) {
        m_state = stateUp;
        setCursor(Qt::PointingHandCursor);
    } else {
        makeFaintPicture();
        m_state = stateDisabled;
        setCursor(Qt::ArrowCursor);
    }
    update();
}

void TKWPNGButton::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    if (m_state == stateUp) {
        m_state = stateDown;
        update();
    }
    emit OnMouseDown();
    // Asked after OnMouseDown, since a slot may have disabled the button or changed its menu. The
    // callback hands a release to mouseReleaseEvent, which takes the state back to up.
    if (isEnabled() && m_popupMenu)
        PopupMenuUnderButton(this, m_popupMenu, e, [this](QMouseEvent *up) { mouseReleaseEvent(up); });
}

void TKWPNGButton::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // Remembered before the state is reset, because slots of OnMouseUp already see the button up.
    // OnClick needs both a press that began here and a release inside the rectangle.
    const bool wasDown = m_state == stateDown;
    if (wasDown) {
        m_state = stateUp;
        update();
    }
    emit OnMouseUp();
    if (wasDown && rect().contains(e->position().toPoint()))
        emit OnClick();
}

void TKWPNGButton::mouseMoveEvent(QMouseEvent *e)
{
    // Leaving the client area clears the flag; coming back sets it again unless still pressed.
    const bool inside = rect().contains(e->position().toPoint());
    if (!inside)
        m_inside = false;
    else if (m_state != stateDown)
        m_inside = true;
}

void TKWPNGButton::mouseDoubleClickEvent(QMouseEvent *e)
{
    // Qt sends a double click in place of the second press, so it is handled as a press too; the
    // release after it can then give a second OnClick.
    mousePressEvent(e);
    emit OnDblClick();
}

void TKWPNGButton::enterEvent(QEnterEvent *)
{
    if (!isEnabled())
        return;
    m_inside = true;
    emit OnMouseEnter();
}

void TKWPNGButton::leaveEvent(QEvent *)
{
    if (!isEnabled())
        return;
    m_inside = false;
    emit OnMouseExit();
}

void TKWPNGButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    const bool pressed = m_state == stateDown && m_inside;
    const int offset = pressed ? m_spacing : 0;
    const QImage &picture = m_state == stateDisabled && !m_faint.isNull() ? m_faint : m_picture;
    const int pw = picture.width();
    int ph = picture.height();
    QSize text(0, 0);
    if (!m_caption.isEmpty()) {
        text = fontMetrics().size(Qt::TextSingleLine, m_caption);
        ph += 4;
    }
    const int W = width(), H = height();
    QPoint picturePos, textPos;
    // In a 60 by 65 button a 32 by 32 picture with a caption 13 high gives ph 36 and top 8: the
    // picture lies at (14, 8), the caption starts at y 44. A press with spacing 2 moves the
    // picture to (16, 10).
    if (m_layout == pbsAbove) {
        const int top = (H - ph - text.height()) / 2;
        picturePos = QPoint((W - pw) / 2 + offset, top + offset);
        textPos = QPoint((W - text.width()) / 2 + offset, top + ph + offset);
    } else {
        const int left = (W - pw - text.width()) / 2;
        picturePos = QPoint(left, (H - ph) / 2 + offset);
        textPos = QPoint(left + pw + 5, (H - text.height()) / 2 + offset);
    }

    if (m_style == pbsFlat && m_state != stateDisabled) {
        if (pressed)
            DrawSideFrame(p, rect(), KWColor(clBtnShadow), AllSides, 1, KWColor(clBtnHighlight));
        else if (m_inside || m_state == stateDown)
            DrawSideFrame(p, rect(), KWColor(clBtnHighlight), AllSides, 1, KWColor(clBtnShadow));
    } else if (m_style == pbsDefault) {
        QStyleOptionButton option;
        option.initFrom(this);
        option.state &= ~QStyle::State_HasFocus;
        option.state |= pressed ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawControl(QStyle::CE_PushButtonBevel, &option, &p, this);
    }

    if (!picture.isNull())
        p.drawImage(picturePos, picture);
    if (!m_caption.isEmpty()) {
        // With pbsAbove the area starts at x 0, so the caption is centred and wrapped over the
        // full width; with pbsLeft it starts beside the picture.
        const QRect area(QPoint(m_layout == pbsLeft ? textPos.x() : 0, textPos.y()), rect().bottomRight());
        p.setPen(m_state == stateDisabled ? palette().color(QPalette::Disabled, QPalette::Text)
                                          : palette().color(QPalette::WindowText));
        p.drawText(area, Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignTop, m_caption);
    }
    paintBadge(p);
}

void TKWPNGButton::paintBadge(QPainter &p)
{
    const QString key = m_hotKey.trimmed();
    if (!m_showHotKey || key.isEmpty())
        return;
    const QRect badge(QPoint(0, 0), m_badge);
    p.fillRect(badge, m_keyBackColor);
    p.setPen(QPen(m_keyColor, 1, Qt::DotLine));
    p.drawRect(badge.adjusted(0, 0, -1, -1));
    // A lone dot is painted as two overlapping squares of 2 by 2: in a 14 by 16 badge, white at
    // (7, 8) and then the key colour at (6, 7).
    if (key != QStringLiteral(".")) {
        const int flags = Qt::AlignCenter | Qt::TextSingleLine;
        p.setPen(Qt::white);
        p.drawText(badge.translated(2, 0), flags, key);
        p.setPen(m_keyColor);
        p.drawText(badge, flags, key);
        return;
    }
    const QPoint middle(m_badge.width() / 2, m_badge.height() / 2);
    p.fillRect(QRect(middle, QSize(2, 2)), Qt::white);
    p.fillRect(QRect(middle - QPoint(1, 1), QSize(2, 2)), m_keyColor);
}
