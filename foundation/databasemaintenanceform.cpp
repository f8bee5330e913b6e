/*
 * Lets the user type SQL, runs it and reports the outcome in one message box. The constructor
 * builds the window; a click on the run button hands the text to RunConsoleSql. Enter stays with
 * the multi-line box under the base form's key rule, so a statement can span lines without
 * starting a run.
 */
#include "foundation/databasemaintenanceform.h"

#include "core/prompts.h"
#include "core/restore.h"
#include "foundation/backupform.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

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
    // Tested apart from Ok, so the rollback note can follow either the success text or the error
    // text.
    if (result.RolledBack)
        text += QStringLiteral("\r") + kConsoleRolledBackText;
    ShowTipBox(text);
}
