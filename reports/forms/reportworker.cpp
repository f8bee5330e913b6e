/*
 * Runs pieces of work in order on one thread of its own and brings their end, or their exception,
 * back to the caller. Each piece is posted as an event to an object living on that thread, and its
 * job record is shared by both sides, so it outlives whichever finishes first. The job's lock
 * guards the done flag and the loop pointer. The count of waits has no lock, since it is changed
 * on the caller's thread only.
 */
#include "reports/forms/reportworker.h"

#include <QEventLoop>
#include <QMetaObject>

void TReportWorker::TJob::Run()
{
    try {
        Work();
    } catch (...) {
        Failure = std::current_exception();
    }
    std::lock_guard<std::mutex> hold(Lock);
    Done = true;
    Ended.notify_all();
    // Posted to the caller's loop, which stays until the caller has taken it off here.
    if (Loop)
        QMetaObject::invokeMethod(Loop, &QEventLoop::quit, Qt::QueuedConnection);
}

void TReportWorker::TJob::AwaitNow()
{
    std::unique_lock<std::mutex> hold(Lock);
    Ended.wait(hold, [this] { return Done; });
}

TReportWorker::TReportWorker()
{
    m_thread.setObjectName(QStringLiteral("report worker"));
    m_context = new QObject;
    // Queued calls run on the thread their receiver lives on, which is what takes the posted work
    // off the caller's thread.
    m_context->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_context, &QObject::deleteLater);
    m_thread.start();
}

TReportWorker::~TReportWorker()
{
    // The work still queued runs first: callers further down the stack await it.
    Now([] {});
    m_thread.quit();
    m_thread.wait();
}

std::shared_ptr<TReportWorker::TJob> TReportWorker::Post(const std::function<void()> &work)
{
    auto job = std::make_shared<TJob>();
    job->Work = work;
    QMetaObject::invokeMethod(
        m_context, [job] { job->Run(); }, Qt::QueuedConnection);
    return job;
}

void TReportWorker::Aside(const std::function<void()> &work, const std::function<void()> &stop)
{
    const std::shared_ptr<TJob> job = Post(work);
    ++m_waiting;
    {
        QEventLoop loop;
        std::unique_lock<std::mutex> hold(job->Lock);
        // Work that ended before this point found no loop to quit, so entering one now would wait
        // for nothing. If it ends between the unlock and exec, the quit is a queued event and
        // still reaches the loop.
        if (!job->Done) {
            job->Loop = &loop;
            hold.unlock();
            loop.exec();
            hold.lock();
            job->Loop = nullptr;
        }
    }
    // The loop also ends when the program quits: the work is stopped and awaited.
    bool done;
    {
        std::lock_guard<std::mutex> hold(job->Lock);
        done = job->Done;
    }
    if (!done) {
        if (stop)
            stop();
        job->AwaitNow();
    }
    // Counted down before the rethrow, so failed work does not leave the worker busy.
    Ended();
    if (job->Failure)
        std::rethrow_exception(job->Failure);
}

void TReportWorker::Ended()
{
    // With two nested waits the inner end takes the count from 2 to 1 and stays silent; the outer
    // one reaches 0 and calls Idle.
    if (--m_waiting == 0 && Idle)
        Idle();
}

void TReportWorker::Now(const std::function<void()> &work)
{
    const std::shared_ptr<TJob> job = Post(work);
    ++m_waiting;
    job->AwaitNow();
    Ended();
    if (job->Failure)
        std::rethrow_exception(job->Failure);
}

void TReportWorker::Later(const std::function<void()> &work)
{
    // Not added to m_waiting, so Busy does not report it.
    Post([work] {
        try {
            work();
        } catch (...) {
        }
    });
}

void TReportWorker::Then(const std::function<void()> &work, const std::function<void(std::exception_ptr)> &then)
{
    ++m_waiting;
    Post([this, work, then] {
        std::exception_ptr failure;
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        // Dropped with m_home when the worker goes first (its destructor awaits this job).
        QMetaObject::invokeMethod(
            &m_home,
            [this, then, failure] {
                Ended();
                then(failure);
            },
            Qt::QueuedConnection);
    });
}
