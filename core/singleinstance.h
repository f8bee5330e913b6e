#pragma once

// One running instance per machine: a lock file named after the program's mutex in the runtime
// folder. A live lock never goes stale; the lock of an instance that died is taken over.

#include <QLockFile>
#include <QString>

#include <memory>

// The lock, held until the result goes; null when another instance holds it. `folder` defaults
// to the runtime folder (the temporary folder when there is none).
std::unique_ptr<QLockFile> LockSingleInstance(const QString &name, const QString &folder = QString());
