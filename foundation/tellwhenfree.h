#pragma once

// A message that arrives on its own, seconds after the action that caused it (a printer's
// late answer), is told only when it lands on nothing the person has begun since: never over
// a half-typed entry or a question asked meanwhile. A screen the person works on for long (a
// table's order screen) is no such thing: the message is told over it.

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

// The modal windows open at a moment (a job handed to its printer): what the person was busy
// with then.
class TOpenModals {
public:
    TOpenModals();
    // True when `window` is modal, no working screen, and was not open at that moment.
    bool OpenedSince(const QWidget *window) const;

private:
    QList<QPointer<QWidget>> m_windows;
};

// Marks the modal `window` as a screen the person works on, not a prompt: a late message is
// told over it even when it opened after the message's action.
void MarkWorkingScreen(QWidget *window);

// Runs `tell` at once when the window in front is none opened since `before`; else once every
// modal window opened since is closed (a prompt, a form the person types into), checked a few
// times a second. Application's thread.
void TellWhenFree(const TOpenModals &before, const std::function<void()> &tell);
