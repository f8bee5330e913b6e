/*
 * Picks a folder, then tries the lock file there once, without waiting.
 */
#include "core/singleinstance.h"

#include <QDir>
#include <QStandardPaths>

std::unique_ptr<QLockFile> LockSingleInstance(const QString &name, const QString &folder)
{
    QString place = folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) : folder;
    if (place.isEmpty())
        place = QDir::tempPath();
    auto lock = std::make_unique<QLockFile>(QDir(place).filePath(name));
    // Qt's default of 30 seconds would let a second start take over a long-running instance's
    // lock.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}
