#include "core/processes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace {

bool Matches(const QString &path, const QString &name)
{
    if (path.isEmpty())
        return false;
    return path.compare(name, Qt::CaseInsensitive) == 0
           || QFileInfo(path).fileName().compare(name, Qt::CaseInsensitive) == 0;
}

// True when `matches` accepts the executable path or the start path (argv[0]) of a running
// process.
bool AnyProcess(const std::function<bool(const QString &exe, const QString &argv0)> &matches)
{
    const QDir proc(QStringLiteral("/proc"));
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : entries) {
        bool numeric = false;
        pid.toInt(&numeric);
        if (!numeric)
            continue;
        // The executable's path; a process of another user hides it, so fall back to the
        // program path it was started with.
        const QString exe = QFileInfo(proc.filePath(pid + QStringLiteral("/exe"))).symLinkTarget();
        QString argv0;
        QFile cmdline(proc.filePath(pid + QStringLiteral("/cmdline")));
        if (cmdline.open(QIODevice::ReadOnly))
            argv0 = QFile::decodeName(cmdline.read(4096).split('\0').value(0));
        if (matches(exe, argv0))
            return true;
    }
    return false;
}

} // namespace

bool IsProcessRunning(const QString &name)
{
    return AnyProcess(
        [&](const QString &exe, const QString &argv0) { return Matches(exe, name) || Matches(argv0, name); });
}

bool IsProgramRunning(const QString &path)
{
    const QString program = QFileInfo(path).canonicalFilePath();
    if (program.isEmpty())
        return false;
    return AnyProcess([&](const QString &exe, const QString &argv0) {
        if (!exe.isEmpty())
            return exe == program;
        // A process of another user hides its executable: its start path, when absolute.
        return QFileInfo(argv0).isAbsolute() && QFileInfo(argv0).canonicalFilePath() == program;
    });
}
