#pragma once

// The SMS settings' loading at start, which shows the login's outcome on a label; the settings
// themselves are in smssettingrules.h.

#include "devices/core/smssettingrules.h"

class QLabel;

// Loads the settings into the globals and, when the account is set to log in at start, logs
// in and shows the outcome on `label` (may be null); the label stays empty without a login.
void LoadSmsSettings(QLabel *label);
