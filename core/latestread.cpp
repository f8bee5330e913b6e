#include "core/latestread.h"
#include "core/samesettings.h"

#include <QAtomicInt>
#include <QMetaObject>

#include <exception>
#include <utility>

// One read asked; its failure is kept for its answer.
struct TLatestRead::TJob {
    long Number = 0;
    TConnectionSettings Settings;
    std::function<void(const QSqlDatabase &)> Read;
    std::exception_ptr Failure;
};

namespace {

QString ReaderName()
{
    static QAtomicInt serial;
    return QStringLiteral("TLatestRead_%1").arg(serial.fetchAndAddRelaxed(1));
}

std::atomic<int> gAwaited{0};

// Counts an answer from its asking until it is shown or dropped (its last holder let go).
struct TAwaited {
    TAwaited() { ++gAwaited; }
    ~TAwaited() { --gAwaited; }
    TAwaited(const TAwaited &) = delete;
    TAwaited &operator=(const TAwaited &) = delete;
};

} // namespace

int TLatestRead::Awaited()
{
    return gAwaited.load();
}

TLatestRead::TLatestRead(TGuard guard) : m_guard(std::move(guard)), m_name(ReaderName())
{
    m_thread.setObjectName(QStringLiteral("latest read"));
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_context, &QObject::deleteLater);
    m_thread.start();
}

TLatestRead::~TLatestRead()
{
    // The reads still queued are not run; once the one running ended, nothing more is posted to
    // m_answers, whose end drops what was.
    ++m_asked;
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

void TLatestRead::Supersede()
{
    ++m_asked;
    m_awaiting = false;
    m_then = nullptr;
}

void TLatestRead::AfterAnswer(std::function<void()> step)
{
    if (m_awaiting)
        m_then = std::move(step);
    else
        step();
}

// On the asking thread.
void TLatestRead::Answer(const TJob &job, const std::function<void()> &show)
{
    if (job.Number != m_asked.load())
        return;
    m_awaiting = false;
    const std::function<void()> then = std::exchange(m_then, nullptr);
    const auto shown = [&] {
        if (job.Failure)
            std::rethrow_exception(job.Failure);
        show();
        if (then)
            then();
    };
    if (m_guard)
        m_guard(shown);
    else
        shown();
}

void TLatestRead::Ask(const TConnectionSettings &settings, std::function<void(const QSqlDatabase &)> read,
                      std::function<void()> show, bool now)
{
    Supersede();
    auto job = std::make_shared<TJob>();
    job->Number = m_asked.load();
    job->Settings = settings;
    job->Read = std::move(read);
    if (now) {
        QMetaObject::invokeMethod(
            m_context, [this, job] { Run(*job); }, Qt::BlockingQueuedConnection);
        Answer(*job, show);
        return;
    }
    m_awaiting = true;
    auto awaited = std::make_shared<TAwaited>();
    QMetaObject::invokeMethod(
        m_context,
        [this, job, show = std::move(show), awaited = std::move(awaited)]() mutable {
            Run(*job);
            // What the window's answer holds is let go on the window's thread.
            QMetaObject::invokeMethod(
                &m_answers, [this, job, show = std::move(show), awaited = std::move(awaited)] { Answer(*job, show); },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}
