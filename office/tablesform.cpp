/*
 * Lists the dining tables with their rooms and lets the user add, change, delete or batch-create
 * them. The page passes the current row to the table dialog as a TTable, and the dialog's Save
 * turns the fields back into a TTable for AddTable or UpdateTable. Both dialogs take their rooms
 * from FillRoomCombo, which pairs each shown name with a room id. Whether a table is in use is
 * checked before its edit dialog opens and can still be refused when saving.
 */
#include "office/tablesform.h"

#include "controls/kwbutton.h"
#include "controls/kwcombobox.h"
#include "controls/kwedit.h"
#include "controls/kwnumericedit.h"
#include "core/prompts.h"
#include "office/waiterpicker.h"
#include "core/officesql.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>

namespace {

// Builds the seat count field under one object name for both dialogs, each starting it at 1.
TKWIntEdit *SeatEdit(int value, QWidget *parent)
{
    auto *edit = new TKWIntEdit(parent);
    edit->setObjectName(QStringLiteral("KWIntEdit1"));
    edit->SetValue(value);
    return edit;
}

} // namespace

// The result of the read is not checked, so after a failure the combo keeps the rooms added up to
// then. The first item is selected if there is one, otherwise the index is -1.
void FillRoomCombo(TKWComboBox *combo)
{
    combo->Clear();
    ReportingFailure([combo] {
        TQuery rooms;
        OpenParams(rooms, QSqlDatabase(), QStringLiteral("select rID, rName from RoomInfo order by rID"));
        // Each item is given as name, "&", id: room 01 called Hall goes in as "Hall&01". The
        // dialogs show the name and get the id back through ItemEx.
        for (rooms.First(); !rooms.Eof(); rooms.Next())
            combo->AddItemEx(rooms.Fields(1).AsString().trimmed() + QLatin1Char('&')
                             + rooms.Fields(0).AsString().trimmed());
    });
    combo->SetItemIndex(combo->count() > 0 ? 0 : -1);
}

// Builds the fields first, then fills the rooms, then loads the table's values when editing. An
// empty table id means adding; m_adding keeps that for Save, as the number field has text by then
// in both cases.
TTableDialog::TTableDialog(const TTable &table, QWidget *parent)
    : TEditDialog(table.Id.isEmpty() ? QStringLiteral("添加餐台") : QStringLiteral("修改餐台"), parent),
      m_adding(table.Id.isEmpty())
{
    setObjectName(QStringLiteral("F_AddTable"));
    KWEdit1 = AddEdit(QStringLiteral("餐台编号"), QStringLiteral("KWEdit1"));
    KWEdit2 = AddEdit(QStringLiteral("餐台名称"), QStringLiteral("KWEdit2"));
    KWComboBox1 = NamedCombo(QStringLiteral("KWComboBox1"), {}, this);
    AddField(QStringLiteral("所属餐厅"), KWComboBox1);
    auto *waiter = new QWidget(this);
    auto *waiterRow = new QHBoxLayout(waiter);
    waiterRow->setContentsMargins(0, 0, 0, 0);
    edtWaiter = new TKWEdit(waiter);
    edtWaiter->setObjectName(QStringLiteral("edtWaiter"));
    // Read-only because the name must belong to WaiterId; typing here would part the two. Only the
    // chooser, the clear button and the loading of an existing table set them.
    edtWaiter->setReadOnly(true);
    btnWaiter = new TKWButton(QStringLiteral("..."), waiter);
    btnWaiter->setObjectName(QStringLiteral("btnWaiter"));
    btnClearWaiter = new TKWButton(QStringLiteral("X"), waiter);
    btnClearWaiter->setObjectName(QStringLiteral("btnClearWaiter"));
    btnClearWaiter->setToolTip(QStringLiteral("清除服务生"));
    for (TKWButton *b : {btnWaiter, btnClearWaiter}) {
        // Qt makes push buttons in a dialog auto-default, so Enter could press one of these while
        // the user moves through the fields.
        b->setAutoDefault(false);
        b->setFixedWidth(28);
    }
    waiterRow->addWidget(edtWaiter, 1);
    waiterRow->addWidget(btnWaiter);
    waiterRow->addWidget(btnClearWaiter);
    AddField(QStringLiteral("服 务 员"), waiter);
    KWIntEdit1 = SeatEdit(1, this);
    AddField(QStringLiteral("客 位 数"), KWIntEdit1);
    CheckBox1 = new QCheckBox(QStringLiteral("允许拼台"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    AddField(QString(), CheckBox1);
    AddNote(QStringLiteral("提示：使用点菜机时餐台编号不能超过4位，\n　　　餐台名称不能超过10位(汉字5位)。"));
    connect(btnWaiter, &QPushButton::clicked, this, &TTableDialog::ChooseWaiter);
    // Name and id are cleared together because Save writes both.
    connect(btnClearWaiter, &QPushButton::clicked, this, [this] {
        edtWaiter->clear();
        WaiterId.clear();
    });

    SetEnterOrder({KWEdit1, KWEdit2, KWComboBox1, edtWaiter, KWIntEdit1, CheckBox1});
    // Must come before the room is looked up below, which searches the ids loaded here.
    FillRoomCombo(KWComboBox1);
    if (!m_adding) {
        KWEdit1->setText(table.Id);
        // The number identifies the table to UpdateTable, so it cannot be changed while editing;
        // focus goes to the name instead.
        KWEdit1->setEnabled(false);
        KWEdit2->setText(table.Name);
        // ItemsEx holds the ids in item order, so a position found there is also the item index.
        // With ids 01, 02, 03, a table in room 02 gives 1.
        const int room = static_cast<int>(KWComboBox1->ItemsEx().indexOf(table.RoomId));
        if (room >= 0)
            KWComboBox1->SetItemIndex(room);
        KWIntEdit1->SetValue(table.Seats);
        CheckBox1->setChecked(table.CanJoin);
        WaiterId = table.WaiterId;
        edtWaiter->setText(table.WaiterName);
    }
    (m_adding ? KWEdit1 : KWEdit2)->setFocus();
}

// Cancelling the chooser leaves the present waiter as it was.
void TTableDialog::ChooseWaiter()
{
    TWaiterPicker chooser(this);
    if (chooser.exec() == QDialog::Accepted) {
        WaiterId = chooser.ChosenId;
        edtWaiter->setText(chooser.ChosenName);
    }
}

// Checks the required fields, writes the table and turns the outcome into a message. A number
// already used sends the user back to the number field; a table in use gets a warning and is not
// saved.
bool TTableDialog::Save()
{
    if (KWEdit1->Text().trimmed().isEmpty())
        return Refuse(KWEdit1, QStringLiteral("餐台编号不能为空! "));
    if (KWEdit2->Text().trimmed().isEmpty())
        return Refuse(KWEdit2, QStringLiteral("餐台名称不能为空! "));
    // An emptied seat field is saved as 0 seats.
    const int seats = KWIntEdit1->text().trimmed().isEmpty() ? 0 : KWIntEdit1->Value();
    // The values go in by position, so their order must follow the fields of TTable. The number is
    // trimmed, which AddClick repeats to find the new row.
    const TTable t{KWEdit1->Text().trimmed(),
                   KWEdit2->Text(),
                   KWComboBox1->ItemEx(KWComboBox1->ItemIndex()),
                   WaiterId,
                   edtWaiter->Text(),
                   seats,
                   CheckBox1->isChecked()};
    // UpdateTable can still answer InUse although EditClick checked before, since the table may be
    // taken while the dialog is open.
    const TTableSave saved = m_adding ? AddTable(t) : UpdateTable(t);
    if (saved == TTableSave::NumberUsed)
        return Refuse(KWEdit1, QStringLiteral("餐台编号已经存在!"));
    if (saved == TTableSave::InUse) {
        ShowWarningDlg(QStringLiteral("您所选的餐台正在使用, 不能修改! "));
        return false;
    }
    return true;
}

TTablesBatchDialog::TTablesBatchDialog(QWidget *parent) : TEditDialog(QStringLiteral("批量添加餐台"), parent)
{
    setObjectName(QStringLiteral("F_AddTableB"));
    KWComboBox1 = NamedCombo(QStringLiteral("KWComboBox1"), {}, this);
    AddField(QStringLiteral("所属餐厅"), KWComboBox1);
    KWEdit1 = AddEdit(QStringLiteral("餐台前缀"), QStringLiteral("KWEdit1"));
    KWEdit2 = AddEdit(QStringLiteral("餐台范围"), QStringLiteral("KWEdit2"));
    KWEdit3 = AddEdit(QStringLiteral("至"), QStringLiteral("KWEdit3"));
    // Each end of the range takes at most two digits, so 99 is the highest number. The pattern
    // also accepts an empty field, which is why Save checks for that.
    for (TKWEdit *range : {KWEdit2, KWEdit3})
        range->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), range));
    KWEdit2->setText(QStringLiteral("1"));
    KWEdit3->setText(QStringLiteral("10"));
    KWIntEdit1 = SeatEdit(1, this);
    AddField(QStringLiteral("客 位 数"), KWIntEdit1);
    CheckBox1 = new QCheckBox(QStringLiteral("允许拼台"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    AddField(QString(), CheckBox1);
    SetEnterOrder({KWComboBox1, KWEdit1, KWEdit2, KWEdit3, KWIntEdit1, CheckBox1});
    FillRoomCombo(KWComboBox1);
}

// Requires both ends of the range, then leaves the creation of the tables to AddTableBatch.
bool TTablesBatchDialog::Save()
{
    for (TKWEdit *range : {KWEdit2, KWEdit3})
        if (range->Text().trimmed().isEmpty())
            return Refuse(range, QStringLiteral("餐台范围不能为空! "));
    // The ends are passed as integers, so a typed "05" arrives as 5 and its leading zero is lost.
    AddTableBatch(KWComboBox1->ItemEx(KWComboBox1->ItemIndex()), KWEdit1->Text(), KWEdit2->Text().toInt(),
                  KWEdit3->Text().toInt(), KWIntEdit1->Value(), CheckBox1->isChecked());
    return true;
}

TTablesForm::TTablesForm(QWidget *parent)
    : TListPage(QStringLiteral("餐台设置"), QStringLiteral("F_TableInfo.cxGrid1"), parent)
{
    setObjectName(QStringLiteral("F_TableInfo"));
    // The waiter id has no caption but stays in the row, because EditClick hands it to the dialog
    // along with the waiter's name.
    cxGrid1->SetColumns({GridColumn(QStringLiteral("tID"), QStringLiteral("餐台编号"), 70),
                         GridColumn(QStringLiteral("tName"), QStringLiteral("餐台名称"), 110),
                         GridColumn(QStringLiteral("rName"), QStringLiteral("餐厅区域"), 110),
                         GridColumn(QStringLiteral("tRoomID"), QStringLiteral("餐厅编号"), 70),
                         GridColumn(QStringLiteral("tState"), QStringLiteral("餐台状态"), 70),
                         GridColumn(QStringLiteral("tSeatQty"), QStringLiteral("客位数"), 60),
                         GridColumn(QStringLiteral("tCanJoin"), QStringLiteral("允许拼台"), 70),
                         GridColumn(QStringLiteral("tPersonnelName"), QStringLiteral("默认服务生"), 90),
                         GridColumn(QStringLiteral("tPersonnelID"), QString(), 0, false)});
    AddCommand(QStringLiteral("批量添加"), QStringLiteral("KWPNGButton4"), QStringLiteral("批量添加"),
               [this] { BatchClick(); });
}

void TTablesForm::OpenRows(TQuery &query)
{
    // The inner join leaves out a table whose tRoomID matches no room in RoomInfo.
    OpenParams(query, QSqlDatabase(),
               QStringLiteral("select t.tID, t.tName, r.rName, t.tRoomID, t.tState, t.tSeatQty, t.tCanJoin,"
                              " t.tPersonnelName, t.tPersonnelID from TableInfo t join RoomInfo r on r.rID = t.tRoomID"
                              " order by t.tID"));
}

void TTablesForm::AddClick()
{
    TTableDialog dialog({}, this);
    if (dialog.exec() == QDialog::Accepted) {
        // Adding returns no id, so the typed number is read from the dialog, trimmed as Save
        // trimmed it, to select the new row.
        const QString id = dialog.KWEdit1->Text().trimmed();
        Reload();
        Locate(QStringLiteral("tID"), id);
    }
}

void TTablesForm::EditClick()
{
    if (!HasRow() || ShowConfirmDlg(QStringLiteral("您确认要修改您所选的餐台吗？")) == prCancel)
        return;
    const QString id = Current(QStringLiteral("tID"));
    // Starts as true so that a table counts as in use until TableInUse says otherwise; a failed
    // check ends the edit.
    bool inUse = true;
    if (!ReportingFailure([&] { inUse = TableInUse(id); }))
        return;
    if (inUse) {
        ShowWarningDlg(QStringLiteral("您所选的餐台正在使用, 不能修改! "));
        return;
    }
    // The row's texts are converted to the types TTable needs: the seat count to a number, and
    // tCanJoin to true for anything but 0.
    TTableDialog dialog({id, Current(QStringLiteral("tName")), Current(QStringLiteral("tRoomID")),
                         Current(QStringLiteral("tPersonnelID")), Current(QStringLiteral("tPersonnelName")),
                         Current(QStringLiteral("tSeatQty")).toInt(), Current(QStringLiteral("tCanJoin")).toInt() != 0},
                        this);
    // The list is reloaded even after a cancel, so it also picks up changes made elsewhere
    // meanwhile, and the same table is selected again.
    dialog.exec();
    Reload();
    Locate(QStringLiteral("tID"), id);
}

void TTablesForm::DeleteClick()
{
    if (!HasRow() || ShowConfirmDlg(QStringLiteral("您确认要删除您所选的餐台吗？")) == prCancel)
        return;
    TTableSave done = TTableSave::Saved;
    // A failure returns before `done` is looked at, so its starting value Saved is never taken for
    // a successful delete.
    if (!ReportingFailure([&] { done = DeleteTable(Current(QStringLiteral("tID"))); }))
        return;
    if (done == TTableSave::InUse) {
        ShowWarningDlg(QStringLiteral("您所选的餐台正在使用, 不能删除! "));
        return;
    }
    Reload();
}

void TTablesForm::BatchClick()
{
    TTablesBatchDialog dialog(this);
    if (dialog.exec() == QDialog::Accepted)
        Reload();
}
