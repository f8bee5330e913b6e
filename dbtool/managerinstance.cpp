/*
 * Lets one manager run per instance name by means of a lock file that the caller must keep alive.
 */
#include "dbtool/managerinstance.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

std::unique_ptr<QLockFile> TakeManagerInstance(const QString &instanceName, QString *holder)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QString name = QStringLiteral("VSQL_") + instanceName;
    name.replace(u'/', u'_');
    auto lock = std::make_unique<QLockFile>(folder + u'/' + name + QStringLiteral(".lock"));
    lock->setStaleLockTime(0); // a live manager's lock never goes stale; a dead one's is taken over
    // Tries once without waiting. On failure `holder` is filled from the owner's process entry
    // under /proc, and stays untouched when no process id can be read.
    if (!lock->tryLock(0)) {
        qint64 pid = 0;
        QString host, application;
        if (holder && lock->getLockInfo(&pid, &host, &application) && pid > 0)
            *holder = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
        return nullptr;
    }
    return lock;
}
