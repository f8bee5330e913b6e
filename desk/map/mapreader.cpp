#include "desk/map/mapreader.h"

#include "core/sqlhelper.h"

#include <QAtomicInt>
#include <QCoreApplication>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

bool ReadOnOwnConnection(const TConnectionSettings &settings, const QString &prefix,
                         const std::function<void(const QSqlDatabase &)> &read)
{
    static QAtomicInt serial;
    const QString name = prefix + QStringLiteral("_%1").arg(serial.fetchAndAddRelaxed(1));
    bool done = false;
    try {
        read(OpenConnection(settings, name));
        done = true;
    } catch (const std::exception &) {
        // A failed read leaves the window as it was.
    }
    CloseConnection(name);
    return done;
}

namespace {

bool SameSettings(const TConnectionSettings &a, const TConnectionSettings &b)
{
    return a.host == b.host && a.port == b.port && a.user == b.user && a.password == b.password
           && a.database == b.database && a.serverCertificate == b.serverCertificate
           && a.serverAccount == b.serverAccount;
}

// The map's reads, one after the other on one connection of their own that a worker thread
// keeps open between them (a connection serves only the thread that opened it): a refresh or a
// gathered batch of notices costs a read, not a login. A read that fails closes it, so the next
// one connects anew (the server may have ended it). Ends with the application.
class TMapConnection {
public:
    static TMapConnection &Instance()
    {
        static TMapConnection connection;
        return connection;
    }

    bool Read(const TConnectionSettings &settings, const std::function<void(const QSqlDatabase &)> &read)
    {
        auto job = std::make_shared<TJob>();
        job->Settings = settings;
        job->Work = read;
        {
            std::lock_guard lock(m_mutex);
            if (!m_worker.joinable()) {
                m_stopping = false;
                m_worker = std::thread([this] { Serve(); });
                qAddPostRoutine(&TMapConnection::StopInstance);
            }
            m_jobs.push_back(job);
        }
        m_wake.notify_all();
        std::unique_lock lock(job->Mutex);
        job->Ended.wait(lock, [&] { return job->Done; });
        return job->Read;
    }

private:
    struct TJob {
        TConnectionSettings Settings;
        std::function<void(const QSqlDatabase &)> Work;
        std::mutex Mutex;
        std::condition_variable Ended;
        bool Done = false;
        bool Read = false;
    };

    static void StopInstance() { Instance().Stop(); }

    void Stop()
    {
        {
            std::lock_guard lock(m_mutex);
            if (!m_worker.joinable())
                return;
            m_stopping = true;
        }
        m_wake.notify_all();
        m_worker.join();
    }

    void Serve()
    {
        const QString name = QStringLiteral("TMapReader");
        bool open = false;
        TConnectionSettings openWith;
        for (;;) {
            std::shared_ptr<TJob> job;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [&] { return m_stopping || !m_jobs.empty(); });
                if (m_jobs.empty())
                    break;
                job = m_jobs.front();
                m_jobs.pop_front();
            }
            bool read = false;
            try {
                if (open && !SameSettings(openWith, job->Settings)) {
                    CloseConnection(name);
                    open = false;
                }
                const QSqlDatabase db = open ? QSqlDatabase::database(name, false) : OpenConnection(job->Settings, name);
                open = true;
                openWith = job->Settings;
                job->Work(db);
                read = true;
            } catch (const std::exception &) {
                // A failed read leaves the window as it was; the next read connects anew.
            }
            if (!read && open) {
                CloseConnection(name);
                open = false;
            }
            std::lock_guard lock(job->Mutex);
            job->Read = read;
            job->Done = true;
            job->Ended.notify_all();
        }
        if (open)
            CloseConnection(name);
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<TJob>> m_jobs;
    bool m_stopping = false;
    std::thread m_worker;
};

} // namespace

TMapReader::TMapReader(const TConnectionSettings &settings, const TMapScope &scope, int width, QObject *parent)
    : QThread(parent), m_settings(settings)
{
    qRegisterMetaType<TMapRead>("TMapRead");
    m_map.Scope = scope;
    m_map.Width = width;
}

void TMapReader::run()
{
    if (TMapConnection::Instance().Read(m_settings, [this](const QSqlDatabase &db) {
            m_map.Height = LoadTableMap(m_map.Scope, m_map.Width, m_map.Tiles, m_map.Groups, db);
        }))
        emit Read(m_map);
}

TTilesReader::TTilesReader(const TConnectionSettings &settings, const TMapScope &scope, int generation,
                           const QList<TTableInfo> &tiles, const QString &ids, QObject *parent)
    : QThread(parent), m_settings(settings), m_shown(tiles)
{
    qRegisterMetaType<TTilesRead>("TTilesRead");
    m_read.Scope = scope;
    m_read.Generation = generation;
    m_read.Ids = ids;
}

void TTilesReader::run()
{
    if (!TMapConnection::Instance().Read(m_settings, [this](const QSqlDatabase &db) {
            m_read.Indexes = RefreshTiles(m_shown, m_read.Ids, m_read.Scope, db);
            for (int i : std::as_const(m_read.Indexes))
                m_read.Tiles << m_shown[i];
        }))
        return;
    m_shown.clear();
    emit Read(m_read);
}

bool SameTile(const TTableInfo &a, const TTableInfo &b)
{
    return a.Rect.ToQRect() == b.Rect.ToQRect() && a.RoomId == b.RoomId && a.RoomName == b.RoomName
           && a.TableId == b.TableId && a.TableName == b.TableName && a.CanJoin == b.CanJoin
           && a.SubBillCount == b.SubBillCount && a.LinkedSubBillCount == b.LinkedSubBillCount && a.State == b.State
           && a.Seats == b.Seats && a.Guests == b.Guests && a.MinCharge == b.MinCharge && a.Amount == b.Amount
           && a.OpenTime == b.OpenTime && a.Memo == b.Memo && a.BillId == b.BillId && a.MasterBillNo == b.MasterBillNo
           && a.LinkMark == b.LinkMark && a.Shared == b.Shared && a.Turnover == b.Turnover && a.Deposit == b.Deposit
           && a.Unsent == b.Unsent;
}

bool SameLayout(const TMapRead &read, const QList<TTableInfo> &tiles, const QList<TGroupInfo> &groups)
{
    if (read.Tiles.size() != tiles.size() || read.Groups.size() != groups.size())
        return false;
    for (int i = 0; i < tiles.size(); ++i)
        if (read.Tiles[i].TableId != tiles[i].TableId || read.Tiles[i].Rect.ToQRect() != tiles[i].Rect.ToQRect())
            return false;
    for (int i = 0; i < groups.size(); ++i) {
        const TGroupInfo &a = read.Groups[i];
        const TGroupInfo &b = groups[i];
        if (a.Box != b.Box || a.HeaderRect != b.HeaderRect || a.MasterBillNo != b.MasterBillNo || a.Guests != b.Guests
            || a.Amount != b.Amount)
            return false;
    }
    return true;
}
