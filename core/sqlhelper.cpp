#include "core/sqlhelper.h"
#include "core/sqlstate.h"

#include <libpq-fe.h>

#include "core/linktexts.h"
#include "core/lockholders.h"
#include "core/reconnect.h"

#include <QMutex>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimeZone>

#include <array>
#include <cstdlib>
#include <exception>
#include <limits>
#include <memory>
#include <utility>
#include <poll.h>

namespace {

bool IsNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

QMutex gTransactionsLock;

// A transaction open on a connection: the server's reason for the last statement of it that
// failed ("" while none has), and what identifies it on the server once its connection is gone.
struct TOpenTransaction {
    QString failedReason;
    qint64 txid = 0; // 0: not read (a read-only snapshot)
    int backendPid = 0;
    bool snapshot = false;
    // The statements that begin the transaction while they wait to travel with its first
    // statement (BeginTransactionWithFirst); empty once the server has begun it.
    QList<QByteArray> pendingBegin;
    // Its statements keep their plans on the connection's session (KeptPlanFor).
    bool keepsPlans = false;
    // A transaction of one statement: the server commits it at the end of the pipeline that
    // carries the statement, in the same round trip (BeginOneStatementTransaction). Once sent, the
    // server's answer there waits here for CommitTransaction (null when the connection ended
    // before it came).
    bool commitsWithFirst = false;
    bool commitSent = false;
    std::shared_ptr<PGresult> commitAnswer;
    // The row whose lock wait ran out in the statement that aborted it: who holds it is asked
    // once the transaction has ended (TellLockHolder).
    TLockWaitPlace lockWait;
};
// Connection names with an open transaction.
QHash<QString, TOpenTransaction> gTransactions;

// Connection names, each with the SQLSTATE of its last failure (TakeFailedState).
QHash<QString, QString> gFailedStates;

void NoteFailedState(const QSqlDatabase &db, const QString &state)
{
    QMutexLocker lock(&gTransactionsLock);
    gFailedStates.insert(db.connectionName(), state);
}

// A failed statement ends the transaction on the server, whose COMMIT then only answers
// "ROLLBACK" without a word: the reason (`text`, as the person reads it) is kept for that COMMIT
// to report, with the row a lock wait waited for (`lockWait`).
void NoteFailedStatement(const QSqlDatabase &db, const QString &state, const QString &text,
                         const TLockWaitPlace &lockWait = {})
{
    // "current transaction is aborted": the statement that aborted it tells why.
    if (state == QLatin1String("25P02"))
        return;
    NoteFailedState(db, state);
    QMutexLocker lock(&gTransactionsLock);
    auto open = gTransactions.find(db.connectionName());
    if (open != gTransactions.end()) {
        open->failedReason = text;
        open->lockWait = lockWait;
    }
}

// The statements that still have to begin the connection's transaction (none when it has begun
// on the server or there is no transaction).
QList<QByteArray> PendingBegin(const QSqlDatabase &db)
{
    QMutexLocker lock(&gTransactionsLock);
    const auto open = gTransactions.constFind(db.connectionName());
    return open == gTransactions.cend() ? QList<QByteArray>() : open->pendingBegin;
}

bool CommitsWithFirst(const QSqlDatabase &db)
{
    QMutexLocker lock(&gTransactionsLock);
    const auto open = gTransactions.constFind(db.connectionName());
    return open != gTransactions.cend() && open->commitsWithFirst;
}

// True when the connection's transaction has sent its COMMIT with its one statement: nothing
// more may run in it.
bool CommitSent(const QSqlDatabase &db)
{
    QMutexLocker lock(&gTransactionsLock);
    const auto open = gTransactions.constFind(db.connectionName());
    return open != gTransactions.cend() && open->commitSent;
}

void NoteCommitSent(const QSqlDatabase &db, std::shared_ptr<PGresult> answer)
{
    QMutexLocker lock(&gTransactionsLock);
    auto open = gTransactions.find(db.connectionName());
    if (open == gTransactions.end())
        return;
    open->commitSent = true;
    open->commitAnswer = std::move(answer);
}

bool KeepsPlans(const QSqlDatabase &db)
{
    QMutexLocker lock(&gTransactionsLock);
    const auto open = gTransactions.constFind(db.connectionName());
    return open != gTransactions.cend() && open->keepsPlans;
}

// The statements prepared on a connection's server session, by their text. The service's
// transactions run the same few dozen statements all day: planned once a session (after the
// server's first runs, when it finds a plan for any values as good), a settlement's planning no
// longer weighs as much as its work.
struct TKeptPlans {
    const PGconn *conn = nullptr;
    int backendPid = 0;
    QHash<QByteArray, QByteArray> names;
    // The texts found last, with their names, known by their very bytes in memory (as
    // SameCharacters knows a statement's text): a statement run again hands over the text its
    // parse kept, found here without hashing it (the service's are kilobytes long).
    std::array<std::pair<QByteArray, QByteArray>, 4> recent;
    size_t nextRecent = 0;

    const QByteArray *Recent(const QByteArray &sql) const
    {
        for (const auto &[text, name] : recent)
            if (text.constData() == sql.constData() && text.size() == sql.size() && !text.isNull())
                return &name;
        return nullptr;
    }
    void NoteRecent(const QByteArray &sql, const QByteArray &name)
    {
        recent[nextRecent] = {sql, name};
        nextRecent = (nextRecent + 1) % recent.size();
    }
    void Forget()
    {
        names.clear();
        recent = {};
    }
};
// By connection name, under gTransactionsLock.
QHash<QString, TKeptPlans> gKeptPlans;
// A session keeps no more: statements with values spliced into their text would otherwise fill
// the server's memory.
constexpr int kMaxKeptPlans = 300;
quint64 gLastPlanName = 0;

// How a statement travels: by the name of its kept plan (prepared first when `prepare`), or
// unnamed (an empty name).
struct TPlanName {
    QByteArray name;
    bool prepare = false;
};

TPlanName KeptPlanFor(const QSqlDatabase &db, const PGconn *conn, const QByteArray &sql)
{
    QMutexLocker lock(&gTransactionsLock);
    TKeptPlans &kept = gKeptPlans[db.connectionName()];
    const int pid = PQbackendPID(conn);
    if (kept.conn != conn || kept.backendPid != pid)
        kept = TKeptPlans{conn, pid, {}, {}, 0}; // a new session: nothing is prepared on it
    if (const QByteArray *name = kept.Recent(sql))
        return {*name, false};
    const auto found = kept.names.constFind(sql);
    if (found != kept.names.cend()) {
        kept.NoteRecent(sql, *found);
        return {*found, false};
    }
    if (kept.names.size() >= kMaxKeptPlans)
        return {};
    return {QByteArray("hall_plan_") + QByteArray::number(++gLastPlanName), true};
}

// The session has lost every plan it kept (as `deallocate all` drops them): each is prepared
// again, under a new name, the next time.
void ForgetKeptPlans(const QSqlDatabase &db)
{
    QMutexLocker lock(&gTransactionsLock);
    const auto kept = gKeptPlans.find(db.connectionName());
    if (kept != gKeptPlans.end())
        kept->Forget();
}

void NotePlanKept(const QSqlDatabase &db, const PGconn *conn, const QByteArray &sql, const QByteArray &name)
{
    QMutexLocker lock(&gTransactionsLock);
    TKeptPlans &kept = gKeptPlans[db.connectionName()];
    if (kept.conn == conn && kept.backendPid == PQbackendPID(conn))
        kept.names.insert(sql, name);
}

// A plan the server no longer has, or one that no longer fits its tables (a column added since):
// prepared again, under a new name, the next time.
void ForgetKeptPlan(const QSqlDatabase &db, const QByteArray &sql)
{
    QMutexLocker lock(&gTransactionsLock);
    const auto kept = gKeptPlans.find(db.connectionName());
    if (kept != gKeptPlans.end()) {
        kept->names.remove(sql);
        for (auto &[text, name] : kept->recent)
            if (text == sql)
                text = QByteArray();
    }
}

// The transaction has begun on the server: its id (0 for a read-only one) is kept.
void NoteBegun(const QSqlDatabase &db, qint64 txid, int backendPid)
{
    QMutexLocker lock(&gTransactionsLock);
    auto open = gTransactions.find(db.connectionName());
    if (open == gTransactions.end())
        return;
    open->pendingBegin.clear();
    open->txid = txid;
    open->backendPid = txid != 0 ? backendPid : 0;
}

// Begins the connection's transaction on the server now when its begin still waits for a first
// statement that cannot carry it.
void SendPendingBegin(QSqlDatabase db);

// Asks the server about transaction `txid` whose answer was lost (below).
void SettleLostCommit(QSqlDatabase db, qint64 txid, int backendPid, const QString &serverText);

// The text of a value as the database takes it (ToDatabaseValue); false for NULL.
bool WriteParamText(const QVariant &value, const PGconn *conn, QByteArray &out)
{
    if (!value.isValid() || value.isNull())
        return false;
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        // An instant, written in the session's time zone as the server writes a timestamptz:
        // a timestamp column keeps that wall time, a text column reads what the server would.
        const char *zone = PQparameterStatus(conn, "TimeZone");
        const QTimeZone sessionZone(zone ? QByteArray(zone) : QByteArrayLiteral("UTC"));
        const QDateTime t = value.toDateTime().toTimeZone(sessionZone.isValid() ? sessionZone : QTimeZone::utc());
        QString text = t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        if (const int ms = t.time().msec()) {
            QString fraction = QStringLiteral(".%1").arg(ms, 3, 10, QLatin1Char('0'));
            while (fraction.endsWith(QLatin1Char('0')))
                fraction.chop(1);
            text += fraction;
        }
        const int offset = t.offsetFromUtc();
        const int minutes = std::abs(offset) / 60;
        text += QLatin1Char(offset < 0 ? '-' : '+') + QStringLiteral("%1").arg(minutes / 60, 2, 10, QLatin1Char('0'));
        if (minutes % 60)
            text += QStringLiteral(":%1").arg(minutes % 60, 2, 10, QLatin1Char('0'));
        out = text.toUtf8();
        break;
    }
    case QMetaType::QByteArray: out = QByteArrayLiteral("\\x") + value.toByteArray().toHex(); break;
    default: out = value.toString().toUtf8();
    }
    return true;
}

// The text of a parameter as the server reads it; false for NULL. The texts are those Qt's
// driver writes into its EXECUTE, so a value reads the same whatever column it meets.
bool ParamText(const QVariant &raw, const PGconn *conn, QByteArray &out)
{
    // Texts and amounts, most of what a statement binds, are written straight from the variant
    // (a null text as '', as ToDatabaseValue has it).
    if (raw.typeId() == QMetaType::QString)
        out = static_cast<const QString *>(raw.constData())->toUtf8();
    else if (raw.typeId() == qMetaTypeId<Money>())
        out = static_cast<const Money *>(raw.constData())->ToString().toLatin1();
    else if (!WriteParamText(ToDatabaseValue(raw), conn, out))
        return false;
    // libpq passes a text up to its first NUL: the rest would be lost without a word.
    if (out.contains('\0'))
        throw EDatabaseError(QStringLiteral("文本中含有不能保存的字符"));
    return true;
}

// The Qt type a column of this server type reads as, as Qt's own driver maps it.
QMetaType::Type ColumnType(Oid type)
{
    switch (type) {
    case 16: // bool
        return QMetaType::Bool;
    case 20: // int8
        return QMetaType::LongLong;
    case 21:
    case 23: // int2, int4
        return QMetaType::Int;
    case 1700:
    case 700:
    case 701: // numeric, float4, float8
        return QMetaType::Double;
    case 1082: // date
        return QMetaType::QDate;
    case 1083:
    case 1266: // time, timetz
        return QMetaType::QTime;
    case 1114:
    case 1184: // timestamp, timestamptz
        return QMetaType::QDateTime;
    case 17: // bytea
        return QMetaType::QByteArray;
    default: return QMetaType::QString;
    }
}

double FloatValue(const QByteArray &text)
{
    if (text == "Infinity")
        return std::numeric_limits<double>::infinity();
    if (text == "-Infinity")
        return -std::numeric_limits<double>::infinity();
    if (text == "NaN")
        return std::numeric_limits<double>::quiet_NaN();
    return text.toDouble();
}

QVariant ColumnValue(QMetaType::Type type, Oid oid, const char *text, int length)
{
    switch (type) {
    case QMetaType::Bool: return text[0] == 't';
    case QMetaType::LongLong:
        if (text[0] == '-')
            return QByteArray::fromRawData(text, length).toLongLong();
        return QByteArray::fromRawData(text, length).toULongLong();
    case QMetaType::Int: return QByteArray::fromRawData(text, length).toInt();
    case QMetaType::Double:
        // Exact decimals stay text (money is read from it), as with high precision.
        if (oid == 1700)
            return QString::fromLatin1(text, length);
        return FloatValue(QByteArray::fromRawData(text, length));
    case QMetaType::QDate: return QDate::fromString(QString::fromLatin1(text, length), Qt::ISODate);
    case QMetaType::QTime: return QTime::fromString(QString::fromLatin1(text, length), Qt::ISODate);
    case QMetaType::QDateTime: {
        QString t = QString::fromLatin1(text, length);
        if (t.size() > 10 && t[10] == QLatin1Char(' '))
            t[10] = QLatin1Char('T');
        return QDateTime::fromString(t, Qt::ISODate).toLocalTime();
    }
    case QMetaType::QByteArray: {
        size_t size = 0;
        unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &size);
        QByteArray out(reinterpret_cast<const char *>(bytes), static_cast<qsizetype>(size));
        PQfreemem(bytes);
        return out;
    }
    default: return QString::fromUtf8(text, length);
    }
}

} // namespace

static PGconn *PgConnection(const QSqlDatabase &db)
{
    if (!db.isValid() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // Qt names the handle's type after the typedef or after the struct behind it.
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

// The server `db` leads to, as the sentences of a lost connection name it.
static QString ServerOf(const QSqlDatabase &db)
{
    return ServerAddressText(db.hostName(), db.port());
}

// The text of a failure the driver reports on `db`, as FailureText gives it.
static QString DriverFailureText(const QSqlDatabase &db, const QSqlError &error)
{
    const PGconn *conn = PgConnection(db);
    return FailureText(error.nativeErrorCode(), ServerText(error), conn && PQstatus(conn) == CONNECTION_BAD,
                       ServerOf(db));
}

// Throws the failure of a statement on `db` as the person reads it, noted for its transaction. A
// lock wait that ran out names who holds the row: asked at once when the failure ended the
// statement's own transaction (the session holds nothing then), else once the transaction it
// aborted has ended (TellLockHolder).
[[noreturn]] static void ThrowStatementFailure(const QSqlDatabase &db, PGconn *conn, const QString &state,
                                               const QString &serverText)
{
    QString text = FailureText(state, serverText, conn && PQstatus(conn) == CONNECTION_BAD, ServerOf(db));
    TLockWaitPlace lockWait = state == QLatin1String("55P03") ? LockWaitPlaceOf(serverText) : TLockWaitPlace();
    if (lockWait.IsValid() && conn && PQtransactionStatus(conn) == PQTRANS_IDLE) {
        if (const QString told = LockHolderText(conn, lockWait); !told.isEmpty())
            text = told;
        lockWait = {};
    }
    NoteFailedStatement(db, state, text, lockWait);
    throw EDatabaseError(text);
}

void TakeKeyLock(const QSqlDatabase &db, const TKeyLock &lock)
{
    const QSqlDatabase con = ConnectionOrGlobal(db);
    try {
        if (lock.Space.isEmpty())
            ExecSqlOn(con, QStringLiteral("select pg_advisory_xact_lock(hashtext(:key))"),
                      {{QStringLiteral("key"), lock.Key}});
        else
            ExecSqlOn(con, QStringLiteral("select pg_advisory_xact_lock(hashtext(:space), hashtext(:key))"),
                      {{QStringLiteral("space"), lock.Space}, {QStringLiteral("key"), lock.Key}});
    } catch (const EDatabaseError &e) {
        {
            QMutexLocker locked(&gTransactionsLock);
            if (gFailedStates.value(con.connectionName()) != QLatin1String("55P03"))
                throw;
        }
        const TLockWaitPlace place{QString(), QString(), lock};
        PGconn *conn = PgConnection(con);
        if (conn && PQtransactionStatus(conn) == PQTRANS_IDLE) {
            // The wait ended the statement's own transaction: asked at once.
            static const QString untold = LockTimeoutText();
            if (const QString told = LockHolderText(conn, place); !told.isEmpty() && e.Text().contains(untold))
                e.ThrowWithText(QString(e.Text()).replace(untold, told));
            throw;
        }
        // Asked once the transaction it aborted has ended (TellLockHolder).
        QMutexLocker locked(&gTransactionsLock);
        if (auto open = gTransactions.find(con.connectionName()); open != gTransactions.end())
            open->lockWait = place;
        throw;
    }
}

QString TakeFailedState(const QSqlDatabase &db)
{
    QMutexLocker lock(&gTransactionsLock);
    return gFailedStates.take(db.connectionName());
}

QString ServerText(const QSqlError &error)
{
    const QString db = error.databaseText().trimmed();
    return db.isEmpty() ? error.text().trimmed() : db;
}

QString QuotedName(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString TextArrayParam(const QStringList &values)
{
    QStringList quoted;
    for (QString v : values)
        quoted << QLatin1Char('"')
                      + v.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
                            .replace(QLatin1Char('"'), QLatin1String("\\\""))
                      + QLatin1Char('"');
    return QLatin1Char('{') + quoted.join(QLatin1Char(',')) + QLatin1Char('}');
}

QString IdArrayParam(const QList<int> &ids)
{
    QStringList texts;
    for (int id : ids)
        texts << QString::number(id);
    return QLatin1Char('{') + texts.join(QLatin1Char(',')) + QLatin1Char('}');
}

TParsedSql ParseSqlParameters(const QString &sql)
{
    TParsedSql out;
    QString &text = out.text;
    text.reserve(sql.size() + 8);
    const int n = static_cast<int>(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        const QChar next = i + 1 < n ? sql[i + 1] : QChar();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A literal or a quoted name; a doubled quote stays inside it.
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            text += sql.mid(i, j + 1 - i);
            i = j + 1;
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            int j = static_cast<int>(sql.indexOf(QLatin1Char('\n'), i));
            if (j < 0)
                j = n;
            text += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            int depth = 1;
            int j = i + 2;
            while (j < n && depth > 0) {
                if (sql[j] == QLatin1Char('/') && j + 1 < n && sql[j + 1] == QLatin1Char('*')) {
                    ++depth;
                    j += 2;
                } else if (sql[j] == QLatin1Char('*') && j + 1 < n && sql[j + 1] == QLatin1Char('/')) {
                    --depth;
                    j += 2;
                } else {
                    ++j;
                }
            }
            text += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('$') && (i == 0 || !IsNameChar(sql[i - 1]))
                   && (next == QLatin1Char('$') || IsNameStart(next))) {
            // A dollar-quoted string: $tag$ ... $tag$.
            int j = i + 1;
            while (j < n && IsNameChar(sql[j]))
                ++j;
            if (j < n && sql[j] == QLatin1Char('$')) {
                const QString tag = sql.mid(i, j + 1 - i);
                const int end = static_cast<int>(sql.indexOf(tag, j + 1));
                const int stop = end < 0 ? n : end + static_cast<int>(tag.size());
                text += sql.mid(i, stop - i);
                i = stop;
            } else {
                text += c;
                ++i;
            }
        } else if (c == QLatin1Char(':') && next == QLatin1Char(':')) {
            text += QLatin1String("::");
            i += 2;
        } else if (c == QLatin1Char(':') && IsNameStart(next)) {
            int j = i + 1;
            while (j < n && IsNameChar(sql[j]))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            int index = -1;
            for (int k = 0; k < out.names.size(); ++k) {
                if (out.names[k].compare(name, Qt::CaseInsensitive) == 0) {
                    index = k;
                    break;
                }
            }
            if (index < 0) {
                out.names << name;
                index = static_cast<int>(out.names.size()) - 1;
            }
            text += QLatin1Char('$') + QString::number(index + 1);
            i = j;
        } else {
            text += c;
            ++i;
        }
    }
    out.utf8 = out.text.toUtf8();
    return out;
}

QVariant ToDatabaseValue(const QVariant &value)
{
    if (value.typeId() == qMetaTypeId<Money>())
        return value.value<Money>().ToString();
    switch (value.typeId()) {
    case QMetaType::QString:
        // A null text would reach the database as NULL; the schema wants ''.
        return value.toString().isNull() ? QVariant(QStringLiteral("")) : value;
    case QMetaType::Bool: return value.toBool() ? 1 : 0;
    default: return value;
    }
}

TParam &TParams::ParamByName(const QString &name)
{
    if (TParam *p = FindParam(name))
        return *p;
    throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
}

const TParam *TParams::FindParam(const QString &name) const
{
    // The name as the statement writes it first (nearly every caller's): no two parameters differ
    // in case alone, and a comparison without regard to case costs several times as much. Read
    // through the const list: walking a list that is not const copies it when it is shared, and
    // allocates one for an empty list, on every look-up.
    for (const TParam &p : m_items)
        if (p.Name == name)
            return &p;
    for (const TParam &p : m_items)
        if (p.Name.size() == name.size() && p.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

TParam *TParams::FindParam(const QString &name)
{
    const TParam *found = std::as_const(*this).FindParam(name);
    return found ? &m_items[found - m_items.constData()] : nullptr;
}

bool TField::IsNull() const
{
    return !m_value.isValid() || m_value.isNull();
}

QString TField::AsString() const
{
    return IsNull() ? QString() : m_value.toString();
}

int TField::AsInteger() const
{
    return static_cast<int>(AsLargeInt());
}

long long TField::AsLargeInt() const
{
    if (IsNull())
        return 0;
    bool ok = false;
    const long long v = m_value.toLongLong(&ok);
    if (ok)
        return v;
    // Numeric columns arrive as exact texts ("3.0000").
    return AsMoney().Rounded(0).Units() / 10000;
}

double TField::AsFloat() const
{
    return IsNull() ? 0.0 : m_value.toDouble();
}

Money TField::AsMoney() const
{
    return IsNull() ? Money() : Money::FromVariant(m_value);
}

bool TField::AsBoolean() const
{
    if (IsNull())
        return false;
    if (m_value.typeId() == QMetaType::QString) {
        const QString s = m_value.toString().trimmed();
        return s.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 || (s.toInt() != 0);
    }
    return m_value.toLongLong() != 0;
}

TQuery::TQuery(const QSqlDatabase &db) : m_db(db) {}

QSqlDatabase GlobalConnection()
{
    return QSqlDatabase::database(kGlobalConnectionName, false);
}

QSqlDatabase ConnectionOrGlobal(const QSqlDatabase &db)
{
    return db.isValid() ? db : GlobalConnection();
}

namespace {

// The values of `maps` set on the parameters of their names; a name that is not a parameter of
// the statement fails before it runs.
void SetParameters(TParams &params, const TParameterMaps &maps)
{
    for (const TParameterMap &map : maps) {
        TParam &p = params.ParamByName(map.key);
        p.Value = map.value;
        if (map.size != -1) {
            p.DataType = map.dataType;
            p.Size = map.size;
        }
    }
}

} // namespace

int ExecSqlOn(const QSqlDatabase &db, const QString &sql, const TParameterMaps &params)
{
    TQuery q(ConnectionOrGlobal(db));
    q.SQL = QStringList{sql};
    for (const TParameterMap &p : params)
        q.Parameters().ParamByName(p.key).Value = p.value;
    return q.ExecSQL();
}

TQuery OpenSqlOn(const QSqlDatabase &db, const QString &sql, const TParameterMaps &params, bool keepPlan)
{
    // As TSqlHelper::OpenQueryParams, without a copy of the values.
    TQuery q(ConnectionOrGlobal(db));
    q.KeepPlan = keepPlan;
    q.SQL = QStringList{sql};
    SetParameters(q.Parameters(), params);
    q.Open();
    return q;
}

QSqlDatabase TQuery::Connection() const
{
    return ConnectionOrGlobal(m_db);
}

namespace {

// True when both are the same characters in memory, so equal without reading them: a text shared
// by two strings cannot change while either holds it.
bool SameCharacters(const QString &a, const QString &b)
{
    return a.constData() == b.constData() && a.size() == b.size();
}

// The statements this thread has parsed, by their text: the service runs the same few dozen all
// day, some of them kilobytes long, and reading one again char by char cost a settlement more
// than its work on this side. Statements with values spliced into their text would fill it: a
// full cache starts again.
const TParsedSql &ParsedSql(const QString &text)
{
    // The very text of the last call (the same characters in memory, which `last` keeps from
    // being freed or changed): a statement run over and over is not hashed again.
    thread_local QString lastText;
    thread_local TParsedSql last;
    if (SameCharacters(text, lastText))
        return last;
    constexpr qsizetype kMaxParsed = 500;
    thread_local QHash<QString, TParsedSql> parsed;
    auto found = parsed.constFind(text);
    if (found == parsed.cend()) {
        if (parsed.size() >= kMaxParsed)
            parsed.clear();
        found = parsed.insert(text, ParseSqlParameters(text));
    }
    lastText = text;
    last = *found;
    return last;
}

} // namespace

TParams &TQuery::Parameters()
{
    // A text of one piece (nearly all) is taken as it stands, not joined into a copy.
    const QString text = SQL.size() == 1 ? SQL.first() : SQL.join(QLatin1Char('\n'));
    if (m_parsed.text.isEmpty() || !(SameCharacters(text, m_parsedFrom) || text == m_parsedFrom)) {
        m_parsed = ParsedSql(text);
        m_parsedFrom = text;
        QList<TParam> items;
        items.reserve(m_parsed.names.size());
        for (const QString &name : m_parsed.names) {
            TParam p;
            if (const TParam *old = std::as_const(m_params).FindParam(name))
                p = *old;
            p.Name = name;
            items << std::move(p);
        }
        m_params.m_items = std::move(items);
    }
    return m_params;
}

TQuery TQuery::RowsSubset(const QList<int> &rows) const
{
    TQuery subset(m_db);
    subset.SQL = SQL;
    subset.m_fieldNames = m_fieldNames;
    subset.m_fieldTypes = m_fieldTypes;
    subset.m_active = m_active;
    subset.m_result = m_result;
    const qsizetype width = m_fieldNames.size();
    for (int row : rows) {
        if (row < 0 || row >= m_recordCount)
            throw std::out_of_range("TQuery::RowsSubset");
        if (m_result)
            subset.m_rowMap.push_back(m_rowMap.empty() ? row : m_rowMap[static_cast<size_t>(row)]);
        else
            for (qsizetype k = 0; k < width; ++k)
                subset.m_cells.push_back(m_cells[row * width + k]);
    }
    subset.m_recordCount = static_cast<int>(rows.size());
    return subset;
}

void TQuery::Close()
{
    m_active = false;
    m_fieldNames.clear();
    m_fieldTypes.clear();
    m_result.reset();
    m_rowMap.clear();
    m_cells.clear();
    m_recordCount = 0;
    m_recNo = 0;
}

void TQuery::Open()
{
    Run(true);
}

int TQuery::ExecSQL()
{
    Run(false);
    return m_rowsAffected;
}

namespace {

// A statement with its parameters' texts and the way it travels.
struct TStatementToSend {
    const QByteArray &sql;
    const std::vector<const char *> &values;
    TPlanName plan;
};

// The parameters of a statement that has none.
const std::vector<const char *> kNoValues;

// How a pipeline ended: whether all of it, its sync point included, went out to the server, and
// the server's answer at the sync point (PGRES_PIPELINE_SYNC, or the error of a commit refused
// there; null when the connection ended before it).
struct TPipelineEnd {
    bool sentWhole = false;
    std::shared_ptr<PGresult> syncAnswer;
};

bool Succeeded(const std::shared_ptr<PGresult> &result)
{
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// True when the server said why it ended the session (an administrator's or its own shutdown):
// for the caller the transaction had begun, and it is lost as a begun one is. An end without a
// word (a cut network) shows only when something is sent.
bool AnnouncedEnd(const std::shared_ptr<PGresult> &failed)
{
    return failed && PQresultErrorField(failed.get(), PG_DIAG_SQLSTATE) != nullptr;
}

// The rows of a query answered in libpq's single-row mode (`rows`, one result each) as one result
// like every other query's, with the status and the command of its `end`.
std::shared_ptr<PGresult> GatheredRows(const std::vector<std::shared_ptr<PGresult>> &rows, const PGresult *end)
{
    std::shared_ptr<PGresult> whole(PQcopyResult(end, PG_COPYRES_ATTRS | PG_COPYRES_EVENTS | PG_COPYRES_NOTICEHOOKS),
                                    PQclear);
    if (!whole)
        return nullptr;
    for (int row = 0; row < static_cast<int>(rows.size()); ++row)
        for (int column = 0; column < PQnfields(end); ++column) {
            const PGresult *one = rows[static_cast<size_t>(row)].get();
            const bool null = PQgetisnull(one, 0, column);
            if (!PQsetvalue(whole.get(), row, column, null ? nullptr : PQgetvalue(one, 0, column),
                            null ? -1 : PQgetlength(one, 0, column)))
                return nullptr;
        }
    return whole;
}

// The next answer of a pipeline, its results read to their end (null when the connection is
// gone). Qt's driver turns libpq's single-row mode on for a forward-only read, and it stays on
// until the next query sent outside a pipeline: the first statement of a pipeline then answers a
// row at a time, gathered here into one result.
std::shared_ptr<PGresult> NextAnswer(PGconn *conn)
{
    if (PQstatus(conn) != CONNECTION_OK)
        return nullptr;
    std::shared_ptr<PGresult> first;
    std::vector<std::shared_ptr<PGresult>> rows;
    while (PGresult *result = PQgetResult(conn)) {
        std::shared_ptr<PGresult> answer(result, PQclear);
        if (first)
            continue;
        if (PQresultStatus(result) == PGRES_SINGLE_TUPLE)
            rows.push_back(std::move(answer));
        else
            first = !rows.empty() && PQresultStatus(result) == PGRES_TUPLES_OK ? GatheredRows(rows, result) : answer;
    }
    return first;
}

// Sends `statements` as one pipeline (one round trip), each preparing its kept plan first where
// it has none yet; one result for each statement, null for those the server never answered. A
// statement whose preparing failed has that failure for its result (it never ran); a plan
// prepared is kept for the session. `end`, when given, learns how the pipeline ended.
std::vector<std::shared_ptr<PGresult>> RunPipelined(const QSqlDatabase &db, PGconn *conn,
                                                    const std::vector<TStatementToSend> &statements,
                                                    TPipelineEnd *end = nullptr)
{
    std::vector<std::shared_ptr<PGresult>> results;
    if (PQenterPipelineMode(conn) != 1)
        return results;
    bool sent = true;
    for (const TStatementToSend &st : statements) {
        const int count = static_cast<int>(st.values.size());
        if (st.plan.prepare)
            sent = sent && PQsendPrepare(conn, st.plan.name.constData(), st.sql.constData(), 0, nullptr) == 1;
        if (st.plan.name.isEmpty())
            sent = sent
                   && PQsendQueryParams(conn, st.sql.constData(), count, nullptr, st.values.data(), nullptr, nullptr, 0)
                          == 1;
        else
            sent = sent
                   && PQsendQueryPrepared(conn, st.plan.name.constData(), count, st.values.data(), nullptr, nullptr, 0)
                          == 1;
    }
    sent = sent && PQpipelineSync(conn) == 1;
    if (end)
        end->sentWhole = sent;
    for (const TStatementToSend &st : statements) {
        if (!sent || PQstatus(conn) != CONNECTION_OK)
            break;
        std::shared_ptr<PGresult> prepared = st.plan.prepare ? NextAnswer(conn) : nullptr;
        std::shared_ptr<PGresult> result = NextAnswer(conn);
        if (st.plan.prepare) {
            if (!Succeeded(prepared))
                result = std::move(prepared);
            else
                NotePlanKept(db, conn, st.sql, st.plan.name);
        }
        results.push_back(std::move(result));
    }
    if (sent && PQstatus(conn) == CONNECTION_OK) {
        std::shared_ptr<PGresult> answer = NextAnswer(conn); // the sync point
        if (end)
            end->syncAnswer = std::move(answer);
    }
    // Whatever is still unread is dropped, so the connection leaves the pipeline for good.
    while (PQexitPipelineMode(conn) != 1 && PQstatus(conn) == CONNECTION_OK) {
        PGresult *rest = PQgetResult(conn);
        if (!rest && PQexitPipelineMode(conn) != 1)
            break;
        PQclear(rest);
    }
    return results;
}

// The result of statement `k` of a pipeline's `results`: null when it never came.
std::shared_ptr<PGresult> ResultAt(const std::vector<std::shared_ptr<PGresult>> &results, qsizetype k)
{
    return k < static_cast<qsizetype>(results.size()) ? results[k] : nullptr;
}

// The plan `sql` travels by on this connection: kept when the transaction keeps plans.
TPlanName PlanFor(const QSqlDatabase &db, const PGconn *conn, const QByteArray &sql, bool keepPlan)
{
    return keepPlan ? KeptPlanFor(db, conn, sql) : TPlanName{};
}

// Statement `k` of a transaction's begin: the BEGIN itself, which has nothing to plan, and then
// the statement reading its id and settings, the same few texts all day, kept on the session
// once it has run so that the server neither parses nor plans it again.
TStatementToSend BeginStatement(const QSqlDatabase &db, const PGconn *conn, const QList<QByteArray> &begin, qsizetype k)
{
    return TStatementToSend{begin[k], kNoValues, k > 0 ? KeptPlanFor(db, conn, begin[k]) : TPlanName{}};
}

// Sends the pending begin of the transaction with the statement, in one round trip; the
// statement's result. A transaction of one statement sends neither its BEGIN (the first of its
// begin statements) nor a COMMIT: what one pipeline runs is one transaction, which the server
// commits at the pipeline's end, or rolls back there when a statement failed; its answer there is
// the commit's. Nothing has run when the begin fails with the connection gone without a word, so
// the connection is opened again and all sent once more; another failure of the begin throws.
std::shared_ptr<PGresult> BeginWithStatement(PGconn *&conn, QSqlDatabase db, const QList<QByteArray> &begin,
                                             const QByteArray &sql, const std::vector<const char *> &values,
                                             bool keepPlan, bool commitWithIt)
{
    const qsizetype first = commitWithIt ? 1 : 0;
    const qsizetype beginCount = begin.size() - first;
    for (int attempt = 1;; ++attempt) {
        std::vector<TStatementToSend> statements;
        statements.reserve(begin.size() + 1);
        for (qsizetype k = first; k < begin.size(); ++k)
            statements.push_back(BeginStatement(db, conn, begin, k));
        statements.push_back(TStatementToSend{sql, values, PlanFor(db, conn, sql, keepPlan)});
        TPipelineEnd end;
        const int backendPid = PQbackendPID(conn);
        const std::vector<std::shared_ptr<PGresult>> results = RunPipelined(db, conn, statements, &end);
        qsizetype begun = 0;
        while (begun < beginCount && Succeeded(ResultAt(results, begun)))
            ++begun;
        // The id a writing transaction reads last among its begin statements, once they all ran.
        const std::shared_ptr<PGresult> idRead =
            begun == beginCount && beginCount > 0 ? results[beginCount - 1] : nullptr;
        const qint64 txid = idRead && PQresultStatus(idRead.get()) == PGRES_TUPLES_OK && PQntuples(idRead.get()) == 1
                                ? QByteArray(PQgetvalue(idRead.get(), 0, 0)).toLongLong()
                                : 0;
        // The server commits such a transaction as soon as its sync point arrives: once that went
        // out, an answer lost with the connection may hide a stored commit, so it is never sent
        // again. Without the statement's answer no one can say what it did; only the server's
        // word that the transaction was not stored (asked by its id, when that came) is surer.
        if (commitWithIt && end.sentWhole && !ResultAt(results, beginCount) && PQstatus(conn) == CONNECTION_BAD) {
            const QString lost = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
            NoteCommitSent(db, nullptr); // nothing is left to roll back on this side
            if (txid != 0)
                SettleLostCommit(db, txid, backendPid, lost);
            else
                qWarning("The answer to a transaction of one statement was lost: %s", qUtf8Printable(lost));
            throw EDatabaseError(kCommitUnknownText);
        }
        if (begun == beginCount) {
            NoteBegun(db, txid, PQbackendPID(conn));
            std::shared_ptr<PGresult> result = ResultAt(results, beginCount);
            // A statement that failed rolled its transaction back: that failure is the commit's
            // answer too, never the quiet end of the pipeline.
            if (commitWithIt)
                NoteCommitSent(db, Succeeded(result) ? end.syncAnswer : result);
            return result;
        }
        const std::shared_ptr<PGresult> failed = ResultAt(results, begun);
        if (attempt == 1 && !AnnouncedEnd(failed) && ConnectionLost(db)) {
            ReopenConnection(db);
            conn = PgConnection(db);
            if (conn)
                continue;
        }
        // A begin that ran before a later begin statement failed is ended here.
        if (conn && PQstatus(conn) == CONNECTION_OK && PQtransactionStatus(conn) != PQTRANS_IDLE)
            PQclear(PQexec(conn, "rollback"));
        const char *state = failed ? PQresultErrorField(failed.get(), PG_DIAG_SQLSTATE) : nullptr;
        const QString code = state ? QString::fromLatin1(state) : QString();
        // The session lost its kept plans: all is sent once more, prepared anew (nothing of the
        // work has run).
        if (attempt == 1 && IsStalePlanState(code)) {
            ForgetKeptPlans(db);
            continue;
        }
        const QString message =
            QString::fromUtf8(failed ? PQresultErrorMessage(failed.get()) : PQerrorMessage(conn)).trimmed();
        NoteFailedState(db, code);
        throw EDatabaseError(FailureText(code, message, !conn || PQstatus(conn) == CONNECTION_BAD, ServerOf(db)));
    }
}

// The statement in a transaction that has begun on the server (or outside one).
std::shared_ptr<PGresult> RunStatement(PGconn *conn, const QSqlDatabase &db, const QByteArray &sql,
                                       const std::vector<const char *> &values, bool keepPlan)
{
    const TStatementToSend st{sql, values, PlanFor(db, conn, sql, keepPlan)};
    const int count = static_cast<int>(values.size());
    if (st.plan.prepare)
        return ResultAt(RunPipelined(db, conn, {st}), 0);
    PGresult *result = st.plan.name.isEmpty()
                           ? PQexecParams(conn, sql.constData(), count, nullptr, values.data(), nullptr, nullptr, 0)
                           : PQexecPrepared(conn, st.plan.name.constData(), count, values.data(), nullptr, nullptr, 0);
    return std::shared_ptr<PGresult>(result, PQclear);
}

// `keepOutside`: the plan is kept outside a transaction too (TQuery::KeepPlan).
void RunDirect(PGconn *conn, const QSqlDatabase &db, const QByteArray &sql, TParams &params, bool fetchRows,
               bool keepOutside, QStringList &fieldNames, QList<QMetaType> &fieldTypes,
               std::shared_ptr<const pg_result> &rows, int &recordCount, int &rowsAffected)
{
    const int count = params.Count();
    std::vector<QByteArray> texts(count);
    std::vector<const char *> values(count, nullptr);
    for (int k = 0; k < count; ++k)
        if (ParamText(params[k].Value, conn, texts[k]))
            values[k] = texts[k].constData();
    // A transaction begun by BeginTransactionWithFirst begins with this statement.
    const QList<QByteArray> begin = PendingBegin(db);
    const bool alone = begin.isEmpty() && !InTransaction(db);
    const bool keepPlan = count > 0 && (KeepsPlans(db) || (keepOutside && alone));
    std::shared_ptr<PGresult> result =
        begin.isEmpty() ? RunStatement(conn, db, sql, values, keepPlan)
                        : BeginWithStatement(conn, db, begin, sql, values, keepPlan, CommitsWithFirst(db));
    // A kept plan that no longer serves failed before the statement did anything: outside a
    // transaction it runs once more at once, prepared anew (a transaction runs again whole).
    if (keepPlan && alone && result
        && IsStalePlanState(QString::fromLatin1(PQresultErrorField(result.get(), PG_DIAG_SQLSTATE)))) {
        ForgetKeptPlan(db, sql);
        result = RunStatement(conn, db, sql, values, true);
    }
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const QString message = QString::fromUtf8(result ? PQresultErrorMessage(result.get()) : PQerrorMessage(conn));
        const char *state = result ? PQresultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr;
        const QString code = state ? QString::fromLatin1(state) : QString();
        // Prepared again the next time: the server has lost the plan, or it no longer fits.
        if (keepPlan && IsStalePlanState(code))
            ForgetKeptPlan(db, sql);
        ThrowStatementFailure(db, conn, code, message.trimmed());
    }
    rowsAffected = QByteArray(PQcmdTuples(result.get())).toInt();
    if (!fetchRows || status != PGRES_TUPLES_OK)
        return;
    const int columns = PQnfields(result.get());
    for (int k = 0; k < columns; ++k) {
        fieldNames << QString::fromUtf8(PQfname(result.get(), k));
        fieldTypes << QMetaType(ColumnType(PQftype(result.get(), k)));
    }
    recordCount = PQntuples(result.get());
    rows = std::move(result);
}

// One value of a result, as the driver would have read it.
QVariant ResultValue(const PGresult *result, int row, int field, QMetaType type)
{
    if (PQgetisnull(result, row, field))
        return QVariant(type, nullptr);
    return ColumnValue(static_cast<QMetaType::Type>(type.id()), PQftype(result, field), PQgetvalue(result, row, field),
                       PQgetlength(result, row, field));
}

} // namespace

void TQuery::Run(bool fetchRows)
{
    Close();
    TParams &params = Parameters();
    QSqlDatabase db = Connection();
    if (CommitSent(db))
        throw EDatabaseError(QStringLiteral("The transaction of one statement has sent its commit already"));
    // Outside a transaction nothing is lost with a connection the server closed: it is opened
    // again before the statement, which then runs once on the new one.
    if (!InTransaction(db) && ConnectionLost(db))
        ReopenConnection(db);
    if (!db.isValid() || !db.isOpen())
        throw EDatabaseError(QStringLiteral("The database connection is not open"));

    // With parameters, one round trip through libpq, the server binding them, where Qt's
    // driver would PREPARE, EXECUTE and DEALLOCATE. Rows without parameters come the same way
    // as one result: the driver reads a forward-only query a row at a time, a result of its
    // own per row (a third of the time of 100,000 goods read). A text with a semicolon may
    // hold several statements, which only the driver's simple protocol runs. While a result of
    // the driver is still being read on this connection, the driver's own path finishes it first.
    if (params.Count() > 0 || (fetchRows && !m_parsed.text.contains(QLatin1Char(';')))) {
        PGconn *conn = PgConnection(db);
        if (conn && PQtransactionStatus(conn) != PQTRANS_ACTIVE) {
            RunDirect(conn, db, m_parsed.utf8, params, fetchRows, KeepPlan, m_fieldNames, m_fieldTypes, m_result,
                      m_recordCount, m_rowsAffected);
            m_active = fetchRows;
            return;
        }
    }

    SendPendingBegin(db);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    bool ok;
    if (params.Count() == 0) {
        // The simple protocol: the text may hold several statements.
        ok = q.exec(m_parsed.text);
    } else {
        ok = q.prepare(m_parsed.text);
        if (ok) {
            for (int k = 0; k < params.Count(); ++k)
                q.addBindValue(ToDatabaseValue(params[k].Value));
            ok = q.exec();
        }
    }
    if (!ok) {
        // The driver leaves the end of a failed statement's answer unread: read here, the session
        // is idle when the failure ended its statement's transaction.
        PGconn *conn = PgConnection(db);
        while (PGresult *rest = conn ? PQgetResult(conn) : nullptr)
            PQclear(rest);
        ThrowStatementFailure(db, conn, q.lastError().nativeErrorCode(), ServerText(q.lastError()));
    }
    m_rowsAffected = q.numRowsAffected();
    if (fetchRows && q.isSelect()) {
        const QSqlRecord record = q.record();
        for (int k = 0; k < record.count(); ++k) {
            m_fieldNames << record.fieldName(k);
            m_fieldTypes << record.field(k).metaType();
        }
        while (q.next()) {
            for (int k = 0; k < record.count(); ++k)
                m_cells.push_back(q.value(k));
            ++m_recordCount;
        }
        if (q.lastError().isValid())
            throw EDatabaseError(DriverFailureText(db, q.lastError()));
    }
    m_active = fetchRows;
}

int TQuery::FieldIndex(const QString &name) const
{
    for (int k = 0; k < m_fieldNames.size(); ++k)
        if (m_fieldNames[k].compare(name, Qt::CaseInsensitive) == 0)
            return k;
    return -1;
}

QVariant TQuery::Value(int row, int field) const
{
    if (row < 0 || row >= RecordCount() || field < 0 || field >= FieldCount())
        return QVariant();
    if (m_result)
        return ResultValue(m_result.get(), m_rowMap.empty() ? row : m_rowMap[static_cast<size_t>(row)], field,
                           m_fieldTypes[field]);
    return m_cells[static_cast<size_t>(row) * m_fieldNames.size() + field];
}

TField TQuery::FieldByName(const QString &name) const
{
    const int index = FieldIndex(name);
    if (index < 0)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    return TField(Value(m_recNo, index));
}

TField TQuery::Fields(int index) const
{
    return TField(Value(m_recNo, index));
}

bool ConnectionLost(const QSqlDatabase &db)
{
    if (!db.isValid())
        return false;
    if (!db.isOpen())
        return true;
    PGconn *conn = PgConnection(db);
    if (!conn)
        return false;
    // Reads what the server sent meanwhile without waiting: its goodbye, then the closed
    // socket, turn the status bad (one read each). No statement is sent, so none runs twice.
    if (PQstatus(conn) == CONNECTION_OK && PQtransactionStatus(conn) == PQTRANS_IDLE) {
        pollfd socket{PQsocket(conn), POLLIN, 0};
        if (poll(&socket, 1, 0) > 0)
            for (int read = 0; read < 4 && PQstatus(conn) == CONNECTION_OK; ++read)
                PQconsumeInput(conn);
    }
    return PQstatus(conn) == CONNECTION_BAD;
}

void ReopenConnection(QSqlDatabase db)
{
    db.close();
    if (!db.open())
        throw EDatabaseError(ConnectionLostText(ServerOf(db)));
}

bool InTransaction(const QSqlDatabase &db)
{
    QMutexLocker lock(&gTransactionsLock);
    return gTransactions.contains(db.connectionName());
}

namespace {

// One simple query on libpq's connection (several statements in one round trip; the last one's
// result), or null where the driver still reads a result of its own on the connection.
std::shared_ptr<PGresult> ExecSimple(PGconn *conn, const char *sql)
{
    if (!conn || PQtransactionStatus(conn) == PQTRANS_ACTIVE)
        return nullptr;
    return std::shared_ptr<PGresult>(PQexec(conn, sql), PQclear);
}

// The text and state of a failed simple query, noted for TakeFailedState.
EDatabaseError SimpleFailure(const QSqlDatabase &db, PGconn *conn, const std::shared_ptr<PGresult> &result)
{
    const QString message =
        QString::fromUtf8(result ? PQresultErrorMessage(result.get()) : PQerrorMessage(conn)).trimmed();
    const char *state = result ? PQresultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr;
    const QString code = state ? QString::fromLatin1(state) : QString();
    NoteFailedState(db, code);
    return EDatabaseError(FailureText(code, message, PQstatus(conn) == CONNECTION_BAD, ServerOf(db)));
}

void SendPendingBegin(QSqlDatabase db)
{
    const QList<QByteArray> begin = PendingBegin(db);
    if (begin.isEmpty())
        return;
    const bool readsId = begin.last().startsWith("select txid_current()");
    PGconn *conn = PgConnection(db);
    for (int attempt = 1;; ++attempt) {
        const std::shared_ptr<PGresult> result = ExecSimple(conn, begin.join("; ").constData());
        if (!result) {
            // The driver finishes its own result first.
            QSqlQuery q(db);
            for (const QByteArray &statement : begin)
                if (!q.exec(QString::fromUtf8(statement)))
                    throw EDatabaseError(DriverFailureText(db, q.lastError()));
            NoteBegun(db, readsId && q.next() ? q.value(0).toLongLong() : 0, PQbackendPID(conn));
            return;
        }
        if (Succeeded(result)) {
            NoteBegun(db, readsId ? QByteArray(PQgetvalue(result.get(), 0, 0)).toLongLong() : 0, PQbackendPID(conn));
            return;
        }
        // Nothing of the transaction has run when its begin fails with the connection gone
        // (ended by the server with a word or without): it is sent once more on the connection
        // opened again.
        if (attempt == 1 && ConnectionLost(db)) {
            ReopenConnection(db);
            conn = PgConnection(db);
            continue;
        }
        const EDatabaseError failure = SimpleFailure(db, conn, result);
        if (PQstatus(conn) == CONNECTION_OK && PQtransactionStatus(conn) != PQTRANS_IDLE)
            ExecSimple(conn, "rollback");
        throw failure;
    }
}

// The server's word on transaction `txid` whose COMMIT's answer was lost with the connection:
// returns when it was stored, throws when it was not or no one can say. Asked on the connection
// opened again; a transaction still running there (its server process has not yet seen its
// client go) is ended first, so the answer is final and a retry never stores it twice.
void SettleLostCommit(QSqlDatabase db, qint64 txid, int backendPid, const QString &serverText)
{
    qWarning("The answer to COMMIT of transaction %lld was lost: %s", txid, qUtf8Printable(serverText));
    try {
        ReopenConnection(db);
        const auto status = [&db, txid] {
            TQuery q(db);
            q.SQL = QStringList{QStringLiteral("select txid_status(:txid)")};
            q.Parameters().ParamByName(QStringLiteral("txid")).Value = txid;
            q.Open();
            return q.Fields(0).AsString();
        };
        QString outcome = status();
        if (outcome == QLatin1String("in progress")) {
            TQuery end(db);
            // Only the backend that still holds this transaction: its process id may have gone to
            // another station's session since.
            end.SQL = QStringList{QStringLiteral("select pg_terminate_backend(pid, 5000) from pg_stat_activity "
                                                 "where pid = :pid and backend_xid::text = :xid")};
            end.Parameters().ParamByName(QStringLiteral("pid")).Value = backendPid;
            end.Parameters().ParamByName(QStringLiteral("xid")).Value = QString::number(txid % 4294967296LL);
            end.Open();
            outcome = status();
        }
        qWarning("Transaction %lld: %s", txid, qUtf8Printable(outcome.isEmpty() ? QStringLiteral("unknown") : outcome));
        if (outcome == QLatin1String("committed"))
            return;
        if (outcome == QLatin1String("aborted"))
            throw EDatabaseError(kCommitNotStoredText);
    } catch (const EDatabaseError &e) {
        if (e.Text() == kCommitNotStoredText)
            throw;
        qWarning("Transaction %lld could not be looked up: %s", txid, qUtf8Printable(e.Text()));
    }
    throw EDatabaseError(kCommitUnknownText);
}

} // namespace

TTransactionSettings::TTransactionSettings(std::initializer_list<std::pair<QString, QString>> settings)
{
    // A transaction that writes reads its id with its begin, first: when the answer to its
    // COMMIT is lost, the server is asked afterwards whether that id was stored.
    if (settings.size() == 0) {
        m_writeRead = QByteArrayLiteral("select txid_current()");
        return;
    }
    QStringList reads;
    for (const auto &[name, value] : settings)
        reads << QStringLiteral("set_config('%1', '%2', true)").arg(name, value);
    m_writeRead = (QStringLiteral("select txid_current(), ") + reads.join(QStringLiteral(", "))).toUtf8();
    m_snapshotRead = (QStringLiteral("select ") + reads.join(QStringLiteral(", "))).toUtf8();
}

namespace {

// Records the connection's transaction with the statements that begin it, to be sent with its
// first statement or at once (SendPendingBegin).
void RecordTransaction(QSqlDatabase db, TTransactionKind kind, const TTransactionSettings &settings, bool keepsPlans,
                       bool commitsWithFirst = false)
{
    {
        QMutexLocker lock(&gTransactionsLock);
        if (gTransactions.contains(db.connectionName()))
            throw EDatabaseError(QStringLiteral("A transaction is already open on this connection"));
    }
    // A connection the server has ended (a restart, a failover, an idle cut) is opened again
    // before the transaction begins: nothing of the work has run yet.
    if (ConnectionLost(db))
        ReopenConnection(db);
    TOpenTransaction open;
    open.snapshot = kind == TTransactionKind::Snapshot;
    open.keepsPlans = keepsPlans;
    open.commitsWithFirst = commitsWithFirst;
    open.pendingBegin << (kind == TTransactionKind::Snapshot
                              ? QByteArray("begin isolation level repeatable read, read only")
                              : QByteArray("begin"));
    if (!settings.BeginRead(kind).isEmpty())
        open.pendingBegin << settings.BeginRead(kind);
    QMutexLocker lock(&gTransactionsLock);
    gTransactions.insert(db.connectionName(), open);
}

} // namespace

void BeginTransaction(QSqlDatabase db, TTransactionKind kind)
{
    RecordTransaction(db, kind, {}, false);
    try {
        SendPendingBegin(db);
    } catch (...) {
        QMutexLocker lock(&gTransactionsLock);
        gTransactions.remove(db.connectionName());
        throw;
    }
}

void BeginTransactionWithFirst(QSqlDatabase db, TTransactionKind kind, const TTransactionSettings &settings)
{
    RecordTransaction(db, kind, settings, true);
}

void BeginOneStatementTransaction(QSqlDatabase db, const TTransactionSettings &settings)
{
    RecordTransaction(db, TTransactionKind::Write, settings, true, true);
}

void CommitTransaction(QSqlDatabase db)
{
    TOpenTransaction open;
    {
        QMutexLocker lock(&gTransactionsLock);
        // Whatever the outcome, the server has ended the transaction.
        open = gTransactions.take(db.connectionName());
    }
    // A transaction whose begin still waits for a first statement has nothing on the server.
    if (!open.pendingBegin.isEmpty())
        return;
    PGconn *conn = PgConnection(db);
    // The answer to a COMMIT that travelled with the transaction's one statement came with it.
    const std::shared_ptr<PGresult> result = open.commitSent ? open.commitAnswer : ExecSimple(conn, "commit");
    QString reason;
    if (!result && open.commitSent) {
        if (open.txid != 0 && PQstatus(conn) == CONNECTION_BAD) {
            SettleLostCommit(db, open.txid, open.backendPid, QString::fromUtf8(PQerrorMessage(conn)).trimmed());
            return;
        }
        throw EDatabaseError(kCommitUnknownText);
    }
    if (!result) {
        if (db.commit())
            return;
        if (!db.lastError().nativeErrorCode().isEmpty())
            NoteFailedState(db, db.lastError().nativeErrorCode());
        reason = DriverFailureText(db, db.lastError());
    } else if (open.commitSent && PQresultStatus(result.get()) == PGRES_PIPELINE_SYNC) {
        // Committed at the end of the pipeline that carried the one statement.
        return;
    } else if (Succeeded(result)) {
        // A transaction a failed statement had aborted ends with "ROLLBACK", without a word.
        if (qstrcmp(PQcmdStatus(result.get()), "ROLLBACK") != 0)
            return;
    } else if (PQstatus(conn) == CONNECTION_BAD && open.txid != 0) {
        SettleLostCommit(db, open.txid, open.backendPid, QString::fromUtf8(PQerrorMessage(conn)).trimmed());
        return;
    } else if (PQstatus(conn) == CONNECTION_BAD && open.snapshot) {
        // Every read of the snapshot had its answer; it stored nothing to lose.
        return;
    } else {
        reason = SimpleFailure(db, conn, result).Text();
    }
    // Without a message of the server the driver gives only its code in brackets: "()".
    static const QRegularExpression codeOnly(QStringLiteral("^\\(\\w*\\)$"));
    if (reason.isEmpty() || codeOnly.match(reason).hasMatch())
        reason = open.failedReason.isEmpty()
                     ? QStringLiteral("数据库服务器撤销了这次保存（其中一步没有成功），数据没有保存，请重试。")
                     : open.failedReason;
    throw EDatabaseError(reason);
}

namespace {

// Rolls the connection's transaction back; the row a lock wait of its failed statement waited
// for, once it has ended.
TLockWaitPlace RollBack(QSqlDatabase db)
{
    TOpenTransaction open;
    {
        QMutexLocker lock(&gTransactionsLock);
        open = gTransactions.take(db.connectionName());
        // A transaction whose begin still waits for a first statement has nothing on the server.
        if (!open.pendingBegin.isEmpty())
            return {};
    }
    PGconn *conn = PgConnection(db);
    // A connection that is gone has rolled back on the server already.
    if (conn && PQstatus(conn) == CONNECTION_BAD)
        return {};
    // A transaction of one statement whose COMMIT the server took has ended; one whose statement
    // failed still waits, aborted, for its rollback.
    if (open.commitSent && conn && PQtransactionStatus(conn) == PQTRANS_IDLE)
        return {};
    const std::shared_ptr<PGresult> result = ExecSimple(conn, "rollback");
    if (!result) {
        if (!db.rollback())
            throw EDatabaseError(DriverFailureText(db, db.lastError()));
        return open.lockWait;
    }
    if (!Succeeded(result))
        throw SimpleFailure(db, conn, result);
    return open.lockWait;
}

// Called while a failure is being handled, after the rollback of the transaction a lock wait of
// `place` aborted: throws that failure again, of its own kind and with the words put around it
// kept, naming who holds the row. Nothing when there is none or nobody can be named.
void TellLockHolder(const QSqlDatabase &db, const TLockWaitPlace &place)
{
    const std::exception_ptr failure = std::current_exception();
    if (!place.IsValid() || !failure)
        return;
    try {
        std::rethrow_exception(failure);
    } catch (const EHallError &e) {
        static const QString untold = LockTimeoutText();
        if (!e.Text().contains(untold))
            return;
        if (const QString told = LockHolderText(PgConnection(db), place); !told.isEmpty())
            e.ThrowWithText(QString(e.Text()).replace(untold, told));
    } catch (...) {
        // Not a failure with a text for the person.
    }
}

} // namespace

void RollbackTransaction(QSqlDatabase db)
{
    TellLockHolder(db, RollBack(db));
}

void RollbackAfterFailure(QSqlDatabase db)
{
    TLockWaitPlace lockWait;
    try {
        lockWait = RollBack(db);
    } catch (const EDatabaseError &) {
        // The failure being handled is the one to report.
    }
    TellLockHolder(db, lockWait);
}

TSqlHelper::TSqlHelper() = default;

TSqlHelper::TSqlHelper(const QSqlDatabase &db) : m_query(db) {}

int TSqlHelper::BeginTrans()
{
    BeginTransaction(m_query.Connection());
    return 1;
}

void TSqlHelper::CommitTrans()
{
    CommitTransaction(m_query.Connection());
}

void TSqlHelper::RollbackTrans()
{
    RollbackTransaction(m_query.Connection());
}

void TSqlHelper::SetSql(const QString &text)
{
    m_query.Close();
    m_query.SQL = QStringList{text};
}

int TSqlHelper::ExecSql()
{
    return m_query.ExecSQL();
}

void TSqlHelper::OpenQuery(TQuery &query, const QString &sql)
{
    query.SetConnection(m_query.Connection());
    query.Close();
    query.SQL = QStringList{sql};
    query.Open();
}

void TSqlHelper::GetTableNames(QStringList &names, bool systemTables)
{
    TQuery query;
    OpenQueryParams(query,
                    QStringLiteral("select table_name from information_schema.tables"
                                   " where table_type = 'BASE TABLE'"
                                   " and (:system = 1 or table_schema not in ('pg_catalog', 'information_schema'))"
                                   " order by table_name"),
                    {TParameterMap(QStringLiteral("system"), systemTables)});
    names.clear();
    for (query.First(); !query.Eof(); query.Next())
        names << query.Fields(0).AsString();
}

void TSqlHelper::OpenQueryParams(TQuery &query, const QString &sql, TParameterMaps maps)
{
    query.SetConnection(m_query.Connection());
    query.Close();
    query.SQL = QStringList{sql};
    SetParameters(query.Parameters(), maps);
    query.Open();
}
