#pragma once

// The longest the window's thread went without running its events while something ran on it: a
// timer on that thread (1 ms unless told) records the longest gap between its ticks from the
// meter's start.

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

class TWindowStall {
public:
    explicit TWindowStall(int tickMs = 1)
    {
        m_clock.start();
        m_tick.setInterval(tickMs);
        QObject::connect(&m_tick, &QTimer::timeout, [this] { Note(); });
        m_tick.start();
    }

    // The longest gap so far, the stretch up to now counted (a call's own return, which no tick
    // sees).
    qint64 WorstMs()
    {
        Note();
        return m_worst / 1000000;
    }
    double WorstSeconds()
    {
        Note();
        return double(m_worst) / 1e9;
    }
    qint64 ElapsedMs() const { return m_clock.elapsed(); }

private:
    void Note()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_worst = std::max(m_worst, now - m_last);
        m_last = now;
    }

    QElapsedTimer m_clock;
    QTimer m_tick;
    qint64 m_last = 0;
    qint64 m_worst = 0;
};
