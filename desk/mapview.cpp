/*
 * Shows a ready-made picture and turns mouse, key, wheel and size events into signals or callbacks
 * for the owner. TMapImage paints the picture unscaled, so widget and picture coordinates are the
 * same, and TMapScrollBox scrolls vertically around it.
 */
#include "desk/mapview.h"

#include "desk/tableinfo.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

TMapImage::TMapImage(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent has to fill the whole exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TMapImage::SetPicture(const QImage &picture, int width, int height)
{
    m_picture = picture;
    resize(width, height);
    update();
}

void TMapImage::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.fillRect(event->rect(), gCurTableBox.BackColor);
    p.drawImage(event->rect().topLeft(), m_picture, event->rect());
}

void TMapImage::mousePressEvent(QMouseEvent *event)
{
    emit MouseDown(event->position().toPoint().x(), event->position().toPoint().y());
}

void TMapImage::mouseMoveEvent(QMouseEvent *event)
{
    emit MouseMove(event->position().toPoint().x(), event->position().toPoint().y());
}

void TMapImage::mouseReleaseEvent(QMouseEvent *)
{
    // Carries no position, so a receiver has to remember the one from MouseDown. Qt also sends a
    // release after a double-click, so Clicked follows DoubleClicked.
    emit Clicked();
}

void TMapImage::mouseDoubleClickEvent(QMouseEvent *)
{
    emit DoubleClicked();
}

TMapScrollBox::TMapScrollBox(QWidget *parent) : QScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setWidgetResizable(false);
    setFrameShape(QFrame::NoFrame);
}

int TMapScrollBox::VertPosition() const
{
    return verticalScrollBar()->value();
}

void TMapScrollBox::SetVertPosition(int position)
{
    verticalScrollBar()->setValue(position);
}

void TMapScrollBox::keyPressEvent(QKeyEvent *event)
{
    if (OnKeyDown && OnKeyDown(event)) {
        event->accept();
        return;
    }
    // An ignored key goes on to the parent widget; the scroll area's own key scrolling is
    // bypassed.
    event->ignore();
}

void TMapScrollBox::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    if (OnResize)
        OnResize();
}

void TMapScrollBox::wheelEvent(QWheelEvent *event)
{
    // (BoxHeight + 2 * SpaceY) div increment steps of the increment: about one tile row.
    const int increment = qMax(1, m_increment);
    // With BoxHeight 60, SpaceY 10 and an increment of 15, 80 / 15 gives 5 steps, so 75 pixels.
    const int step = (gCurTableBox.BoxHeight + 2 * gCurTableBox.SpaceY) / increment * increment;
    const int direction = event->angleDelta().y() > 0 ? -1 : 1;
    SetVertPosition(VertPosition() + direction * step);
    event->accept();
}
