/*
 * Takes a table reservation through three pages: the booking and its customer, the tables, and the
 * dishes for each table. Dishes go at once to a stored working copy kept under the reservation
 * number, while the rest stays in the controls until Save gathers it into a TReservation. The
 * number must therefore not change once dishes can exist, and NextPage locks its field. lv_Chosen
 * holds the tables picked on the second page; NextPage copies them to lv_Chosen3, which drives the
 * dishes' page. Closing without a save discards the working copy in the destructor.
 */
#include "desk/reservations/reservationdialog.h"
#include "controls/kwtimeedit.h"
#include "core/searchtext.h"

#include "service/billguard.h"
#include "desk/reservations/destinegrid.h"
#include "core/docnumber.h"
#include "core/prompts.h"
#include "core/textutil.h"
#include "foundation/outcomebox.h"
#include "foundation/telling.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QTreeWidget>

namespace {

QLabel *Label(QWidget *parent, const QString &text, int x, int y, int w = 64)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(x, y, w, 22);
    return l;
}

// Both lists of chosen tables are made here. The column order is shared with Chosen and SetChosen,
// which use column 0 for the table name, 1 for the room id and 2 for the room name.
QTreeWidget *ChosenList(QWidget *parent)
{
    auto *list = new QTreeWidget(parent);
    list->setHeaderLabels({QStringLiteral("已选餐台编号"), QStringLiteral("餐厅编号"), QStringLiteral("餐厅名称")});
    list->setRootIsDecorated(false);
    return list;
}

QList<TGridColumn> HistoryColumns()
{
    return {DestineColumn(QStringLiteral("dArriveTime"), QStringLiteral("预订时间"), 110),
            DestineColumn(QStringLiteral("dName"), QStringLiteral("预订人"), 70),
            DestineColumn(QStringLiteral("dTel"), QStringLiteral("联系手机"), 90),
            DestineColumn(QStringLiteral("dTableID"), QStringLiteral("预订餐台"), 80),
            DestineColumn(QStringLiteral("dMemo"), QStringLiteral("备注"), 100),
            HiddenColumn(QStringLiteral("dID"), QStringLiteral("dID"), 110)};
}

QList<TGridColumn> CustomerColumns()
{
    return {DestineColumn(QStringLiteral("cId"), QStringLiteral("客户编号"), 70),
            DestineColumn(QStringLiteral("cName"), QStringLiteral("客户名称"), 80),
            DestineColumn(QStringLiteral("cMobileTel"), QStringLiteral("联系手机"), 90),
            DestineColumn(QStringLiteral("slevel"), QStringLiteral("客户级别"), 70),
            DestineColumn(QStringLiteral("sagio"), QStringLiteral("折扣"), 50),
            DestineColumn(QStringLiteral("cCompany"), QStringLiteral("公司名称"), 120)};
}

// The hidden id is what DeleteDish uses to name the row it removes.
QList<TGridColumn> DishColumns()
{
    return {DestineColumn(QStringLiteral("gGoodsName"), QStringLiteral("品名"), 72),
            DestineColumn(QStringLiteral("gGoodsPrice"), QStringLiteral("单价"), 46, 1),
            DestineColumn(QStringLiteral("gGoodsNum"), QStringLiteral("数量"), 38),
            DestineColumn(QStringLiteral("gGoodsMoney"), QStringLiteral("总额"), 50, 1),
            HiddenColumn(QStringLiteral("id"), QStringLiteral("id"), 50)};
}

QList<TGridColumn> SellableColumns()
{
    return {DestineColumn(QStringLiteral("gID"), QStringLiteral("编号"), 60),
            DestineColumn(QStringLiteral("gJM"), QStringLiteral("gJM"), 50),
            DestineColumn(QStringLiteral("gName"), QStringLiteral("品名"), 90),
            DestineColumn(QStringLiteral("gUnit"), QStringLiteral("单位"), 45),
            DestineColumn(QStringLiteral("gSpec"), QStringLiteral("规格型号"), 70),
            DestineColumn(QStringLiteral("gSellM"), QStringLiteral("单价"), 60, 1),
            DestineColumn(QStringLiteral("gStockNum"), QStringLiteral("库存量"), 60)};
}

// The rows of `select` (ending in "where ") whose columns hold the typed text.
TQuery Found(const QString &select, const TSearchColumns &columns, const QString &typed, const QString &orderBy = {})
{
    // SearchCondition returns the condition and puts the values it refers to into `params`, so
    // both must reach the same query. The order clause is appended as it stands and has to bring
    // its own leading space.
    TParameterMaps params;
    const QString match = SearchCondition(columns, typed, params);
    return OpenSqlOn(QSqlDatabase(), select + match + orderBy, params);
}

} // namespace

TReservationDialog::TReservationDialog(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_AddDestine"));
    setWindowTitle(QStringLiteral("添加预订"));
    setFixedSize(780, 556);
    // Only the current page's tab shows: the buttons, not the tabs, move between pages.
    pages = new QTabWidget(this);
    pages->setGeometry(4, 4, 772, 500);
    BuildBookingPage();
    BuildTablesPage();
    BuildDishesPage();
    ShowPage(0);
    BuildStepButtons();
    // Needs the controls of the three pages and the step buttons to exist, so it follows the Build
    // calls.
    ConnectControls();
    // Adding the first room already sends currentIndexChanged, but its handler does nothing until
    // the tables' page is open.
    LoadChoices();
    PrepareGrids(this);
}

// Page 1: the reservation and the customer.
void TReservationDialog::BuildBookingPage()
{
    auto *p1 = new QWidget;
    auto *gb1 = new QGroupBox(QStringLiteral("预订基本信息"), p1);
    gb1->setGeometry(6, 6, 300, 456);
    int y = 24;
    // Places a caption and its control at the current height, then moves down by the control's
    // height plus 10. An ordinary row of 22 therefore takes 32, and the unit labels below use y -
    // 32 to return to the row just placed.
    auto row = [&](const QString &caption, QWidget *w, int h = 22, int width = 150) {
        Label(gb1, caption, 10, y);
        w->setGeometry(80, y, width, h);
        y += h + 10;
    };
    ed_DestID = new QLineEdit(gb1);
    row(QStringLiteral("预订单号"), ed_DestID);
    ed_Name = new QLineEdit(gb1);
    row(QStringLiteral("客户姓名"), ed_Name);
    ed_Tel = new QLineEdit(gb1);
    row(QStringLiteral("联系手机"), ed_Tel);
    cb_Slot = new QComboBox(gb1);
    row(QStringLiteral("预订时段"), cb_Slot);
    de_Date = new QDateEdit(gb1);
    de_Date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    de_Date->setCalendarPopup(true);
    te_Time = new TKWTimeEdit(gb1);
    te_Time->setDisplayFormat(QStringLiteral("HH:mm"));
    // Placed before `row` handles the date, while y still belongs to that line, so date and time
    // stand side by side.
    te_Time->setGeometry(188, y, 64, 22);
    // Leaving the time picker checks the arrival; neither warning blocks the save.
    connect(te_Time, &TKWTimeEdit::Left, this, [this] {
        // The picker can also lose the focus when the dialog closes or turns the page; no warning
        // should come up then.
        if (isVisible() && pages->currentIndex() == 0)
            CheckArrival();
    });
    row(QStringLiteral("预抵时间"), de_Date, 22, 104);
    sp_SaveTimes = new QSpinBox(gb1);
    sp_SaveTimes->setRange(0, 100000);
    sp_SaveTimes->setValue(30);
    row(QStringLiteral("保留时长"), sp_SaveTimes);
    Label(gb1, QStringLiteral("分钟"), 236, y - 32);
    ed_Criterion = new QLineEdit(gb1);
    ed_Criterion->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ed_Criterion));
    row(QStringLiteral("餐台标准"), ed_Criterion);
    Label(gb1, QStringLiteral("人/餐台"), 236, y - 32);
    ed_PersonNum = new QLineEdit(gb1);
    ed_PersonNum->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), ed_PersonNum));
    row(QStringLiteral("消费人数"), ed_PersonNum);
    Label(gb1, QStringLiteral("人"), 236, y - 32);
    ed_Money = new QLineEdit(QStringLiteral("0.00"), gb1);
    // Allows digits with up to two decimals, such as 100 or 100.50. An empty field is allowed too,
    // and Save reads it as 0.
    ed_Money->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*(\\.[0-9]{0,2})?")), ed_Money));
    row(QStringLiteral("预订押金"), ed_Money);
    me_Memo = new QPlainTextEdit(gb1);
    row(QStringLiteral("备    注"), me_Memo, 80, 204);
    // Never shown: it only carries the stored flag from LoadForModify to Save, so that a modified
    // reservation keeps its setting.
    cb_AutoCancel = new QCheckBox(QStringLiteral("预订过期自动取消"), gb1);
    cb_AutoCancel->hide();
    auto *gbc = new QGroupBox(QStringLiteral("客户信息"), p1);
    gbc->setGeometry(314, 6, 446, 456);
    grid_Custom = NewDestineGrid(gbc, QStringLiteral("grd_DestineCustom"), CustomerColumns());
    grid_Custom->setGeometry(8, 20, 430, 190);
    m_historyBox = new QGroupBox(QStringLiteral("客户预订历史信息"), gbc);
    m_historyBox->setObjectName(QStringLiteral("gb_History"));
    m_historyBox->setGeometry(8, 216, 430, 232);
    grid_History = NewDestineGrid(m_historyBox, QStringLiteral("grd_DestineHistory"), HistoryColumns());
    grid_History->setGeometry(6, 20, 418, 204);
    pages->addTab(p1, QStringLiteral(" 预订基本信息 "));
}

// Page 2: the tables.
void TReservationDialog::BuildTablesPage()
{
    auto *p2 = new QWidget;
    auto *gbs = new QGroupBox(QStringLiteral("选择预订餐台"), p2);
    gbs->setGeometry(6, 6, 374, 456);
    Label(gbs, QStringLiteral("请选择餐厅"), 8, 22, 80);
    cb_Room = new QComboBox(gbs);
    cb_Room->setGeometry(90, 22, 140, 22);
    Label(gbs, QStringLiteral("餐台名称查询"), 8, 52, 80);
    ed_FindTable = new QLineEdit(gbs);
    ed_FindTable->setGeometry(90, 52, 140, 22);
    m_findTableButton = new QPushButton(QStringLiteral("查询   "), gbs);
    m_findTableButton->setGeometry(238, 51, 70, 24);
    lv_Tables = new QListWidget(gbs);
    lv_Tables->setGeometry(8, 84, 358, 364);
    auto *gbd = new QGroupBox(QStringLiteral("已选择的餐台信息"), p2);
    gbd->setGeometry(386, 6, 374, 456);
    lv_Chosen = ChosenList(gbd);
    lv_Chosen->setGeometry(8, 20, 358, 390);
    m_removeTableButton = new QPushButton(QStringLiteral("删除"), gbd);
    m_removeTableButton->setGeometry(286, 418, 80, 28);
    pages->addTab(p2, QStringLiteral(" 预订详细信息 "));
}

// Page 3: the dishes of each table.
void TReservationDialog::BuildDishesPage()
{
    auto *p3 = new QWidget;
    auto *gb3 = new QGroupBox(QStringLiteral("已选择餐台"), p3);
    gb3->setGeometry(6, 6, 256, 196);
    lv_Chosen3 = ChosenList(gb3);
    lv_Chosen3->setGeometry(6, 20, 244, 168);
    gb_Dishes = new QGroupBox(QStringLiteral("餐台已预订品项"), p3);
    gb_Dishes->setGeometry(6, 208, 256, 254);
    grid_Dishes = NewDestineGrid(gb_Dishes, QStringLiteral("grd_DestineDishes"), DishColumns());
    grid_Dishes->setGeometry(6, 20, 244, 194);
    btn_AddDish = new QPushButton(QStringLiteral("+"), gb_Dishes);
    btn_AddDish->setToolTip(QStringLiteral("添加菜品"));
    btn_AddDish->setGeometry(130, 220, 56, 26);
    btn_DelDish = new QPushButton(QStringLiteral("-"), gb_Dishes);
    btn_DelDish->setToolTip(QStringLiteral("删除菜品"));
    btn_DelDish->setGeometry(194, 220, 56, 26);
    auto *gbi = new QGroupBox(QStringLiteral("品项信息"), p3);
    gbi->setGeometry(268, 6, 492, 456);
    Label(gbi, QStringLiteral("按品项编号(名称)查询 "), 8, 22, 130);
    ed_FindGoods = new QLineEdit(gbi);
    ed_FindGoods->setGeometry(140, 22, 200, 22);
    grid_Goods = NewDestineGrid(gbi, QStringLiteral("grd_DestineGoodsInfo"), SellableColumns());
    grid_Goods->setGeometry(8, 52, 476, 396);
    pages->addTab(p3, QStringLiteral(" 预订菜品 "));
}

// "上一步", "下一步", "完成" and "取消" under the pages.
void TReservationDialog::BuildStepButtons()
{
    // The keys named in these captions are handled by FormKeyDown, so a changed caption needs a
    // change there. Plus goes back and minus goes forward.
    KWButton4 = new QPushButton(QStringLiteral("上一步(+)"), this);
    KWButton4->setGeometry(330, 516, 100, 30);
    KWButton3 = new QPushButton(QStringLiteral("下一步(-)"), this);
    KWButton3->setGeometry(440, 516, 100, 30);
    KWButton2 = new QPushButton(QStringLiteral("完成(PgDn)"), this);
    KWButton2->setToolTip(QStringLiteral("PgDn是PageDown键"));
    KWButton2->setGeometry(550, 516, 100, 30);
    KWButton1 = new QPushButton(QStringLiteral("取消(PgUp)"), this);
    KWButton1->setToolTip(QStringLiteral("PgUp是PageUp键"));
    KWButton1->setGeometry(660, 516, 100, 30);
    // The dialog opens on the first page, where there is nothing to go back to; NextPage enables
    // the button.
    KWButton4->setEnabled(false);
}

void TReservationDialog::ConnectControls()
{
    connect(KWButton1, &QPushButton::clicked, this, &QDialog::reject);
    connect(KWButton2, &QPushButton::clicked, this, &TReservationDialog::Save);
    connect(KWButton3, &QPushButton::clicked, this, &TReservationDialog::NextPage);
    connect(KWButton4, &QPushButton::clicked, this, &TReservationDialog::PreviousPage);
    // On the first page a room change needs no list, as NextPage builds it when the tables' page
    // opens.
    connect(cb_Room, &QComboBox::currentIndexChanged, this, [this] {
        if (pages->currentIndex() == 1)
            BuildBookableList();
    });
    // A tick by mouse sends both itemClicked and itemChanged, and a tick by keyboard sends
    // itemChanged. TableClicked compares the tick with the chosen list, so a second call for the
    // same tick changes nothing.
    connect(lv_Tables, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { TableClicked(lv_Tables->row(item)); });
    connect(lv_Tables, &QListWidget::itemChanged, this,
            [this](QListWidgetItem *item) { TableClicked(lv_Tables->row(item)); });
    connect(m_findTableButton, &QPushButton::clicked, this, [this] {
        // Compares the whole name with the trimmed text and stops at the first match; without one
        // the selection stays where it is.
        for (int i = 0; i < lv_Tables->count(); ++i)
            if (lv_Tables->item(i)->text() == ed_FindTable->text().trimmed()) {
                lv_Tables->setCurrentRow(i);
                lv_Tables->scrollToItem(lv_Tables->item(i));
                return;
            }
    });
    connect(m_removeTableButton, &QPushButton::clicked, this, &TReservationDialog::RemoveChosen);
    connect(lv_Chosen, &QTreeWidget::itemDoubleClicked, this, &TReservationDialog::RemoveChosen);
    // The item is null when the list is emptied. Row -1 then makes ShowDishesOf return without a
    // query.
    connect(lv_Chosen3, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *item) { ShowDishesOf(item ? lv_Chosen3->indexOfTopLevelItem(item) : -1); });
    connect(ed_FindGoods, &QLineEdit::textChanged, this, &TReservationDialog::SearchGoods);
    connect(btn_AddDish, &QPushButton::clicked, this, &TReservationDialog::AddDish);
    OnRowDoubleClick(grid_Goods, [this] { AddDish(); });
    connect(btn_DelDish, &QPushButton::clicked, this, &TReservationDialog::DeleteDish);
    OnRowDoubleClick(grid_Dishes, [this] { DeleteDish(); });
    // Fires for text set by code as well as for typing, so LoadForModify also fills the customer
    // and history grids through these two connections.
    connect(ed_Name, &QLineEdit::textChanged, this, [this] { LookupCustomers(false); });
    connect(ed_Tel, &QLineEdit::textChanged, this, [this] { LookupCustomers(true); });
    OnRowDoubleClick(grid_Custom, [this] {
        ed_Name->setText(GridText(grid_Custom, QStringLiteral("cName")));
        ed_Tel->setText(GridText(grid_Custom, QStringLiteral("cMobileTel")));
    });
    // A single click shows the history found under the customer's name and leaves the entered
    // fields alone; a double-click takes the customer over. The search goes by name, so customers
    // who share one also share the history shown.
    connect(grid_Custom->View(), &QAbstractItemView::clicked, this, [this] {
        const QString name = GridText(grid_Custom, QStringLiteral("cName"));
        m_historyBox->setTitle(QStringLiteral("客户：") + name + QStringLiteral("的预订历史信息"));
        try {
            ShowRows(grid_History,
                     Found(QStringLiteral("select * from DestineInfo where "), {{QStringLiteral("dName")}, {}}, name));
        } catch (const EHallError &) {
        }
    });
    OnRowDoubleClick(grid_History, [this] {
        ed_Name->setText(GridText(grid_History, QStringLiteral("dName")));
        ed_Tel->setText(GridText(grid_History, QStringLiteral("dTel")));
    });
    // `activated` comes only from a choice made by the person. Setting the index in LoadForModify
    // does not send it, so a stored arrival time is not replaced by the slot's begin.
    connect(cb_Slot, &QComboBox::activated, this, [this](int index) {
        // The slot's own begin time, not a split of the shown text.
        te_Time->setTime(
            QTime::fromString(cb_Slot->itemData(index, Qt::UserRole + 1).toString(), QStringLiteral("HH:mm")));
    });
}

// The proposed number, the time slots and the rooms; the clock the arrival is checked against.
void TReservationDialog::LoadChoices()
{
    // A proposal: a booking left unsaved offers the same number again; stored bookings stay in
    // DestineInfo (cancelled, not deleted), so a stored number is never offered twice.
    ed_DestID->setText(NumberTold([] {
                           return PeekDocumentNumber(QStringLiteral("dID"), QStringLiteral("DestineInfo"),
                                                     QStringLiteral("DC"));
                       }).toUpper());
    try {
        // An entry carries two values: the slot id in the default user role, which is saved and
        // used to find tables, and the begin time one role higher, for the time picker and
        // CheckArrival.
        for (const TDestineSlot &slot : ReservationSlots()) {
            cb_Slot->addItem(slot.Text(), slot.Id);
            cb_Slot->setItemData(cb_Slot->count() - 1, slot.Begin, Qt::UserRole + 1);
        }
        TQuery rooms;
        TSqlHelper().OpenQuery(rooms, QStringLiteral("select * from RoomInfo order by rID"));
        for (rooms.First(); !rooms.Eof(); rooms.Next())
            cb_Room->addItem(rooms.FieldByName(QStringLiteral("rName")).AsString().trimmed(),
                             rooms.FieldByName(QStringLiteral("rID")).AsString().trimmed());
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
    }
    // Only remembered here; showEvent puts them into the pickers. LoadForModify replaces them with
    // the stored arrival before that.
    m_showDate = CurrentDateTime().date();
    m_showTime = CurrentDateTime().time();
}

// Both accept and reject end here, so the layouts are saved whichever way the dialog closes, while
// the grids still exist.
void TReservationDialog::done(int result)
{
    SaveGridLayouts(this);
    TBaseForm::done(result);
}

void TReservationDialog::ShowPage(int page)
{
    for (int i = 0; i < pages->count(); ++i)
        pages->setTabVisible(i, i == page);
    // Set after the loop, because hiding the current tab makes Qt move to another one by itself.
    pages->setCurrentIndex(page);
}

// The number is read from ed_DestID, which is still alive because child widgets are deleted after
// this body. No table ids are passed, whereas RemoveChosen and PreviousPage name the tables they
// discard.
TReservationDialog::~TReservationDialog()
{
    // Unsaved dishes go with the dialog: the same number is offered again by the next add.
    if (!m_saved)
        DiscardDishes({});
}

// To be called before the dialog is shown, since showEvent applies the date and time remembered
// here and locks the number in Modify mode. A reservation whose state forbids changes leaves by
// EBillRefused, before a field is filled or the working copy is prepared, so the caller has to
// catch it.
void TReservationDialog::LoadForModify(const QString &destId)
{
    Mode = TEditKind::Modify;
    setWindowTitle(QStringLiteral("修改预订"));
    TQuery q = OpenSqlOn(QSqlDatabase(), QStringLiteral("select * from DestineInfo where dID=:a1"),
                         {{QStringLiteral("a1"), destId}});
    if (q.IsEmpty())
        return;
    // Told before anything is typed; the save tests it again under the reservation's lock.
    if (const QString refusal = ReservationModifyRefusal(q.FieldByName(QStringLiteral("dState")).AsInteger());
        !refusal.isEmpty())
        throw EBillRefused(refusal);
    auto text = [&q](const char *field) { return q.FieldByName(QLatin1String(field)).AsString().trimmed(); };
    ed_DestID->setText(destId);
    ed_Name->setText(text("dName"));
    ed_Tel->setText(text("dTel"));
    m_showDate = QDate::fromString(text("dDate"), QStringLiteral("yyyy-MM-dd"));
    m_showTime = QTime::fromString(text("dTime"), QStringLiteral("HH:mm"));
    sp_SaveTimes->setValue(text("dSaveTimes").toInt());
    ed_Criterion->setText(text("dCriterion"));
    ed_PersonNum->setText(text("dPersonNum"));
    ed_Money->setText(MoneyText(q.FieldByName(QStringLiteral("dMoney")).AsMoney()));
    cb_AutoCancel->setChecked(q.FieldByName(QStringLiteral("dAutoCancel")).AsInteger() != 0);
    me_Memo->setPlainText(text("dMemo"));
    // findData gives -1 for a slot that is no longer offered. The box then has no choice, and
    // NextPage asks for one.
    cb_Slot->setCurrentIndex(cb_Slot->findData(text("dPeriodTimeID")));
    const QList<TChosenTable> tables = PrepareModifyCopy(destId);
    // Both lists are filled at once, so a save straight from the first page still passes the
    // reservation's tables and the tables of its dishes.
    SetChosen(lv_Chosen, tables);
    SetChosen(lv_Chosen3, tables);
}

void TReservationDialog::showEvent(QShowEvent *event)
{
    TBaseForm::showEvent(event);
    if (Mode == TEditKind::Modify)
        ed_DestID->setEnabled(false);
    // Applied on showing, so the same code serves a new reservation, which gets the current clock,
    // and a modified one, which gets its stored arrival.
    de_Date->setDate(m_showDate);
    te_Time->setTime(m_showTime);
    ed_Tel->setFocus();
}

// Reads the rows back in the layout SetChosen writes. The rows are the only store of the choice,
// so there is no second list to keep in step.
QList<TChosenTable> TReservationDialog::Chosen(const QTreeWidget *list) const
{
    QList<TChosenTable> tables;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list->topLevelItem(i);
        tables << TChosenTable{item->text(1), item->text(2), item->data(0, Qt::UserRole).toString(), item->text(0)};
    }
    return tables;
}

void TReservationDialog::SetChosen(QTreeWidget *list, const QList<TChosenTable> &tables)
{
    list->clear();
    for (const TChosenTable &t : tables) {
        auto *item = new QTreeWidgetItem(list, {t.TableName, t.RoomId, t.RoomName});
        // The id is kept behind the first column and not shown; table names are for display, and
        // rows are matched by id.
        item->setData(0, Qt::UserRole, t.TableId);
    }
}

void TReservationDialog::BuildBookableList()
{
    // The items belong to the list as soon as they are created, so setting their flags and ticks
    // would send itemChanged and run TableClicked during the filling.
    const QSignalBlocker block(lv_Tables);
    lv_Tables->clear();
    // Free tables depend on the slot; without one the list stays empty.
    if (cb_Slot->currentIndex() < 0)
        return;
    // The ticks come from lv_Chosen, so tables picked earlier show as ticked again when the person
    // returns to their room.
    QStringList chosen;
    for (const TChosenTable &t : Chosen(lv_Chosen))
        chosen << t.TableId;
    for (const TChosenTable &t :
         BookableTables(cb_Room->currentData().toString(), cb_Slot->currentData().toString(), de_Date->date())) {
        auto *item = new QListWidgetItem(t.TableName, lv_Tables);
        item->setData(Qt::UserRole, t.TableId);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(chosen.contains(t.TableId) ? Qt::Checked : Qt::Unchecked);
    }
    lv_Tables->setFocus();
    if (lv_Tables->count() > 0)
        lv_Tables->setCurrentRow(0);
}

void TReservationDialog::TableClicked(int row)
{
    QListWidgetItem *item = lv_Tables->item(row);
    if (!item)
        return;
    const QString tableId = item->data(Qt::UserRole).toString();
    // The tick decides, not the click: a click on the name alone leaves the tick as it was, and
    // the chosen list with it.
    const bool ticked = item->checkState() == Qt::Checked;
    for (int i = 0; i < lv_Chosen->topLevelItemCount(); ++i)
        if (lv_Chosen->topLevelItem(i)->data(0, Qt::UserRole).toString() == tableId) {
            // takeTopLevelItem hands the row over to the caller, so it is deleted here. The loop
            // ends at once, since the later rows have moved up.
            if (!ticked)
                delete lv_Chosen->takeTopLevelItem(i);
            return;
        }
    if (ticked) {
        // Reads the list, appends the new table and writes it back, so the row is built by
        // SetChosen like the others. The room comes from the box, because the shown tables belong
        // to the room selected there.
        QList<TChosenTable> tables = Chosen(lv_Chosen);
        tables << TChosenTable{cb_Room->currentData().toString(), cb_Room->currentText(), tableId, item->text()};
        SetChosen(lv_Chosen, tables);
    }
}

void TReservationDialog::RemoveChosen()
{
    QTreeWidgetItem *item = lv_Chosen->currentItem();
    // A result of 2 means the person declined; the other confirmations in this dialog test for the
    // same value.
    if (!item || ShowConfirmDlg(QStringLiteral("您确认要删除您所选的餐台及相关信息吗？")) == 2)
        return;
    // The table stays listed while its dishes are still stored.
    if (DiscardDishes({item->data(0, Qt::UserRole).toString()}))
        delete item;
}

// Removes the stored dishes of the given tables and tells a failure itself. The callers that
// change a page or a list go on only after true, so dishes that are still stored keep their table
// in view. The destructor ignores the result, as the dialog closes either way.
bool TReservationDialog::DiscardDishes(const QStringList &tableIds)
{
    const QString destId = ed_DestID->text().trimmed();
    try {
        DiscardWorkingCopy(destId, tableIds);
        return true;
    } catch (const EHallError &e) {
        ShowActionFailure(QStringLiteral("删除预订单 ") + destId + QStringLiteral(" 的预订菜品"), e);
        return false;
    }
}

// Moves one page forward when the current page is complete. Name and phone are tested on both
// pages, the slot on leaving the first and the chosen tables on leaving the second. On the third
// page no branch applies, and the button is disabled there.
void TReservationDialog::NextPage()
{
    if (ed_Name->text().trimmed().isEmpty()) {
        ShowWarningDlg(QStringLiteral("客户名称不能为空! "));
        ed_Name->setFocus();
        return;
    }
    if (ed_Tel->text().trimmed().isEmpty()) {
        ShowWarningDlg(QStringLiteral("联系电话不能为空! "));
        ed_Tel->setFocus();
        return;
    }
    if (pages->currentIndex() == 0) {
        if (cb_Slot->currentIndex() < 0) {
            ShowWarningDlg(QStringLiteral("预订时段不能为空！您可以在预订管理里的预订设置里设置。"));
            cb_Slot->setFocus();
            return;
        }
        // From here on dishes may be stored under this number. Editing it later would separate
        // them from the reservation and from the clean-up in DiscardDishes.
        ed_DestID->setEnabled(false);
        ShowPage(1);
        KWButton4->setEnabled(true);
        KWButton3->setEnabled(true);
        cb_Room->setFocus();
        // Built on entering the page, so it follows the slot and date set on the first page;
        // returning there, changing them and coming back gives a new list.
        BuildBookableList();
    } else if (pages->currentIndex() == 1) {
        // Also guarantees that the dishes' page has a first row to make current below.
        if (lv_Chosen->topLevelItemCount() == 0) {
            ShowWarningDlg(QStringLiteral("请选择预订的餐台! "));
            return;
        }
        ShowPage(2);
        KWButton4->setEnabled(true);
        KWButton3->setEnabled(false);
        // The dishes' page works on its own copy of the chosen tables, which must be filled before
        // a row can be made current.
        SetChosen(lv_Chosen3, Chosen(lv_Chosen));
        SearchGoods();
        // Sends currentItemChanged, which loads the table's dishes, and gives AddDish a table to
        // add to.
        lv_Chosen3->setCurrentItem(lv_Chosen3->topLevelItem(0));
    }
}

// Moves one page back. From the tables to the booking nothing is lost; from the dishes to the
// tables the stored dishes are discarded, after a confirmation, and a refusal or a failed deletion
// keeps the page as it is.
void TReservationDialog::PreviousPage()
{
    if (pages->currentIndex() == 1) {
        ShowPage(0);
        KWButton4->setEnabled(false);
        KWButton3->setEnabled(true);
        ed_Name->setFocus();
    } else if (pages->currentIndex() == 2) {
        if (lv_Chosen3->topLevelItemCount() > 0) {
            if (ShowConfirmDlg(
                    QStringLiteral("您确认要返回到添加餐台页面？此操作将删除所有已经添加的餐台及相关的菜品信息"))
                == 2)
                return;
            // Taken from lv_Chosen3, the tables whose dishes this page shows.
            QStringList ids;
            for (const TChosenTable &t : Chosen(lv_Chosen3))
                ids << t.TableId;
            // The dishes' page stays while its dishes are still stored.
            if (!DiscardDishes(ids))
                return;
        }
        ShowPage(1);
        KWButton4->setEnabled(true);
        KWButton3->setEnabled(true);
        cb_Room->setFocus();
    }
}

QString TReservationDialog::CurrentTable3() const
{
    const QTreeWidgetItem *item = lv_Chosen3->currentItem();
    // An empty text stands for no current table, and AddDish tests for it before storing.
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

void TReservationDialog::ShowDishesOf(int row)
{
    // A row of -1 gives no item, so the callers need not test whether a table is current.
    const QTreeWidgetItem *item = lv_Chosen3->topLevelItem(row);
    if (!item)
        return;
    gb_Dishes->setTitle(QStringLiteral("餐厅:") + item->text(1) + QStringLiteral(" 餐台:") + item->text(0));
    // The title comes from `row` but the query from the current table, so `row` has to be the
    // current one, as it is in the calls here. Dishes are found by the reservation number together
    // with a key made from number and table id, which keeps the tables of one reservation apart.
    ShowRows(
        grid_Dishes,
        OpenSqlOn(QSqlDatabase(),
                  QStringLiteral("select * from DestineGoodsTemp where gBillID=:a1 and gBillTableID=:a2 order by id"),
                  {{QStringLiteral("a1"), ed_DestID->text().trimmed()},
                   {QStringLiteral("a2"), ReservationTableKey(ed_DestID->text().trimmed(), CurrentTable3())}}));
}

// Lists goods marked for sale whose id, name, specification or gJM holds the typed text. It runs
// on each change of the field and once from NextPage, so the grid is filled before anything is
// typed.
void TReservationDialog::SearchGoods()
{
    ShowRows(grid_Goods,
             Found(QStringLiteral("select * from GoodsInfo where gIsSell = 1 and "),
                   {{QStringLiteral("gID"), QStringLiteral("gName"), QStringLiteral("gSpec")}, {QStringLiteral("gJM")}},
                   ed_FindGoods->text(), QStringLiteral(" order by gID")));
}

void TReservationDialog::AddDish()
{
    // A dish needs both a selected article and a selected table; without either the call does
    // nothing.
    if (!grid_Goods->View()->currentIndex().isValid() || CurrentTable3().isEmpty())
        return;
    try {
        AddDishToWorkingCopy(ed_DestID->text().trimmed(), CurrentTable3(), GridText(grid_Goods, QStringLiteral("gID")));
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
    }
    // Reads the table's dishes again from the working copy, after a failure too, so the grid shows
    // what is stored and not what was asked for.
    ShowDishesOf(lv_Chosen3->indexOfTopLevelItem(lv_Chosen3->currentItem()));
}

void TReservationDialog::DeleteDish()
{
    if (!grid_Dishes->View()->currentIndex().isValid()
        || ShowConfirmDlg(QStringLiteral("您确认要删除您所选的记录？")) == 2)
        return;
    try {
        // Deletes by the row's own id, so the same dish entered twice on a table loses just the
        // selected entry.
        DeleteWorkingDish(grid_Dishes->CurrentValue(QStringLiteral("id")).toInt());
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
    }
    ShowDishesOf(lv_Chosen3->indexOfTopLevelItem(lv_Chosen3->currentItem()));
}

// Fills both grids while the person types a name or a phone number. The history is searched by the
// matching reservation field. The customers are searched more widely: a phone entry is also
// compared with the customer's id and name, so a number typed there may find a customer by id.
void TReservationDialog::LookupCustomers(bool byTel)
{
    const QString typed = (byTel ? ed_Tel : ed_Name)->text();
    const QString history = QStringLiteral("select * from DestineInfo where ");
    // The join leaves out customers whose level has no row in ClientLevel.
    const QString customers =
        QStringLiteral("select * from custom, ClientLevel where custom.cLevel = ClientLevel.id and ");
    try {
        if (byTel) {
            ShowRows(grid_History, Found(history, {{QStringLiteral("dTel")}, {}}, typed));
            ShowRows(grid_Custom, Found(customers,
                                        {{QStringLiteral("cid"), QStringLiteral("cName"), QStringLiteral("cMobileTel")},
                                         {QStringLiteral("cjm")}},
                                        typed));
        } else {
            ShowRows(grid_History, Found(history, {{QStringLiteral("dName")}, {QStringLiteral("dNameJm")}}, typed));
            ShowRows(
                grid_Custom,
                Found(customers, {{QStringLiteral("cid"), QStringLiteral("cName")}, {QStringLiteral("cjm")}}, typed));
        }
    } catch (const EHallError &) {
        // a lookup while typing fails quietly
    }
}

// Checks the entries, gathers them from the controls and stores the reservation; true means it is
// stored and the dialog accepted. PgDn reaches it from any page, so it repeats the name and phone
// checks of NextPage instead of relying on them.
bool TReservationDialog::Save()
{
    if (ed_Name->text().trimmed().isEmpty()) {
        ShowWarningDlg(QStringLiteral("客户名称不能为空! "));
        return false;
    }
    if (ed_Tel->text().trimmed().isEmpty()) {
        ShowWarningDlg(QStringLiteral("联系电话不能为空! "));
        return false;
    }
    if (Mode == TEditKind::Modify && ShowConfirmDlg(QStringLiteral("您确认要修改您此预订单吗？")) == 2)
        return false;
    TReservation r;
    r.Id = ed_DestID->text().trimmed();
    r.Name = ed_Name->text();
    r.Tel = ed_Tel->text();
    r.SlotId = cb_Slot->currentData().toString();
    r.Date = de_Date->date();
    r.Time = te_Time->time();
    r.SaveTimes = sp_SaveTimes->value();
    // An empty deposit field counts as 0.
    r.Deposit = Money::FromString(ed_Money->text().isEmpty() ? QStringLiteral("0") : ed_Money->text());
    r.PersonNum = ed_PersonNum->text();
    r.Criterion = ed_Criterion->text();
    r.Memo = me_Memo->toPlainText();
    // The conditional applies to the whole `&&` expression: 1 needs both Modify mode and the
    // stored flag, and a new reservation gets 0.
    r.AutoCancel = Mode == TEditKind::Modify && cb_AutoCancel->isChecked() ? 1 : 0;
    // Two lists, because they can differ: tables changed on the second page reach lv_Chosen3 only
    // when NextPage opens the dishes' page.
    r.Tables = Chosen(lv_Chosen);
    r.DishTables = Chosen(lv_Chosen3);
    try {
        SaveReservation(r, Mode == TEditKind::Modify);
    } catch (const ERefused &e) {
        // A refusal is shown as a plain warning, while other failures are told with the action and
        // the number. Both leave m_saved false, so cancelling afterwards still discards the
        // dishes.
        ShowWarningDlg(e.Text());
        return false;
    } catch (const EHallError &e) {
        // Rolled back: the dialog stays open with what was entered.
        ShowActionFailure((Mode == TEditKind::Modify ? QStringLiteral("修改预订单 ") : QStringLiteral("添加预订单 "))
                              + r.Id + QLatin1Char(' '),
                          e);
        return false;
    }
    // Tells the destructor to leave the dishes alone, as they now belong to a stored reservation.
    m_saved = true;
    accept();
    return true;
}

// Maps PgUp, PgDn and the keypad's plus and minus to the buttons, then Left and Right to the
// panes, and leaves the rest to the base form. Plus and minus of the main keyboard are not taken.
void TReservationDialog::FormKeyDown(QKeyEvent *event)
{
    QPushButton *button = nullptr;
    if (event->key() == Qt::Key_PageUp)
        button = KWButton1;
    else if (event->key() == Qt::Key_PageDown)
        button = KWButton2;
    else if (event->key() == Qt::Key_Minus && (event->modifiers() & Qt::KeypadModifier))
        button = KWButton3;
    else if (event->key() == Qt::Key_Plus && (event->modifiers() & Qt::KeypadModifier))
        button = KWButton4;
    if (button) {
        // Going through the button keeps its enabled state in force: minus on the third page does
        // nothing. The key counts as handled even then, so it goes no further.
        if (button->isEnabled())
            button->click();
        event->accept();
        return;
    }
    // Left and Right move between the page's two panes, except while typing in a field.
    const bool typing = qobject_cast<QLineEdit *>(focusWidget()) || qobject_cast<QAbstractSpinBox *>(focusWidget())
                        || qobject_cast<QPlainTextEdit *>(focusWidget()) || qobject_cast<QComboBox *>(focusWidget());
    if ((event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) && !typing) {
        const bool left = event->key() == Qt::Key_Left;
        switch (pages->currentIndex()) {
        // The cast gives both branches of the conditional one pointer type, which C++ needs to
        // compile it.
        case 0: FocusPane(left ? static_cast<QWidget *>(ed_Name) : grid_Custom->View()); break;
        case 1: FocusPane(left ? static_cast<QWidget *>(lv_Tables) : lv_Chosen); break;
        default: FocusPane(left ? grid_Dishes->View() : grid_Goods->View());
        }
        event->accept();
        return;
    }
    TBaseForm::FormKeyDown(event);
}

void TReservationDialog::FocusPane(QWidget *pane)
{
    // A plain field just gets the focus; the cast below gives null for it and the row step is
    // skipped.
    pane->setFocus();
    // A list or grid that gets the focus has its first row focused when it has rows.
    if (auto *rows = qobject_cast<QAbstractItemView *>(pane);
        rows && !rows->currentIndex().isValid() && rows->model()->rowCount() > 0)
        rows->setCurrentIndex(rows->model()->index(0, 0));
}

void TReservationDialog::CheckArrival()
{
    const QDateTime now = CurrentDateTime();
    const QDate day = de_Date->date();
    // Once for an arrival: the warning's own focus moves leave the picker again.
    if (QDateTime(day, te_Time->time()) == m_checkedArrival)
        return;
    // Stored before a warning opens, because the warning takes the focus and can lead back here. A
    // different date or time is checked again.
    m_checkedArrival = QDateTime(day, te_Time->time());
    // Without a chosen slot this time is invalid, and the comparison with the slot's begin is left
    // out.
    const QTime begin = QTime::fromString(cb_Slot->currentData(Qt::UserRole + 1).toString(), QStringLiteral("HH:mm"));
    // The slot's begin counts for today only: with a slot from 17:00, an arrival at 16:30 today is
    // warned about, the same time tomorrow is not. A past day is warned about whatever the time.
    if (day < now.date() || (day == now.date() && begin.isValid() && te_Time->time() < begin)) {
        ShowWarningDlg(QStringLiteral("预抵时间不在预订时间段内!"));
        de_Date->setFocus();
    } else if (QDateTime(day, te_Time->time()).addSecs(qint64(sp_SaveTimes->value()) * 60) < now) {
        // Reached when the arrival plus the minutes it is kept has passed: 12:00 kept for 30
        // minutes is reported at 12:31 but not at 12:20. The answer is not used; the focus just
        // returns to the date.
        ShowConfirmDlg(QStringLiteral("预抵时间已过, 请您重新选择! "));
        de_Date->setFocus();
    }
}

// The base form filters the application's events, so the fields' own events arrive here.
bool TReservationDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Tests the main Enter key; the keypad's Enter has another code and takes the usual way.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return) {
        QWidget *next = nullptr;
        // Enter walks through the first page's fields, beginning at the phone number, which
        // showEvent focuses. The chain ends in the memo, which has no successor, so Enter there
        // reaches the memo itself.
        if (watched == ed_Tel)
            next = ed_Name;
        else if (watched == ed_Name)
            next = cb_Slot;
        else if (watched == cb_Slot)
            next = de_Date;
        else if (watched == de_Date)
            next = te_Time;
        else if (watched == te_Time)
            next = sp_SaveTimes;
        else if (watched == sp_SaveTimes)
            next = ed_Criterion;
        else if (watched == ed_Criterion)
            next = ed_PersonNum;
        else if (watched == ed_PersonNum)
            next = ed_Money;
        else if (watched == ed_Money)
            next = me_Memo;
        else if (watched == ed_DestID)
            next = ed_Name;
        if (next) {
            next->setFocus();
            // True stops the event here, so neither the field nor a default button acts on the
            // same Enter.
            return true;
        }
        if (watched == ed_FindTable) {
            KWButton4->click();
            return true;
        }
        // Enter on the goods grid adds the dish, as a double-click does, so dishes can be entered
        // without the mouse.
        if (watched == grid_Goods->View()) {
            AddDish();
            return true;
        }
    }
    return TBaseForm::eventFilter(watched, event);
}
