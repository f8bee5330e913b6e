/*
 * Implements the reservation list, where reservations are searched, added, changed, cancelled and
 * restored, and the chooser that picks one when a reserved table is opened. The list is a chain of
 * three grids: the current reservation decides the rows of the tables grid, and the current table
 * decides those of the goods grid. Actions read the selected row through GridValue, do their work,
 * rerun Query and then mark or report the tables concerned. RegisterReservations hooks both forms
 * and the expiry pass into the desk registry, and must run before the desk can reach them.
 */
#include "desk/destinemanage.h"

#include "desk/billguard.h"
#include "desk/deskregistry.h"
#include "desk/destinebook.h"
#include "desk/destinegrid.h"
#include "desk/destineops.h"
#include "desk/destineslots.h"
#include "foundation/datamodule.h"
#include "foundation/lookups.h"
#include "foundation/prompts.h"
#include "foundation/textutil.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeWidget>

// The signals are connected last, once all the widgets exist, because Query, ShowTables and
// ShowGoods between them use the search fields and all three grids.
TF_DestineManage::TF_DestineManage(QWidget *parent) : TF_BaseForm(parent)
{
    setObjectName(QStringLiteral("F_DestineManage"));
    setWindowTitle(QStringLiteral("预订管理"));
    setFixedSize(900, 600);
    auto *l = new QLabel(QStringLiteral("查询条件："), this);
    l->setGeometry(8, 10, 70, 22);
    ed_Find = new QLineEdit(this);
    ed_Find->setToolTip(QStringLiteral("可以输入客户姓名、联系电话查询"));
    ed_Find->setGeometry(78, 10, 150, 22);
    l = new QLabel(QStringLiteral("预订时间："), this);
    l->setGeometry(240, 10, 70, 22);
    // The default range is the last thirty days up to the end of today: on 31 March it runs from 1
    // March 00:00:00 to 31 March 23:59:59.
    const QDate today = CurrentDateTime().date();
    de_From = new QDateEdit(today.addDays(-30), this);
    de_From->setGeometry(310, 10, 100, 22);
    te_From = new QTimeEdit(QTime(0, 0, 0), this);
    te_From->setGeometry(412, 10, 80, 22);
    l = new QLabel(QStringLiteral("至"), this);
    l->setGeometry(496, 10, 16, 22);
    de_To = new QDateEdit(today, this);
    de_To->setGeometry(514, 10, 100, 22);
    te_To = new QTimeEdit(QTime(23, 59, 59), this);
    te_To->setGeometry(616, 10, 80, 22);
    for (QDateEdit *d : {de_From, de_To}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    for (QTimeEdit *t : {te_From, te_To})
        t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    cb_Valid = new QCheckBox(QStringLiteral("只显示有效预订"), this);
    cb_Valid->setGeometry(704, 10, 130, 22);
    cb_Valid->setChecked(true);

    // Picture buttons in the house style; captions name what each does.
    const struct {
        // Address of the member pointer, so the loop can create each button and store it in its
        // member in one step.
        QPushButton **button;
        // Captions are UTF-8 in plain char arrays, hence fromUtf8 in the loop; the object names
        // are ASCII, so QLatin1String is enough.
        const char *name, *caption;
    } buttons[] = {{&KWPNGButton7, "KWPNGButton7", "添加"}, {&KWPNGButton1, "KWPNGButton1", "查询"},
                   {&KWPNGButton2, "KWPNGButton2", "修改"}, {&KWPNGButton3, "KWPNGButton3", "取消"},
                   {&KWPNGButton4, "KWPNGButton4", "恢复"}, {&KWPNGButton8, "KWPNGButton8", "设置"},
                   {&KWPNGButton5, "KWPNGButton5", "关闭"}};
    int x = 8;
    for (const auto &b : buttons) {
        *b.button = new QPushButton(QString::fromUtf8(b.caption), this);
        (*b.button)->setObjectName(QLatin1String(b.name));
        (*b.button)->setGeometry(x, 40, 72, 30);
        // A 72 pixel button plus a gap of 6. The seventh button starts at 8 + 6 * 78 = 476 and
        // ends at 548, well inside the 900 pixel form.
        x += 78;
    }
    grid_Destine = NewDestineGrid(this, QStringLiteral("grid_Destine"));
    grid_Destine->setGeometry(8, 78, 884, 280);
    auto *gbt = new QGroupBox(QStringLiteral("预订餐台信息"), this);
    gbt->setGeometry(8, 364, 300, 228);
    grid_Tables = NewDestineGrid(gbt, QStringLiteral("grid_Tables"));
    grid_Tables->setGeometry(6, 20, 288, 200);
    auto *gbg = new QGroupBox(QStringLiteral("相关餐台预订商品详细"), this);
    gbg->setGeometry(316, 364, 576, 228);
    grid_Goods = NewDestineGrid(gbg, QStringLiteral("grid_Goods"));
    grid_Goods->setGeometry(6, 20, 564, 200);

    connect(KWPNGButton7, &QPushButton::clicked, this, &TF_DestineManage::AddReservation);
    connect(KWPNGButton1, &QPushButton::clicked, this, &TF_DestineManage::Query);
    connect(KWPNGButton2, &QPushButton::clicked, this, &TF_DestineManage::ModifyReservation);
    // The double-click has already made its row current, so ModifyReservation finds the
    // reservation through GridValue and needs neither the row nor the column of the signal.
    connect(grid_Destine, &QTableWidget::cellDoubleClicked, this, &TF_DestineManage::ModifyReservation);
    connect(KWPNGButton3, &QPushButton::clicked, this, &TF_DestineManage::CancelSelected);
    connect(KWPNGButton4, &QPushButton::clicked, this, &TF_DestineManage::RestoreSelected);
    connect(KWPNGButton8, &QPushButton::clicked, this, [this] {
        TF_SetDestine list(this);
        list.exec();
    });
    connect(KWPNGButton5, &QPushButton::clicked, this, &QDialog::reject);
    // clicked fires for the operator's clicks but not for setChecked, so setting the box from code
    // starts no query.
    connect(cb_Valid, &QCheckBox::clicked, this, &TF_DestineManage::Query);
    // Fires on a move to another column of the same row as well, which simply loads the same
    // details again.
    connect(grid_Destine, &QTableWidget::currentCellChanged, this, &TF_DestineManage::ShowTables);
    connect(grid_Tables, &QTableWidget::currentCellChanged, this, &TF_DestineManage::ShowGoods);
}

// Return in the search field runs the query. Answering true ends the key's journey here, so
// neither the line edit nor the base filter handles it as well. The keypad's Enter is a different
// code, Key_Enter, and goes on to the base class.
bool TF_DestineManage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ed_Find && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return) {
        Query();
        return true;
    }
    return TF_BaseForm::eventFilter(watched, event);
}

// Refills the reservation grid from the search fields and then the two grids below it. The first
// row becomes current afterwards, so a caller that needs the old selection must save its dID
// beforehand and call SelectReservation.
void TF_DestineManage::Query()
{
    // The bounds are sent to the minute: 23:59:59 goes out as 23:59, so seconds typed in the time
    // fields have no effect.
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm");
    // One pattern serves five columns. Typing 138 gives %138%, which matches it anywhere in the
    // text; an empty field gives %%, which matches any text. A % or _ typed by the operator acts
    // as a wildcard.
    const QString pattern = QLatin1Char('%') + ed_Find->text().trimmed() + QLatin1Char('%');
    try {
        // With the box ticked :all is 0 and only rows with dState 0 pass; unticked it is 1 and the
        // state test drops out. In the column list a third value of true hides the column, and a
        // fourth of 1 or 2 formats it as money or reservation state.
        FillDestineGrid(grid_Destine,
                        OpenBillSql(QSqlDatabase(),
                                    QStringLiteral("select * from DestineInfo where dArriveTime between :b and :e and (:all = 1 or dState = 0) "
                                                   "and (dName like :p or dTel like :p or dID like :p or dMemo like :p or dNameJm like :p)"),
                                    {{QStringLiteral("b"), QDateTime(de_From->date(), te_From->time()).toString(format)},
                                     {QStringLiteral("e"), QDateTime(de_To->date(), te_To->time()).toString(format)},
                                     {QStringLiteral("all"), cb_Valid->isChecked() ? 0 : 1},
                                     {QStringLiteral("p"), pattern}}),
                        {{QStringLiteral("dID"), QStringLiteral("预订单号")},
                         {QStringLiteral("dName"), QStringLiteral("客户姓名")},
                         {QStringLiteral("dTel"), QStringLiteral("联系手机")},
                         {QStringLiteral("dState"), QStringLiteral("预订状态"), false, 2},
                         {QStringLiteral("dNowDate"), QStringLiteral("添加时间")},
                         {QStringLiteral("dArriveTime"), QStringLiteral("预抵时间")},
                         {QStringLiteral("dSaveTimes"), QStringLiteral("保留时长(分钟)")},
                         {QStringLiteral("dMoney"), QStringLiteral("预订押金"), false, 1},
                         {QStringLiteral("dPersonNum"), QStringLiteral("消费人数")},
                         {QStringLiteral("dCriterion"), QStringLiteral("餐台标准(人/餐台)")},
                         {QStringLiteral("dMemo"), QStringLiteral("备注")},
                         {QStringLiteral("dPeriodTimeID"), QStringLiteral("预订时段编号"), true},
                         {QStringLiteral("dCancelTime"), QStringLiteral("预订取消时间"), true},
                         {QStringLiteral("dAutoCancel"), QStringLiteral("是否过期自动取消"), true},
                         {QStringLiteral("dDate"), QStringLiteral("预订日期"), true},
                         {QStringLiteral("dTime"), QStringLiteral("dTime"), true}});
    } catch (const EDatabaseError &e) {
        // When OpenBillSql throws, FillDestineGrid has not started yet, so the grid keeps its
        // previous rows.
        ShowErrorDlg(e.Text());
    }
    // Called explicitly because a grid that was empty and stays empty emits no currentCellChanged;
    // the lower grids would then lack even their headers.
    ShowTables();
}

// Shows the tables of the current reservation. Without one GridValue gives an empty dID, and the
// query still runs so that the grid is rebuilt. Also runs as a slot while grid_Destine is being
// refilled, so it must cope with having no current row.
void TF_DestineManage::ShowTables()
{
    FillDestineGrid(grid_Tables,
                    OpenBillSql(QSqlDatabase(), QStringLiteral("select * from DestineTable where tBillID=:dID order by tID"),
                                {{QStringLiteral("dID"), GridValue(grid_Destine, QStringLiteral("dID"))}}),
                    {{QStringLiteral("tRoomID"), QStringLiteral("餐厅")},
                     {QStringLiteral("tTabelID"), QStringLiteral("餐台")},
                     {QStringLiteral("tState"), QStringLiteral("状态"), false, 2},
                     {QStringLiteral("tID"), QStringLiteral("tID"), true},
                     {QStringLiteral("tBillID"), QStringLiteral("tBillID"), true},
                     {QStringLiteral("tMoney"), QStringLiteral("消费金额"), true, 1}});
    // Needed for a reservation without tables, where no current cell is set to trigger it.
    ShowGoods();
}

// Shows the goods ordered in advance for the current table. The key is the hidden tID of the
// DestineTable row and not the table code, so the goods are those of this reservation's entry for
// the table.
void TF_DestineManage::ShowGoods()
{
    FillDestineGrid(grid_Goods,
                    OpenBillSql(QSqlDatabase(),
                                QStringLiteral("select * from DestineGoods,GoodsInfo where (DestineGoods.gGoodsID=GoodsInfo.gID) and "
                                               "(DestineGoods.gBillTableID=:tID) order by id"),
                                {{QStringLiteral("tID"), GridValue(grid_Tables, QStringLiteral("tID"))}}),
                    {{QStringLiteral("gGoodsID"), QStringLiteral("商品编号")},
                     {QStringLiteral("gName"), QStringLiteral("商品名称")},
                     {QStringLiteral("gUnit"), QStringLiteral("单位")},
                     {QStringLiteral("gSpec"), QStringLiteral("规格型号")},
                     {QStringLiteral("gGoodsPrice"), QStringLiteral("单价"), false, 1},
                     {QStringLiteral("gGoodsNum"), QStringLiteral("数量")},
                     {QStringLiteral("gGoodsMoney"), QStringLiteral("总额"), false, 1},
                     {QStringLiteral("id"), QStringLiteral("id"), true},
                     {QStringLiteral("gBillTableID"), QStringLiteral("gBillTableID"), true}});
}

// Makes the reservation current again after Query has moved to the first row. It reads column 0,
// so dID must stay the first column in Query. If the filter no longer lets the reservation
// through, the first row stays current.
void TF_DestineManage::SelectReservation(const QString &destId)
{
    for (int r = 0; r < grid_Destine->rowCount(); ++r)
        if (grid_Destine->item(r, 0)->data(Qt::UserRole).toString() == destId)
            grid_Destine->setCurrentCell(r, 0);
}

void TF_DestineManage::AddReservation()
{
    TF_AddDestine dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The new reservation appears only if it meets the current search conditions.
    Query();
    MarkTodaysReservedTables();
}

void TF_DestineManage::ModifyReservation()
{
    // Copied out now, because Query below moves the current row and GridValue would then answer
    // for another reservation.
    const QString destId = GridValue(grid_Destine, QStringLiteral("dID"));
    if (destId.isEmpty())
        return;
    TF_AddDestine dialog(this);
    try {
        // Loaded before the dialog opens, so a failed read shows its error and the operator never
        // sees a half-filled form.
        dialog.LoadForModify(destId);
    } catch (const EDatabaseError &e) {
        ShowErrorDlg(e.Text());
        return;
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    Query();
    SelectReservation(destId);
    MarkTodaysReservedTables();
}

void TF_DestineManage::CancelSelected()
{
    const QString destId = GridValue(grid_Destine, QStringLiteral("dID"));
    // An answer of 2 abandons the action; any other goes ahead.
    if (destId.isEmpty() || ShowConfirmDlg(QStringLiteral("您确认要取消您所选的预订吗？")) == 2)
        return;
    QString tables;
    try {
        // The name is read from the same row as destId, before Query changes the current one. The
        // result lists the tables affected and is kept until the grid has been refreshed.
        tables = CancelReservation(destId, GridValue(grid_Destine, QStringLiteral("dName")));
    } catch (const EDatabaseError &) {
        return; // rolled back, nothing changed
    }
    Query();
    // An empty list means there is no table to report, so no notification is sent.
    if (!tables.isEmpty())
        NotifyTablesChanged(tables);
}

void TF_DestineManage::RestoreSelected()
{
    const QString destId = GridValue(grid_Destine, QStringLiteral("dID"));
    if (destId.isEmpty() || ShowConfirmDlg(QStringLiteral("您确认要恢复您所选的预订吗？")) == 2)
        return;
    QString tables;
    try {
        // The arrival time comes from the cell's raw text, as FillDestineGrid stored it. On a
        // database error the function returns without refreshing the list or notifying anyone.
        tables = RestoreReservation(destId, GridValue(grid_Destine, QStringLiteral("dName")),
                                    GridValue(grid_Destine, QStringLiteral("dArriveTime")));
    } catch (const EDatabaseError &) {
        return;
    }
    Query();
    if (!tables.isEmpty())
        NotifyTablesChanged(tables);
}

// Lists today's reservations of one table for the operator to tick at most one. The list is read
// once, here, so a form left open does not pick up later changes.
TF_DestineOpen::TF_DestineOpen(const QString &tableId, QWidget *parent) : TF_BaseForm(parent)
{
    setObjectName(QStringLiteral("F_DestineOpen"));
    setWindowTitle(QStringLiteral("预订开单"));
    setFixedSize(460, 320);
    auto *caption = new QLabel(QStringLiteral("选择预订宾客"), this);
    caption->setGeometry(8, 6, 444, 24);
    lv_Guests = new QTreeWidget(this);
    lv_Guests->setGeometry(8, 34, 444, 230);
    lv_Guests->setRootIsDecorated(false);
    lv_Guests->setHeaderLabels({QStringLiteral("宾客姓名"), QStringLiteral("联系电话"), QStringLiteral("预留时间"), QStringLiteral("备注")});
    btn_Open = new QPushButton(QStringLiteral("开台(PgDn)"), this);
    btn_Open->setToolTip(QStringLiteral("PgDn是PageDown键"));
    btn_Open->setGeometry(240, 276, 100, 30);
    btn_Cancel = new QPushButton(QStringLiteral("取消(PgUp)"), this);
    btn_Cancel->setToolTip(QStringLiteral("PgUp是PageUp键"));
    btn_Cancel->setGeometry(350, 276, 100, 30);
    try {
        for (const TReservationChoice &c : TodaysReservationsOfTable(tableId)) {
            auto *item = new QTreeWidgetItem(lv_Guests, {c.Name, c.Tel, c.CancelTime, c.Memo});
            // ItemIsUserCheckable is left out on purpose: with it, a click on the box itself would
            // be toggled once by Qt and once by the handler, and end up unchanged.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable); // the click below ticks it
            item->setCheckState(0, Qt::Unchecked);
            // Runs parallel to the top-level items: entry i belongs to row i. Sorting the tree or
            // removing an item would pair guests with the wrong ids.
            m_ids << c.Id;
        }
    } catch (const EDatabaseError &e) {
        // The dialog still opens after the error; with nothing to tick, btn_Open accepts with an
        // empty DestID.
        ShowErrorDlg(e.Text());
    }
    // A click toggles an entry; ticking one unticks the others.
    connect(lv_Guests, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        // Clicking a ticked entry clears it, so the operator can go back to having none ticked.
        item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        if (item->checkState(0) == Qt::Checked)
            for (int i = 0; i < lv_Guests->topLevelItemCount(); ++i)
                if (lv_Guests->topLevelItem(i) != item)
                    lv_Guests->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    });
    connect(btn_Open, &QPushButton::clicked, this, [this] {
        // Emptied first, so that accepting with nothing ticked gives an empty id. That is a valid
        // answer, distinct from cancelling, and the caller has to handle it.
        DestID.clear();
        for (int i = 0; i < lv_Guests->topLevelItemCount(); ++i)
            if (lv_Guests->topLevelItem(i)->checkState(0) == Qt::Checked) {
                DestID = m_ids.value(i);
                break;
            }
        accept();
    });
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// PageDown and PageUp go through click(), so they run the same handlers as the mouse and do
// nothing while the button is disabled. Accepting the event keeps it from travelling on to a
// parent widget.
void TF_DestineOpen::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_PageDown) {
        btn_Open->click();
        event->accept();
    } else if (event->key() == Qt::Key_PageUp) {
        btn_Cancel->click();
        event->accept();
    } else {
        TF_BaseForm::FormKeyDown(event);
    }
}

// Sets two desk services, the timer connection and function 33. DM and its timer should exist by
// then: without them the connection is skipped, while the rest is still registered.
void RegisterReservations()
{
    DeskServices().RefreshReservationStates = [] { StartReservationExpiryPass(); };
    // On cancel destId is left as the caller passed it; only an accepted dialog writes it.
    DeskServices().ChooseReservation = [](const QString &tableId, QString &destId) {
        TF_DestineOpen chooser(tableId);
        if (chooser.exec() != QDialog::Accepted)
            return false;
        destId = chooser.DestID;
        return true;
    };
    // The property marks a timer that is already connected. Without it a second call would add
    // another connection and each tick would start the pass twice. As the mark sits on the timer
    // itself, a new timer starts unmarked and gets connected.
    if (DM && DM->Timer_Destine && !DM->Timer_Destine->property("reservationPass").toBool()) {
        DM->Timer_Destine->setProperty("reservationPass", true);
        QObject::connect(DM->Timer_Destine, &QTimer::timeout, DM->Timer_Destine, [] { StartReservationExpiryPass(); });
    }
    // RunRegisteredFunction tests the BanquetReservation right for 33 before this launcher runs.
    // The form is built afresh on each launch, so search conditions return to their defaults.
    RegisterFunction(33, [] {
        TF_DestineManage list;
        list.exec();
    });
}
