#pragma once

#include <QString>
#include <QStringList>

// The engine as a system service: a systemd unit made by the manager, driven through
// systemctl with argument lists. The unit's name is the service name escaped as systemd
// escapes names (MSSQL$Tavrin is MSSQL\x24Tavrin.service).

QString ServiceUnitName(const QString &serviceName);
// The unit file under /etc/systemd/system.
QString ServiceUnitFile(const QString &serviceName);

// The unit: its ExecStart holds each word of the command line quoted (blanks stay inside).
QString ServiceUnitText(const QString &displayName, const QString &commandLine);

bool ServiceExists(const QString &serviceName);
// Writes the unit (own process, started at boot, as root) running `commandLine`, then
// enables and starts it. False with `error` when systemd is not running or refuses.
bool CreateAndStartService(const QString &serviceName, const QString &displayName, const QString &commandLine,
                           QString *error);
// Stops, disables and removes the unit when it exists.
void StopAndDeleteService(const QString &serviceName);
