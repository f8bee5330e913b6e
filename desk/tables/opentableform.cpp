/*
 * Opens a bill on a table, or edits the guests, waiter and memo of an existing one, in a single
 * dialog that Mode switches between the two. The caller sets Mode and DestID, calls Prepare, which
 * loads the fields from gCurTableInfo and the database, and then runs exec. OkClick checks the
 * waiter and writes through CreateBill or SaveRegistration; a new bill's id is left in NewBillID
 * for the caller. The commands at the end wrap this sequence for the dispatcher and for the
 * opening of reserved tables.
 */
#include "desk/tables/opentableform.h"

#include "controls/kwbuttonedit.h"
#include "controls/kwcheckbox.h"
#include "controls/kwedit.h"
#include "controls/kwmemo.h"
#include "controls/kwnumericedit.h"
#include "service/billguard.h"
#include "desk/deskregistry.h"
#include "service/openbill.h"
#include "service/orderlines.h"
#include "desk/map/tablecommands.h"
#include "tablemap/tableinfo.h"
#include "desk/tables/waiterlist.h"
#include "foundation/waitcursor.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "core/prompts.h"
#include "core/textutil.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QLabel *Caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

TOpenTableForm::TOpenTableForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_CheckIn"));
    setWindowTitle(QStringLiteral("开单"));
    auto *grid = new QGridLayout(this);
    lb_TableName = new QLabel(this);
    lb_TableName->setObjectName(QStringLiteral("lb_TableName"));
    lb_Money = new QLabel(this);
    ed_ManNum = new TKWIntEdit(this);
    ed_ManNum->setObjectName(QStringLiteral("ed_ManNum"));
    ed_ManNum->SetMinValue(0);
    ed_ManNum->SetMaxValue(9999);
    ed_Waiter = new TKWPopupEdit(this);
    ed_Waiter->setObjectName(QStringLiteral("ed_Waiter"));
    ed_Waiter1 = new TKWPopupEdit(this);
    ed_Waiter1->hide();
    mm_Memo = new TKWMemo(this);
    mm_Memo->setObjectName(QStringLiteral("mm_Memo"));
    mm_Memo->setFixedHeight(60);
    cb_AddFood = new TKWCheckBox(this);
    cb_AddFood->setText(QStringLiteral("开单后直接进行加单操作"));
    cb_Print = new TKWCheckBox(this);
    cb_Print->setText(QStringLiteral("将新的默认商品数量打印至后厨"));
    // Prepare shows this box, in place of cb_AddFood, when an existing bill is edited.
    cb_Print->hide();
    OkButton = new QPushButton(QStringLiteral("开台(PgDn)"), this);
    OkButton->setObjectName(QStringLiteral("Button1"));
    CancelButton = new QPushButton(QStringLiteral("取消(Esc)"), this);

    grid->addWidget(Caption(QStringLiteral("餐台名称"), this), 0, 0);
    grid->addWidget(lb_TableName, 0, 1);
    grid->addWidget(Caption(QStringLiteral("最低消费"), this), 1, 0);
    grid->addWidget(lb_Money, 1, 1);
    grid->addWidget(Caption(QStringLiteral("人    数"), this), 2, 0);
    grid->addWidget(ed_ManNum, 2, 1);
    grid->addWidget(Caption(QStringLiteral("服 务 员"), this), 3, 0);
    grid->addWidget(ed_Waiter, 3, 1);
    grid->addWidget(Caption(QStringLiteral("备    注"), this), 4, 0, Qt::AlignTop | Qt::AlignRight);
    grid->addWidget(mm_Memo, 4, 1);
    grid->addWidget(cb_AddFood, 5, 1);
    grid->addWidget(cb_Print, 6, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    grid->addLayout(buttons, 7, 0, 1, 2);
    setFixedWidth(340);

    // The waiter pop-up: a search edit over the list of active waiters.
    pl_Waiter = new QWidget(this);
    pl_Waiter->setFixedSize(260, 200);
    auto *panel = new QVBoxLayout(pl_Waiter);
    panel->setContentsMargins(2, 2, 2, 2);
    auto *findRow = new QHBoxLayout;
    findRow->addWidget(new QLabel(QStringLiteral("编号/简码"), pl_Waiter));
    ed_Find = new TKWEdit(pl_Waiter);
    ed_Find->setObjectName(QStringLiteral("ed_Find"));
    findRow->addWidget(ed_Find);
    panel->addLayout(findRow);
    aqy_Waiter = new QTableWidget(0, 2, pl_Waiter);
    aqy_Waiter->setHorizontalHeaderLabels({QStringLiteral("编号"), QStringLiteral("姓名")});
    aqy_Waiter->setSelectionBehavior(QAbstractItemView::SelectRows);
    aqy_Waiter->setEditTriggers(QAbstractItemView::NoEditTriggers);
    aqy_Waiter->horizontalHeader()->setStretchLastSection(true);
    panel->addWidget(aqy_Waiter);
    ed_Waiter->SetPopupControl(pl_Waiter);

    connect(OkButton, &QPushButton::clicked, this, &TOpenTableForm::OkClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // The focus test limits the jump to the time the guests field has the focus; a value set by
    // code while the focus is elsewhere moves nothing.
    connect(ed_ManNum, &QLineEdit::textChanged, this, [this] {
        if (ed_ManNum->Value() > 1 && focusWidget() == ed_ManNum)
            ed_Waiter->setFocus();
    });
    connect(ed_ManNum, &QLineEdit::returnPressed, OkButton, &QPushButton::click);
    // Clearing a filled search text runs the search through textChanged. An empty one would give
    // no signal when cleared, so the search is called directly.
    connect(ed_Waiter, &TKWPopupEdit::OnPopUp, this, [this] {
        if (!ed_Find->text().isEmpty()) {
            ed_Find->clear();
            ed_Find->setFocus();
        } else {
            SearchWaiters();
        }
    });
    connect(ed_Find, &QLineEdit::textChanged, this, &TOpenTableForm::SearchWaiters);
    connect(ed_Find, &QLineEdit::returnPressed, this, &TOpenTableForm::FindReturnPressed);
    connect(aqy_Waiter, &QTableWidget::cellDoubleClicked, this, [this](int row) { PickWaiter(row); });
}

// Mode and DestID must be set before this call, as both decide what is loaded. The table and the
// bill come from gCurTableInfo, which has to stand on the right table by then.
void TOpenTableForm::Prepare()
{
    BillID = gCurTableInfo.BillId;
    // Takes up the choice that done() stored when the dialog last closed; without a stored value
    // the box is ticked.
    cb_AddFood->SetCheckedWithoutClick(ReadSettingBool(QStringLiteral("AddFood"), true));
    SubTableNo = 0;
    TableID = gCurTableInfo.TableId;
    TableName = gCurTableInfo.TableName;
    ed_Waiter->setText(GetWaiterId(TableID));
    const TQuery room = OpenSqlOn(
        QSqlDatabase(),
        QStringLiteral("select rID, rLowConsume from RoomInfo, TableInfo where rID = tRoomID and tID = :TableNo"),
        {{QStringLiteral("TableNo"), TableID}});
    if (!room.IsEmpty()) {
        lb_Money->setText(MoneyText(room.FieldByName(QStringLiteral("rLowConsume")).AsMoney()));
        RoomID = room.FieldByName(QStringLiteral("rID")).AsString();
    }
    if (Mode != TEditKind::Modify) {
        const TQuery t = OpenSqlOn(QSqlDatabase(),
                                   QStringLiteral("select tName, tCanJoin, tState from TableInfo where tID = :TableID"),
                                   {{QStringLiteral("TableID"), TableID}});
        if (!t.IsEmpty()) {
            TableName = t.FieldByName(QStringLiteral("tName")).AsString();
            // A table already in use that allows joining gets a further bill beside the present
            // ones, told apart by a sub-table number. In other cases SubTableNo stays 0.
            if (t.FieldByName(QStringLiteral("tCanJoin")).AsBoolean()
                && t.FieldByName(QStringLiteral("tState")).AsInteger() == 1) {
                const TQuery m = OpenSqlOn(
                    QSqlDatabase(),
                    QStringLiteral(
                        "select Max(bSubTableID) as aSubTableID from BillInfo where bTableID = :pTableID and bInRoom = 1"),
                    {{QStringLiteral("pTableID"), TableID}});
                // One above the highest number among the bills still in the room, so gaps are not
                // filled: with 1 and 3 present the new one is 4 and table A1 shows as "A1+4". With
                // only the main bill, number 0, it is 1.
                SubTableNo = m.Fields(0).AsInteger() + 1;
                TableName += QStringLiteral("+") + QString::number(SubTableNo);
            }
        }
        lb_TableName->setText(TableName);
        ed_ManNum->setFocus();
        if (!DestID.isEmpty()) {
            const TQuery d = OpenSqlOn(QSqlDatabase(),
                                       QStringLiteral("select dPersonNum, dMoney from DestineInfo where dID = :DestID"),
                                       {{QStringLiteral("DestID"), DestID}});
            // The number of persons is read as text and converted through double, so "8.0" gives
            // 8; a fraction is cut off and text that is no number gives 0.
            if (!d.IsEmpty())
                ed_ManNum->SetValue(
                    static_cast<int>(d.FieldByName(QStringLiteral("dPersonNum")).AsString().toDouble()));
        }
        return;
    }
    // From here on an existing bill is edited: its stored values replace the table name and waiter
    // set above.
    setWindowTitle(QStringLiteral("修改登记"));
    const TQuery b = OpenSqlOn(
        QSqlDatabase(),
        QStringLiteral("select bTableID, bTableName, bManNum, bWaiter, bMemo from BillInfo where bID = :pBillNo"),
        {{QStringLiteral("pBillNo"), BillID}});
    if (!b.IsEmpty()) {
        TableName = b.FieldByName(QStringLiteral("bTableName")).AsString();
        OldGuests = b.FieldByName(QStringLiteral("bManNum")).AsInteger();
        ed_ManNum->SetValue(OldGuests);
        // The bill keeps the waiter as "[012]Li", while the edit works with the id alone, here
        // 012. OkClick looks the id up again and restores the full form.
        ed_Waiter->setText(TextInBrackets(b.FieldByName(QStringLiteral("bWaiter")).AsString()));
        mm_Memo->setPlainText(b.FieldByName(QStringLiteral("bMemo")).AsString());
    }
    lb_TableName->setText(TableName);
    cb_AddFood->hide();
    cb_Print->show();
    ed_ManNum->setFocus();
}

// Returns "[id]name" for a known id and an empty string both for blank input and for an unknown
// id. OkClick tells those two apart by the typed text.
QString TOpenTableForm::LookupWaiter(const QString &staffId)
{
    if (staffId.trimmed().isEmpty())
        return QString();
    const TQuery q = OpenSqlOn(QSqlDatabase(), QStringLiteral("select pID, pName from PersonnelInfo where pID = :pNo"),
                               {{QStringLiteral("pNo"), staffId.trimmed()}});
    if (q.IsEmpty())
        return QString();
    return QStringLiteral("[") + q.FieldByName(QStringLiteral("pID")).AsString() + QStringLiteral("]")
           + q.FieldByName(QStringLiteral("pName")).AsString();
}

void TOpenTableForm::SearchWaiters()
{
    FillWaiterGrid(aqy_Waiter, ed_Find->text());
}

// Without a match the text is selected, so the next typing replaces it. A single match is taken at
// once. With several the focus goes to the grid, where Enter reaches PickWaiter through
// FormKeyDown.
void TOpenTableForm::FindReturnPressed()
{
    if (aqy_Waiter->rowCount() == 0) {
        ed_Find->selectAll();
    } else if (aqy_Waiter->rowCount() == 1) {
        PickWaiter(0);
    } else {
        aqy_Waiter->selectRow(0);
        aqy_Waiter->setFocus();
    }
}

// Puts only the id into the edit, as LookupWaiter searches by id. A row of -1, when the grid has
// no current row, is ignored. Focus returns to ed_Waiter, where another Enter confirms the dialog.
void TOpenTableForm::PickWaiter(int row)
{
    if (row < 0 || row >= aqy_Waiter->rowCount())
        return;
    ed_Waiter->setText(aqy_Waiter->item(row, 0)->text());
    if (ed_Waiter->PopForm())
        ed_Waiter->PopForm()->hide();
    ed_Waiter->setFocus();
}

// Enter depends on the focus: in the waiter grid it picks the waiter, in ed_Waiter it presses the
// OK button. Keys not handled here go to the base form.
void TOpenTableForm::FormKeyDown(QKeyEvent *event)
{
    if (focusWidget() == aqy_Waiter && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        PickWaiter(aqy_Waiter->currentRow());
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_PageDown
        || (focusWidget() == ed_Waiter && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))) {
        OkButton->click();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_PageUp) {
        CancelButton->click();
        event->accept();
        return;
    }
    TBaseForm::FormKeyDown(event);
}

// Leaving the waiter blank is allowed, but a typed id that is not found stops here. Every error
// before the write is done returns without closing, so the input is kept for another try.
void TOpenTableForm::OkClick()
{
    const QString typed = ed_Waiter->text().trimmed();
    const QString waiter = LookupWaiter(typed);
    if (!typed.isEmpty() && waiter.isEmpty()) {
        ShowErrorDlg(QStringLiteral("没有找到编号为 <RED>") + typed + QStringLiteral("</C> 的服务员!"));
        return;
    }
    if (Mode == TEditKind::Modify) {
        try {
            SaveRegistration(BillID, ed_ManNum->Value(), waiter, mm_Memo->toPlainText(), cb_Print->Checked());
        } catch (const EHallError &e) {
            ShowErrorDlg(e.Text());
            return;
        }
        accept();
        return;
    }
    TBillWriter writer;
    writer.CarryReservation = true;
    // A refusal is shown in its own words, while other errors get the table's name and a failure
    // text in front.
    try {
        CreateBill(TableID, SubTableNo, ed_ManNum->Value(), waiter, mm_Memo->toPlainText(), NewBillID, DestID, false,
                   QSqlDatabase(), writer);
    } catch (const ERefused &e) {
        ShowErrorDlg(e.Text());
        return;
    } catch (const EHallError &e) {
        ShowErrorDlg(QStringLiteral("餐台 ") + TableName + QStringLiteral(" 开单失败!原因:") + e.Text());
        return;
    }
    if (!DestID.isEmpty()) {
        // The dishes booked in advance go to the kitchen as the table opens; a failed send
        // leaves them pending on the bill for the next one.
        try {
            SendOpeningLines(NewBillID);
        } catch (const EHallError &e) {
            ShowErrorDlg(e.Text());
        }
        // The reservation has been used once the bill exists, so its id does not stay behind in
        // the dialog.
        DestID.clear();
    }
    accept();
}

// Runs for Cancel as well as OK, so the tick is remembered either way. When a bill is edited the
// box is hidden, and nothing is stored.
void TOpenTableForm::done(int result)
{
    if (Mode != TEditKind::Modify)
        WriteSettingBool(QStringLiteral("AddFood"), cb_AddFood->Checked());
    TBaseForm::done(result);
}

// Shows the error itself when the table is not found and then returns 0.
int GetTableState(const QString &tableId)
{
    const std::optional<int> state = FindTableState(tableId);
    if (!state) {
        ShowErrorDlg(TableNotFoundText(tableId));
        return 0;
    }
    return *state;
}

// States from 3 up are refused by name. State 1 goes on, because Prepare can give a table in use a
// sub-table number. The id given here serves the state check and its message; the dialog takes its
// table from gCurTableInfo, so both must mean the same table.
int OpenTableCommand(const QString &tableId)
{
    const int state = GetTableState(tableId);
    if (state >= 3) {
        QString name;
        GetTableStateName(state, name);
        ShowInfoDlg(QStringLiteral("餐台 ") + tableId + QStringLiteral(" 处于 ") + name
                    + QStringLiteral(" 状态!不能进行 [开单] !"));
        return 0;
    }
    TOpenTableForm dialog;
    dialog.DestID.clear();
    dialog.Prepare();
    const int result = dialog.exec();
    if (result == QDialog::Accepted && dialog.cb_AddFood->Checked()) {
        // Set before the command runs, so that code reading the current table finds the new bill
        // there.
        gCurTableInfo.BillId = dialog.NewBillID;
        // Through the dispatcher: adding dishes asks for its own right.
        RunRegisteredTableCommand(2, dialog.NewBillID, QStringLiteral("加单"));
    }
    return result;
}

// Mode has to be set before Prepare, which branches on it to load the bill instead of proposing a
// new one.
int ModifyRegistrationCommand()
{
    TOpenTableForm dialog;
    dialog.Mode = TEditKind::Modify;
    dialog.Prepare();
    return dialog.exec();
}

// The dispatcher's string means something different for each command: a table id for 1, a bill id
// for 2, and nothing for 7, which works on the current bill.
void RegisterTableServiceCommands()
{
    RegisterTableCommand(1, [](const QString &tableId) { return OpenTableCommand(tableId); });
    RegisterTableCommand(2, [](const QString &billId) {
        AddDishesCommand(billId);
        return 0;
    });
    RegisterTableCommand(7, [](const QString &) { return ModifyRegistrationCommand(); });
    // Opens a reserved table for another part of the program. destId goes in before Prepare, which
    // takes the number of guests from that reservation. addFood and newBillId are written only
    // when the result is true, and adding dishes is left to the caller, unlike in
    // OpenTableCommand.
    DeskServices().CheckInReserved = [](const QString &tableId, const QString &destId, bool &addFood,
                                        QString &newBillId) {
        TOpenTableForm dialog;
        dialog.DestID = destId;
        dialog.Prepare();
        if (dialog.exec() != QDialog::Accepted)
            return false;
        addFood = dialog.cb_AddFood->Checked();
        newBillId = dialog.NewBillID;
        Q_UNUSED(tableId);
        return true;
    };
}
