#pragma once

// The data module of a restaurant program: the one connection con_Global, the log writer and
// the module's timers. Created first by the program's main block, it lives until the end.

#include <QList>
#include <QObject>
#include <QPair>
#include <QSqlDatabase>
#include <QString>

class QTimer;
class TKWPopUp;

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

// The libpq options (name, value) that make a connection to `settings` check its server as
// described above; the PostgreSQL tools get them as their environment variables.
QList<QPair<QString, QString>> ServerCheckOptions(const TConnectionSettings &settings);

// Opens a PostgreSQL connection under `connectionName` in the calling thread, reading numeric
// values exactly; throws EDatabaseError with the server's text when it cannot connect.
QSqlDatabase OpenConnection(const TConnectionSettings &settings, const QString &connectionName);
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

    // Writes a SysLog row in whatever transaction is open on con_Global. A failure shows
    // "记录日志信息出错！" and is swallowed; the caller's transaction stays usable.
    void WriteLog(const QString &type, const QString &text);

    QTimer *Timer_Destine = nullptr; // reservation expiry, 60 s, started by the main window
    QTimer *Timer1_bf = nullptr;     // automatic backup, armed by its settings
    TKWPopUp *MSNPopUp1 = nullptr;   // the program's notes: "系统提示", 5 s, 200 x 100

private:
    TConnectionSettings m_settings;
};

// The SysLog row of WriteLog on `db`, as `gOperator` at `gMachineNo`; throws EDatabaseError. For
// an action whose log row must commit or fail with its work.
void InsertLogRow(const QSqlDatabase &db, const QString &type, const QString &text);

// The one data module of the program.
extern TDM *DM;
