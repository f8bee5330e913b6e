/*
 * Runs a PostgreSQL client program to its end and turns a failure into EDatabaseError. RunPgTool
 * takes the program from PgToolPath and the connection from PgToolEnvironment, so callers pass
 * only the tool's other arguments.
 */
#include "core/pgtools.h"

#include "core/sqlhelper.h"

#include <QFileInfo>
#include <QProcess>

#include <sys/stat.h>

QString PgToolPath(const QString &name)
{
    // When the packaged program is missing, the bare name is returned and QProcess searches the
    // PATH for it.
    const QString packaged = kPostgresBinFolder + name;
    return QFileInfo::exists(packaged) ? packaged : name;
}

QProcessEnvironment PgToolEnvironment(const TConnectionSettings &settings)
{
    // Starts from this program's own environment, so PATH and locale reach the tool; the inserts
    // replace PG variables of the same name.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGHOST"), settings.host);
    env.insert(QStringLiteral("PGPORT"), QString::number(settings.port));
    env.insert(QStringLiteral("PGUSER"), settings.user);
    env.insert(QStringLiteral("PGPASSWORD"), settings.password);
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QString::number(settings.connectTimeoutSeconds));
    // The same checks of the server as the program's own connections.
    for (const auto &[name, value] : ServerCheckOptions(settings))
        env.insert(QStringLiteral("PG") + QString(name).remove(u'_').toUpper(), value);
    return env;
}

void RunPgTool(const QString &tool, const QStringList &arguments, const TConnectionSettings &settings)
{
    QProcess process;
    process.setProcessEnvironment(PgToolEnvironment(settings));
    // A dump holds every operator's password hash: what the tools write is the owner's alone.
    process.setChildProcessModifier([] { ::umask(077); });
    process.start(PgToolPath(tool), arguments);
    // The ten seconds limit only the start; the wait for the end has no limit and blocks the
    // calling thread, however long a dump takes.
    if (!process.waitForStarted(10000))
        throw EDatabaseError(QStringLiteral("%1 cannot be started").arg(tool));
    process.waitForFinished(-1);
    // The exit code means something only after a normal exit, so a crash is tested first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString errors = QString::fromUtf8(process.readAllStandardError()).trimmed();
        throw EDatabaseError(errors.isEmpty() ? QStringLiteral("%1 failed").arg(tool) : errors);
    }
}
