#include "core/backup.h"

#include "core/backupmail.h"
#include "core/globals.h"
#include "core/pgtools.h"
#include "core/sqlhelper.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

bool gAutoBackupRunning = false;
QPointer<QThread> gAutoBackupWorker;

// A dump still running when the program ends is waited for.
void WaitForAutoBackup()
{
    if (gAutoBackupWorker)
        gAutoBackupWorker->wait();
}

// The automatic backup runs with no window of its own: a log row it could not write goes to
// the program's log.
void LogAutoBackup(const QString &text)
{
    const QString failure = DM->WriteLog(QStringLiteral("数据备份"), text);
    if (!failure.isEmpty())
        qWarning().noquote() << failure << text;
}

// The one automatic backup after its dump: log, pruning, mail.
void FinishAutoBackup(const QString &file, bool ok)
{
    gAutoBackupRunning = false;
    if (!ok || !DM)
        return;
    try {
        LogAutoBackup(QStringLiteral("自动备份数据，备份路径：") + file);
        PruneBackupFiles(file);
        if (ReadSettingBool(QStringLiteral("AutoBackups_Yx"), false))
            SendBackupMail(file);
    } catch (const std::exception &e) {
        LogAutoBackup(QStringLiteral("自动备份数据出错：") + QString::fromUtf8(e.what()));
    }
}

} // namespace

QString BackupFileName(const QString &folder, const QDateTime &moment)
{
    const QDate d = moment.date();
    const QTime t = moment.time();
    const QString name = QStringLiteral("%1_%2_%3_%4_%5_%6.Dat")
                             .arg(gDbName)
                             .arg(d.year())
                             .arg(d.month())
                             .arg(d.day())
                             .arg(t.hour())
                             .arg(t.minute());
    return QDir(folder).filePath(name);
}

bool BackupDatabaseWith(const TConnectionSettings &settings, const QString &database, const QString &path)
{
    const QFileInfo target(path);
    QTemporaryFile part(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                        + QStringLiteral(".XXXXXX.part"));
    if (!part.open())
        return false;
    part.close();
    try {
        RunPgTool(
            QStringLiteral("pg_dump"),
            {QStringLiteral("-Fc"), QStringLiteral("-f"), part.fileName(), QStringLiteral("-d"), database.toLower()},
            settings);
    } catch (const EDatabaseError &) {
        return false;
    }
    // rename() replaces the earlier file in one step.
    if (std::rename(QFile::encodeName(part.fileName()).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData())
        != 0)
        return false;
    part.setAutoRemove(false);
    return true;
}

bool BackupDatabaseTo(const QString &path)
{
    if (!DM)
        return false;
    return BackupDatabaseWith(DM->GlobalSettings(), gDbName, path);
}

QDateTime BackupFileMoment(const QString &fileName)
{
    static const QRegularExpression stamp(
        QStringLiteral("_(\\d{4})_(\\d{1,2})_(\\d{1,2})_(\\d{1,2})_(\\d{1,2})\\.Dat(?:\\.zipx)?$"));
    const QRegularExpressionMatch m = stamp.match(fileName);
    if (!m.hasMatch())
        return {};
    return QDateTime(QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()),
                     QTime(m.captured(4).toInt(), m.captured(5).toInt()));
}

void PruneBackupFilesKeeping(const QString &newestFile, int keep)
{
    if (keep <= 0)
        return;
    const QFileInfo newest(newestFile);
    QDir folder = newest.absoluteDir();
    QList<QFileInfo> files;
    for (const QFileInfo &entry : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString name = entry.fileName();
        if (name.endsWith(QStringLiteral(".Dat")) || name.endsWith(QStringLiteral(".zipx")))
            files << entry;
    }
    // Oldest first by the moment in the name ("_5_10_0" is later than "_5_9_7", although it
    // sorts before it as text); names without a moment count as the oldest.
    std::sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) {
        const QDateTime ma = BackupFileMoment(a.fileName());
        const QDateTime mb = BackupFileMoment(b.fileName());
        if (ma != mb)
            return !ma.isValid() || (mb.isValid() && ma < mb);
        return a.fileName().compare(b.fileName(), Qt::CaseInsensitive) < 0;
    });
    const QString keepPath = newest.absoluteFilePath();
    for (qsizetype i = 0; files.size() > keep && i < files.size();) {
        if (files[i].absoluteFilePath() == keepPath) {
            ++i;
            continue;
        }
        QFile::remove(files[i].absoluteFilePath());
        files.removeAt(i);
    }
}

void PruneBackupFiles(const QString &newestFile)
{
    PruneBackupFilesKeeping(newestFile, ReadSettingInt(QStringLiteral("AutoBackups_Bl"), 5));
}

int AutoBackupInterval(int hours)
{
    return std::clamp(hours, 1, 596) * 3600000;
}

void SetupAutoBackupTimer()
{
    if (!DM)
        return;
    static QPointer<QTimer> connected;
    if (connected != DM->Timer1_bf) {
        QObject::connect(DM->Timer1_bf, &QTimer::timeout, DM, &Timer1_bfTimer);
        connected = DM->Timer1_bf;
    }
    if (ReadSettingBool(QStringLiteral("AutoBackups"), false)) {
        DM->Timer1_bf->setInterval(AutoBackupInterval(ReadSettingInt(QStringLiteral("AutoBackups_Sj"), 1)));
        DM->Timer1_bf->start();
    } else {
        DM->Timer1_bf->stop();
    }
}

void Timer1_bfTimer()
{
    if (gAutoBackupRunning || !DM)
        return;
    const QString folder = ReadSetting(QStringLiteral("AutoBackups_Path"), QString()).trimmed();
    if (folder.isEmpty())
        return;
    const QString file = BackupFileName(folder);
    const TConnectionSettings settings = DM->GlobalSettings();
    const QString database = gDbName;
    gAutoBackupRunning = true;
    QThread *worker = QThread::create([=] {
        const bool ok = BackupDatabaseWith(settings, database, file);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [=] { FinishAutoBackup(file, ok); }, Qt::QueuedConnection);
    });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    static const bool hooked =
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &WaitForAutoBackup);
    Q_UNUSED(hooked);
    gAutoBackupWorker = worker;
    worker->start();
}

bool AutoBackupRunning()
{
    return gAutoBackupRunning;
}
