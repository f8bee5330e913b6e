#pragma once

// The thread a report form's statements run on. The window's thread hands it a piece of work
// and either goes on with its events until the work is done (Aside: the window paints, takes
// input and shows progress while the server works) or waits without them for a short read
// (Now: a batch of rows as the grid scrolls, where running events would re-enter the view).
// Work runs one piece at a time in the order handed over, so a clean-up can be left to run
// later (Later) before whatever follows it. A read the window does not wait for at all (Then)
// hands its end back to the window's thread as an event: a form that reads on its own, every
// second, is never inside another form's wait nor another form inside its own.

#include <QObject>
#include <QThread>

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

class QEventLoop;

class TReportWorker {
public:
    TReportWorker();
    // Runs what was handed over, then stops the thread.
    ~TReportWorker();
    TReportWorker(const TReportWorker &) = delete;
    TReportWorker &operator=(const TReportWorker &) = delete;

    // Runs `work` on the worker; the caller's events go on meanwhile. Throws what `work` threw.
    // When the caller's event loop is told to quit meanwhile (the program ends), `stop` is
    // called and the work awaited without events.
    void Aside(const std::function<void()> &work, const std::function<void()> &stop);
    // Runs `work` on the worker and waits for it without running events.
    void Now(const std::function<void()> &work);
    // Runs `work` on the worker after what was handed over before, without waiting for it (a
    // clean-up whose failure nobody reads).
    void Later(const std::function<void()> &work);
    // Runs `work` on the worker and returns at once; `then` runs afterwards on the caller's
    // thread, from its event loop, with what `work` threw (null when nothing). Counts as a wait
    // (Busy) till `then` is called (no longer within it); `then` is not called once the worker
    // is gone.
    void Then(const std::function<void()> &work, const std::function<void(std::exception_ptr)> &then);
    // Some work handed over has not ended yet (a caller further down the stack awaits it).
    bool Busy() const { return m_waiting > 0; }
    // Called on the caller's thread when its last wait has ended.
    std::function<void()> Idle;

private:
    // One piece of work: the worker marks it done and wakes the caller, whichever way it waits.
    struct TJob {
        std::function<void()> Work;
        std::mutex Lock;
        std::condition_variable Ended;
        bool Done = false;
        std::exception_ptr Failure;
        QEventLoop *Loop = nullptr; // the caller's, while it runs events

        void Run();
        void AwaitNow();
    };
    std::shared_ptr<TJob> Post(const std::function<void()> &work);
    void Ended();

    QThread m_thread;
    QObject *m_context = nullptr; // lives on the worker thread
    QObject m_home;               // lives on the caller's thread: the ends of Then come to it
    int m_waiting = 0;
};
