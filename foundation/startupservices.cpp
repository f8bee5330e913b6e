#include "foundation/startupservices.h"

#include "foundation/backup.h"
#include "foundation/globals.h"
#include "foundation/schemaupgrade.h"

TStartupServices &StartupServices()
{
    // The upgrade and the backup timer are the foundation's own; the SMS part sets its three.
    static TStartupServices services{&UpgradeSchema, &SetupAutoBackupTimer, {}, {}, {}};
    return services;
}

void RunUpgradeSchema()
{
    if (StartupServices().UpgradeSchema)
        StartupServices().UpgradeSchema();
}

void LoadSettingsAndBackupTimer()
{
    LoadStationSettings();
    if (StartupServices().SetupAutoBackupTimer)
        StartupServices().SetupAutoBackupTimer();
}

void LoginSmsAccount(QLabel *label)
{
    const TStartupServices &services = StartupServices();
    if (services.LoadSmsSettings)
        services.LoadSmsSettings(label);
    if (services.SmsBirthdayOn && services.SmsBirthdayOn() && services.SendBirthdaySms)
        services.SendBirthdaySms();
}
