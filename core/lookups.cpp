#include "core/lookups.h"
#include "core/tablenotices.h"
#include "core/searchtext.h"

#include "core/globals.h"
#include "core/prompts.h"
#include "core/textutil.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iterator>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// The first column of the first row of a query with one parameter; null without a row.
QVariant FirstValue(const QString &sql, const QString &name, const QVariant &value)
{
    TSqlHelper helper;
    TQuery query;
    helper.OpenQueryParams(query, sql, {TParameterMap(name, value)});
    return query.IsEmpty() ? QVariant() : query.Fields(0).Value();
}

} // namespace

QString GetGoodsTypeName(const QString &typeId)
{
    // Type ids are integers; a typed text is compared with the id as text.
    return FirstValue("select tName from GType where tID::text = :id", "id", typeId).toString();
}

QString GetGoodsTypeId(const QString &goodsId)
{
    return FirstValue("select gTypeID from GoodsInfo where gID = :id", "id", goodsId).toString();
}

QString GetWaiterId(const QString &key)
{
    const QVariant waiter = FirstValue("select tPersonnelID from TableInfo where tID = :id", "id", key);
    if (!waiter.isNull())
        return waiter.toString();
    const QVariant bill =
        FirstValue("select bWaiter from BillInfo where bID = :id order by bInTime desc limit 1", "id", key);
    return TextInBrackets(bill.toString());
}

Money GetMemberBalance(const QString &cardNo)
{
    if (cardNo.isEmpty())
        return Money();
    return Money::FromVariant(FirstValue("select cMoney from Custom where cId = :id", "id", cardNo));
}

void SearchCustomers(TQuery &query, const QString &text)
{
    TBusySign wait;
    TParameterMaps params;
    const QString match =
        SearchCondition({{QStringLiteral("cId"), QStringLiteral("cName")}, {QStringLiteral("cjm")}}, text, params);
    TSqlHelper().OpenQueryParams(query,
                                 QStringLiteral("select * from Custom"
                                                " left outer join ClientLevel on Custom.cLevel = ClientLevel.id"
                                                " left outer join ClientType on Custom.cType = ClientType.id where ")
                                     + match,
                                 params);
}

TField OpenSystemSetField(TQuery &query, const QString &column)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!name.match(column).hasMatch())
        throw EDatabaseError(QStringLiteral("不是字段名: ") + column);
    TSqlHelper().OpenQuery(query, QStringLiteral("select ") + column + QStringLiteral(" from SystemSet"));
    return query.Fields(0);
}

TVoucherRule LoadVoucherRule(const QSqlDatabase &db)
{
    TQuery query;
    TSqlHelper(db).OpenQuery(query, "select sGiftUse, sGiftPrice, sGiftMoney, sRateUse, sRate from SystemSet");
    TVoucherRule rule;
    if (query.IsEmpty())
        return rule;
    rule.GiftUse = query.FieldByName("sGiftUse").AsBoolean();
    rule.GiftPrice = query.FieldByName("sGiftPrice").AsMoney();
    rule.GiftMoney = query.FieldByName("sGiftMoney").AsMoney();
    rule.RateUse = query.FieldByName("sRateUse").AsBoolean();
    rule.Rate = query.FieldByName("sRate").AsMoney();
    return rule;
}

Money ReturnVoucherFor(Money amount, const TVoucherRule &rule)
{
    Money result;
    if (rule.GiftUse) {
        // The price counts in whole yuan; only whole multiples of it earn a voucher.
        const std::int64_t price = rule.GiftPrice.Units() / 10000;
        if (price == 0)
            return Money();
        result = rule.GiftMoney * (amount.Units() / (price * 10000));
    }
    if (rule.RateUse)
        result = amount * rule.Rate / Money::FromInt(100);
    return result;
}

Money CalcReturnVoucher(Money amount)
{
    return ReturnVoucherFor(amount, LoadVoucherRule());
}

Money GetRechargeBonus(Money amount)
{
    TBusySign wait;
    return Money::FromVariant(FirstValue("select Money_Je from Member_CdsSds"
                                         " where Money_Sx <= :a and :a <= Money_Xx"
                                         " order by ID limit 1",
                                         "a", QVariant::fromValue(amount)));
}

bool IsLoginSlotFree(const QString &key)
{
    return IsLoginSlotFreeOn(QSqlDatabase(), gDbName + key);
}

bool IsLoginSlotFreeOn(const QSqlDatabase &db, const QString &slot)
{
    TSqlHelper helper(db);
    TQuery query;
    helper.OpenQueryParams(query, "select LineData from p_LineData(:key)", {TParameterMap("key", slot)});
    return query.IsEmpty() || query.FieldByName("LineData").AsInteger() != 1;
}

namespace {

const QString kTablesChannel = QStringLiteral("hall_tables");
// A notice's text stays under the server's limit (8000 bytes): longer lists go as several.
constexpr int kNoticeBytes = 7000;

// The notice to the other programs; false when it could not be sent (no connection), which
// leaves them to their own refreshes.
bool NotifyOtherPrograms(const QString &tables)
{
    const QSqlDatabase db = GlobalConnection();
    if (!db.isOpen())
        return false;
    QStringList chunks{QString()};
    for (const QString &id : tables.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (chunks.last().toUtf8().size() + id.toUtf8().size() + 1 > kNoticeBytes)
            chunks << QString();
        chunks.last() += id + QLatin1Char(',');
    }
    try {
        for (const QString &chunk : std::as_const(chunks))
            if (!chunk.isEmpty()) {
                TSqlHelper helper(db);
                TQuery sent;
                helper.OpenQueryParams(sent, QStringLiteral("select pg_notify(:channel, :tables)"),
                                       {TParameterMap(QStringLiteral("channel"), kTablesChannel),
                                        TParameterMap(QStringLiteral("tables"), chunk)});
            }
    } catch (const EDatabaseError &) {
        return false;
    }
    return true;
}

// The tables of a list ("'01','02',"), quoted.
QStringList ListedTables(const QString &tables)
{
    QStringList ids;
    for (const QString &id : tables.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!id.trimmed().isEmpty())
            ids << id.trimmed();
    return ids;
}

// How long after the program told its own window of a table the notices of con_Global naming
// it are taken for that change's coming back (the trigger's and its own, within milliseconds).
constexpr qint64 kEchoMs = 2000;

// A table this program told its own window of and announced: con_Global's server process then,
// whose notices naming it are the change's own, and when.
struct TTold {
    int Pid = 0;
    qint64 Ms = 0;
};

// The tables told (upper-cased); the user-interface thread only.
QHash<QString, TTold> &ToldHere()
{
    static QHash<QString, TTold> told;
    return told;
}

qint64 NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void ForgetOldTold()
{
    const qint64 now = NowMs();
    for (auto it = ToldHere().begin(); it != ToldHere().end();)
        it = now - it.value().Ms > kEchoMs ? ToldHere().erase(it) : std::next(it);
}

// The server process of con_Global, whose notices are this program's own; 0 without one.
int GlobalBackendPid()
{
    const QSqlDatabase db = GlobalConnection();
    if (!db.isOpen())
        return 0;
    const QVariant handle = db.driver()->handle();
    // The driver's handle is the libpq connection (its type named after libpq's struct).
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return 0;
    PGconn *conn = *static_cast<PGconn *const *>(handle.data());
    return conn ? PQbackendPID(conn) : 0;
}

} // namespace

const QString TTablesListener::kApplicationName = QStringLiteral("HallTableNotices");

namespace {

// A value of a libpq connection string, quoted.
QString ConnValue(QString value)
{
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    value.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

// The libpq connection string of `db`'s settings, as Qt's driver builds it, named as the
// listener; "" when `db` is not set up.
QString ListenerConnInfo(const QSqlDatabase &db)
{
    if (!db.isValid())
        return QString();
    QStringList parts;
    if (!db.hostName().isEmpty())
        parts << QStringLiteral("host=") + ConnValue(db.hostName());
    if (db.port() != -1)
        parts << QStringLiteral("port=") + QString::number(db.port());
    if (!db.databaseName().isEmpty())
        parts << QStringLiteral("dbname=") + ConnValue(db.databaseName());
    if (!db.userName().isEmpty())
        parts << QStringLiteral("user=") + ConnValue(db.userName());
    if (!db.password().isEmpty())
        parts << QStringLiteral("password=") + ConnValue(db.password());
    QString options = db.connectOptions();
    options.replace(QLatin1Char(';'), QLatin1Char(' '));
    if (!options.trimmed().isEmpty())
        parts << options.trimmed();
    parts << QStringLiteral("application_name=") + ConnValue(TTablesListener::kApplicationName);
    return parts.join(QLatin1Char(' '));
}

// A notice as heard: the server process that sent it (0: the listener's own catch-up) and its
// tables.
struct THeardNotice {
    int Pid = 0;
    QString Tables;
};

// The tables of notices heard together, each once, without the program's own that came back;
// on the user-interface thread.
QString HeardTables(const std::vector<THeardNotice> &notices)
{
    ForgetOldTold();
    QSet<QString> seen;
    QString tables;
    for (const THeardNotice &notice : notices)
        for (const QString &id : ListedTables(notice.Tables)) {
            const QString key = id.toUpper();
            const auto told = ToldHere().constFind(key);
            if ((told != ToldHere().cend() && notice.Pid != 0 && notice.Pid == told->Pid) || seen.contains(key))
                continue;
            seen << key;
            tables += id + QLatin1Char(',');
        }
    return tables;
}

// Tables other programs changed, handed to the main window.
void HandToMainWindow(const QString &tables)
{
    if (!gMainWindow || tables.isEmpty())
        return;
    TTablesHeardEvent heard(tables);
    QCoreApplication::sendEvent(gMainWindow, &heard);
    if (heard.isAccepted())
        return;
    gPendingTables += tables;
    QCoreApplication::postEvent(gMainWindow, new QEvent(WM_REFRESHTABLE));
}

// How long the listener gathers notices after the first of a burst before handing them over: the
// trigger's notice and the changing program's own (sent right after its commit) come together.
constexpr int kGatherMs = 15;

// How long one attempt to make the connection may take before it is given up and tried again.
constexpr int kConnectLimitMs = 10000;
// The waits after failed attempts while the server is away, the last one repeated for as long
// as it stays away: a refused attempt costs next to nothing, and a map that follows again within
// a second of the server's return matters more than a few attempts a second less. No attempt is
// logged, only the loss and the return.
constexpr int kRetryWaitsMs[] = {250, 500, 1000};

} // namespace

// The listening connection and the thread that watches it. Only that thread touches the
// connection once it runs; the main thread hands it a new link or the request to stop, and
// wakes it through a pipe.
struct TTableNoticeWorker {
    std::mutex lock;
    bool stop = false;   // under lock
    QString conninfo;    // under lock
    bool relink = false; // under lock
    int wakeRead = -1, wakeWrite = -1;
    PGconn *conn = nullptr;
    std::atomic<bool> listening{false};
    std::atomic<int> reconnects{0};
    std::thread thread;
    std::unique_ptr<QTimer> linkWatch;
    // Notices waiting for the user-interface thread, and whether a hand-over is queued there:
    // notices heard while the window is busy join the queued one.
    std::vector<THeardNotice> outbox; // under lock
    bool handing = false;             // under lock
    // Lives on the user-interface thread; the hand-overs still queued go with it.
    std::unique_ptr<QObject> receiver;

    ~TTableNoticeWorker()
    {
        if (conn)
            PQfinish(conn);
        if (wakeRead >= 0)
            ::close(wakeRead);
        if (wakeWrite >= 0)
            ::close(wakeWrite);
    }

    void Wake() const
    {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write(wakeWrite, &byte, 1);
    }

    // Waits for `events` on `fd` (none: only for the wake-up or the time), at most `ms` (-1:
    // no limit); true when the socket is ready. A wake-up returns at once.
    bool WaitFor(int fd, short events, int ms) const
    {
        pollfd fds[2] = {{wakeRead, POLLIN, 0}, {fd, events, 0}};
        const int count = fd >= 0 && events ? 2 : 1;
        if (::poll(fds, count, ms) <= 0)
            return false;
        if (fds[0].revents) {
            char buffer[64];
            while (::read(wakeRead, buffer, sizeof buffer) > 0) {
            }
        }
        return count == 2 && fds[1].revents != 0;
    }

    // From the watching thread: the notices to the window, in one hand-over with those still
    // waiting.
    void HandOver(std::vector<THeardNotice> &notices)
    {
        if (notices.empty())
            return;
        {
            const std::lock_guard<std::mutex> held(lock);
            outbox.insert(outbox.end(), notices.begin(), notices.end());
            notices.clear();
            if (std::exchange(handing, true))
                return;
        }
        QMetaObject::invokeMethod(
            receiver.get(),
            [this] {
                std::vector<THeardNotice> taken;
                {
                    const std::lock_guard<std::mutex> held(lock);
                    taken.swap(outbox);
                    handing = false;
                }
                HandToMainWindow(HeardTables(taken));
            },
            Qt::QueuedConnection);
    }

    bool Stopping()
    {
        const std::lock_guard<std::mutex> held(lock);
        return stop;
    }

    // LISTEN on a made connection and, when `catchUp`, every table for the map to redraw.
    bool Subscribe(PGconn *c, bool catchUp)
    {
        PGresult *r = PQexec(c, (QStringLiteral("listen ") + kTablesChannel).toUtf8().constData());
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        if (!ok)
            return false;
        if (catchUp) {
            r = PQexec(c, "select coalesce(string_agg(quote_literal(tID) || ',', '' order by tID), '') from TableInfo");
            if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1) {
                std::vector<THeardNotice> all{{0, QString::fromUtf8(PQgetvalue(r, 0, 0))}};
                HandOver(all);
            }
            PQclear(r);
        }
        return true;
    }

    // One attempt at the connection, without blocking: given up on a stop or after
    // kConnectLimitMs.
    PGconn *Connect(const QString &info)
    {
        PGconn *c = PQconnectStart(info.toUtf8().constData());
        if (!c)
            return nullptr;
        PostgresPollingStatusType state = PGRES_POLLING_WRITING;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kConnectLimitMs);
        while (PQstatus(c) != CONNECTION_BAD && state != PGRES_POLLING_OK && state != PGRES_POLLING_FAILED) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || Stopping())
                break;
            WaitFor(PQsocket(c), state == PGRES_POLLING_READING ? POLLIN : POLLOUT, int(left.count()));
            state = PQconnectPoll(c);
        }
        if (state != PGRES_POLLING_OK) {
            PQfinish(c);
            return nullptr;
        }
        return c;
    }

    void Drop()
    {
        PQfinish(conn);
        conn = nullptr;
        listening = false;
    }

    void Run()
    {
        // The failed attempts since the connection was lost, and when the next one is due.
        int failed = 0;
        std::chrono::steady_clock::time_point retryAt;
        // The notices of a burst, handed over at handAt.
        std::vector<THeardNotice> gathered;
        std::chrono::steady_clock::time_point handAt;
        for (;;) {
            QString info;
            bool newLink = false;
            {
                const std::lock_guard<std::mutex> held(lock);
                if (stop)
                    break;
                info = conninfo;
                newLink = std::exchange(relink, false);
            }
            if (newLink) {
                // The new link is tried at once, also while the old one was being waited for.
                qWarning("Table notices: the database link changed; listening on the new one");
                if (conn)
                    Drop();
                failed = 0;
                retryAt = {};
            }
            if (!conn) {
                using std::chrono::milliseconds;
                const auto left = std::chrono::ceil<milliseconds>(retryAt - std::chrono::steady_clock::now());
                if (left.count() > 0) {
                    // A stop or a new link ends the wait early; the top of the loop sees both.
                    WaitFor(-1, 0, int(left.count()));
                    continue;
                }
                PGconn *c = Connect(info);
                if (c && Subscribe(c, true)) {
                    conn = c;
                    listening = true;
                    ++reconnects;
                    qWarning("Table notices: listening again; every table is drawn once more");
                    failed = 0;
                    continue;
                }
                if (c)
                    PQfinish(c);
                const int waits = int(std::size(kRetryWaitsMs));
                retryAt = std::chrono::steady_clock::now() + milliseconds(kRetryWaitsMs[std::min(failed, waits - 1)]);
                failed = std::min(failed + 1, waits);
                continue;
            }
            int waitMs = -1;
            if (!gathered.empty())
                waitMs = int(std::max<qint64>(
                    0, std::chrono::duration_cast<std::chrono::milliseconds>(handAt - std::chrono::steady_clock::now())
                           .count()));
            if (WaitFor(PQsocket(conn), POLLIN, waitMs)) {
                if (!PQconsumeInput(conn) || PQstatus(conn) != CONNECTION_OK) {
                    qWarning("Table notices: the connection to the database server was lost; making it again");
                    HandOver(gathered);
                    Drop();
                    continue;
                }
                while (PGnotify *n = PQnotifies(conn)) {
                    if (QString::fromUtf8(n->relname) == kTablesChannel) {
                        if (gathered.empty())
                            handAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGatherMs);
                        gathered.push_back({n->be_pid, QString::fromUtf8(n->extra)});
                    }
                    PQfreemem(n);
                }
            }
            if (!gathered.empty() && std::chrono::steady_clock::now() >= handAt)
                HandOver(gathered);
        }
    }
};

TTablesListener::TTablesListener()
{
    const QSqlDatabase global = GlobalConnection();
    if (!global.isOpen())
        return;
    auto worker = std::make_unique<TTableNoticeWorker>();
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    worker->wakeRead = fds[0];
    worker->wakeWrite = fds[1];
    worker->receiver = std::make_unique<QObject>();
    worker->conninfo = ListenerConnInfo(global);
    // The first connection is made here, as con_Global was: the server answered a moment ago.
    // When it has gone since (a view opened while it is away), the thread makes the connection
    // once it is back.
    worker->conn = PQconnectdb(worker->conninfo.toUtf8().constData());
    if (PQstatus(worker->conn) == CONNECTION_OK && worker->Subscribe(worker->conn, false)) {
        worker->listening = true;
    } else {
        PQfinish(worker->conn);
        worker->conn = nullptr;
        qWarning("Table notices: the database server does not answer; listening once it does");
    }
    // A link changed while the program runs (another server, a database swapped by a restore)
    // is followed: con_Global's settings are compared now and then, which asks nothing of the
    // server.
    worker->linkWatch = std::make_unique<QTimer>();
    worker->linkWatch->setInterval(2000);
    TTableNoticeWorker *w = worker.get();
    QObject::connect(worker->linkWatch.get(), &QTimer::timeout, [w] {
        const QString info = ListenerConnInfo(GlobalConnection());
        {
            const std::lock_guard<std::mutex> held(w->lock);
            if (info.isEmpty() || info == w->conninfo)
                return;
            w->conninfo = info;
            w->relink = true;
        }
        w->Wake();
    });
    worker->linkWatch->start();
    worker->thread = std::thread([w] { w->Run(); });
    m_worker = std::move(worker);
}

TTablesListener::~TTablesListener()
{
    if (!m_worker)
        return;
    m_worker->linkWatch.reset();
    {
        const std::lock_guard<std::mutex> held(m_worker->lock);
        m_worker->stop = true;
    }
    m_worker->Wake();
    m_worker->thread.join();
    m_worker->receiver.reset();
}

bool TTablesListener::Listening() const
{
    return m_worker && m_worker->listening;
}

int TTablesListener::Reconnects() const
{
    return m_worker ? m_worker->reconnects.load() : 0;
}

void AnnounceTableOn(const QSqlDatabase &db, const QString &tableId)
{
    ExecSqlOn(db, QStringLiteral("select pg_notify(:channel, quote_literal(trim(:table)) || ',')"),
              {{QStringLiteral("channel"), kTablesChannel}, {QStringLiteral("table"), tableId}});
}

void NotifyTableStatesChanged(const QString &tables)
{
    if (!gMainWindow)
        return;
    Q_ASSERT(QThread::currentThread() == gMainWindow->thread());
    gPendingTables += tables;
    QEvent refresh(WM_REFRESHTABLE);
    QCoreApplication::sendEvent(gMainWindow, &refresh);
}

void NotifyTablesChanged(const QString &tables)
{
    // Told here, the window need not read them again when the notice comes back.
    if (NotifyOtherPrograms(tables) && gMainWindow) {
        ForgetOldTold();
        const TTold told{GlobalBackendPid(), NowMs()};
        for (const QString &id : ListedTables(tables))
            ToldHere().insert(id.toUpper(), told);
    }
    NotifyTableStatesChanged(tables);
}

std::optional<std::pair<QDate, QDate>> DatePresetRange(int preset, const QDate &today)
{
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    const QDate firstOfMonth(today.year(), today.month(), 1);
    switch (preset) {
    case 0: return std::pair(today, today);
    case 1: return std::pair(today.addDays(-1), today.addDays(-1));
    case 2: return std::pair(today.addDays(-2), today.addDays(-2));
    case 3: return std::pair(monday, today);
    case 4: return std::pair(monday.addDays(-7), monday.addDays(-1));
    case 5: return std::pair(firstOfMonth, today);
    case 6: return std::pair(firstOfMonth.addMonths(-1), firstOfMonth.addDays(-1));
    case 7: return std::pair(QDate(2000, 1, 1), today);
    default: return std::nullopt;
    }
}

QString GetTableStateName(int state)
{
    static const QStringList names{QStringLiteral("空闲"), QStringLiteral("占用"), QStringLiteral("预订"),
                                   QStringLiteral("脏台"), QStringLiteral("停用")};
    return state >= 0 && state < names.size() ? names[state] : QString();
}
