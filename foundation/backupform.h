#pragma once

// The backup settings with the manual backup, and the backup mail settings.

#include "foundation/baseform.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

// The caption of the maintenance forms' message boxes.
inline const QString kSystemInfoCaption = QStringLiteral("系统信息");
// A push button of the maintenance forms: Enter in a field never presses it.
QPushButton *MaintenanceButton(const QString &caption, QWidget *parent);

// Runs a backup of gDbName into `path` on a worker while the window keeps painting; false
// when it failed.
bool BackupKeepingWindowAlive(QWidget *window, const QString &path);

class TBackupForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TBackupForm(QWidget *parent = nullptr);

    QLineEdit *Edit_bf = nullptr;
    QPushButton *btn_bfPath = nullptr;
    QPushButton *btn_Backup = nullptr;
    QCheckBox *chk_Auto = nullptr;
    QGroupBox *grp_Auto = nullptr;
    QLineEdit *Edit_zdbf = nullptr;
    QPushButton *btn_zdbfPath = nullptr;
    QLineEdit *edt_Sj = nullptr;
    QLineEdit *edt_Bl = nullptr;
    QCheckBox *chk_Yx = nullptr;
    QPushButton *btn_Email = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnExit = nullptr;

    void btn_BackupClick();
    void btnSaveClick();
    void btn_EmailClick();
};

class TBackupEmailForm : public TBaseForm {
    Q_OBJECT
public:
    // `backups` is the backup form that opened it: its automatic settings decide the test mail.
    explicit TBackupEmailForm(TBackupForm *backups, QWidget *parent = nullptr);

    QLineEdit *edt_smtp = nullptr;
    QToolButton *btn_smtp = nullptr;
    QLineEdit *edt_Port = nullptr;
    QCheckBox *chk_SSL = nullptr;
    QLineEdit *edt_Add = nullptr;
    QLineEdit *edt_Pwd = nullptr;
    QPushButton *btn_Test = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnExit = nullptr;

    // The presets of the server menu.
    void ChooseQQ();
    void Choose163();
    // Checks and writes the settings; false (field focused) when one is missing.
    bool SaveSettings();
    void btnSaveClick();
    void btn_TestClick();

private:
    TBackupForm *m_backups;
};
