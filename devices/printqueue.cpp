#include "devices/printqueue.h"

#include "devices/core/rawprinter.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// One job (or jobs in a row) and its outcome, shared by the waiting caller and the printer's
// thread.
struct TQueuedJob {
    QString Printer;
    QList<QByteArray> Parts; // each goes only when the one before it printed
    QDeadlineTimer Deadline{QDeadlineTimer::Forever};
    std::mutex Mutex;
    std::condition_variable Ended;
    bool Done = false;
    TPrintOutcome Outcome;
    int PrintedParts = 0;
    QEventLoop *Waiter = nullptr; // the caller's wait on the user-interface thread
    TPrintedAside Aside;          // a caller that does not wait: told on the application's thread
};

// Jobs handed over without waiting whose outcome has not been told yet.
std::atomic<int> gJobsAside{0};

// Tells the outcome of a job handed over without waiting on the application's thread, where
// its caller lives; a program already ending hears nothing.
void TellAside(const std::shared_ptr<TQueuedJob> &job, const TPrintOutcome &outcome, int printed)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        --gJobsAside;
        return;
    }
    QMetaObject::invokeMethod(
        app,
        [job, outcome, printed] {
            job->Aside(outcome, printed);
            // What it holds goes here, on this thread, whichever thread lets the job go last.
            job->Aside = nullptr;
            --gJobsAside;
        },
        Qt::QueuedConnection);
}

class TPrinterThread {
public:
    TPrinterThread() : m_thread([this] { Run(); }) {}
    ~TPrinterThread()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    void Add(const std::shared_ptr<TQueuedJob> &job)
    {
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(job);
        }
        m_wake.notify_all();
    }

private:
    void Run()
    {
        for (;;) {
            std::shared_ptr<TQueuedJob> job;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [&] { return m_stopping || !m_jobs.empty(); });
                if (m_jobs.empty())
                    return;
                job = m_jobs.front();
                m_jobs.pop_front();
            }
            // No jobs at all (a printer set to print neither whole nor split tickets) is nothing
            // that failed.
            TPrintOutcome outcome{true, QString()};
            int printed = 0;
            for (const QByteArray &part : std::as_const(job->Parts)) {
                outcome.Printed = SendRawJobHere(job->Printer, part, &outcome.Error, job->Deadline);
                if (!outcome.Printed)
                    break;
                ++printed;
            }
            if (job->Aside) {
                TellAside(job, outcome, printed);
                continue;
            }
            std::lock_guard lock(job->Mutex);
            job->PrintedParts = printed;
            job->Outcome = outcome;
            job->Done = true;
            job->Ended.notify_all();
            if (job->Waiter)
                QMetaObject::invokeMethod(job->Waiter, &QEventLoop::quit, Qt::QueuedConnection);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<TQueuedJob>> m_jobs;
    bool m_stopping = false;
    std::thread m_thread; // last: starts once the members above exist
};

// The queues by printer name; they live until the program ends (a queue's thread finishes
// what it holds first).
class TPrinterQueues {
public:
    void Add(const std::shared_ptr<TQueuedJob> &job)
    {
        std::lock_guard lock(m_mutex);
        std::unique_ptr<TPrinterThread> &queue = m_queues[job->Printer];
        if (!queue)
            queue = std::make_unique<TPrinterThread>();
        queue->Add(job);
    }

private:
    std::mutex m_mutex;
    std::map<QString, std::unique_ptr<TPrinterThread>> m_queues;
};

TPrinterQueues &Queues()
{
    static TPrinterQueues queues;
    return queues;
}

bool OnUserInterfaceThread()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance())
           && QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

TPrintOutcome PrintRawJobs(const QString &printer, const QList<QByteArray> &jobs, int *printedJobs,
                           const QDeadlineTimer &deadline)
{
    auto job = std::make_shared<TQueuedJob>();
    job->Printer = printer;
    job->Parts = jobs;
    job->Deadline = deadline;
    if (!OnUserInterfaceThread()) {
        Queues().Add(job);
        std::unique_lock lock(job->Mutex);
        job->Ended.wait(lock, [&] { return job->Done; });
        if (printedJobs)
            *printedJobs = job->PrintedParts;
        return job->Outcome;
    }
    QEventLoop waiter;
    job->Waiter = &waiter; // set before the printer's thread can see the job
    Queues().Add(job);
    QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    for (;;) {
        {
            std::lock_guard lock(job->Mutex);
            if (job->Done)
                break;
        }
        waiter.exec(QEventLoop::ExcludeUserInputEvents);
    }
    QGuiApplication::restoreOverrideCursor();
    std::lock_guard lock(job->Mutex);
    job->Waiter = nullptr;
    if (printedJobs)
        *printedJobs = job->PrintedParts;
    return job->Outcome;
}

TPrintOutcome PrintRawJob(const QString &printer, const QByteArray &bytes)
{
    return PrintRawJobs(printer, {bytes});
}

bool SendRawJob(const QString &printer, const QByteArray &bytes)
{
    return PrintRawJob(printer, bytes).Printed;
}

void PrintRawJobsAside(const QString &printer, const QList<QByteArray> &jobs, const TPrintedAside &told,
                       const QDeadlineTimer &deadline)
{
    auto job = std::make_shared<TQueuedJob>();
    job->Printer = printer;
    job->Parts = jobs;
    job->Deadline = deadline;
    job->Aside = told;
    ++gJobsAside;
    Queues().Add(job);
}

void AwaitPrintingAside()
{
    while (gJobsAside > 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

void AwaitAnswersAside(const std::function<bool()> &answered, const QDeadlineTimer &deadline)
{
    if (answered())
        return;
    const bool busy = OnUserInterfaceThread();
    if (busy)
        QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    while (!answered() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        QThread::msleep(1);
    }
    if (busy)
        QGuiApplication::restoreOverrideCursor();
}
