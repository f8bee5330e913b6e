/*
 * Supplies the start-up steps for the splash and calls the services that other parts plug in. The
 * services sit in one shared table of functions, and an empty entry is skipped, since calling an
 * empty std::function throws. The engine step comes before the connection step, which needs a
 * running server.
 */
#include "foundation/startupservices.h"

#include "core/backup.h"
#include "core/datamodule.h"
#include "core/dblink.h"
#include "foundation/dblinkform.h"
#include "core/globals.h"
#include "core/schemaupgrade.h"
#include "core/sqlhelper.h"

#include <atomic>
#include <memory>

TStartupServices &StartupServices()
{
    // The upgrade and the backup timer are the foundation's own; the SMS part sets its three.
    static TStartupServices services{&UpgradeSchema, &SetupAutoBackupTimer, {}, {}, {}, {}};
    return services;
}

QList<TStartupStep> EngineAndLinkSteps()
{
    return {
        {QStringLiteral("正在启动数据库服务...."),
         [] {
             // The step goes on whatever the result is; it is only kept in gLocalEngine.
             gLocalEngine = StartLocalEngine();
             return true;
         },
         0, true},
        {QStringLiteral("正在连接数据库...."),
         [] {
             // The program folder and settings were set up by the main block already.
             ConnectDatabase(*DM, [](const QString &reason) { return RunDbLinkDialog(reason); });
             // This step is not a background one, because the link dialog must open on the
             // window's thread. A non-zero gStartupAbort ends the splash's list here.
             return gStartupAbort == 0;
         },
         0},
    };
}

void RunUpgradeSchema()
{
    if (StartupServices().UpgradeSchema)
        StartupServices().UpgradeSchema();
}

TStartupStep SumReportDaysStep()
{
    // The counters are shared by the two lambdas, which outlive this function. The worker thread
    // writes them and the splash's tick reads them, hence atomics.
    auto done = std::make_shared<std::atomic<int>>(0);
    auto total = std::make_shared<std::atomic<int>>(0);
    TStartupStep step{QStringLiteral("正在汇总营业数据...."),
                      [done, total] {
                          if (StartupServices().SumReportDays) {
                              try {
                                  StartupServices().SumReportDays([done, total](int d, int t) {
                                      *total = t;
                                      *done = d;
                                  });
                              } catch (const EHallError &) {
                                  // quiet: the first report sums them again
                              }
                          }
                          return true;
                      },
                      0, true};
    step.Progress = [done, total] {
        // Until the first report the total is 0 and the text empty, so the splash counts seconds
        // instead; after a report of 3 out of 40 it shows "3/40 天".
        return *total > 0 ? QStringLiteral("%1/%2 天").arg(done->load()).arg(total->load()) : QString();
    };
    return step;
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
    // The switch is asked only when it is set, and the messages go out only when it answers true.
    if (services.SmsBirthdayOn && services.SmsBirthdayOn() && services.SendBirthdaySms)
        services.SendBirthdaySms();
}
