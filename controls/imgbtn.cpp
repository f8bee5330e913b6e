/*
 * Swaps a label's picture as the mouse enters, leaves, presses and releases, then emits the
 * matching signal. The handlers share m_inside and m_down, which together choose the picture.
 * While m_supported is off they stop after the QLabel part and change nothing.
 */
#include "controls/imgbtn.h"

#include <QMouseEvent>

TImgBtn::TImgBtn(QWidget *parent) : QLabel(parent) {}

void TImgBtn::SetPic(const QPixmap &pic)
{
    m_pic = pic;
    setPixmap(pic);
}

void TImgBtn::enterEvent(QEnterEvent *e)
{
    QLabel::enterEvent(e);
    if (!m_supported)
        return;
    m_inside = true;
    setPixmap(m_down ? m_picDown : m_picUp);
    emit OnMouseEnter();
}

void TImgBtn::leaveEvent(QEvent *e)
{
    QLabel::leaveEvent(e);
    if (!m_supported)
        return;
    // m_down stays as it is, so entering again with the button still held shows the pressed
    // picture.
    m_inside = false;
    setPixmap(m_pic);
    emit OnMouseLeave();
}

void TImgBtn::mousePressEvent(QMouseEvent *e)
{
    QLabel::mousePressEvent(e);
    if (!m_supported || e->button() != Qt::LeftButton)
        return;
    m_down = true;
    if (m_inside)
        setPixmap(m_picDown);
    emit OnMouseDown(e->position().toPoint());
}

void TImgBtn::mouseReleaseEvent(QMouseEvent *e)
{
    QLabel::mouseReleaseEvent(e);
    if (!m_supported || e->button() != Qt::LeftButton)
        return;
    m_down = false;
    if (m_inside)
        setPixmap(m_picUp);
    emit OnMouseUp(e->position().toPoint());
}
