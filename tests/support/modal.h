#pragma once

// Works a modal form from inside its own event loop: `step` runs once the form of class
// `Form` is the active modal window. The form may open many events after what asked for it (a
// ticket printed first, a question answered, a busy machine): it is looked for every few
// milliseconds for half a minute, never for a count of turns of the event loop.

#include "tests/support/keys.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace modal_detail {

// Calls `found` with the form of class Form once it is the active modal window, or with null when
// half a minute passes without it; nothing once `wanted` says no.
template <class Form>
void Poll(const std::function<bool()> &wanted, const std::function<void(Form *)> &found, const QDeadlineTimer &deadline,
          int delayMs)
{
    QTimer::singleShot(delayMs, [wanted, found, deadline] {
        if (!wanted())
            return;
        auto *form = qobject_cast<Form *>(QApplication::activeModalWidget());
        if (!form && !deadline.hasExpired())
            return Poll<Form>(wanted, found, deadline, 5);
        found(form);
    });
}

} // namespace modal_detail

template <class Form>
void OnModal(const std::function<void(Form &)> &step)
{
    modal_detail::Poll<Form>([] { return true; },
                             [step](Form *form) {
                                 ASSERT_NE(form, nullptr) << Form::staticMetaObject.className();
                                 step(*form);
                             },
                             QDeadlineTimer(30000), 0);
}

// Whether the steps of WhenModalOpens ran. The looking stops once the watch is let go.
struct TModalWatch {
    bool Ran = false;
};

// Runs `steps` on the modal form of class `Form` once it is the active window, and presses Esc on
// it when the steps leave it open.
template <class Form>
std::shared_ptr<TModalWatch> WhenModalOpens(const std::function<void(Form &)> &steps)
{
    auto watch = std::make_shared<TModalWatch>();
    const std::weak_ptr<TModalWatch> weak = watch;
    modal_detail::Poll<Form>([weak] { return !weak.expired(); },
                             [weak, steps](Form *form) {
                                 const std::shared_ptr<TModalWatch> alive = weak.lock();
                                 if (!alive || !form)
                                     return;
                                 alive->Ran = true;
                                 steps(*form);
                                 if (form->isVisible())
                                     PressKey(form, Qt::Key_Escape);
                             },
                             QDeadlineTimer(30000), 0);
    return watch;
}

#include <QDir>
#include <QWidget>

// Saves a picture of the window into $DESK_PICTURES (the docs' screenshots) when it is set.
inline void KeepPicture(QWidget &window, const char *file)
{
    const QString folder = qEnvironmentVariable("DESK_PICTURES");
    QApplication::processEvents();
    if (!folder.isEmpty())
        window.grab().save(QDir(folder).filePath(QLatin1String(file)));
}
