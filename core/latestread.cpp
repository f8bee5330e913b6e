#include "core/latestread.h"
#include "core/samesettings.h"

#include <QAtomicInt>
#include <QEventLoop>
#include <QMetaObject>

#include <condition_variable>
#include <exception>
#include <mutex>

// One read asked: the reader marks it done and ends the caller's wait.
struct TLatestRead::TJob {
    long Number = 0;
    TConnectionSettings Settings;
    std::function<void(const QSqlDatabase &)> Read;
    std::mutex Lock;
    std::condition_variable Ended;
    bool Done = false;
    std::exception_ptr Failure;
    QEventLoop *Loop = nullptr; // the caller's, while it waits
};

namespace {

QString ReaderName()
{
    static QAtomicInt serial;
    return QStringLiteral("TLatestRead_%1").arg(serial.fetchAndAddRelaxed(1));
}

} // namespace

TLatestRead::TLatestRead() : m_name(ReaderName())
{
    m_thread.setObjectName(QStringLiteral("latest read"));
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_context, &QObject::deleteLater);
    m_thread.start();
}

TLatestRead::~TLatestRead()
{
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            if (m_open)
                CloseConnection(m_name);
            m_open = false;
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

// On the reader's thread.
void TLatestRead::Run(TJob &job)
{
    // A newer read was asked before this one started: its answer would be dropped.
    if (job.Number != m_asked.load())
        return;
    try {
        if (m_open && !SameSettings(m_openWith, job.Settings)) {
            CloseConnection(m_name);
            m_open = false;
        }
        const QSqlDatabase db = m_open ? QSqlDatabase::database(m_name, false) : OpenConnection(job.Settings, m_name);
        m_open = true;
        m_openWith = job.Settings;
        job.Read(db);
    } catch (...) {
        job.Failure = std::current_exception();
        // The next read connects anew.
        if (m_open)
            CloseConnection(m_name);
        m_open = false;
    }
}

bool TLatestRead::Ask(const TConnectionSettings &settings, const std::function<void(const QSqlDatabase &)> &read,
                      bool events)
{
    auto job = std::make_shared<TJob>();
    job->Number = ++m_asked;
    job->Settings = settings;
    job->Read = read;
    QMetaObject::invokeMethod(
        m_context,
        [this, job] {
            Run(*job);
            std::lock_guard<std::mutex> hold(job->Lock);
            job->Done = true;
            job->Ended.notify_all();
            if (job->Loop)
                QMetaObject::invokeMethod(job->Loop, &QEventLoop::quit, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    {
        QEventLoop loop;
        std::unique_lock<std::mutex> hold(job->Lock);
        if (!job->Done && events) {
            job->Loop = &loop;
            hold.unlock();
            loop.exec();
            hold.lock();
            job->Loop = nullptr;
        }
        // Without events, or when the loop ended as the program quits: awaited without events.
        job->Ended.wait(hold, [&] { return job->Done; });
    }
    if (job->Number != m_asked.load())
        return false;
    if (job->Failure)
        std::rethrow_exception(job->Failure);
    return true;
}
