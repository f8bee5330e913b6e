#pragma once

// The data module of a restaurant program: the one connection con_Global, the log writer and
// the module's timers. Created first by the program's main block, it lives until the end.

#include <QList>
#include <QObject>
#include <QPair>
#include <QSqlDatabase>
#include <QString>

class QTimer;

// Where a connection goes; kept so that workers can open connections of their own.
struct TConnectionSettings {
    QString host = QStringLiteral("127.0.0.1");
    int port = 5432;
    QString user;
    QString password;
    QString database;
    int connectTimeoutSeconds = 5;
    // How the server proves itself. Over TCP the connection is always encrypted and the login
    // bound to it (a server asking for a clear-text password is refused); with a certificate
    // file the server must also hold that certificate's key. Over a Unix socket (a host
    // starting with "/" or "@") the server must run as `serverAccount` when one is given.
    QString serverCertificate;
    QString serverAccount;
};

// How long a statement waits for a row (or any lock) another station holds before it gives up
// with the lock wait's sentence (OperatorSentence of core/sqlstate.h): every connection that
// OpenConnection opens waits so long at most, in every program, so a record held elsewhere is
// told instead of freezing the window.
inline constexpr int kLockTimeoutSeconds = 5;

// The libpq options (name, value) that make a connection to `settings` check its server as
// described above; the PostgreSQL tools get them as their environment variables.
QList<QPair<QString, QString>> ServerCheckOptions(const TConnectionSettings &settings);

// Opens a PostgreSQL connection under `connectionName` in the calling thread, reading numeric
// values exactly and waiting for locks kLockTimeoutSeconds at most, its session named after
// gProgram and the station's number gMachineNo (SessionName of core/lockholders.h); throws
// EDatabaseError with the server's text when it cannot connect.
QSqlDatabase OpenConnection(const TConnectionSettings &settings, const QString &connectionName);
// While it lives, `db` waits for locks as long as they are held: for the few waits on another
// program's long work (a schema upgrade, a rebuild of the day summaries, a database being made
// or restored), which must not give up after kLockTimeoutSeconds. Made and ended outside a
// transaction.
class TUnboundLockWaits {
public:
    explicit TUnboundLockWaits(const QSqlDatabase &db);
    ~TUnboundLockWaits();
    TUnboundLockWaits(const TUnboundLockWaits &) = delete;
    TUnboundLockWaits &operator=(const TUnboundLockWaits &) = delete;

private:
    QSqlDatabase m_db;
};
// What a person reads when a program cannot reach its database: one sentence in the program's
// words for the kind of failure in the client library's `serverText` (refused, unknown host,
// time-out, a dropped connection, a refused login ...), naming the address "host:port". The
// library's text goes to the program's log. Start-up, the link dialog's test, making or
// restoring a database and every later connection of a running program say the same (OpenLink).
QString LinkFailureText(const TConnectionSettings &settings, const QString &serverText);
// OpenConnection for a connection whose failure a person reads: throws LinkFailureText's sentence.
QSqlDatabase OpenLink(const TConnectionSettings &settings, const QString &connectionName);
// Closes and forgets a connection opened by OpenConnection.
void CloseConnection(const QString &connectionName);

class TDM : public QObject {
    Q_OBJECT
public:
    explicit TDM(QObject *parent = nullptr);
    ~TDM() override;

    // Opens con_Global; throws EDatabaseError on failure.
    void ConnectGlobal(const TConnectionSettings &settings);
    QSqlDatabase con_Global() const;
    const TConnectionSettings &GlobalSettings() const { return m_settings; }

    // A worker's own connection, opened in the calling thread with con_Global's settings.
    QSqlDatabase OpenWorkerConnection(const QString &connectionName) const;

    // Writes a SysLog row in whatever transaction is open on con_Global; the caller's
    // transaction stays usable. "" when written, else "记录日志信息出错！" for the window to tell
    // (WriteLogTold, foundation/telling.h, does both).
    [[nodiscard]] QString WriteLog(const QString &type, const QString &text);

    QTimer *Timer_Destine = nullptr; // reservation expiry, 60 s, started by the main window
    QTimer *Timer1_bf = nullptr;     // automatic backup, armed by its settings

private:
    TConnectionSettings m_settings;
};

// Who writes a log row: the operator (SysLog.sAdmin) and the station (sHost: the front desk's
// machine number, a touch terminal's site name). Current() is this program's logged-in operator
// at gMachineNo.
struct TLogStation {
    QString Operator;
    QString Host;
    static TLogStation Current();
};

// The SysLog row of WriteLog on `db`; throws EDatabaseError. For an action whose log row must
// commit or fail with its work.
void InsertLogRow(const QSqlDatabase &db, const QString &type, const QString &text,
                  const TLogStation &station = TLogStation::Current());

// The log writer on `db`: the row in whatever transaction is open there, under a savepoint so
// that a failed row leaves that transaction usable. False when the row could not be written;
// it never asks or tells a person, so a rule may call it while it holds locks.
bool WriteLogOn(const QSqlDatabase &db, const QString &type, const QString &text,
                const TLogStation &station = TLogStation::Current());
// What a person is told when a log row could not be written.
inline const QString kLogFailedText = QStringLiteral("记录日志信息出错！");
// WriteLogOn for the log row of work that has committed already (no transaction of the caller
// open): "" when written, else "记录日志信息出错！", which the window tells.
[[nodiscard]] QString WriteLogAfter(const QSqlDatabase &db, const QString &type, const QString &text,
                                    const TLogStation &station = TLogStation::Current());

// The one data module of the program.
extern TDM *DM;
