#pragma once

#include "core/sqlhelper.h" // QuotedName

#include "core/datamodule.h"

#include <QList>
#include <QString>
#include <QStringList>

class TEngineControl;

// One database as the database page lists it.
struct TDBStatus {
    QString Name;
    QString DBFile;
    QString LogFile;
    int Status = 0; // 0 normal, 1 suspect, 2 unknown
    bool IsRelative = false;
};

// One client connection of the engine. The server knows no card's MAC address: `MAC` holds the client's address
// and port ("192.168.1.20:50312"), empty over the local socket.
struct TLink {
    QString Program, PID, Host, MAC, Protocol, Login;
};

// A database or login name as a person types it: folded to lower case as PostgreSQL does with
// names, at most 63 bytes, never one of the engine's own databases. False with the reason.
bool FoldTypedName(const QString &typed, QString *folded, QString *error);
// The engine's own databases, which are neither dropped, detached nor made relative.
bool IsSystemDatabase(const QString &name);

// The databases and client connections of the running engine, all on the manager's test
// connection; what no server function can do (creating and dropping databases, dumps and
// restores) runs here with the PostgreSQL tools. Each operation answers false with the error
// text, and a failed step leaves its red "RunSqlErr" line in the log.
class TDbAdmin {
public:
    explicit TDbAdmin(TEngineControl &engine);

    // DBFILELIST less the names of AdminHideDB; an error leaves the list empty.
    void RefreshDatabaseList();
    const QList<TDBStatus> &List() const { return m_list; }
    int IndexOfDatabase(const QString &name) const;

    bool CreateDatabase(const QString &name, QString *error);
    // Restores the data file into a new database of that name; the log file must be its
    // manifest. The database appears only whole.
    bool AttachDatabase(const QString &name, const QString &dataFile, const QString &logFile, QString *error);
    // Dumps the database into its data file with its manifest, then drops it; a database in use
    // is left as it was, without the dump.
    bool DetachDatabase(const QString &name, QString *error);
    bool DropDatabase(const QString &name, QString *error);
    bool BackupDatabase(const QString &name, const QString &file, QString *error);
    // Restores the file into a new database and puts it in place of the old one; the old one's
    // sessions are ended.
    bool RestoreDatabase(const QString &name, const QString &file, QString *error);
    // The server gets a SCRAM verifier made here, never the password itself. A new password of
    // "sa" is also the local engine password of the restaurant programs.
    bool ChangePassword(const QString &login, const QString &oldPassword, const QString &newPassword, QString *error);
    // Only the recorded paths change.
    bool MakeAbsolute(const TDBStatus &database, QString *error);
    bool MakeRelative(const TDBStatus &database, QString *error);

    // Attaches the new data files of the package's MyDB folder, with log lines only.
    void ScanNewDatabases();

    // The engine's client connections; an error gives none.
    QList<TLink> LoadConnections();

    // The server and login of the test connection, for the PostgreSQL tools.
    TConnectionSettings ToolSettings() const;

private:
    bool EnsureEngineObjects(QString *error);
    bool RunTool(const QString &tool, const QStringList &arguments, QString *error);
    bool Fail(const QString &what, const QString &reason, QString *error);
    bool RestoreInto(const QString &database, const QString &file, QString *error);
    bool RecordFiles(const QString &name, const QString &dataFile, const QString &logFile, QString *error);
    void ForgetFiles(const QString &name);
    bool RecordedFiles(const QString &name, QString *dataFile, QString *logFile, QString *error);

    TEngineControl &m_engine;
    QList<TDBStatus> m_list;
    QString m_objectsOn; // the test connection the engine objects were made on
};
