#pragma once

// Reads a window asks for as a person types (a search per keystroke), run on a thread with a
// connection of its own so that the window goes on painting and taking keys while the server
// works. Ask waits for its read with the window's events running: the next keystroke asks again
// from within that wait, and the newer read supersedes the older: the older one's answer is
// dropped (Ask returns false), so an older keystroke's rows are never shown over a newer one's.
// Reads run one at a time in the order asked; one superseded before it started is not run.

#include "core/datamodule.h"

#include <QSqlDatabase>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

class TLatestRead {
public:
    TLatestRead();
    // Closes the connection on its thread, after the read running, and stops the thread.
    ~TLatestRead();
    TLatestRead(const TLatestRead &) = delete;
    TLatestRead &operator=(const TLatestRead &) = delete;

    // Runs `read` on the reader's connection (made with `settings` when first needed, again
    // after a read failed) and waits for it, the caller's events running unless `events` is
    // false (a window not shown yet, whose events would run before it is). True when no newer
    // read was asked meanwhile: the caller shows what `read` found. Throws what `read` threw
    // (only when its answer would have been shown).
    bool Ask(const TConnectionSettings &settings, const std::function<void(const QSqlDatabase &)> &read,
             bool events = true);
    // The window showed something else in the meantime (an answer kept from before): the read
    // awaited, if any, is dropped as a newer one would drop it.
    void Supersede() { ++m_asked; }

private:
    struct TJob;
    void Run(TJob &job);

    QThread m_thread;
    QObject *m_context = nullptr; // lives on the reader's thread
    const QString m_name;         // the connection's
    std::atomic<long> m_asked{0}; // the number of the latest read asked
    // On the reader's thread only: whether the connection is open, with which settings.
    bool m_open = false;
    TConnectionSettings m_openWith;
};
