#include "foundation/startupservices.h"

#include "foundation/globals.h"

TStartupServices &StartupServices()
{
    static TStartupServices services;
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
