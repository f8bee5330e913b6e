#include "foundation/restoreform.h"

#include "foundation/backupform.h"
#include "foundation/formregistry.h"
#include "foundation/waitcursor.h"
#include "core/backup.h"
#include "core/globals.h"
#include "foundation/operatorloginform.h"
#include "core/packfile.h"
#include "core/prompts.h"
#include "core/restore.h"
#include "core/rights.h"
#include "core/schemaupgrade.h"
#include "core/sqlhelper.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

template <typename Form>
void RunModal()
{
    Form form;
    form.exec();
}

} // namespace

TRestoreForm::TRestoreForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("TF_Recovery"));
    setWindowTitle(QStringLiteral("恢复数据库"));
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("恢复文件："), this), 0, 0);
    Edit_File = new QLineEdit(this);
    Edit_File->setReadOnly(true);
    Edit_File->setMinimumWidth(300);
    grid->addWidget(Edit_File, 0, 1);
    auto *note = new QLabel(QStringLiteral("恢复数据会覆盖掉以前的数据，请慎用。"), this);
    note->setStyleSheet(QStringLiteral("color: red;"));
    grid->addWidget(note, 1, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btn_Choose = MaintenanceButton(QStringLiteral("选择文件"), this);
    btn_Restore = MaintenanceButton(QStringLiteral("开始恢复"), this);
    buttons->addWidget(btn_Choose);
    buttons->addWidget(btn_Restore);
    grid->addLayout(buttons, 2, 0, 1, 2);
    connect(btn_Choose, &QPushButton::clicked, this, &TRestoreForm::btn_ChooseClick);
    connect(btn_Restore, &QPushButton::clicked, this, &TRestoreForm::btn_RestoreClick);
}

void TRestoreForm::btn_ChooseClick()
{
    const QString file = Prompts().FileName(TPromptKind::OpenFile, QStringLiteral("选择文件"),
                                            ReadSetting(QStringLiteral("Backups"), QString()),
                                            QStringLiteral("数据备份文件 (*.Dat *.zipx)"));
    if (!file.isEmpty())
        Edit_File->setText(file);
}

void TRestoreForm::btn_RestoreClick()
{
    const QString file = Edit_File->text().trimmed();
    if (file.isEmpty()) {
        ShowMessageBox(QStringLiteral("恢复文件不能为空，请选择要恢复的文件！"), kSystemInfoCaption);
        return;
    }
    if (Prompts().Message(TPromptKind::Question, QStringLiteral("恢复数据会使以前的数据丢失，确定要恢复吗？"),
                          QStringLiteral("系统提示"))
        != prYes)
        return;
    try {
        TWaitCursor wait;
        // The program that restores takes back its own slot, whichever program it is.
        RecoverDatabaseFrom(file, gLoginKey);
    } catch (const EHallError &e) {
        ShowMessageBox(e.Text(), kSystemInfoCaption);
        return;
    }
    ShowMessageBox(QStringLiteral("恢复完成！"), kSystemInfoCaption);
}

TDatabaseMaintenanceForm::TDatabaseMaintenanceForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("TF_Sjkwh"));
    setWindowTitle(QStringLiteral("数据库维护"));
    resize(560, 380);
    auto *layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    layout->addWidget(Memo1);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("在上边的框中输入SQL代码，然后点击执行"), this));
    row->addStretch();
    btn_Run = MaintenanceButton(QStringLiteral("执行"), this);
    btnExit = MaintenanceButton(QStringLiteral("退出"), this);
    row->addWidget(btn_Run);
    row->addWidget(btnExit);
    layout->addLayout(row);
    connect(btn_Run, &QPushButton::clicked, this, &TDatabaseMaintenanceForm::btn_RunClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);
}

void TDatabaseMaintenanceForm::btn_RunClick()
{
    const TConsoleResult result = RunConsoleSql(Memo1->toPlainText().trimmed());
    QString text = result.Ok ? QStringLiteral("执行代码完成！") : result.ErrorText;
    if (result.RolledBack)
        text += QStringLiteral("\r") + kConsoleRolledBackText;
    ShowTipBox(text);
}

TUpgradeDatabaseForm::TUpgradeDatabaseForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("TF_SET_UpdateDB"));
    setWindowTitle(QStringLiteral("升级数据库"));
    auto *layout = new QVBoxLayout(this);
    auto *note = new QLabel(QStringLiteral("当系统提示缺少字段或出现其它数据库错误时，可以使用本功能升级数据库。\n"
                                           "升级可能需要较长的时间，请耐心等待。"),
                            this);
    layout->addWidget(note);
    btn_Upgrade = MaintenanceButton(QStringLiteral("开始升级数据库"), this);
    layout->addWidget(btn_Upgrade, 0, Qt::AlignHCenter);
    connect(btn_Upgrade, &QPushButton::clicked, this, &TUpgradeDatabaseForm::btn_UpgradeClick);
}

void TUpgradeDatabaseForm::btn_UpgradeClick()
{
    try {
        TWaitCursor wait;
        RerunSchemaUpgrade();
    } catch (const EHallError &e) {
        ShowMessageBox(e.Text(), kSystemInfoCaption);
        return;
    }
    ShowMessageBox(QStringLiteral("升级数据库完成！"), kSystemInfoCaption);
}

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
