#pragma once

// Reaching the database at start-up: the local engine that the engine manager runs, the
// connection settings of system.ini [DBLINK], and the creation of the database on a new
// installation from the shipped backup.

#include "core/datamodule.h"
#include "core/linktexts.h"

#include <QString>

#include <functional>

// The fixed text form of a connection string.
QString BuildConnectionString(const QString &password, const QString &user, const QString &database,
                              const QString &server);
// Where a connection string leads. "Data Source" is a host ("host" means port 5432, the
// server's unnamed engine), "host,port", "host\instance", "(LOCAL)" (this machine, port 5432:
// the manager's unnamed instance) or
// "(LOCAL)\instance" (the engine manager's instance of that name, looked up in
// MSDE/Config.ini). Throws EDatabaseError for an unknown instance.
TConnectionSettings SettingsFromConnectionString(const QString &connectionString);

// The "Data Source" of this machine's engine: the instance the program folder's engine manager
// runs, "(LOCAL)\name".
QString LocalEngineSource();
// The connection string of the local engine's maintenance database.
QString LocalEngineConnectionString();

// One connection attempt to the local engine's maintenance database.
bool TestLocalEngine();
// Starts the engine manager of this program folder (MSDE/HallDbTool) hidden when it is
// installed and not running, then waits until the local engine answers or `waitMs` has passed.
// False when no engine manager is installed or the engine does not answer. Blocks while it
// waits: a window keeps painting by running it on a worker thread.
bool StartLocalEngine(int waitMs = 60000);

// system.ini [DBLINK].
struct TDbLink {
    QString sevIP;
    QString sevPort;
    QString sevName;
    QString sevPwd; // plain; stored protected
    int SoftVer = 0;
    // The stored password could not be decrypted (altered, cut, or protected under another
    // installation's key); sevPwd is then empty.
    bool PasswordDamaged = false;
    // The stored password is protected and the installation's key file is gone: it is not
    // read (no new key is made for it), and PasswordDamaged is set too.
    bool KeyMissing = false;
    // The first key of the four whose value holds a control character (a NUL byte of a damaged
    // disk block): no program writes one, so the file is damaged there.
    QString DamagedKey;
};
// Reads [DBLINK]; each key missing (or the file missing) reads as its own name.
TDbLink ReadDbLink();
// What keeps `link` from being tried at all, in the words every program's start-up shows: a
// damaged settings file (DamagedSettingsText), a missing key file (MissingKeyText) or a damaged
// stored password (kDamagedPasswordText); "" when it can be tried.
QString DbLinkProblem(const TDbLink &link);
void WriteDbLink(const TDbLink &link);

// The start-up connect loop: reads the station's number (LoadStationNumber, which the session's
// name carries), then connects con_Global of `dm` from system.ini, showing the link
// dialog (`runLinkDialog`, true when saved) whenever nothing is configured or the connection
// fails; `reason` is then the failure to show ("" when nothing was configured). False when the
// dialog was left without saving: gStartupAbort is then -1.
bool ConnectDatabase(TDM &dm, const std::function<bool(const QString &reason)> &runLinkDialog);

// A server's or client library's error text as the dialogs show it: one trimmed line each,
// without the library's indentation.
QString ServerErrorText(const QString &text);
// "<action>时发生错误!原因:" and the error text.
QString ActionErrorText(const QString &action, const QString &text);

// New installation: makes sure the database exists on the server that `master` leads to,
// attaching SQLData/<name>.mdf or restoring the shipped backup. The database appears whole or
// not at all; two stations testing at once cannot both create it. Throws EDatabaseError with
// the text to show ("数据库文件未找到，请重新安装本软件！" when the backup is missing).
bool PrepareDatabase(const TConnectionSettings &master);
// The link dialog's test: connects to the maintenance database with the typed settings; on
// success stores them in system.ini and, while SoftVer is 0, prepares the database and returns
// "连接成功！" (with SoftVer set, "": nothing is shown). Throws EDatabaseError with the text to
// show when the test fails.
QString TestDbLink(const TDbLink &typed);

// Restores a backup file as database `name`; false on any error.
bool AttachDatabaseFile(const QString &name, const QString &file, const QString &connectionString);
