#include "desk/map/mapreader.h"

#include "core/samesettings.h"
#include "core/sqlhelper.h"

#include <QAtomicInt>
#include <QCoreApplication>

#include <mutex>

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

// The map's reads, one after the other on one connection of their own that a thread of its own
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

    // From a reader's thread: runs `read` on the map's thread and waits for it.
    bool Read(const TConnectionSettings &settings, const std::function<void(const QSqlDatabase &)> &read)
    {
        {
            std::lock_guard lock(m_mutex);
            if (!m_context) {
                m_context = new QObject;
                m_context->moveToThread(&m_thread);
                m_thread.start();
                qAddPostRoutine(&TMapConnection::StopInstance);
            }
        }
        bool done = false;
        QMetaObject::invokeMethod(
            m_context, [&] { done = ReadHere(settings, read); }, Qt::BlockingQueuedConnection);
        return done;
    }

private:
    static void StopInstance() { Instance().Stop(); }

    void Stop()
    {
        std::lock_guard lock(m_mutex);
        if (!m_context)
            return;
        QMetaObject::invokeMethod(
            m_context, [this] { Close(); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
        delete m_context;
        m_context = nullptr;
    }

    // On the map's thread.
    bool ReadHere(const TConnectionSettings &settings, const std::function<void(const QSqlDatabase &)> &read)
    {
        try {
            if (m_open && !SameSettings(m_openWith, settings))
                Close();
            const QSqlDatabase db = m_open ? QSqlDatabase::database(kName, false) : OpenConnection(settings, kName);
            m_open = true;
            m_openWith = settings;
            read(db);
            return true;
        } catch (const std::exception &) {
            // A failed read leaves the window as it was; the next read connects anew.
            Close();
            return false;
        }
    }

    void Close()
    {
        if (m_open)
            CloseConnection(kName);
        m_open = false;
    }

    inline static const QString kName = QStringLiteral("TMapReader");
    std::mutex m_mutex;
    QThread m_thread;
    QObject *m_context = nullptr;
    bool m_open = false; // the rest on the map's thread only
    TConnectionSettings m_openWith;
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
