#pragma once

// The database maintenance forms that the front desk and the back office share: restore, SQL
// console and schema upgrade, and the registration of every maintenance form.

#include "foundation/baseform.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TRestoreForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TRestoreForm(QWidget *parent = nullptr);

    QLineEdit *Edit_File = nullptr;
    QPushButton *btn_Choose = nullptr;
    QPushButton *btn_Restore = nullptr;

    void btn_ChooseClick();
    void btn_RestoreClick();
};

class TDatabaseMaintenanceForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TDatabaseMaintenanceForm(QWidget *parent = nullptr);

    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *btn_Run = nullptr;
    QPushButton *btnExit = nullptr;

    void btn_RunClick();
};

class TUpgradeDatabaseForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TUpgradeDatabaseForm(QWidget *parent = nullptr);

    QPushButton *btn_Upgrade = nullptr;

    void btn_UpgradeClick();
};

// Registers TBackupForm, TRestoreForm, TDatabaseMaintenanceForm and TUpgradeDatabaseForm in the shared form registry.
void RegisterMaintenanceForms();
