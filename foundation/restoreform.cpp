/*
 * Lets the user choose a backup file and restores the database from it after a confirmation. The
 * chosen path travels through the read-only Edit_File: btn_ChooseClick fills it and
 * btn_RestoreClick reads it and hands it to RecoverDatabaseFrom. The restore runs on the window's
 * own thread, so the form does not respond until it ends.
 */
#include "foundation/restoreform.h"

#include "foundation/backupform.h"
#include "foundation/operatorloginform.h"
#include "foundation/waitcursor.h"
#include "core/globals.h"
#include "core/prompts.h"
#include "core/hallerror.h"
#include "core/restore.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TRestoreForm::TRestoreForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("TF_Recovery"));
    setWindowTitle(QStringLiteral("恢复数据库"));
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("恢复文件："), this), 0, 0);
    Edit_File = new QLineEdit(this);
    // The path can come only from the file dialog, not from typing.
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
    // An empty name, as from a cancelled dialog, keeps the file chosen before.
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
    // Any answer other than prYes leaves the database alone.
    if (Prompts().Message(TPromptKind::Question, QStringLiteral("恢复数据会使以前的数据丢失，确定要恢复吗？"),
                          QStringLiteral("系统提示"))
        != prYes)
        return;
    try {
        // The cursor object lives inside the try block, so the normal cursor is back before either
        // message box opens, after success as well as after an exception.
        TWaitCursor wait;
        // The program that restores takes back its own slot, whichever program it is.
        RecoverDatabaseFrom(file, gLoginKey);
    } catch (const EHallError &e) {
        ShowMessageBox(e.Text(), kSystemInfoCaption);
        return;
    }
    ShowMessageBox(QStringLiteral("恢复完成！"), kSystemInfoCaption);
}
