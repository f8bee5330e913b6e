/*
 * Installs and removes a systemd service by writing a unit file and calling systemctl. The service
 * name is escaped into a unit name, which gives both the file's path and the argument for
 * systemctl; the command line is split into words and quoted again for ExecStart. When installing,
 * the systemctl steps end at the first failure, while removal carries on past failures. The calls
 * wait for systemctl, so they block the calling thread.
 */
#include "dbtool/engineservice.h"

#include "dbtool/engineconfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

const char kUnitFolder[] = "/etc/systemd/system/";

// Runs systemctl with `arguments`; false with its message on failure.
bool Systemctl(const QStringList &arguments, QString *error)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("systemctl"), arguments);
    if (!p.waitForStarted(5000)) {
        if (error)
            *error = p.errorString();
        return false;
    }
    // A systemctl that hangs is killed after 60 seconds; the short second wait lets the process
    // end before its QProcess is destroyed.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(1000);
        if (error)
            *error = QStringLiteral("systemctl ") + arguments.join(u' ') + QStringLiteral(": time-out");
        return false;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error)
            *error = QString::fromLocal8Bit(p.readAll()).trimmed();
        return false;
    }
    return true;
}

// A word of ExecStart=: quoted, with systemd's specifiers and variables escaped.
QString UnitWord(QString word)
{
    // Backslashes are doubled first; done after the quotes, this would double the backslashes just
    // put before them.
    word.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    word.replace(u'%', QStringLiteral("%%")).replace(u'$', QStringLiteral("$$"));
    return u'"' + word + u'"';
}

bool SystemdRunning()
{
    // This folder exists when systemd is the running init system, not merely installed.
    return QFileInfo(QStringLiteral("/run/systemd/system")).isDir();
}

} // namespace

QString ServiceUnitName(const QString &serviceName)
{
    QString name;
    const QByteArray bytes = serviceName.toUtf8();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        // "-" is not plain because "/" turns into it: "a/b" gives "a-b", while "a-b" gives
        // "a\x2db". A leading "." is escaped as well, and a character outside ASCII becomes one \x
        // group per UTF-8 byte.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':'
                           || c == '_' || (c == '.' && i > 0);
        if (c == '/')
            name += u'-';
        else if (plain)
            name += QLatin1Char(c);
        else
            name += QStringLiteral("\\x%1").arg(uint(uchar(c)), 2, 16, QLatin1Char('0'));
    }
    return name + QStringLiteral(".service");
}

QString ServiceUnitText(const QString &displayName, const QString &commandLine)
{
    QStringList words;
    for (const QString &w : SplitCommandLine(commandLine))
        words.append(UnitWord(w));
    // Both values go in through one arg() call, so a "%2" inside the display name is not taken for
    // the second place marker.
    return QStringLiteral("[Unit]\nDescription=%1\n\n[Service]\nType=simple\n"
                          "ExecStart=%2\nKillMode=control-group\n\n"
                          "[Install]\nWantedBy=multi-user.target\n")
        .arg(QString(displayName).replace(u'%', QStringLiteral("%%")), words.join(u' '));
}

QString ServiceUnitFile(const QString &serviceName)
{
    return QLatin1String(kUnitFolder) + ServiceUnitName(serviceName);
}

bool ServiceExists(const QString &serviceName)
{
    return QFile::exists(ServiceUnitFile(serviceName));
}

bool CreateAndStartService(const QString &serviceName, const QString &displayName, const QString &commandLine,
                           QString *error)
{
    if (!SystemdRunning()) {
        *error = QStringLiteral("systemd 没有运行, 无法注册服务.");
        return false;
    }
    QFile unit(ServiceUnitFile(serviceName));
    if (!unit.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = unit.errorString();
        return false;
    }
    unit.write(ServiceUnitText(displayName, commandLine).toUtf8());
    unit.close();
    const QString name = ServiceUnitName(serviceName);
    // systemd must reread its units before it can enable the new one. With --no-block the start is
    // just queued, so true does not mean that the engine is up yet.
    return Systemctl({QStringLiteral("daemon-reload")}, error) && Systemctl({QStringLiteral("enable"), name}, error)
           && Systemctl({QStringLiteral("start"), QStringLiteral("--no-block"), name}, error);
}

void StopAndDeleteService(const QString &serviceName)
{
    if (!ServiceExists(serviceName))
        return;
    const QString name = ServiceUnitName(serviceName);
    // Stop and disable come while the unit file still exists, and the last reload makes systemd
    // drop the removed unit. Errors are ignored so that a service that is already stopped is still
    // removed.
    Systemctl({QStringLiteral("stop"), name}, nullptr);
    Systemctl({QStringLiteral("disable"), name}, nullptr);
    QFile::remove(ServiceUnitFile(serviceName));
    Systemctl({QStringLiteral("daemon-reload")}, nullptr);
}
