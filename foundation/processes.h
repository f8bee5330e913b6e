#pragma once

#include <QString>

// True when a running process's executable file name or full executable path equals `name`,
// compared without regard to case.
bool IsProcessRunning(const QString &name);
