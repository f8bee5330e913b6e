/*
 * Draws an analog clock with a digital line below it when the right movie name is loaded, and
 * nothing otherwise. LoadMovie sets m_playing and starts or stops the one-second timer; each tick
 * only asks for a repaint, and painting reads the current time afresh, so a late tick never makes
 * the clock drift. Mouse presses are turned into signals and the optional popup menu.
 */
#include "controls/kwflash.h"

#include <QContextMenuEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

TKWFlash::TKWFlash(QWidget *parent) : QWidget(parent)
{
    m_tick.setInterval(1000);
    connect(&m_tick, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

bool TKWFlash::LoadMovie(const QString &fileName)
{
    // Only the name counts, without folder or case; the file itself is not opened.
    m_playing = QFileInfo(fileName).fileName().compare(QStringLiteral("clock.swf"), Qt::CaseInsensitive) == 0;
    if (m_playing)
        m_tick.start();
    else
        m_tick.stop();
    // Needed on both outcomes: it shows the clock at once or clears the one shown before.
    update();
    return m_playing;
}

void TKWFlash::paintEvent(QPaintEvent *)
{
    if (!m_playing)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintClock(p);
}

void TKWFlash::paintClock(QPainter &p)
{
    const QTime now = QTime::currentTime();
    // Leaves height for the digits. At 300 x 200 side is 160, the radius 64 and the centre at y
    // 87.2, so the digits' box runs from 154.4 to 180.
    const int side = std::min(width(), height() * 4 / 5);
    if (side < 20)
        return;
    const QPointF centre(width() / 2.0, height() / 2.0 - side * 0.08);
    const double radius = side * 0.4;
    const QColor face(230, 230, 230);

    p.setPen(QPen(face, std::max(1.0, radius / 40)));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, radius, radius);
    for (int mark = 0; mark < 60; ++mark) {
        // Sine for x and minus cosine for y put mark 0 at the top and run clockwise, 6 degrees a
        // mark.
        const double a = mark * std::numbers::pi / 30;
        const double inner = radius * (mark % 5 == 0 ? 0.86 : 0.94);
        p.drawLine(QPointF(centre.x() + inner * std::sin(a), centre.y() - inner * std::cos(a)),
                   QPointF(centre.x() + radius * 0.98 * std::sin(a), centre.y() - radius * 0.98 * std::cos(a)));
    }
    // turns is a fraction of the full circle, length a fraction of the radius.
    auto hand = [&](double turns, double length, double thickness, QColor colour) {
        const double a = turns * 2 * std::numbers::pi;
        p.setPen(QPen(colour, thickness, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(centre,
                   QPointF(centre.x() + radius * length * std::sin(a), centre.y() - radius * length * std::cos(a)));
    };
    const double seconds = now.second();
    // The smaller unit is carried over, so at 15:30:00 the hour hand stands at 3.5 / 12 of a turn,
    // 105 degrees.
    const double minutes = now.minute() + seconds / 60;
    const double hours = (now.hour() % 12) + minutes / 60;
    hand(hours / 12, 0.5, radius / 12, face);
    hand(minutes / 60, 0.75, radius / 18, face);
    hand(seconds / 60, 0.85, std::max(1.0, radius / 60), QColor(220, 60, 60));

    QFont digits = font();
    digits.setPixelSize(std::max(10, int(radius / 4)));
    p.setFont(digits);
    p.setPen(face);
    const QRectF below(0, centre.y() + radius * 1.05, width(), radius * 0.4);
    p.drawText(below, Qt::AlignHCenter | Qt::AlignTop, now.toString(QStringLiteral("HH:mm:ss")));
}

void TKWFlash::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton) {
        emit OnLMouseDown();
    } else if (e->button() == Qt::RightButton) {
        emit OnRMouseDown();
        // Runs after the signal, so a slot may still change the menu; the QPointer is null once
        // the menu is deleted.
        if (m_popupMenu)
            m_popupMenu->popup(e->globalPosition().toPoint());
    }
    e->accept();
}

void TKWFlash::contextMenuEvent(QContextMenuEvent *e)
{
    // Right clicks are answered in mousePressEvent only.
    e->accept();
}
