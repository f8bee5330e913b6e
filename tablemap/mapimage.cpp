/*
 * Keeps a picture, paints its exposed part unscaled from the widget's origin, and passes mouse
 * events on as signals.
 */
#include "tablemap/mapimage.h"

#include "tablemap/tableinfo.h"

#include <QMouseEvent>
#include <QPainter>

TMapImage::TMapImage(QWidget *parent) : QWidget(parent)
{
    // Without tracking, moves would arrive only while a button is held.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TMapImage::SetPicture(const QImage &picture, int width, int height)
{
    m_picture = picture;
    resize(width, height);
    update();
}

void TMapImage::ShowChanged(const QImage &picture, const QList<QRect> &areas)
{
    m_picture = picture;
    for (const QRect &area : areas)
        update(area);
}

void TMapImage::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    // Qt erases nothing under WA_OpaquePaintEvent, so this fill covers what a smaller or released
    // picture leaves bare.
    p.fillRect(event->rect(), kMapBackColor);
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
    // A double click ends in a release too, so Clicked also follows DoubleClicked.
    emit Clicked();
}

void TMapImage::mouseDoubleClickEvent(QMouseEvent *)
{
    emit DoubleClicked();
}
