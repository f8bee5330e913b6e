#pragma once

#include <QDateTime>
#include <QString>

// The files of a database outside the engine. PostgreSQL keeps no file per database, so a
// database's data file is a custom-format dump (pg_dump -Fc) and its log file a small manifest
// beside it that names the dump and holds its size and SHA-256, so that a copy cut short or a
// dump swapped for another is seen before anything is restored from it:
//
//   [Database]
//   Name=tavrin_cy
//   DataFile=tavrin_cy.mdf
//   Size=123456
//   SHA256=<64 hex digits>

// What ReadPrimaryFile found.
enum TPrimaryFileResult { pfRead = 0, pfMissing = 1, pfUnreadable = 2 };

// A data file's database name (from the dump's own list, pg_restore --list) and the log file
// expected beside it (the data file's name with ".ldf"). Anything that is not a dump gives 2.
int ReadPrimaryFile(const QString &dataFile, QString *name, QString *logFile);

// Writes the manifest of `dataFile` for database `name` to `logFile`, replacing it whole.
bool WriteManifest(const QString &logFile, const QString &dataFile, const QString &name, QString *error);
// True when `logFile` is the manifest of `dataFile` as it is now; else the reason.
bool ManifestMatches(const QString &logFile, const QString &dataFile, QString *error);

// A file still being copied into place: no sharing lock tells it on this platform, so a file
// changed within the last minute counts as in use.
bool FileInUse(const QString &path, const QDateTime &now = QDateTime::currentDateTime());

// The backup file proposed for database `name`: "YYYYMMDDHHNN_name.Bak".
QString ProposedBackupName(const QString &name, const QDateTime &now);

// The two forms of a database file's path: the package's Data folder (`runPath` ends with
// "/"), or the same file relative to the engine's working folder Binn ("./../Data/name").
QString AbsoluteDbPath(const QString &runPath, const QString &file);
QString RelativeDbPath(const QString &file);
bool IsRelativeDbPath(const QString &path);
// The file a recorded path names on disk.
QString ResolvedDbPath(const QString &runPath, const QString &path);

// A path beside `target` for writing it first, so that the target is only ever replaced whole.
QString PartFilePath(const QString &target);
// Replaces `target` by `part` in one step.
bool ReplaceFile(const QString &part, const QString &target, QString *error);
