#pragma once

// The cleaning timers: each returns the tables that one checkout left waiting to be cleaned
// (state 3) to free after the set delay, and has the map redraw them.

#include <QObject>
#include <QStringList>

class QTimer;

class TMyTimers : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Filled by the caller before AddTimer.
    QStringList TableIds;

    // Starts one release timer for the ids now in TableIds and empties TableIds. An interval
    // of 0 starts none: those tables wait to be cleaned by hand.
    void AddTimer(int interval);
    int RunningCount() const { return m_running.size(); }

private:
    void ReleaseTables(QTimer *timer);

    QList<QTimer *> m_running;
};

extern TMyTimers *gMyTimers;
