#include "core/lookups.h"
#include "core/searchtext.h"

#include "core/globals.h"
#include "core/prompts.h"
#include "core/textutil.h"

#include <QCoreApplication>
#include <QSqlDatabase>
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
    const QVariant waiter =
        FirstValue("select tPersonnelID from TableInfo where tID = :id", "id", key);
    if (!waiter.isNull())
        return waiter.toString();
    const QVariant bill = FirstValue(
        "select bWaiter from BillInfo where bID = :id order by bInTime desc limit 1", "id", key);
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
    const QString match = SearchCondition({{QStringLiteral("cId"), QStringLiteral("cName")}, {QStringLiteral("cjm")}}, text, params);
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
    TSqlHelper(db).OpenQuery(query,
                             "select sGiftUse, sGiftPrice, sGiftMoney, sRateUse, sRate from SystemSet");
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
    helper.OpenQueryParams(query, "select LineData from p_LineData(:key)",
                           {TParameterMap("key", slot)});
    return query.IsEmpty() || query.FieldByName("LineData").AsInteger() != 1;
}

namespace {

const QString kTablesChannel = QStringLiteral("hall_tables");
// A notice's text stays under the server's limit (8000 bytes): longer lists go as several.
constexpr int kNoticeBytes = 7000;

// The notice to the other programs; a failure (no connection) leaves them to their own refreshes.
void NotifyOtherPrograms(const QString &tables)
{
    const QSqlDatabase db = GlobalConnection();
    if (!db.isOpen())
        return;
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
    }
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

// Tables heard of, handed to the main window on its own thread.
void DeliverTables(const QString &tables)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || tables.isEmpty())
        return;
    QMetaObject::invokeMethod(
        app,
        [tables] {
            if (!gMainWindow)
                return;
            // This program's own notices come back too: its map is drawn already, and drawing
            // the tables again does no harm.
            gPendingTables += tables;
            QCoreApplication::postEvent(gMainWindow, new QEvent(WM_REFRESHTABLE));
        },
        Qt::QueuedConnection);
}

// How long one attempt to make the connection may take before it is given up and tried again.
constexpr int kConnectLimitMs = 10000;
// The waits between attempts while the server is away, the last one repeated.
constexpr int kRetryWaitsMs[] = {0, 500, 1000, 2000, 5000};

} // namespace

// The listening connection and the thread that watches it. Only that thread touches the
// connection once it runs; the main thread hands it a new link or the request to stop, and
// wakes it through a pipe.
struct TTableNoticeWorker {
    std::mutex lock;
    bool stop = false;           // under lock
    QString conninfo;            // under lock
    bool relink = false;         // under lock
    int wakeRead = -1, wakeWrite = -1;
    PGconn *conn = nullptr;
    std::atomic<bool> listening{false};
    std::atomic<int> reconnects{0};
    std::thread thread;
    std::unique_ptr<QTimer> linkWatch;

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
            if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1)
                DeliverTables(QString::fromUtf8(PQgetvalue(r, 0, 0)));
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
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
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
        int attempt = 0;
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
                attempt = 0;
            }
            if (!conn) {
                const int wait = kRetryWaitsMs[std::min(attempt, int(std::size(kRetryWaitsMs)) - 1)];
                ++attempt;
                if (wait > 0) {
                    WaitFor(-1, 0, wait);
                    continue; // a stop or a new link may have come meanwhile
                }
                PGconn *c = Connect(info);
                if (c && Subscribe(c, true)) {
                    conn = c;
                    listening = true;
                    ++reconnects;
                    qWarning("Table notices: listening again; every table is drawn once more");
                    attempt = 0;
                } else if (c) {
                    PQfinish(c);
                }
                continue;
            }
            if (!WaitFor(PQsocket(conn), POLLIN, -1))
                continue;
            if (!PQconsumeInput(conn) || PQstatus(conn) != CONNECTION_OK) {
                qWarning("Table notices: the connection to the database server was lost; making it again");
                Drop();
                continue;
            }
            while (PGnotify *n = PQnotifies(conn)) {
                if (QString::fromUtf8(n->relname) == kTablesChannel)
                    DeliverTables(QString::fromUtf8(n->extra));
                PQfreemem(n);
            }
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
    worker->conninfo = ListenerConnInfo(global);
    // The first connection is made here, as con_Global was: the server answered a moment ago.
    worker->conn = PQconnectdb(worker->conninfo.toUtf8().constData());
    if (PQstatus(worker->conn) != CONNECTION_OK || !worker->Subscribe(worker->conn, false))
        return;
    worker->listening = true;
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
}

bool TTablesListener::Listening() const
{
    return m_worker && m_worker->listening;
}

int TTablesListener::Reconnects() const
{
    return m_worker ? m_worker->reconnects.load() : 0;
}

void NotifyTablesChanged(const QString &tables)
{
    NotifyOtherPrograms(tables);
    if (!gMainWindow)
        return;
    Q_ASSERT(QThread::currentThread() == gMainWindow->thread());
    gPendingTables += tables;
    QEvent refresh(WM_REFRESHTABLE);
    QCoreApplication::sendEvent(gMainWindow, &refresh);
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
