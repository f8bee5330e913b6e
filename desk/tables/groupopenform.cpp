/*
 * Lets a person choose several tables and open them together as one group. A tick in a table list
 * or in the list of reservations adds rows to or removes rows from dbg_Tables, and CheckIn turns
 * those rows into the records that OpenTablesAsGroup works on. The grid holds the choice itself:
 * the lists are refilled from the database whenever the room or the page changes and take their
 * ticks back from the grid. The filling and the ticking code share m_filling, so that a tick set
 * by code is not taken for a click.
 */
#include "desk/tables/groupopenform.h"

#include "controls/kwcheckbox.h"
#include "controls/kwedit.h"
#include "service/billguard.h"
#include "desk/deskregistry.h"
#include "service/orderlines.h"
#include "tablemap/tableinfo.h"
#include "desk/tables/waiterlist.h"
#include "core/bounds.h"
#include "core/docnumber.h"
#include "foundation/housegrid.h"
#include "core/lookups.h"
#include "core/prompts.h"
#include "core/textutil.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The table id has to stay in column 0: the check box sits there, and TableTicked and DestTicked
// read and search that column.
QTreeWidget *MakeTableList(const QString &name, QWidget *parent)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setHeaderLabels({QStringLiteral("餐台"), QStringLiteral("名称")});
    list->setRootIsDecorated(false);
    return list;
}

// Columns of dbg_Tables in the order of its headers. ccDest is hidden and carries the id of the
// reservation a row came from, empty for a table ticked by itself.
enum { ccTable, ccWaiter, ccGuests, ccDest };

} // namespace

// Rooms are loaded and the grids prepared before the signals are connected, so nothing done up to
// there starts a table query. The table lists are still empty when the constructor ends; showEvent
// fills the first one.
TGroupOpenForm::TGroupOpenForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_GroupCheckIn"));
    setWindowTitle(QStringLiteral("团体开单"));
    setFixedSize(820, 560);
    auto *top = new QHBoxLayout;
    auto *rooms = new QTabWidget(this);
    TL_RoomList = new QListWidget(this);
    TL_RoomList->setObjectName(QStringLiteral("TL_RoomList"));
    rooms->addTab(TL_RoomList, QStringLiteral("餐厅信息"));
    rooms->setFixedWidth(160);
    top->addWidget(rooms);

    tc_Table = new QTabWidget(this);
    TV_TableList = MakeTableList(QStringLiteral("TV_TableList"), this);
    KWListView2 = MakeTableList(QStringLiteral("KWListView2"), this);
    KWListView1 = MakeTableList(QStringLiteral("KWListView1"), this);
    lv_DestList = new QTreeWidget(this);
    lv_DestList->setObjectName(QStringLiteral("lv_DestList"));
    lv_DestList->setHeaderLabels(
        {QStringLiteral("预订人"), QStringLiteral("电话"), QStringLiteral("保留至"), QStringLiteral("预订单号")});
    lv_DestList->setRootIsDecorated(false);
    auto *reserved = new QWidget(this);
    auto *reservedLayout = new QVBoxLayout(reserved);
    reservedLayout->addWidget(KWListView2, 1);
    auto *destBox = new QGroupBox(QStringLiteral("当天团体预订单"), reserved);
    (new QVBoxLayout(destBox))->addWidget(lv_DestList);
    reservedLayout->addWidget(destBox, 1);
    tc_Table->addTab(TV_TableList, QStringLiteral("空闲餐台"));
    tc_Table->addTab(reserved, QStringLiteral("预定"));
    tc_Table->addTab(KWListView1, QStringLiteral("脏台"));
    top->addWidget(tc_Table, 1);

    auto *chosen = new QTabWidget(this);
    auto *chosenPage = new QWidget(this);
    auto *chosenLayout = new QVBoxLayout(chosenPage);
    dbg_Tables = new QTableWidget(0, 4, this);
    dbg_Tables->setObjectName(QStringLiteral("dbg_Tables"));
    dbg_Tables->setHorizontalHeaderLabels(
        {QStringLiteral("餐台"), QStringLiteral("服务员"), QStringLiteral("人数"), QString()});
    dbg_Tables->setColumnHidden(ccDest, true);
    // All columns in view: a grid scrolled sideways to the guests would hide the table ids.
    dbg_Tables->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    dbg_Tables->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbg_Tables->setSelectionMode(QAbstractItemView::SingleSelection);
    chosenLayout->addWidget(dbg_Tables, 1);
    pl_Waiter = new QWidget(this);
    auto *waiterLayout = new QVBoxLayout(pl_Waiter);
    auto *findRow = new QHBoxLayout;
    findRow->addWidget(new QLabel(QStringLiteral("编号/简码 "), pl_Waiter));
    ed_Find = new TKWEdit(pl_Waiter);
    ed_Find->setObjectName(QStringLiteral("ed_Find"));
    // Enter in this edit picks the highlighted waiter, through returnPressed below, instead of
    // acting as Tab.
    ed_Find->SetTabOnEnter(false);
    findRow->addWidget(ed_Find, 1);
    waiterLayout->addLayout(findRow);
    aqy_Waiter = new QTableWidget(0, 2, pl_Waiter);
    aqy_Waiter->setObjectName(QStringLiteral("aqy_Waiter"));
    aqy_Waiter->setHorizontalHeaderLabels({QStringLiteral("编号"), QStringLiteral("姓名")});
    aqy_Waiter->setEditTriggers(QAbstractItemView::NoEditTriggers);
    aqy_Waiter->setSelectionBehavior(QAbstractItemView::SelectRows);
    waiterLayout->addWidget(aqy_Waiter, 1);
    chosenLayout->addWidget(pl_Waiter, 1);
    chosen->addTab(chosenPage, QStringLiteral("已选餐台信息"));
    chosen->setFixedWidth(300);
    top->addWidget(chosen);

    cb_AddFood = new TKWCheckBox(this);
    cb_AddFood->setText(QStringLiteral("开单后直接进行加单操作"));
    bt_CheckIn = new QPushButton(QStringLiteral("开单(PgDn)"), this);
    bt_CheckIn->setObjectName(QStringLiteral("bt_CheckIn"));
    bt_CheckIn->setToolTip(QStringLiteral("PgDn是PageDown键"));
    bt_Cancel = new QPushButton(QStringLiteral("取消(PgUp)"), this);
    bt_Cancel->setToolTip(QStringLiteral("PgUp是PageUp键"));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(cb_AddFood);
    bottom->addStretch(1);
    bottom->addWidget(bt_CheckIn);
    bottom->addWidget(bt_Cancel);
    auto *main = new QVBoxLayout(this);
    main->addLayout(top, 1);
    main->addLayout(bottom);

    TL_RoomList->addItem(QStringLiteral("全部餐厅"));
    // m_roomIds runs parallel to the rows of TL_RoomList, so each addItem needs its matching entry
    // here. The "0" of the first row makes FillTableLists leave out the room condition.
    m_roomIds << QStringLiteral("0");
    TQuery q = OpenSqlOn(QSqlDatabase(), QStringLiteral("select rID, rName from RoomInfo order by rID"));
    for (q.First(); !q.Eof(); q.Next()) {
        TL_RoomList->addItem(q.Fields(1).AsString().trimmed());
        m_roomIds << q.Fields(0).AsString().trimmed();
    }
    PrepareGrids(this);
    UpdateCheckInButton();

    connect(TL_RoomList, &QListWidget::currentRowChanged, this, [this] { FillTableLists(); });
    connect(tc_Table, &QTabWidget::currentChanged, this, [this] { FillTableLists(); });
    // itemChanged comes for changes made by code as well as for clicks, which is why both slots
    // test m_filling first.
    for (QTreeWidget *list : {TV_TableList, KWListView2, KWListView1})
        connect(list, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) { TableTicked(item); });
    connect(lv_DestList, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) { DestTicked(item); });
    connect(ed_Find, &QLineEdit::textChanged, this, &TGroupOpenForm::SearchWaiters);
    connect(ed_Find, &QLineEdit::returnPressed, this, [this] { PickWaiter(aqy_Waiter->currentRow()); });
    connect(aqy_Waiter, &QTableWidget::cellDoubleClicked, this, [this](int row) { PickWaiter(row); });
    connect(bt_CheckIn, &QPushButton::clicked, this, &TGroupOpenForm::CheckIn);
    connect(bt_Cancel, &QPushButton::clicked, this, &TGroupOpenForm::reject);
    SearchWaiters();
}

// setCurrentRow fills the lists through currentRowChanged, but that signal comes only when the row
// really changes. With no row current (-1) the move to 0 is enough; with row 0 already current the
// fill has to be called directly.
void TGroupOpenForm::showEvent(QShowEvent *event)
{
    TBaseForm::showEvent(event);
    if (TL_RoomList->currentRow() != 0)
        TL_RoomList->setCurrentRow(0);
    else
        FillTableLists();
}

// The order of the array must follow the order of the addTab calls. The clamp keeps the index
// inside it: -1, the index of a tab widget without a current page, becomes 0.
QTreeWidget *TGroupOpenForm::ActiveList() const
{
    static const int pages = 3;
    QTreeWidget *const lists[pages] = {TV_TableList, KWListView2, KWListView1};
    return lists[std::clamp(tc_Table->currentIndex(), 0, pages - 1)];
}

// Refills the list of the current page and sets each tick from dbg_Tables, so a table chosen
// earlier under another room shows as chosen again.
void TGroupOpenForm::FillTableLists()
{
    try {
        const int page = tc_Table->currentIndex();
        // Pages 0, 1 and 2 show the states 0, 2 and 3. State 1 has no page here, so the later
        // pages are shifted by one: page 1 gives 1 + 1 = 2.
        const int state = page == 0 ? 0 : page + 1;
        // Without a current room the row is -1, which becomes 0, the entry for all rooms.
        const int room = std::max(TL_RoomList->currentRow(), 0);
        QString sql = QStringLiteral("select tID, tName from TableInfo where tState = :a1");
        TParameterMaps params{{QStringLiteral("a1"), state}};
        if (m_roomIds.value(room) != QLatin1String("0")) {
            sql += QStringLiteral(" and tRoomID = :a2");
            params.push_back({QStringLiteral("a2"), m_roomIds.value(room)});
        }
        TQuery q = OpenSqlOn(QSqlDatabase(), sql + QStringLiteral(" order by tID"), params);
        // Set before the first item is made: the check states set below would otherwise reach
        // TableTicked, which moves the focus to dbg_Tables as soon as a table is chosen.
        m_filling = true;
        QTreeWidget *list = ActiveList();
        list->clear();
        for (q.First(); !q.Eof(); q.Next()) {
            const QString id = q.Fields(0).AsString().trimmed();
            auto *item = new QTreeWidgetItem(list, {id, q.Fields(1).AsString().trimmed()});
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, ChosenRow(id) >= 0 ? Qt::Checked : Qt::Unchecked);
        }
        // The reservations do not depend on the chosen room, so one of them may include tables
        // that KWListView2 is not showing.
        if (page == 1) {
            lv_DestList->clear();
            for (const TGroupReservation &r : TodaysGroupReservations()) {
                auto *item = new QTreeWidgetItem(lv_DestList, {r.Name, r.Tel, r.CancelTime, r.Id});
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(0, Qt::Unchecked);
            }
        }
    } catch (const EHallError &) {
        // A list that cannot be filled stays empty; the person can still choose elsewhere.
    }
    // Stands after the try block so that an error during the fill releases the flag too; left set,
    // it would make the dialog ignore further ticks.
    m_filling = false;
}

// Gives the row of a table in dbg_Tables, or -1. The texts are compared exactly, so an id must be
// written the same way in the lists, the reservations and the grid.
int TGroupOpenForm::ChosenRow(const QString &tableId) const
{
    for (int row = 0; row < dbg_Tables->rowCount(); ++row)
        if (dbg_Tables->item(row, ccTable)->text() == tableId)
            return row;
    return -1;
}

// Does not look for duplicates; both callers ask ChosenRow first. The waiter starts as the
// operator and the guests as 1. Table and waiter cannot be typed over: the waiter is changed
// through PickWaiter.
void TGroupOpenForm::AppendChosen(const QString &tableId, const QString &destId)
{
    const int row = dbg_Tables->rowCount();
    dbg_Tables->insertRow(row);
    auto *id = new QTableWidgetItem(tableId);
    id->setFlags(id->flags() & ~Qt::ItemIsEditable);
    auto *waiter = new QTableWidgetItem(gOperator);
    waiter->setFlags(waiter->flags() & ~Qt::ItemIsEditable);
    dbg_Tables->setItem(row, ccTable, id);
    dbg_Tables->setItem(row, ccWaiter, waiter);
    dbg_Tables->setItem(row, ccGuests, new QTableWidgetItem(QStringLiteral("1")));
    dbg_Tables->setItem(row, ccDest, new QTableWidgetItem(destId));
}

// Brings the grid in line with one tick. A row is removed or added only where tick and grid
// disagree, so a change that leaves the tick as it was alters no row. The last row then becomes
// current in the guests column, ready for typing a number and for PickWaiter.
void TGroupOpenForm::TableTicked(QTreeWidgetItem *item)
{
    if (m_filling)
        return;
    const QString id = item->text(0);
    const int row = ChosenRow(id);
    const bool ticked = item->checkState(0) == Qt::Checked;
    if (row >= 0 && !ticked)
        dbg_Tables->removeRow(row);
    else if (row < 0 && ticked)
        AppendChosen(id, QString());
    UpdateCheckInButton();
    if (dbg_Tables->rowCount() > 0) {
        dbg_Tables->setFocus();
        dbg_Tables->setCurrentCell(dbg_Tables->rowCount() - 1, ccGuests);
    }
}

void TGroupOpenForm::DestTicked(QTreeWidgetItem *item)
{
    if (m_filling)
        return;
    const QString destId = item->text(3).trimmed();
    const bool ticked = item->checkState(0) == Qt::Checked;
    // Ticks set on KWListView2 below raise itemChanged as well. With the flag set TableTicked
    // ignores them, and the row is added here with its destId, which TableTicked would leave
    // empty.
    m_filling = true;
    for (const QString &id : ReservationTables(destId)) {
        const int row = ChosenRow(id);
        // The list may show one room only, so a table of the reservation can have no item in it.
        // Its row is added or removed all the same: for tables A1 and B2 with only A1's room in
        // view, A1 gets a tick and a row, B2 just a row.
        const QList<QTreeWidgetItem *> found = KWListView2->findItems(id, Qt::MatchExactly, 0);
        if (row >= 0 && !ticked) {
            dbg_Tables->removeRow(row);
            if (!found.isEmpty())
                found.first()->setCheckState(0, Qt::Unchecked);
        } else if (row < 0 && ticked) {
            if (!found.isEmpty())
                found.first()->setCheckState(0, Qt::Checked);
            AppendChosen(id, destId);
        }
    }
    m_filling = false;
    UpdateCheckInButton();
    if (dbg_Tables->rowCount() > 0)
        dbg_Tables->setCurrentCell(dbg_Tables->rowCount() - 1, ccGuests);
}

// Selecting the first match makes it the current row, so Enter in ed_Find can pick it without a
// visit to the grid.
void TGroupOpenForm::SearchWaiters()
{
    FillWaiterGrid(aqy_Waiter, ed_Find->text());
    if (aqy_Waiter->rowCount() > 0)
        aqy_Waiter->selectRow(0);
}

// Writes the waiter into the current row of dbg_Tables as id in brackets plus name: 012 and Li
// give "[012]Li". Nothing happens when the search found no one or no chosen table is current.
void TGroupOpenForm::PickWaiter(int row)
{
    const int chosen = dbg_Tables->currentRow();
    if (row < 0 || row >= aqy_Waiter->rowCount() || chosen < 0)
        return;
    dbg_Tables->item(chosen, ccWaiter)
        ->setText(QStringLiteral("[") + aqy_Waiter->item(row, 0)->text() + QStringLiteral("]")
                  + aqy_Waiter->item(row, 1)->text());
}

// A group takes at least two tables, so one row leaves the button disabled. Call this after every
// change in the number of rows, since PgDn goes by the button's state too.
void TGroupOpenForm::UpdateCheckInButton()
{
    bt_CheckIn->setEnabled(dbg_Tables->rowCount() > 1);
}

// The guests are free text: toInt gives 0 for an empty or non-numeric cell and max raises
// negatives to 0, so " 4 " gives 4, while "abc" and "-3" give 0.
QList<TGroupTableRow> TGroupOpenForm::ChosenRows() const
{
    QList<TGroupTableRow> rows;
    for (int row = 0; row < dbg_Tables->rowCount(); ++row)
        rows << TGroupTableRow{dbg_Tables->item(row, ccTable)->text().trimmed(),
                               dbg_Tables->item(row, ccDest)->text().trimmed(),
                               std::max(dbg_Tables->item(row, ccGuests)->text().trimmed().toInt(), 0),
                               dbg_Tables->item(row, ccWaiter)->text().trimmed()};
    return rows;
}

// An error while opening leaves the dialog up with the choice intact. Once OpenTablesAsGroup has
// returned, the bills exist, so later errors in sending dishes are shown but no longer stop the
// sequence.
void TGroupOpenForm::CheckIn()
{
    const QList<TGroupTableRow> rows = ChosenRows();
    if (rows.size() < 2)
        return;
    QStringList bills;
    try {
        bills = OpenTablesAsGroup(rows);
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
        return;
    }
    // The dishes booked in advance go to the kitchen as the tables open.
    for (const QString &bill : bills) {
        // Each bill has its own try, so one failed send does not keep the dishes of the following
        // bills back.
        try {
            SendOpeningLines(bill);
        } catch (const EHallError &e) {
            ShowErrorDlg(e.Text());
        }
    }
    // Builds a quoted list with a comma after each id: T1 and T2 give 'T1','T2', including the
    // last comma.
    QString tables;
    for (const TGroupTableRow &row : rows)
        tables += QStringLiteral("'") + row.TableId + QStringLiteral("',");
    NotifyTablesChanged(tables);
    if (cb_AddFood->isChecked()) {
        // Pairs the last row with the last bill, which relies on OpenTablesAsGroup returning the
        // bills in the order of the rows.
        gCurTableInfo.TableId = rows.last().TableId;
        gCurTableInfo.BillId = bills.last();
        // Through the dispatcher: adding dishes asks for its own right.
        RunRegisteredTableCommand(2, bills.last(), QStringLiteral("加单"));
    }
    accept();
}

// PgDn is accepted even while the button is disabled, so with fewer than two tables it does
// nothing and does not go on to the base form.
void TGroupOpenForm::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_PageDown) {
        event->accept();
        if (bt_CheckIn->isEnabled())
            CheckIn();
        return;
    }
    if (event->key() == Qt::Key_PageUp) {
        event->accept();
        reject();
        return;
    }
    TBaseForm::FormKeyDown(event);
}

// Both accept and reject end here, so the grid layouts are saved whichever way the dialog closes.
void TGroupOpenForm::done(int result)
{
    SaveGridLayouts(this);
    TBaseForm::done(result);
}

int GroupOpenCommand()
{
    TGroupOpenForm form;
    return form.exec() == QDialog::Accepted ? 1 : 0;
}

void RegisterGroupOpen()
{
    // The string handed over by the dispatcher is not used, as the tables are chosen in the
    // dialog.
    RegisterTableCommand(10, [](const QString &) { return GroupOpenCommand(); });
}
