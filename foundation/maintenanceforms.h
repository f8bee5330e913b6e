#pragma once

// The database maintenance forms that the front desk and the back office share: backup
// (backupform.h), restore (restoreform.h), SQL console (databasemaintenanceform.h) and schema
// upgrade (upgradedatabaseform.h).

// Registers TBackupForm, TRestoreForm, TDatabaseMaintenanceForm and TUpgradeDatabaseForm in the shared form registry.
void RegisterMaintenanceForms();
