#include "foundation/maintenanceforms.h"

#include "core/prompts.h"
#include "core/rights.h"
#include "foundation/backupform.h"
#include "foundation/databasemaintenanceform.h"
#include "foundation/formregistry.h"
#include "foundation/restoreform.h"
#include "foundation/upgradedatabaseform.h"

namespace {

template <typename Form>
void RunModal()
{
    Form form;
    form.exec();
}

} // namespace

void RegisterMaintenanceForms()
{
    RegisterForm(QStringLiteral("TF_Backups"), &RunModal<TBackupForm>);
    RegisterForm(QStringLiteral("TF_Recovery"), &RunModal<TRestoreForm>);
    // Typed SQL can do anything a restore can: it asks for the same right.
    RegisterForm(QStringLiteral("TF_Sjkwh"), [] {
        if (!HasFrontRight(FrontRight::RestoreDatabase)) {
            ShowTipBox(kRightsRefusedText);
            return;
        }
        RunModal<TDatabaseMaintenanceForm>();
    });
    // Shown without waiting for it.
    RegisterForm(QStringLiteral("TF_SET_UpdateDB"), [] {
        auto *form = new TUpgradeDatabaseForm;
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
    });
}
