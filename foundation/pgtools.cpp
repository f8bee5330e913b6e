/*
 * Runs a PostgreSQL command line tool to its end and turns a failure to start, a crash or a
 * non-zero exit code into an EDatabaseError.
 */
#include "foundation/pgtools.h"

#include "foundation/sqlhelper.h"

#include <QFileInfo>
#include <QProcess>

QString PgToolPath(const QString &name)
{
    // Without a packaged copy the bare name is returned, which QProcess looks up on the PATH.
    const QString packaged = kPostgresBinFolder + name;
    return QFileInfo::exists(packaged) ? packaged : name;
}

void RunPgTool(const QString &tool, const QStringList &arguments, const TConnectionSettings &settings)
{
    QProcess process;
    // The connection goes in through libpq's environment variables, so the password stays out of
    // the argument list.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGHOST"), settings.host);
    env.insert(QStringLiteral("PGPORT"), QString::number(settings.port));
    env.insert(QStringLiteral("PGUSER"), settings.user);
    env.insert(QStringLiteral("PGPASSWORD"), settings.password);
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QString::number(settings.connectTimeoutSeconds));
    process.setProcessEnvironment(env);
    process.start(PgToolPath(tool), arguments);
    if (!process.waitForStarted(10000))
        throw EDatabaseError(QStringLiteral("%1 cannot be started").arg(tool));
    // -1 waits without a time limit, since a tool may run long; the calling thread blocks
    // meanwhile.
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString errors = QString::fromUtf8(process.readAllStandardError()).trimmed();
        throw EDatabaseError(errors.isEmpty() ? QStringLiteral("%1 failed").arg(tool) : errors);
    }
}
