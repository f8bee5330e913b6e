/*
 * Holds back a late message while a modal window opened since the snapshot is in front, looking
 * again by timer until it is gone.
 */
#include "foundation/tellwhenfree.h"

#include <QApplication>
#include <QTimer>

#include <memory>

namespace {

constexpr int kLookAgainMs = 200;
constexpr char kWorkingScreen[] = "hallWorkingScreen";

bool BusyInFront(const TOpenModals &before)
{
    const QWidget *front = QApplication::activeModalWidget();
    return front && before.OpenedSince(front);
}

} // namespace

TOpenModals::TOpenModals()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->isModal())
            m_windows << window;
}

void MarkWorkingScreen(QWidget *window)
{
    window->setProperty(kWorkingScreen, true);
}

bool TOpenModals::OpenedSince(const QWidget *window) const
{
    if (!window || !window->isModal() || window->property(kWorkingScreen).toBool())
        return false;
    // A QPointer turns null when its window is destroyed, so a later window at the same address is
    // not mistaken for the old one.
    for (const QPointer<QWidget> &open : m_windows)
        if (open == window)
            return false;
    return true;
}

void TellWhenFree(const TOpenModals &before, const std::function<void()> &tell)
{
    if (!BusyInFront(before)) {
        tell();
        return;
    }
    // Looked at again until the person has closed what is in front; the timer goes with the
    // application at its end.
    auto *timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(kLookAgainMs);
    // The snapshot and the function are copied, since the caller's own may be gone when the timer
    // fires.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, before, tell] {
        if (BusyInFront(before))
            return;
        // Stopped before telling, because a message box runs its own event loop, in which the
        // timer would fire again.
        timer->stop();
        timer->deleteLater();
        tell();
    });
    timer->start();
}
