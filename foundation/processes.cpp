/*
 * Looks for a running program by walking the numbered folders of Linux's /proc and comparing each
 * process's executable link, then its first command line argument, with the wanted name.
 */
#include "foundation/processes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool Matches(const QString &path, const QString &name)
{
    // A hidden link or an empty command line gives an empty path, which must not match even an
    // empty name.
    if (path.isEmpty())
        return false;
    // "/opt/x/Foo" is matched by "/opt/x/foo" as well as by "foo".
    return path.compare(name, Qt::CaseInsensitive) == 0
           || QFileInfo(path).fileName().compare(name, Qt::CaseInsensitive) == 0;
}

} // namespace

bool IsProcessRunning(const QString &name)
{
    const QDir proc(QStringLiteral("/proc"));
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : entries) {
        bool numeric = false;
        pid.toInt(&numeric);
        // Only folders named by a number are processes; others, such as "sys", are passed over.
        if (!numeric)
            continue;
        // The executable's path; a process of another user hides it, so fall back to the
        // program path it was started with.
        const QString exe = QFileInfo(proc.filePath(pid + QStringLiteral("/exe"))).symLinkTarget();
        if (Matches(exe, name))
            return true;
        QFile cmdline(proc.filePath(pid + QStringLiteral("/cmdline")));
        if (cmdline.open(QIODevice::ReadOnly)) {
            // Arguments are separated by zero bytes, so the first piece is the program path.
            const QByteArray argv0 = cmdline.read(4096).split('\0').value(0);
            if (Matches(QFile::decodeName(argv0), name))
                return true;
        }
    }
    return false;
}
