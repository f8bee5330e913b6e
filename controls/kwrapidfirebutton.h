#pragma once

#include "controls/kwspeedbutton.h"

class QTimer;

// Repeats its click while the mouse button is held on it: first after InitialDelay, then
// every Delay milliseconds, also while the mouse is outside the button.
class TKWRapidFireButton : public TKWSpeedButton {
    Q_OBJECT
public:
    explicit TKWRapidFireButton(QWidget *parent = nullptr);

    int InitialDelay() const { return m_initialDelay; }
    void SetInitialDelay(int ms) { m_initialDelay = ms; }
    int Delay() const { return m_delay; }
    void SetDelay(int ms) { m_delay = ms; }
    void SetFocusRectShown(bool shown);
    bool FocusRectShown() const { return m_focusRect; }

    // The repetition timer; null until the first press.
    const QTimer *RepeatTimer() const { return m_timer; }

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    void timerTick();

    int m_initialDelay = 400;
    int m_delay = 100;
    bool m_focusRect = false;
    bool m_captured = false;
    QTimer *m_timer = nullptr;
};
