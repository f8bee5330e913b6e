/*
 * Paints a radio button by hand and keeps the buttons of a group exclusive. A left press sets
 * m_pressed, and the release inside the button checks it through SetChecked and then emits
 * OnClick. SetChecked clears the siblings of the same group. All drawing starts in paintEvent;
 * markRect and textRect give the mark, the caption and the focus marker their places, so a change
 * of geometry belongs there.
 */
#include "controls/kwradiobutton.h"

#include "controls/kwcommon.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

// ---------------------------------------------------------------- TKWCustomRadioButton

TKWCustomRadioButton::TKWCustomRadioButton(QWidget *parent) : TKWControl(parent)
{
    // A new button is unchecked, and SetChecked makes a button a tab stop just while it is
    // checked.
    SetTabStop(false);
    resize(121, 18);
    setFixedHeight(18);
}

void TKWCustomRadioButton::SetCaption(const QString &caption)
{
    m_caption = caption;
    m_mnemonic.Set(this, caption);
    update();
}

void TKWCustomRadioButton::SetChecked(bool checked)
{
    // This return also keeps the sibling loop cheap: buttons that are already unchecked neither
    // change nor repaint.
    if (checked == m_checked)
        return;
    m_checked = checked;
    SetTabStop(checked);
    // Unchecking never enters the loop, so the nested SetChecked(false) calls go one level deep.
    // Just direct children of the same parent are looked at, and no OnClick is emitted.
    if (checked && parentWidget()) {
        for (QObject *child : parentWidget()->children()) {
            auto *other = qobject_cast<TKWCustomRadioButton *>(child);
            if (other && other != this && other->GroupIndex() == m_groupIndex)
                other->SetChecked(false);
        }
    }
    update();
}

void TKWCustomRadioButton::SetLayout(TRadioButtonLayout layout)
{
    m_layout = layout;
    update();
}

void TKWCustomRadioButton::SetParentColor(bool parentColor)
{
    m_parentColor = parentColor;
    update();
}

QColor TKWCustomRadioButton::Color() const
{
    // An invalid m_color, as before the first SetColor, falls back to the parent's colour as well.
    if (m_parentColor || !m_color.isValid())
        return ParentColorOf(this, KWColor(clWindow));
    return m_color;
}

void TKWCustomRadioButton::SetColor(QColor color)
{
    m_color = color;
    // Without this, Color() would go on returning the parent's colour.
    m_parentColor = false;
    update();
}

QRect TKWCustomRadioButton::markRect() const
{
    // The mark keeps one pixel free at its outer side. At width 121 a flat mark covers x 1 to 10
    // on the left or 110 to 119 on the right.
    const QRect c = rect();
    if (Flat())
        return m_layout == RadioLeft ? QRect(c.left() + 1, c.top() + 4, 10, 10)
                                     : QRect(c.right() - 10, c.top() + 4, 10, 10);
    return m_layout == RadioLeft ? QRect(c.left() + 1, c.top() + 2, 13, 13)
                                 : QRect(c.right() - 14, c.top() + 2, 14, 13);
}

QRect TKWCustomRadioButton::textRect() const
{
    const QRect c = rect();
    // Both corners are inclusive. At 121 by 18 the left layout gives the text x 18 to 119, the
    // right layout x 1 to 102, and both y 1 to 16.
    return m_layout == RadioLeft ? QRect(QPoint(c.left() + 18, c.top() + 1), QPoint(c.right() - 1, c.bottom() - 1))
                                 : QRect(QPoint(c.left() + 1, c.top() + 1), QPoint(c.right() - 18, c.bottom() - 1));
}

void TKWCustomRadioButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_parentColor)
        p.fillRect(rect(), Color());
    paintMark(p);
    paintText(p);
    paintFocusMarker(p);
}

void TKWCustomRadioButton::paintMark(QPainter &p)
{
    const QRect mark = markRect();
    if (!Flat()) {
        QStyleOptionButton option;
        option.initFrom(this);
        // initFrom sets the rectangle to the whole widget, so the mark's own must be set after it.
        option.rect = mark;
        option.state |= m_checked ? QStyle::State_On : QStyle::State_Off;
        if (m_pressed)
            option.state |= QStyle::State_Sunken;
        style()->drawPrimitive(QStyle::PE_IndicatorRadioButton, &option, &p, this);
        return;
    }
    p.save();
    p.setPen(QPen(KWColor(clKWBorder), 1));
    p.setBrush(hasFocus() ? KWColor(clKWFocus) : Color());
    // A one-pixel outline reaches one pixel past its rectangle; the shrink keeps the circle within
    // the 10 by 10 mark, where the 4 by 4 dot has 3 pixels on each side.
    p.drawEllipse(mark.adjusted(0, 0, -1, -1));
    p.restore();
    if (m_checked)
        p.fillRect(QRect(mark.left() + 3, mark.top() + 3, 4, 4), isEnabled() ? KWColor(clBlack) : KWColor(clBtnShadow));
}

void TKWCustomRadioButton::paintText(QPainter &p)
{
    const QRect area = textRect();
    const int align = Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextSingleLine
                      | (m_layout == RadioRight ? Qt::AlignRight : Qt::AlignLeft);
    // The mnemonic flag keeps the marking ampersand out of the measured width.
    const QString text = fontMetrics().elidedText(m_caption, Qt::ElideRight, area.width(), Qt::TextShowMnemonic);
    if (isEnabled()) {
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(area, align, text);
    } else {
        DrawEmbossedText(p, area, align, text, KWColor(clBtnHighlight), KWColor(clBtnShadow));
    }
}

void TKWCustomRadioButton::paintFocusMarker(QPainter &p)
{
    // Only the focused marker is drawn: an unfocused (white) marker would only erase it, and
    // every paint here starts from the background anyway.
    if (!hasFocus() || m_caption.isEmpty())
        return;
    const QRect area = textRect();
    const QString text = fontMetrics().elidedText(m_caption, Qt::ElideRight, area.width(), Qt::TextShowMnemonic);
    QRect marker = area;
    // The marker hugs the text, with 2 pixels added, unless that would fill the area. For text 40
    // wide in the left area of x 18 to 119, it spans x 18 to 59.
    const int width = fontMetrics().size(Qt::TextShowMnemonic | Qt::TextSingleLine, text).width() + 2;
    if (width < area.width()) {
        if (m_layout == RadioLeft)
            marker.setWidth(width);
        else
            marker.setLeft(area.right() - width + 1);
    }
    // Dots go where x + y is even, so the horizontal and vertical edges agree at the corners they
    // share.
    p.setPen(Qt::black);
    for (int x = marker.left(); x <= marker.right(); ++x)
        for (int y : {marker.top(), marker.bottom()})
            if ((x + y) % 2 == 0)
                p.drawPoint(x, y);
    for (int y = marker.top(); y <= marker.bottom(); ++y)
        for (int x : {marker.left(), marker.right()})
            if ((x + y) % 2 == 0)
                p.drawPoint(x, y);
}

void TKWCustomRadioButton::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && isEnabled()) {
        setFocus(Qt::MouseFocusReason);
        m_pressed = true;
        update();
    }
}

void TKWCustomRadioButton::mouseReleaseEvent(QMouseEvent *e)
{
    // A release counts only after a left press that this button accepted.
    if (e->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    // The pressed button gets the release even when the mouse has left it, so the position decides
    // whether it was a click.
    const bool inside = rect().contains(e->position().toPoint());
    if (inside && !m_checked)
        SetChecked(true);
    // OnClick follows the state change, so a handler sees the new Checked(); clicking a button
    // that is already checked emits it too.
    update();
    if (inside)
        emit OnClick();
}

void TKWCustomRadioButton::enterEvent(QEnterEvent *e)
{
    // Entering with the press still held checks the button at once; OnClick still waits for the
    // release.
    if (m_pressed)
        SetChecked(true);
    TKWControl::enterEvent(e);
}

void TKWCustomRadioButton::focusInEvent(QFocusEvent *e)
{
    // The focus marker and the fill of the flat mark depend on the focus.
    update();
    TKWControl::focusInEvent(e);
}

void TKWCustomRadioButton::focusOutEvent(QFocusEvent *e)
{
    update();
    TKWControl::focusOutEvent(e);
}

void TKWCustomRadioButton::changeEvent(QEvent *e)
{
    // Drops a press in progress, so a later release neither checks nor clicks.
    if (e->type() == QEvent::EnabledChange)
        m_pressed = false;
    update();
    TKWControl::changeEvent(e);
}

bool TKWCustomRadioButton::event(QEvent *e)
{
    // The shortcut moves the focus here without checking the button.
    if (m_mnemonic.Matches(e)) {
        setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    return TKWControl::event(e);
}
