/*
 * Keeps the box's look in one place: the setters store a value and call updateLook, which sets the
 * frame, margins and background, while event paints the flat frame into the space the margins
 * leave.
 */
#include "controls/kwscrollbox.h"

#include <QEvent>
#include <QPainter>

TKWScrollBox::TKWScrollBox(QWidget *parent) : QScrollArea(parent), m_color(KWColor(clWhite))
{
    resize(185, 41);
    updateLook();
}

void TKWScrollBox::SetFlated(bool flated)
{
    m_flated = flated;
    updateLook();
}

void TKWScrollBox::SetBorderStyle(TBorderStyle style)
{
    m_borderStyle = style;
    updateLook();
}

void TKWScrollBox::SetColor(QColor color)
{
    m_color = color;
    updateLook();
}

void TKWScrollBox::updateLook()
{
    const bool ring = m_flated && m_borderStyle != bsNone;
    setFrameShape(m_flated || m_borderStyle == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
    // Two pixels on each side hold the border line and the inner line that event draws.
    setViewportMargins(ring ? 2 : 0, ring ? 2 : 0, ring ? 2 : 0, ring ? 2 : 0);
    QPalette colours = viewport()->palette();
    colours.setColor(QPalette::Window, m_color);
    viewport()->setPalette(colours);
    // The viewport fills itself with the palette's Window colour only when this is on.
    viewport()->setAutoFillBackground(true);
    update();
}

bool TKWScrollBox::event(QEvent *e)
{
    // The base class paints first, so the ring lands on top.
    const bool result = QScrollArea::event(e);
    if (e->type() == QEvent::Paint && m_flated && m_borderStyle != bsNone) {
        QPainter p(this);
        DrawSideFrame(p, rect(), KWColor(clKWBorder), AllSides, 1, KWColor(clKWBorder));
        DrawSideFrame(p, rect().adjusted(1, 1, -1, -1), m_color, AllSides, 1, m_color);
    } else if (e->type() == QEvent::Leave) {
        emit OnMouseLeave();
    }
    return result;
}
