#pragma once

#include <QString>

// True when a running process's executable file name or full executable path equals `name`,
// compared without regard to case.
bool IsProcessRunning(const QString &name);

// True when a running process runs the program file at `path` (links resolved): the copy in
// one program folder, not a program of the same name installed elsewhere.
bool IsProgramRunning(const QString &path);
