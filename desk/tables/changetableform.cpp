/*
 * Moves an open bill from one table to another. TransferTableCommand tests the table's state,
 * offers the target tables in the dialog and hands the choice to TransferBill, which does the move
 * through TransferBillTo, reports a failure, logs and has both tables redrawn. What was moved
 * comes back in a TTransferredBill, from which the kitchen ticket is printed when the dialog's box
 * is ticked.
 */
#include "desk/tables/changetableform.h"

#include "desk/tables/tabledialogparts.h"

#include "controls/kwcheckbox.h"
#include "controls/kwcombobox.h"
#include "controls/kwedit.h"
#include "controls/kwnumericedit.h"
#include "controls/kwpngbutton.h"
#include "service/billguard.h"
#include "desk/deskregistry.h"
#include "desk/tables/opentableform.h"
#include "service/openbill.h"
#include "tablemap/tableinfo.h"
#include "service/tabletransfer.h"
#include "tablemap/tilepainter.h"
#include "devices/kitchentickets.h"
#include "core/datamodule.h"
#include "core/lookups.h"
#include "core/prompts.h"
#include "core/textutil.h"
#include "tablemap/core/tablemap.h"
#include "foundation/telling.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

TChangeTableForm::TChangeTableForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_ChangeTable"));
    setWindowTitle(QStringLiteral("调换餐台"));
    auto *grid = new QGridLayout(this);
    lbl_TableNo = TableNameLabel(this);
    cbb_DesTable = new TKWComboBox(this);
    cbb_DesTable->setObjectName(QStringLiteral("cbb_DesTable"));
    cbb_DesTable->setEditable(true);
    CheckBox1 = new TKWCheckBox(this);
    CheckBox1->setText(QStringLiteral("换台后打印信息到后厨"));
    bt_OK = new QPushButton(QStringLiteral("确定(PgDn)"), this);
    bt_Cancel = new QPushButton(QStringLiteral("取消(PgUp)"), this);
    grid->addWidget(new QLabel(QStringLiteral("当前餐台"), this), 0, 0);
    grid->addWidget(lbl_TableNo, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("调换至"), this), 1, 0);
    grid->addWidget(cbb_DesTable, 1, 1);
    grid->addWidget(CheckBox1, 2, 1);
    grid->addLayout(OkCancelRow(bt_OK, bt_Cancel), 3, 0, 1, 2);
    setFixedWidth(320);
    // One setting decides both calls: when it is off the box is unticked and disabled, so no
    // kitchen ticket can be requested from this dialog.
    const bool kitchen = ReadSettingBool(QStringLiteral("KWComboBox_Hc"), false);
    CheckBox1->setEnabled(kitchen);
    CheckBox1->SetCheckedWithoutClick(kitchen);
    connect(bt_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bt_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TChangeTableForm::FormKeyDown(QKeyEvent *event)
{
    if (PressPageKeys(event, bt_OK, bt_Cancel))
        return;
    // The box is editable, so the focus may sit on the combo box or on its inner line edit; Enter
    // in either confirms the dialog.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (focusWidget() == cbb_DesTable || focusWidget() == cbb_DesTable->lineEdit())) {
        event->accept();
        bt_OK->click();
        return;
    }
    TBaseForm::FormKeyDown(event);
}

int TransferBill(const QString &billId, const QString &target, TTransferredBill &moved)
{
    try {
        // A plain false ends with 2 and no message from here, unlike the two exceptions below.
        if (!TransferBillTo(billId, target, moved))
            return 2;
    } catch (const ERefused &e) {
        ShowErrorDlg(e.Text());
        return 2;
    } catch (const EHallError &e) {
        // The names come from what TransferBillTo had put into moved before it threw.
        ShowErrorDlg(QStringLiteral("调换餐台 ") + moved.OldTableName + QStringLiteral(" 至 ") + moved.Target
                     + QStringLiteral(" 时发生错误!原因:<br>") + e.Text());
        return 2;
    }
    LogTableCommand(QStringLiteral("将餐台 ") + moved.OldTableName + QStringLiteral(" 调换至 ") + moved.Target
                    + QStringLiteral(" 账单号 ") + billId + QStringLiteral(" !"));
    // The list is quoted ids, each followed by a comma: a move from A1 to B2 gives 'A1','B2', with
    // the closing comma kept.
    NotifyTablesChanged(QStringLiteral("'") + moved.OldTableId + QStringLiteral("','") + moved.Target
                        + QStringLiteral("',"));
    return 1;
}

int TransferTableCommand(const QString &tableId)
{
    const int state = GetTableState(tableId);
    if (state != tsOccupied) {
        ShowInfoDlg(QStringLiteral("餐台 ") + tableId + QStringLiteral(" 处于 ") + GetTableStateName(state)
                    + QStringLiteral(" 状态!不能进行 [转台] !"));
        return 0;
    }
    // The bill is that of gCurTableInfo, while the state was tested for tableId, so the caller has
    // to make tableId the current table first. The id is copied before the dialog runs.
    const QString billId = gCurTableInfo.BillId;
    const QString tableName =
        OpenSqlOn(QSqlDatabase(), QStringLiteral("select bTableName from BillInfo where bID = :id"),
                  {{QStringLiteral("id"), billId}})
            .Fields(0)
            .AsString();
    TQuery tables =
        OpenSqlOn(QSqlDatabase(), QStringLiteral("select tID from TableInfo where tState <> 1 order by tID"));
    if (tables.IsEmpty())
        ShowErrorDlg(QStringLiteral("没有处于非 [占用] 状态的餐台!"));
    TChangeTableForm dialog;
    dialog.lbl_TableNo->setText(tableName);
    for (tables.First(); !tables.Eof(); tables.Next())
        dialog.cbb_DesTable->addItem(tables.Fields(0).AsString());
    // With nothing preselected, confirming at once gives an empty target, and the command ends
    // with 0 instead of moving the bill to the first table listed.
    dialog.cbb_DesTable->setCurrentIndex(-1);
    dialog.cbb_DesTable->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return 2;
    const QString target = dialog.cbb_DesTable->currentText().trimmed();
    if (target.isEmpty())
        return 0;
    TTransferredBill moved;
    const int result = TransferBill(billId, target, moved);
    // The ticket names both tables by their names, as the kitchen knows them.
    if (result == 1 && dialog.CheckBox1->Checked())
        PrintTransferTicket(moved.TargetName, moved.OldTableName);
    return result;
}
