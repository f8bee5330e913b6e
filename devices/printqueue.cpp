#include "devices/printqueue.h"

#include "devices/core/rawprinter.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// One job and its outcome, shared by the waiting caller and the printer's thread.
struct TQueuedJob {
    QString Printer;
    QByteArray Bytes;
    std::mutex Mutex;
    std::condition_variable Ended;
    bool Done = false;
    TPrintOutcome Outcome;
    QEventLoop *Waiter = nullptr; // the caller's wait on the user-interface thread
};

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
            TPrintOutcome outcome;
            outcome.Printed = SendRawJobHere(job->Printer, job->Bytes, &outcome.Error);
            std::lock_guard lock(job->Mutex);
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

TPrintOutcome PrintRawJob(const QString &printer, const QByteArray &bytes)
{
    auto job = std::make_shared<TQueuedJob>();
    job->Printer = printer;
    job->Bytes = bytes;
    if (!OnUserInterfaceThread()) {
        Queues().Add(job);
        std::unique_lock lock(job->Mutex);
        job->Ended.wait(lock, [&] { return job->Done; });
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
    return job->Outcome;
}

bool SendRawJob(const QString &printer, const QByteArray &bytes)
{
    return PrintRawJob(printer, bytes).Printed;
}
