/*
 * Turns a PostgreSQL dump and a small text manifest into the data file and log file pair that
 * stands for a database, and converts between the forms its recorded path can take. WriteManifest
 * and ManifestMatches share one section and one way of taking size and hash, so a manifest holds
 * only while the dump's bytes stay the same. PartFilePath and ReplaceFile work as a pair: the new
 * content is written to the path from the first, then the second renames it over the target.
 */
#include "dbtool/dbfiles.h"

#include "core/inifile.h"
#include "core/pgtools.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

const QString kSection = QStringLiteral("Database");
const QString kRelativePrefix = QStringLiteral("./../Data/");

QString Sha256Of(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace

int ReadPrimaryFile(const QString &dataFile, QString *name, QString *logFile)
{
    name->clear();
    logFile->clear();
    const QFileInfo info(dataFile);
    if (!info.exists())
        return pfMissing;
    if (!info.isFile())
        return pfUnreadable;
    // Listing reads only the dump and needs no server. A tool that cannot start, runs past 60
    // seconds, crashes or exits non-zero ends as pfUnreadable.
    QProcess list;
    list.start(PgToolPath(QStringLiteral("pg_restore")), {QStringLiteral("--list"), dataFile});
    if (!list.waitForFinished(60000) || list.exitStatus() != QProcess::NormalExit || list.exitCode() != 0)
        return pfUnreadable;
    // The multiline option lets ^ and $ match at each line of the listing, so ";     dbname: shop"
    // gives "shop".
    static const QRegularExpression dbname(QStringLiteral("^;\\s+dbname:\\s*(.*)$"),
                                           QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = dbname.match(QString::fromUtf8(list.readAllStandardOutput()));
    if (!match.hasMatch() || match.captured(1).trimmed().isEmpty())
        return pfUnreadable;
    *name = match.captured(1).trimmed();
    *logFile = info.absolutePath() + u'/' + info.completeBaseName() + QStringLiteral(".ldf");
    return pfRead;
}

bool WriteManifest(const QString &logFile, const QString &dataFile, const QString &name, QString *error)
{
    const QFileInfo data(dataFile);
    const QString sha = Sha256Of(dataFile);
    // QSaveFile puts the text in place only on commit(), so each failure below leaves an earlier
    // manifest untouched.
    QSaveFile file(logFile);
    const QByteArray text = QStringLiteral("[%1]\nName=%2\nDataFile=%3\nSize=%4\nSHA256=%5\n")
                                .arg(kSection, name, data.fileName(), QString::number(data.size()), sha)
                                .toUtf8();
    if (sha.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        *error = QStringLiteral("无法写入日志文件 ") + logFile;
        return false;
    }
    return true;
}

bool ManifestMatches(const QString &logFile, const QString &dataFile, QString *error)
{
    const TIniFile ini(logFile);
    const QFileInfo data(dataFile);
    // The cheap tests come first: the whole dump is hashed only when the recorded size already
    // fits.
    const bool matches = QFileInfo::exists(logFile)
                         && ini.ReadString(kSection, QStringLiteral("Size"), QString()) == QString::number(data.size())
                         && ini.ReadString(kSection, QStringLiteral("SHA256"), QString()) == Sha256Of(dataFile);
    if (!matches)
        *error = QStringLiteral("日志文件 \"%1\" 与库文件 \"%2\" 不符.").arg(logFile, dataFile);
    return matches;
}

bool FileInUse(const QString &path, const QDateTime &now)
{
    const QFileInfo info(path);
    // A change 59 seconds ago counts as in use, 60 seconds does not; a time in the future gives a
    // negative number and counts too.
    return info.exists() && info.lastModified().secsTo(now) < 60;
}

QString ProposedBackupName(const QString &name, const QDateTime &now)
{
    return now.toString(QStringLiteral("yyyyMMddHHmm")) + u'_' + name + QStringLiteral(".Bak");
}

QString AbsoluteDbPath(const QString &runPath, const QString &file)
{
    return runPath + QStringLiteral("Data/") + QFileInfo(file).fileName();
}

QString RelativeDbPath(const QString &file)
{
    return kRelativePrefix + QFileInfo(file).fileName();
}

bool IsRelativeDbPath(const QString &path)
{
    return path.startsWith(QLatin1String("./../"));
}

QString ResolvedDbPath(const QString &runPath, const QString &path)
{
    // With the run path "/opt/v/", "./../Data/shop.mdf" becomes "/opt/v/Data/shop.mdf"; an
    // absolute path passes unchanged.
    return IsRelativeDbPath(path) ? QDir::cleanPath(runPath + QStringLiteral("Binn/") + path) : path;
}

QString PartFilePath(const QString &target)
{
    const QFileInfo info(target);
    // The same folder means the same file system, which rename() needs.
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".part")
           + QString::number(QRandomGenerator::global()->generate(), 16);
}

bool ReplaceFile(const QString &part, const QString &target, QString *error)
{
    // QFile::rename refuses an existing target, while rename() replaces it. The message is built
    // before the part file is removed, as the removal may change errno.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    *error = QStringLiteral("无法替换文件 %1: %2").arg(target, QString::fromLocal8Bit(std::strerror(errno)));
    QFile::remove(part);
    return false;
}
