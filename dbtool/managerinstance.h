#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// One manager per engine instance: the lock "VSQL_" + instance name in the runtime folder,
// held until the process ends. Null when another manager holds it; `holder` then gets that
// manager's program file when it can be told.
std::unique_ptr<QLockFile> TakeManagerInstance(const QString &instanceName, QString *holder = nullptr);
