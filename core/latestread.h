#pragma once

// Reads a window asks for as a person types (a search per keystroke), run on a thread with a
// connection of its own so that the window goes on painting and taking keys while the server
// works. The answer comes back as an event on the asking thread: the window shows it when it
// comes, and nothing waits for it. A newer read supersedes the older: the older one's answer is
// dropped, so an older keystroke's rows are never shown over a newer one's. An answer is
// delivered through an object of this reader's, so a window gone (its reader with it) is never
// shown anything. Reads run one at a time in the order asked; one superseded before it started is
// not run.

#include "core/datamodule.h"

#include <QObject>
#include <QSqlDatabase>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

class TLatestRead {
public:
    // Runs the showing of an answer: the read's failure is thrown within it instead.
    using TGuard = std::function<void(const std::function<void()> &)>;

    // `guard` is how the window shows what fails (by default the failure leaves the event).
    explicit TLatestRead(TGuard guard = {});
    // Drops the answers still to come, waits for the read running, closes the connection on its
    // thread and stops the thread.
    ~TLatestRead();
    TLatestRead(const TLatestRead &) = delete;
    TLatestRead &operator=(const TLatestRead &) = delete;

    // Runs `read` on the reader's connection (made with `settings` when first needed, again after
    // a read failed); `show` runs on the asking thread once it ended, unless a newer read was
    // asked meanwhile. `read` runs on the reader's thread: it touches nothing of the window.
    // With `now` (a window not shown yet, whose events would run before it is) the read is waited
    // for without events and shown before Ask returns.
    void Ask(const TConnectionSettings &settings, std::function<void(const QSqlDatabase &)> read,
             std::function<void()> show, bool now = false);
    // The window showed something else in the meantime (an answer kept from before, or nothing
    // read): the answer awaited, if any, is dropped as a newer read would drop it.
    void Supersede();
    // Runs `step` once the answer awaited is shown (a key that acts on what the search found, as a
    // scanner's Enter right after its code), or at once when none is awaited; dropped with the
    // answer when a newer read supersedes it, or when the read failed.
    void AfterAnswer(std::function<void()> step);

    // Answers asked of any reader and neither shown nor dropped yet (the window tests wait for them).
    static int Awaited();

private:
    struct TJob;
    void Run(TJob &job);
    void Answer(const TJob &job, const std::function<void()> &show);

    const TGuard m_guard;
    QObject m_answers; // on the asking thread: an answer is delivered through it, dropped with it
    QThread m_thread;
    QObject *m_context = nullptr; // lives on the reader's thread
    const QString m_name;         // the connection's
    std::atomic<long> m_asked{0}; // the number of the latest read asked
    // On the asking thread: whether the latest read's answer is still to be shown, and what runs then.
    bool m_awaiting = false;
    std::function<void()> m_then;
    // On the reader's thread only: whether the connection is open, with which settings.
    bool m_open = false;
    TConnectionSettings m_openWith;
};
