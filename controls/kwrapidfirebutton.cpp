/*
 * Turns a held left button into repeated clicked signals with one timer: the press starts it, each
 * tick emits, the release stops it.
 */
#include "controls/kwrapidfirebutton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

TKWRapidFireButton::TKWRapidFireButton(QWidget *parent) : TKWSpeedButton(parent)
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
    if (!m_timer) {
        m_timer = new QTimer(this);
        connect(m_timer, &QTimer::timeout, this, &TKWRapidFireButton::timerTick);
    }
    // The last run left the repeat delay here, so it is reset. With the defaults, clicks come
    // about 400, 500 and 600 ms after the press.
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
    // Without the stop, a handler that throws would be called again at the next tick.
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
    // Follows the one-pixel shift of the pressed button's glyph and caption.
    if (isDown())
        focus.translate(1, 1);
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.drawRect(focus);
}
