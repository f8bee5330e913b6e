#pragma once

#include "dbtool/engineconfig.h"
#include "core/datamodule.h"

#include <QString>

// What the settings page hands to "保存设置": its controls' values as they stand.
struct TEngineSettings {
    bool IsServices = false;
    QString Name;
    QString PortText;
    TAdminConfig Admin;
};

// The settings page's fields from the records.
TEngineSettings CurrentEngineSettings(const TEngineConfig &config);

// Saves the page: leaving service mode removes the service at once; the values go into the
// records (the name and the port trimmed) and Config.ini. A port that is not a whole number
// stops the save with the conversion error and writes nothing.
bool SaveEngineSettings(TEngineConfig &config, const TEngineSettings &settings, QString *error);

// The local engine's "sa" password as the settings page shows it, for the other stations'
// link dialogs: empty until the first start has made it (or when it cannot be read); the
// default for an engine made before installations got a password of their own.
QString EnginePasswordForPage(const TEngineConfig &config);

// Whether operator `id` with `password` may see that password: an active operator of the
// restaurant database (reached with `manager`, the manager's own connection settings) whose
// rights group has the front desk's 恢复数据库, the right of the programs' SQL console.
// False with the refusal to show.
bool OperatorMayShowEnginePassword(const TConnectionSettings &manager, const QString &id, const QString &password,
                                   QString *refusal);

// The advice shown on leaving the instance-name box or the port box; empty for none.
QString InstanceNameAdvice(const QString &nameText);
QString PortAdvice(const QString &portText);
