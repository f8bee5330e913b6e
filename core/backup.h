#pragma once

// Backups of the restaurant database: by hand into a chosen folder and on the data module's
// timer into the automatic folder, where only the newest files are kept.
//
// A backup is a custom-format pg_dump of gDbName, written by this station into a folder of
// this station (the engine manager restores the same format).

#include "core/datamodule.h"

#include <QDateTime>
#include <QString>

// folder + "/" + gDbName + "_" + year_month_day_hour_minute without leading zeros + ".Dat".
QString BackupFileName(const QString &folder, const QDateTime &moment = QDateTime::currentDateTime());

// Full backup of `database` on the server of `settings` into `path`. The dump goes into a
// temporary file beside the target and replaces it only when complete, so a failed dump
// leaves neither a half file nor a lost earlier backup. False on any error.
bool BackupDatabaseWith(const TConnectionSettings &settings, const QString &database, const QString &path);
// The same for gDbName on con_Global's server.
bool BackupDatabaseTo(const QString &path);

// The date and time a backup file's name carries (".Dat" or ".Dat.zipx"); invalid when none.
QDateTime BackupFileMoment(const QString &fileName);
// Keeps at most `keep` backup files (".Dat", ".zipx") in the folder of `newestFile`, deleting
// the oldest by the date and time their names carry; the newest file itself always stays.
// 0 keeps all.
void PruneBackupFilesKeeping(const QString &newestFile, int keep);
// The same with the kept count of the settings (AutoBackups_Bl, default 5).
void PruneBackupFiles(const QString &newestFile);

// The automatic backup timer's interval for `hours`: bounded to 1 .. 596 hours, the span a
// timer can hold.
int AutoBackupInterval(int hours);
// Arms Timer1_bf of the data module from the settings (AutoBackups, AutoBackups_Sj).
void SetupAutoBackupTimer();
// One automatic backup (the timer's tick). The dump runs on a worker so the window keeps
// answering; a tick while one runs does nothing. Log row, pruning and mail follow on the
// user-interface thread when the dump is done.
void Timer1_bfTimer();
// True while an automatic backup is under way.
bool AutoBackupRunning();
