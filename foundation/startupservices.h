#pragma once

// Services that the programs' start-up steps call: the schema upgrade, the automatic backup
// timer, the SMS account and the birthday messages. The first two are set from the start; one
// that is not set does nothing.

#include "foundation/splashscreen.h"

#include <functional>

class QLabel;

struct TStartupServices {
    std::function<void()> UpgradeSchema;
    std::function<void()> SetupAutoBackupTimer;    // automatic backup timer
    std::function<void(QLabel *)> LoadSmsSettings; // SMS account, fills the status label
    std::function<bool()> SmsBirthdayOn;           // birthday messages switched on
    std::function<void()> SendBirthdaySms;
    // Sums the report days marked since the day summaries were built (every settled day after
    // the upgrade that adds them), reporting days done of all; runs on a worker thread.
    std::function<void(const std::function<void(int done, int total)> &progress)> SumReportDays;
};
TStartupServices &StartupServices();

// The steps as the splashes run them. The first two start the local engine and connect
// con_Global through the link dialog (leaving it without OK ends start-up).
QList<TStartupStep> EngineAndLinkSteps();
void RunUpgradeSchema();
// A background step that sums the marked report days with its progress on the splash.
TStartupStep SumReportDaysStep();
// LoadStationSettings, then the automatic backup timer.
void LoadSettingsAndBackupTimer();
// The SMS account into `label`, then the birthday messages when they are switched on.
void LoginSmsAccount(QLabel *label);
