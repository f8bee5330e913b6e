/*
 * Fills the start-up service hooks with the SMS functions and registers the SMS form by name.
 */
#include "devices/smsservices.h"

#include "foundation/formregistry.h"
#include "devices/smsform.h"
#include "devices/smsbirthday.h"
#include "devices/smssettings.h"
#include "core/globals.h"
#include "foundation/startupservices.h"

void RegisterSmsServices()
{
    TStartupServices &services = StartupServices();
    services.LoadSmsSettings = [](QLabel *label) { LoadSmsSettings(label); };
    services.SmsBirthdayOn = [] { return gSmsBirthdayOn; };
    services.SendBirthdaySms = [] { SendBirthdaySms(); };
    // The form is built anew at each opening and destroyed when exec returns, so no state stays in
    // it.
    RegisterForm(QStringLiteral("TF_SMS"), [] {
        TSmsForm form(MainWindowWidget());
        form.exec();
    });
}
