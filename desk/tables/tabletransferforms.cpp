/*
 * Carries out the table commands for transfer, state change, deposit and withdrawal, with their
 * dialogs. A command checks what it can beforehand, runs its dialog modally and hands the change
 * to a service call; a success is logged, and transfer and withdrawal also report the tables
 * concerned so that they are shown anew. Errors from the service calls are caught here and turned
 * into a message or a result code. Several steps take the table or bill from gCurTableInfo, so it
 * must describe the chosen table when a command starts.
 */
#include "desk/tables/tabletransferforms.h"

#include "controls/kwbuttons.h"
#include "controls/kwcombobox.h"
#include "controls/kwedit.h"
#include "controls/kwnumedits.h"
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

namespace {

void Log(const QString &text)
{
    // Nothing is logged while there is no data module, so callers need no check of their own.
    if (DM)
        WriteLogTold(QStringLiteral("POS"), text);
}

// PgDn and PgUp press the dialog's two buttons.
bool PageKeys(QKeyEvent *event, QPushButton *ok, QPushButton *cancel)
{
    QPushButton *button = event->key() == Qt::Key_PageDown ? ok : event->key() == Qt::Key_PageUp ? cancel : nullptr;
    if (!button)
        return false;
    event->accept();
    // Going through click() runs the same slot as the mouse, including checks such as the one for
    // an empty reason. The key is consumed even if the button is disabled, when click() does
    // nothing.
    button->click();
    return true;
}

QHBoxLayout *ButtonRow(QPushButton *ok, QPushButton *cancel)
{
    // The row has no parent yet; the caller's addLayout takes ownership of it.
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Transfer

TChangeTableForm::TChangeTableForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_ChangeTable"));
    setWindowTitle(QStringLiteral("调换餐台"));
    auto *grid = new QGridLayout(this);
    lbl_TableNo = new QLabel(this);
    QFont big = lbl_TableNo->font();
    big.setPointSize(14);
    big.setBold(true);
    lbl_TableNo->setFont(big);
    cbb_DesTable = new TKWComboBox(this);
    cbb_DesTable->setObjectName(QStringLiteral("cbb_DesTable"));
    // The user may type a target, so the text that comes back is not limited to the tables in the
    // list.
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
    grid->addLayout(ButtonRow(bt_OK, bt_Cancel), 3, 0, 1, 2);
    setFixedWidth(320);
    const bool kitchen = ReadSettingBool(QStringLiteral("KWComboBox_Hc"), false);
    // When the setting is off the box is both unticked and locked, so TransferTableCommand can
    // decide about the ticket from the tick alone.
    CheckBox1->setEnabled(kitchen);
    CheckBox1->SetCheckedWithoutClick(kitchen);
    // The dialog accepts without checking the target; TransferTableCommand handles an empty one
    // after exec returns.
    connect(bt_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bt_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TChangeTableForm::FormKeyDown(QKeyEvent *event)
{
    if (PageKeys(event, bt_OK, bt_Cancel))
        return;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (focusWidget() == cbb_DesTable || focusWidget() == cbb_DesTable->lineEdit())) {
        event->accept();
        bt_OK->click();
        return;
    }
    TBaseForm::FormKeyDown(event);
}

// Moves the bill and returns 1, or 2 when it was not moved. The details in moved are filled by
// TransferBillTo and serve the error text, the log and the notification here, and the kitchen
// ticket in the caller.
int TransferBill(const QString &billId, const QString &target, TTransferredBill &moved)
{
    try {
        if (!TransferBillTo(billId, target, moved))
            return 2;
    } catch (const EBillRefused &e) {
        ShowErrorDlg(e.Text());
        return 2;
    } catch (const EHallError &e) {
        ShowErrorDlg(QStringLiteral("调换餐台 ") + moved.OldTableName + QStringLiteral(" 至 ") + moved.Target
                     + QStringLiteral(" 时发生错误!原因:<br>") + e.Text());
        return 2;
    }
    Log(QStringLiteral("将餐台 ") + moved.OldTableName + QStringLiteral(" 调换至 ") + moved.Target + QStringLiteral(" 账单号 ")
        + billId + QStringLiteral(" !"));
    // Both tables changed, so both are named, each id quoted and followed by a comma: a move from
    // 01 to 02 gives '01','02', with the trailing comma kept.
    NotifyTablesChanged(QStringLiteral("'") + moved.OldTableId + QStringLiteral("','") + moved.Target + QStringLiteral("',"));
    return 1;
}

// Returns 1 when the bill was moved, 2 when the dialog was cancelled or the transfer failed, and 0
// when the table is not occupied or no target was given.
int TransferTableCommand(const QString &tableId)
{
    const int state = GetTableState(tableId);
    if (state != tsOccupied) {
        ShowInfoDlg(QStringLiteral("餐台 ") + tableId + QStringLiteral(" 处于 ") + GetTableStateName(state)
                    + QStringLiteral(" 状态!不能进行 [转台] !"));
        return 0;
    }
    // The bill comes from the global info and not from tableId, so both must mean the same table.
    // The copy is taken before the dialog runs its event loop, during which the global could
    // change.
    const QString billId = gCurTableInfo.BillId;
    const QString tableName = OpenSqlOn(QSqlDatabase(), QStringLiteral("select bTableName from BillInfo where bID = :id"),
                                        {{QStringLiteral("id"), billId}})
                                  .Fields(0)
                                  .AsString();
    // State 1 is occupied; free, reserved, dirty and disabled tables are all offered as targets.
    TQuery tables = OpenSqlOn(QSqlDatabase(), QStringLiteral("select tID from TableInfo where tState <> 1 order by tID"));
    if (tables.IsEmpty())
        ShowErrorDlg(QStringLiteral("没有处于非 [占用] 状态的餐台!"));
    TChangeTableForm dialog;
    dialog.lbl_TableNo->setText(tableName);
    for (tables.First(); !tables.Eof(); tables.Next())
        dialog.cbb_DesTable->addItem(tables.Fields(0).AsString());
    // A combo box selects its first item when filled from empty. Without this reset, pressing
    // Enter at once would move the bill to the first table listed.
    dialog.cbb_DesTable->setCurrentIndex(-1);
    dialog.cbb_DesTable->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return 2;
    // Blanks around a typed id are cut off, and an entry of blanks alone ends the command quietly.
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

// ---------------------------------------------------------------------------------------------
// Table state

TTableStateDialog::TTableStateDialog(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_ChangeState"));
    setWindowTitle(QStringLiteral("修改餐台状态"));
    auto *grid = new QGridLayout(this);
    lbl_TableNo = new QLabel(this);
    QFont big = lbl_TableNo->font();
    big.setPointSize(14);
    big.setBold(true);
    lbl_TableNo->setFont(big);
    img_State = new QLabel(this);
    img_State->setFixedSize(48, 48);
    grid->addWidget(img_State, 0, 0);
    grid->addWidget(lbl_TableNo, 0, 1, 1, 3);
    // The rows give the order on screen: 2, 3, 4 and 0 fill columns 0 to 3 of the second grid row,
    // under the picture and the table label.
    const struct {
        TKWPNGButton **Button;
        const char *Caption;
        int State;
    } buttons[] = {{&bt_2, "转为预订", 2}, {&bt_3, "转为脏台", 3}, {&bt_4, "转为停用", 4}, {&bt_0, "转为空闲", 0}};
    int column = 0;
    for (const auto &b : buttons) {
        auto *button = new TKWPNGButton(this);
        button->setObjectName(QStringLiteral("bt_%1").arg(b.State));
        button->SetCaption(QString::fromUtf8(b.Caption));
        button->SetPicture(StatePicture(b.State).toImage());
        button->setFixedSize(72, 72);
        // The lambda keeps its own copy of the state, since b refers to a local array that does
        // not outlive the constructor.
        connect(button, &TKWPNGButton::OnClick, this, [this, state = b.State] { ChangeState(state); });
        grid->addWidget(button, 1, column++);
        *b.Button = button;
    }
}

void TTableStateDialog::Prepare()
{
    lbl_TableNo->setText(gCurTableInfo.TableId);
    const int state = gCurTableInfo.State;
    // Starts from all enabled, so only the present state's button ends up locked however often
    // this runs.
    for (TKWPNGButton *b : {bt_2, bt_3, bt_4, bt_0})
        b->setEnabled(true);
    TKWPNGButton *current = state == 2 ? bt_2 : state == 3 ? bt_3 : state == 4 ? bt_4 : state == 0 ? bt_0 : nullptr;
    if (current) {
        current->setEnabled(false);
        img_State->setPixmap(StatePicture(state));
    }
}

void TTableStateDialog::ChangeState(int state)
{
    // The id and the old state name are fixed before SetTableState runs, so the log and both error
    // texts describe the table as it was on the click.
    const QString id = gCurTableInfo.TableId;
    const QString oldName = GetTableStateName(gCurTableInfo.State);
    try {
        SetTableState(id, state);
        Log(QStringLiteral("将餐台 [") + id + QStringLiteral("]") + oldName + QStringLiteral(" 状态修改为 ") + GetTableStateName(state));
    } catch (const EBillRefused &e) {
        ShowErrorDlg(e.Text());
    } catch (const EHallError &e) {
        ShowErrorDlg(QStringLiteral("将餐台 [") + id + QStringLiteral("]") + oldName + QStringLiteral(" 转为 ") + GetTableStateName(state)
                     + QStringLiteral(" 时发生错误!原因:") + e.Text());
    }
    accept();
}

int ChangeTableStateCommand()
{
    // A table with guests is turned away before the dialog is built, which is why the dialog has
    // no button for the occupied state.
    if (gCurTableInfo.State == tsOccupied) {
        ShowInfoDlg(QStringLiteral("该餐台正在消费,不能修改状态!"));
        return 2;
    }
    TTableStateDialog dialog;
    dialog.Prepare();
    return dialog.exec();
}

// ---------------------------------------------------------------------------------------------
// Deposit

TDepositDialog::TDepositDialog(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_ForegiftAdd"));
    setWindowTitle(QStringLiteral("添加押金"));
    auto *grid = new QGridLayout(this);
    lb_TableName = new QLabel(this);
    lb_Money = new QLabel(this);
    KWForegift = new TKWFloatEdit(this);
    KWForegift->setObjectName(QStringLiteral("KWForegift"));
    // The lower bound is negative, so the edit also takes amounts that reduce the deposit.
    KWForegift->SetMinValue(-1e12);
    KWForegift->SetMaxValue(1e12);
    KWForegift->SetPrecision(2);
    KWOK = new QPushButton(QStringLiteral("确定(PgDn)"), this);
    KWCancel = new QPushButton(QStringLiteral("取消(PgUp)"), this);
    grid->addWidget(new QLabel(QStringLiteral("餐台名称"), this), 0, 0);
    grid->addWidget(lb_TableName, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("已交押金"), this), 1, 0);
    auto *money = new QHBoxLayout;
    money->addWidget(lb_Money);
    money->addWidget(new QLabel(QStringLiteral("元"), this));
    money->addStretch(1);
    grid->addLayout(money, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("本次押金"), this), 2, 0);
    grid->addWidget(KWForegift, 2, 1);
    grid->addLayout(ButtonRow(KWOK, KWCancel), 3, 0, 1, 2);
    setFixedWidth(300);
    // OK goes to KWOKClick instead of accept, so a failed booking can keep the dialog open.
    connect(KWOK, &QPushButton::clicked, this, &TDepositDialog::KWOKClick);
    connect(KWCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Must return true before the dialog is run: it stores the BillId and TableName that KWOKClick
// uses. On false the reason has already been shown.
bool TDepositDialog::Prepare()
{
    BillId = gCurTableInfo.BillId;
    if (BillId.isEmpty()) {
        ShowErrorDlg(QStringLiteral("[账单号]为空! 不能进行[续交押金]!"));
        return false;
    }
    // Only an open bill (bInRoom = 1) is found; for any other the closed-bill text is shown.
    const TQuery bill = OpenSqlOn(QSqlDatabase(),
                                  QStringLiteral("select bTableName, bForegift from BillInfo where bID = :id and bInRoom = 1"),
                                  {{QStringLiteral("id"), BillId}});
    if (bill.IsEmpty()) {
        ShowErrorDlg(BillClosedText(BillId));
        return false;
    }
    TableName = bill.FieldByName(QStringLiteral("bTableName")).AsString();
    lb_TableName->setText(TableName);
    lb_Money->setText(MoneyText(bill.FieldByName(QStringLiteral("bForegift")).AsMoney()));
    KWForegift->setFocus();
    return true;
}

void TDepositDialog::KWOKClick()
{
    const Money amount = Money::FromString(KWForegift->text());
    try {
        // Only the amount entered is passed on, not a new total: with 100.00 already paid and 50
        // typed, the call gets 50. The shown total is thus for information and takes no part in
        // the booking.
        AddBillDeposit(BillId, amount);
    } catch (const EHallError &e) {
        ShowErrorDlg(QStringLiteral("更新餐台 [") + TableName + QStringLiteral("] 的押金时出现错误！原因:<br>") + e.Text());
        // The dialog stays open with the amount still in the edit, so the user can try again or
        // cancel.
        return;
    }
    Log(TableName + QStringLiteral("续交押金[") + MoneyText(amount) + QStringLiteral("]"));
    accept();
}

void TDepositDialog::FormKeyDown(QKeyEvent *event)
{
    if (PageKeys(event, KWOK, KWCancel))
        return;
    // Enter in the amount confirms it (the edit would pass the focus on).
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusWidget() == KWForegift) {
        event->accept();
        KWOK->click();
        return;
    }
    TBaseForm::FormKeyDown(event);
}

int AddDepositCommand()
{
    TDepositDialog dialog;
    // Prepare has already told the reason, so the command ends quietly with 0, the same result as
    // a cancelled dialog.
    if (!dialog.Prepare())
        return 0;
    return dialog.exec();
}

// ---------------------------------------------------------------------------------------------
// Withdrawal

TReasonDialog::TReasonDialog(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_Whys"));
    setWindowTitle(QStringLiteral("原因"));
    auto *grid = new QGridLayout(this);
    lb_Info = new QLabel(this);
    ed_Whys = new TKWEdit(this);
    ed_Whys->setObjectName(QStringLiteral("ed_Whys"));
    bt_OK = new QPushButton(QStringLiteral("确认(PgDn)"), this);
    bt_OK->setDefault(true);
    bt_Cancel = new QPushButton(QStringLiteral("取消(PgUp)"), this);
    grid->addWidget(lb_Info, 0, 0);
    grid->addWidget(ed_Whys, 1, 0);
    grid->addLayout(ButtonRow(bt_OK, bt_Cancel), 2, 0);
    setFixedWidth(340);
    connect(bt_OK, &QPushButton::clicked, this, &TReasonDialog::bt_OKClick);
    connect(bt_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TReasonDialog::bt_OKClick()
{
    // A reason of blanks alone counts as empty. The dialog closes with Accepted only past this
    // check, so WithdrawTableCommand does not test the text again.
    if (ed_Whys->text().trimmed().isEmpty()) {
        ed_Whys->setFocus();
        ShowErrorDlg(QStringLiteral("[退台原因] 不能为空!"));
        return;
    }
    accept();
}

void TReasonDialog::FormKeyDown(QKeyEvent *event)
{
    if (!PageKeys(event, bt_OK, bt_Cancel))
        TBaseForm::FormKeyDown(event);
}

// Returns 0 when nothing was attempted (no bill id, no such bill, or cancelled), 1 when the bill
// was withdrawn and 2 when the attempt was refused or failed.
int WithdrawTableCommand(const QString &billId)
{
    if (billId.isEmpty()) {
        ShowErrorDlg(QStringLiteral("[账单号]为空! 不能进行[退台]!"));
        return 0;
    }
    const TQuery bill = OpenSqlOn(QSqlDatabase(), QStringLiteral("select bTableID, bTableName from BillInfo where bID = :id"),
                                  {{QStringLiteral("id"), billId}});
    if (bill.IsEmpty()) {
        ShowErrorDlg(BillClosedText(billId));
        return 0;
    }
    // Read before the withdrawal, as the prompt, the log and the final notification need the
    // table's id and name.
    const QString tableId = bill.FieldByName(QStringLiteral("bTableID")).AsString();
    const QString tableName = bill.FieldByName(QStringLiteral("bTableName")).AsString();
    TReasonDialog dialog;
    dialog.setWindowTitle(QStringLiteral("退台原因"));
    dialog.lb_Info->setText(QStringLiteral("请输入餐台 ") + tableName + QStringLiteral(" 的退台原因:"));
    dialog.ed_Whys->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    // Starts as failure, so both handlers can fall through. It becomes 1 right after the
    // withdrawal and before the log, so a hall error while logging would not report a completed
    // withdrawal as failed.
    int result = 2;
    try {
        WithdrawOpenBill(billId, dialog.ed_Whys->text());
        result = 1;
        Log(QStringLiteral("将餐台 ") + tableName + QStringLiteral(" 退台! 账单号 ") + billId + QStringLiteral(" !"));
    } catch (const EBillRefused &e) {
        ShowErrorDlg(e.Text());
    } catch (const EHallError &) {
        // Rolled back as a whole; the map is redrawn below to show the table as it is.
    }
    // Runs after success and failure alike, with the id quoted and followed by a comma: table 05
    // gives '05', here.
    NotifyTablesChanged(QStringLiteral("'") + tableId + QStringLiteral("',"));
    return result;
}

void RegisterTableTransferCommands()
{
    // Command 5 receives a table id and 11 a bill id; 6 and 8 ignore their argument and work from
    // gCurTableInfo.
    RegisterTableCommand(5, [](const QString &tableId) { return TransferTableCommand(tableId); });
    RegisterTableCommand(6, [](const QString &) { return AddDepositCommand(); });
    RegisterTableCommand(8, [](const QString &) { return ChangeTableStateCommand(); });
    RegisterTableCommand(11, [](const QString &billId) { return WithdrawTableCommand(billId); });
}
