/*
 * Runs the schema upgrade again at the press of a button and tells how it ended. The work is done
 * on the window's own thread, so the form stands still meanwhile; an EHallError is shown in place
 * of the completion message.
 */
#include "foundation/upgradedatabaseform.h"

#include "core/hallerror.h"
#include "core/prompts.h"
#include "core/schemaupgrade.h"
#include "foundation/backupform.h"
#include "foundation/waitcursor.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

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
        // Its scope ends with the try block, so the normal cursor is back before either message
        // appears.
        TWaitCursor wait;
        RerunSchemaUpgrade();
    } catch (const EHallError &e) {
        ShowMessageBox(e.Text(), kSystemInfoCaption);
        return;
    }
    ShowMessageBox(QStringLiteral("升级数据库完成！"), kSystemInfoCaption);
}
