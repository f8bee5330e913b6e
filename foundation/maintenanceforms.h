#pragma once

// The database maintenance forms that the front desk and the back office share: restore, SQL
// console and schema upgrade, and the registration of every maintenance form.

#include "foundation/baseform.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TF_Recovery : public TF_BaseForm {
    Q_OBJECT
public:
    explicit TF_Recovery(QWidget *parent = nullptr);

    QLineEdit *Edit_File = nullptr;
    QPushButton *btn_Choose = nullptr;
    QPushButton *btn_Restore = nullptr;

    void btn_ChooseClick();
    void btn_RestoreClick();
};

class TF_Sjkwh : public TF_BaseForm {
    Q_OBJECT
public:
    explicit TF_Sjkwh(QWidget *parent = nullptr);

    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *btn_Run = nullptr;
    QPushButton *btnExit = nullptr;

    void btn_RunClick();
};

class TF_SET_UpdateDB : public TF_BaseForm {
    Q_OBJECT
public:
    explicit TF_SET_UpdateDB(QWidget *parent = nullptr);

    QPushButton *btn_Upgrade = nullptr;

    void btn_UpgradeClick();
};

// Registers TF_Backups, TF_Recovery, TF_Sjkwh and TF_SET_UpdateDB in the shared form registry.
void RegisterMaintenanceForms();
