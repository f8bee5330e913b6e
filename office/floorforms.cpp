/*
 * Holds the list pages and dialogs for stations, rooms and tables, and the chooser for a table's
 * default waiter. A page reads its rows in OpenRows, opens a dialog from AddClick or EditClick and
 * reloads after it, then usually goes back to the row by its number. A dialog checks its fields in
 * Save, where false keeps it open, and leaves the writing to functions that report a used number
 * or occupied tables as a result value. Rooms and tables in use are refused again by the save
 * itself, because their state can change while a dialog is up.
 */
#include "office/floorforms.h"
#include "core/searchtext.h"

#include "controls/kwbutton.h"
#include "controls/kwcombobox.h"
#include "controls/kwedit.h"
#include "controls/kwnumericedit.h"
#include "core/docnumber.h"
#include "core/prompts.h"
#include "core/textutil.h"
#include "office/goodspicker.h"
#include "core/officesql.h"
#include "foundation/telling.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QSortFilterProxyModel>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

TKWComboBox *Combo(const QString &name, const QStringList &items, QWidget *parent)
{
    auto *combo = new TKWComboBox(parent);
    combo->setObjectName(name);
    combo->addItems(items);
    return combo;
}

TKWIntEdit *SeatEdit(int value, QWidget *parent)
{
    auto *edit = new TKWIntEdit(parent);
    edit->setObjectName(QStringLiteral("KWIntEdit1"));
    edit->SetValue(value);
    return edit;
}

} // namespace

// Each entry is handed over as name&id, so room 001 called Hall goes in as Hall&001; the table
// dialogs get the number back through ItemsEx and ItemEx. The first room is selected, and a combo
// left empty gets -1. A query that fails is reported here and does not stop the dialog from
// opening.
void FillRoomCombo(TKWComboBox *combo)
{
    combo->Clear();
    ReportingFailure([combo] {
        TQuery rooms;
        OpenParams(rooms, QSqlDatabase(), QStringLiteral("select rID, rName from RoomInfo order by rID"));
        for (rooms.First(); !rooms.Eof(); rooms.Next())
            combo->AddItemEx(rooms.Fields(1).AsString().trimmed() + QLatin1Char('&') + rooms.Fields(0).AsString().trimmed());
    });
    combo->SetItemIndex(combo->count() > 0 ? 0 : -1);
}

// Stations.

TStationDialog::TStationDialog(const TStation &station, QWidget *parent)
    : TEditDialog(station.Id.isEmpty() ? QStringLiteral("添加站点") : QStringLiteral("修改站点"), parent),
      m_id(station.Id)
{
    setObjectName(QStringLiteral("F_SetComp"));
    KWEdit1 = AddEdit(QStringLiteral("站点名称"), QStringLiteral("KWEdit1"));
    KWEdit2 = AddEdit(QStringLiteral("站点IP"), QStringLiteral("KWEdit2"));
    KWComboBox1 = Combo(QStringLiteral("KWComboBox1"), StationTypeNames(), this);
    AddField(QStringLiteral("站点类型"), KWComboBox1);
    KWEdit1->setText(station.Name);
    KWEdit2->setText(station.Ip);
    // A type the front office set for its own stations is kept unless another is chosen.
    if (station.Type < 0 || station.Type >= StationTypeNames().size())
        KWComboBox1->addItem(QString::number(station.Type));
    // The number appended above sits after the known names, and the fixed 2 is its place as long
    // as StationTypeNames has two entries. A station of type 5 then shows 5 as the third choice.
    // Adding a name to that list means changing this index as well.
    KWComboBox1->SetItemIndex(station.Type < StationTypeNames().size() ? station.Type : 2);
    m_type = station.Type;
}

bool TStationDialog::Save()
{
    if (KWEdit1->Text().trimmed().isEmpty())
        return Refuse(KWEdit1, QStringLiteral("站点名称不能为空！"));
    if (KWEdit2->Text().trimmed().isEmpty())
        return Refuse(KWEdit2, QStringLiteral("站点IP不能为空！"));
    const int chosen = KWComboBox1->ItemIndex();
    // The position in the combo is the type itself for the known names. The appended entry stands
    // beyond them, so its position is replaced by the type the station came with: with two names,
    // position 2 of a type 5 station is saved as 5 again.
    const TStation s{m_id, KWEdit1->Text(), KWEdit2->Text(), chosen < StationTypeNames().size() ? chosen : m_type};
    if (m_id.isEmpty()) {
        if (AddStation(s).isEmpty()) {
            ShowErrorDlg(QStringLiteral("添加站点失败！"));
            return false;
        }
    } else if (!UpdateStation(s)) {
        ShowErrorDlg(QStringLiteral("修改站点失败！"));
        return false;
    }
    return true;
}

TStationsForm::TStationsForm(QWidget *parent) : TListPage(QStringLiteral("站点设置"), QStringLiteral("F_Site.cxGrid1"), parent)
{
    setObjectName(QStringLiteral("F_Site"));
    // cTypeName is the text to read and the hidden cType the raw number, which EditClick needs for
    // the dialog.
    cxGrid1->SetColumns({GridColumn(QStringLiteral("cid"), QStringLiteral("站点编号"), 70),
                         GridColumn(QStringLiteral("cName"), QStringLiteral("站点名称"), 150),
                         GridColumn(QStringLiteral("cIP"), QStringLiteral("站点ＩＰ"), 130),
                         GridColumn(QStringLiteral("cTypeName"), QStringLiteral("站点类型"), 110),
                         GridColumn(QStringLiteral("cType"), QString(), 0, false)});
}

void TStationsForm::OpenRows(TQuery &query)
{
    // Types 0 and 1 get a name and others are shown as their number, in line with the dialog,
    // which keeps a type it has no name for.
    OpenParams(query, QSqlDatabase(),
               QStringLiteral("select cid, cName, cIP, case cType when 0 then '服务器端' when 1 then '前台管理端'"
                              " else cast(cType as varchar) end as cTypeName, cType from CompIP order by cid"));
}

void TStationsForm::AddClick()
{
    TStationDialog dialog({}, this);
    if (dialog.exec() == QDialog::Accepted)
        Reload();
}

void TStationsForm::EditClick()
{
    if (!HasRow() || ShowConfirmDlg(QStringLiteral("您确认要修改您所选的站点吗？")) == prCancel)
        return;
    // The number is read before Reload, because afterwards Current could speak of another row.
    const QString id = Current(QStringLiteral("cid"));
    TStationDialog dialog({id, Current(QStringLiteral("cName")), Current(QStringLiteral("cIP")),
                       Current(QStringLiteral("cType")).toInt()},
                      this);
    if (dialog.exec() == QDialog::Accepted) {
        Reload();
        Locate(QStringLiteral("cid"), id);
    }
}

void TStationsForm::DeleteClick()
{
    if (!HasRow() || ShowConfirmDlg(QStringLiteral("您确认要删除您所选的站点吗？")) == prCancel)
        return;
    bool deleted = false;
    if (!ReportingFailure([&] { deleted = DeleteStation(Current(QStringLiteral("cid"))); }))
        return;
    if (!deleted)
        ShowErrorDlg(QStringLiteral("删除站点失败"));
    // The list is read again even when no row was deleted, so a station that is already gone
    // disappears from view. A database failure has returned earlier and leaves the list as it was.
    Reload();
}

// Rooms.

TRoomDialog::TRoomDialog(const TRoom &room, QWidget *parent)
    : TEditDialog(room.Id.isEmpty() ? QStringLiteral("添加餐厅") : QStringLiteral("修改餐厅"), parent),
      m_adding(room.Id.isEmpty())
{
    setObjectName(QStringLiteral("F_AddRoom"));
    resize(760, 560);
    auto *info = new QGroupBox(QStringLiteral("餐厅设置信息"), this);
    auto *infoFields = new QFormLayout(info);
    Body->insertWidget(0, info);
    Fields = infoFields; // the room's own fields go into its group
    // From here AddEdit and AddField put their rows into the group's layout, so the order matters:
    // a field added before the switch would land outside the group.
    KWEdit1 = AddEdit(QStringLiteral("餐厅编号"), QStringLiteral("KWEdit1"));
    KWEdit1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), KWEdit1));
    KWEdit2 = AddEdit(QStringLiteral("餐厅名称"), QStringLiteral("KWEdit2"));
    KWFloatEdit1 = new TKWFloatEdit(info);
    KWFloatEdit1->setObjectName(QStringLiteral("KWFloatEdit1"));
    KWFloatEdit1->SetDigits(2);
    AddField(QStringLiteral("最低消费"), KWFloatEdit1);
    KWComboBox1 = Combo(QStringLiteral("KWComboBox1"), RoundingNames(), info);
    AddField(QStringLiteral("抹零方式"), KWComboBox1);
    auto *note = new QLabel(QStringLiteral("说明：最低消费通过商品“最低消费补差”收取，商品列表中必须有该商品。"), info);
    infoFields->addRow(note);

    auto *goods = new QGroupBox(QStringLiteral("自动点菜设置"), this);
    auto *goodsLayout = new QHBoxLayout(goods);
    Picker = new TGoodsPicker(goods);
    goodsLayout->addWidget(Picker, 2);
    auto *arrows = new QVBoxLayout;
    btnAdd = new TKWButton(QStringLiteral(">>"), goods);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnRemove = new TKWButton(QStringLiteral("<<"), goods);
    btnRemove->setObjectName(QStringLiteral("btnRemove"));
    for (TKWButton *b : {btnAdd, btnRemove}) {
        b->setAutoDefault(false);
        arrows->addWidget(b);
    }
    goodsLayout->addLayout(arrows);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("已选择的默认商品"), goods));
    // The column order is a contract: AddGoods and the constructor fill rows as number, name,
    // type, price, quantity, and Save reads cells 0 to 4 in that order.
    Selected = new TGoodsSelection({QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("类型"),
                                    QStringLiteral("单价"), QStringLiteral("数量")},
                                   goods);
    right->addWidget(Selected, 1);
    auto *setRow = new QHBoxLayout;
    setRow->addWidget(new QLabel(QStringLiteral("商品数量设置"), goods));
    KWFloatEdit2 = new TKWFloatEdit(goods);
    KWFloatEdit2->setObjectName(QStringLiteral("KWFloatEdit2"));
    setRow->addWidget(KWFloatEdit2);
    btnSet = new TKWButton(QStringLiteral("设置"), goods);
    btnSet->setObjectName(QStringLiteral("btnSet"));
    btnSet->setAutoDefault(false);
    setRow->addWidget(btnSet);
    right->addLayout(setRow);
    right->addWidget(new QLabel(QStringLiteral("说明：自动点菜设置中，商品数量为“0”时，是按人数点菜；\n"
                                               "　　　商品数量为“非0”时，是按您设置的数量点菜。"),
                                goods));
    goodsLayout->addLayout(right, 3);
    Body->insertWidget(1, goods, 1);

    connect(btnAdd, &QPushButton::clicked, this, &TRoomDialog::AddGoods);
    connect(Picker, &TGoodsPicker::AddRequested, this, &TRoomDialog::AddGoods);
    connect(btnRemove, &QPushButton::clicked, Selected, &TGoodsSelection::RemoveCurrent);
    // A blank quantity counts as 0, which by the note above means ordering by the number of
    // guests.
    connect(btnSet, &QPushButton::clicked, this,
            [this] { Selected->SetAll(KWFloatEdit2->text().trimmed().isEmpty() ? QStringLiteral("0") : KWFloatEdit2->text().trimmed()); });

    SetEnterOrder({KWEdit1, KWEdit2, KWFloatEdit1});
    Picker->Fill();
    if (m_adding) {
        // The next number is proposed but can be overtyped, and another station may take it
        // meanwhile, so Save still handles NumberUsed.
        KWEdit1->setText(NumberTold([] { return NextCode3(QStringLiteral("rID"), QStringLiteral("RoomInfo")); }));
        KWComboBox1->SetItemIndex(0);
    } else {
        KWEdit1->setText(room.Id);
        // An existing room keeps its number: Save takes it from this edit to tell UpdateRoom which
        // room to change.
        KWEdit1->setEnabled(false);
        KWEdit2->setText(room.Name);
        KWFloatEdit1->SetValue(room.LowConsume.ToDouble());
        KWComboBox1->SetItemIndex(room.Rounding);
        QList<QStringList> rows;
        for (const TRoomGoods &g : room.Goods)
            rows << QStringList{g.GoodsId, g.Name, g.TypeName, MoneyText(g.Price), g.Quantity.ToString()};
        Selected->Append(rows);
    }
}

// Serves both the button and the picker's own request. GoodsToAdd is given the numbers already
// selected along with the picker's goods, and what it returns is appended with quantity 1, that
// is, one piece whatever the number of guests.
void TRoomDialog::AddGoods()
{
    QList<QStringList> rows;
    for (const TPickedGoods &g : GoodsToAdd(Picker->CurrentGoods(), Selected->Ids()))
        rows << QStringList{g.Id, g.Name, g.TypeName, MoneyText(g.Price), QStringLiteral("1")};
    Selected->Append(rows);
}

bool TRoomDialog::Save()
{
    if (KWEdit1->Text().trimmed().isEmpty())
        return Refuse(KWEdit1, QStringLiteral("餐厅编号不能为空! "));
    if (KWEdit2->Text().trimmed().isEmpty())
        return Refuse(KWEdit2, QStringLiteral("餐厅名称不能为空! "));
    // Asked after the field checks, so nobody confirms a form that is then refused for an empty
    // field; adding asks nothing.
    if (!m_adding && ShowConfirmDlg(QStringLiteral("您确认要修改餐厅设置信息？")) == prCancel)
        return false;
    TRoom room{KWEdit1->Text().trimmed(), KWEdit2->Text(), Money::FromDouble(KWFloatEdit1->Value()),
               KWComboBox1->ItemIndex(), {}};
    // The goods are rebuilt from the grid's text, so price and quantity go through
    // Money::FromString; a blank quantity becomes 0, ordering by the number of guests.
    for (int r = 0; r < Selected->RowCount(); ++r) {
        const QStringList cells = Selected->Row(r);
        room.Goods << TRoomGoods{cells[0], cells[1], cells[2], Money::FromString(cells[3]),
                                 Money::FromString(cells[4].trimmed().isEmpty() ? QStringLiteral("0") : cells[4])};
    }
    try {
        const TRoomSave saved = m_adding ? AddRoom(room) : UpdateRoom(room);
        if (saved == TRoomSave::NumberUsed)
            return Refuse(KWEdit1, QStringLiteral("餐厅编号已经存在, 请您重新填写! "));
        // EditClick has checked this already, but a table of the room may have been opened while
        // the dialog was up.
        if (saved == TRoomSave::TablesInUse) {
            ShowWarningDlg(QStringLiteral("您所选的餐厅里的餐台正在使用, 不能修改! "));
            return false;
        }
    } catch (const EHallError &e) {
        // An edit that fails keeps the dialog open without a message of its own.
        if (m_adding)
            ShowErrorDlg(QStringLiteral("添加餐厅信息失败！错误信息：") + e.Text());
        return false;
    }
    return true;
}

TRoomsForm::TRoomsForm(QWidget *parent) : TListPage(QStringLiteral("餐厅设置"), QStringLiteral("F_Room.cxGrid1"), parent)
{
    setObjectName(QStringLiteral("F_Room"));
    cxGrid1->SetColumns({GridColumn(QStringLiteral("rID"), QStringLiteral("餐厅编号"), 70),
                         GridColumn(QStringLiteral("rName"), QStringLiteral("餐厅名称"), 150),
                         GridColumn(QStringLiteral("rLowConsume"), QStringLiteral("最低消费"), 90, true, true),
                         GridColumn(QStringLiteral("rType"), QStringLiteral("抹零类型"), 70)});
    cxGrid2 = new THouseGrid(this);
    cxGrid2->setObjectName(QStringLiteral("F_Room.cxGrid2"));
    cxGrid2->SetColumns({GridColumn(QStringLiteral("GoodsID"), QStringLiteral("商品编号")),
                         GridColumn(QStringLiteral("GoodsName"), QStringLiteral("商品名称"), 150),
                         GridColumn(QStringLiteral("GoodsType"), QStringLiteral("商品类型")),
                         GridColumn(QStringLiteral("GoodsPrice"), QStringLiteral("商品单价"), 80, true, true),
                         GridColumn(QStringLiteral("GoodsQTY"), QStringLiteral("商品数量"), 80)});
    Body->addWidget(cxGrid2, 1);
    // The lower grid follows the current row of the upper one. The connection is made to the
    // view's present selection model; giving the view another model would create a new one and the
    // goods would stop following.
    connect(cxGrid1->View()->selectionModel(), &QItemSelectionModel::currentChanged, this, &TRoomsForm::ShowGoods);
}

void TRoomsForm::OpenRows(TQuery &query)
{
    OpenParams(query, QSqlDatabase(), QStringLiteral("select rID, rName, rLowConsume, rType from RoomInfo order by rID"));
}

// Runs on each change of the current row. Despite its name, TableTypeID holds the room number
// here, and the number is bound as a parameter rather than put into the SQL text.
void TRoomsForm::ShowGoods()
{
    ReportingFailure([this] {
        TQuery goods;
        OpenParams(goods, QSqlDatabase(),
                   QStringLiteral("select GoodsID, GoodsName, GoodsType, GoodsPrice, GoodsQTY from TableGoods"
                                  " where TableTypeID = :room order by GoodsID"),
                   {{QStringLiteral("room"), Current(QStringLiteral("rID"))}});
        cxGrid2->SetData(goods);
    });
}

void TRoomsForm::AddClick()
{
    TRoomDialog dialog({}, this);
    if (dialog.exec() == QDialog::Accepted) {
        // The user may have overtyped the proposed number, so it is taken from the dialog, trimmed
        // as Save trimmed it, to find the new row.
        const QString id = dialog.KWEdit1->Text().trimmed();
        Reload();
        Locate(QStringLiteral("rID"), id);
    }
}

void TRoomsForm::EditClick()
{
    if (!HasRow() || ShowConfirmDlg(QStringLiteral("您确认要修改您所选的餐厅吗？")) == prCancel)
        return;
    const QString id = Current(QStringLiteral("rID"));
    TRoom room;
    bool inUse = false;
    // The room is loaded fresh with its goods, which the grid row does not hold, and both reads
    // share one failure report. The use check comes here so that an occupied room is refused
    // before anyone fills in a dialog.
    if (!ReportingFailure([&] {
            inUse = RoomTablesInUse(id);
            room = LoadRoom(id);
        }))
        return;
    if (inUse) {
        ShowWarningDlg(QStringLiteral("您所选的餐厅里的餐台正在使用, 不能修改! "));
        return;
    }
    TRoomDialog dialog(room, this);
    if (dialog.exec() == QDialog::Accepted) {
        Reload();
        Locate(QStringLiteral("rID"), id);
    }
}

void TRoomsForm::DeleteClick()
{
    if (!HasRow() || ShowConfirmDlg(QStringLiteral("您确认要删除您所选的餐厅吗？")) == prCancel)
        return;
    TRoomSave done = TRoomSave::Saved;
    if (!ReportingFailure([&] { done = DeleteRoom(Current(QStringLiteral("rID"))); }))
        return;
    if (done == TRoomSave::TablesInUse) {
        ShowWarningDlg(QStringLiteral("您所选的餐厅里的餐台正在使用, 不能删除! "));
        return;
    }
    Reload();
}

// The waiter chooser.

TWaiterPicker::TWaiterPicker(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_ChooseWaiter"));
    setWindowTitle(QStringLiteral("服 务 员"));
    auto *layout = new QVBoxLayout(this);
    edtSearch = new TKWEdit(this);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    layout->addWidget(edtSearch);
    lvWaiters = new QTreeWidget(this);
    lvWaiters->setObjectName(QStringLiteral("lvWaiters"));
    lvWaiters->setHeaderLabels({QStringLiteral("编号"), QStringLiteral("姓名")});
    lvWaiters->setRootIsDecorated(false);
    layout->addWidget(lvWaiters);
    connect(edtSearch, &QLineEdit::textChanged, this, &TWaiterPicker::Search);
    connect(lvWaiters, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { Take(lvWaiters->indexOfTopLevelItem(item)); });
    // Fills the list once before anything is typed; textChanged alone would leave it empty until
    // the first key.
    Search();
}

// Rebuilds the list at each change of the search text from staff with pState 1 and pDuty 002. The
// text is matched against pID and pJM.
void TWaiterPicker::Search()
{
    lvWaiters->clear();
    ReportingFailure([this] {
        TQuery q;
        TParameterMaps params;
        // SearchCondition supplies both the SQL and the values for it, so it has to run before
        // params is handed to OpenParams.
        const QString match = SearchCondition({{QStringLiteral("pID")}, {QStringLiteral("pJM")}}, edtSearch->Text(), params);
        OpenParams(q, QSqlDatabase(),
                   QStringLiteral("select pID, pName from PersonnelInfo where pState = 1 and pDuty = '002' and ") + match
                       + QStringLiteral(" order by pID"),
                   params);
        for (q.First(); !q.Eof(); q.Next())
            new QTreeWidgetItem(lvWaiters, {q.Fields(0).AsString().trimmed(), q.Fields(1).AsString().trimmed()});
    });
}

// A row outside the list, including -1 for no current item, finds no item and does nothing. The
// chosen number and name are set before accept, since the caller reads them once exec returns.
void TWaiterPicker::Take(int row)
{
    if (QTreeWidgetItem *item = lvWaiters->topLevelItem(row)) {
        ChosenId = item->text(0);
        ChosenName = item->text(1);
        accept();
    }
}

// Makes Enter enough to choose a waiter; other keys go to the base form. In the list it takes the
// current row. In the search edit, no match selects the text for retyping, one match is taken at
// once, and with three matches the focus moves to the first row, where a second Enter takes it.
void TWaiterPicker::FormKeyDown(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        TBaseForm::FormKeyDown(event);
        return;
    }
    event->accept();
    if (focusWidget() == lvWaiters) {
        Take(lvWaiters->indexOfTopLevelItem(lvWaiters->currentItem()));
        return;
    }
    const int rows = lvWaiters->topLevelItemCount();
    if (rows == 0) {
        edtSearch->selectAll();
    } else if (rows == 1) {
        Take(0);
    } else {
        lvWaiters->setFocus();
        lvWaiters->setCurrentItem(lvWaiters->topLevelItem(0));
    }
}

// Tables.

TTableDialog::TTableDialog(const TTable &table, QWidget *parent)
    : TEditDialog(table.Id.isEmpty() ? QStringLiteral("添加餐台") : QStringLiteral("修改餐台"), parent),
      m_adding(table.Id.isEmpty())
{
    setObjectName(QStringLiteral("F_AddTable"));
    KWEdit1 = AddEdit(QStringLiteral("餐台编号"), QStringLiteral("KWEdit1"));
    KWEdit2 = AddEdit(QStringLiteral("餐台名称"), QStringLiteral("KWEdit2"));
    KWComboBox1 = Combo(QStringLiteral("KWComboBox1"), {}, this);
    AddField(QStringLiteral("所属餐厅"), KWComboBox1);
    auto *waiter = new QWidget(this);
    auto *waiterRow = new QHBoxLayout(waiter);
    waiterRow->setContentsMargins(0, 0, 0, 0);
    edtWaiter = new TKWEdit(waiter);
    edtWaiter->setObjectName(QStringLiteral("edtWaiter"));
    // The edit only displays the name; the number is in WaiterId, so the two must be changed
    // together, as the picker, the clear button and the loading of an existing table do. Typing is
    // blocked because a typed name would have no number.
    edtWaiter->setReadOnly(true);
    btnWaiter = new TKWButton(QStringLiteral("..."), waiter);
    btnWaiter->setObjectName(QStringLiteral("btnWaiter"));
    btnClearWaiter = new TKWButton(QStringLiteral("X"), waiter);
    btnClearWaiter->setObjectName(QStringLiteral("btnClearWaiter"));
    btnClearWaiter->setToolTip(QStringLiteral("清除服务生"));
    for (TKWButton *b : {btnWaiter, btnClearWaiter}) {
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
    connect(btnClearWaiter, &QPushButton::clicked, this, [this] {
        edtWaiter->clear();
        WaiterId.clear();
    });

    SetEnterOrder({KWEdit1, KWEdit2, KWComboBox1, edtWaiter, KWIntEdit1, CheckBox1});
    FillRoomCombo(KWComboBox1);
    if (!m_adding) {
        KWEdit1->setText(table.Id);
        // A disabled edit cannot take the focus, hence the name edit gets it below when a table is
        // modified.
        KWEdit1->setEnabled(false);
        KWEdit2->setText(table.Name);
        // The combo has to be filled by now, as the room is found by its place among the numbers.
        // For rooms 001, 002 and 003, a table in 003 gives 2; a room not in the list gives -1 and
        // the first room stays selected.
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

void TTableDialog::ChooseWaiter()
{
    TWaiterPicker chooser(this);
    if (chooser.exec() == QDialog::Accepted) {
        WaiterId = chooser.ChosenId;
        edtWaiter->setText(chooser.ChosenName);
    }
}

bool TTableDialog::Save()
{
    if (KWEdit1->Text().trimmed().isEmpty())
        return Refuse(KWEdit1, QStringLiteral("餐台编号不能为空! "));
    if (KWEdit2->Text().trimmed().isEmpty())
        return Refuse(KWEdit2, QStringLiteral("餐台名称不能为空! "));
    // A blank seat count is stored as 0 and its Value is not asked for.
    const int seats = KWIntEdit1->text().trimmed().isEmpty() ? 0 : KWIntEdit1->Value();
    const TTable t{KWEdit1->Text().trimmed(), KWEdit2->Text(), KWComboBox1->ItemEx(KWComboBox1->ItemIndex()),
                   WaiterId, edtWaiter->Text(), seats, CheckBox1->isChecked()};
    const TTableSave saved = m_adding ? AddTable(t) : UpdateTable(t);
    if (saved == TTableSave::NumberUsed)
        return Refuse(KWEdit1, QStringLiteral("餐台编号已经存在!"));
    // The table may have been opened since TTablesForm::EditClick looked; the dialog stays open
    // with the input.
    if (saved == TTableSave::InUse) {
        ShowWarningDlg(QStringLiteral("您所选的餐台正在使用, 不能修改! "));
        return false;
    }
    return true;
}

TTablesBatchDialog::TTablesBatchDialog(QWidget *parent) : TEditDialog(QStringLiteral("批量添加餐台"), parent)
{
    setObjectName(QStringLiteral("F_AddTableB"));
    KWComboBox1 = Combo(QStringLiteral("KWComboBox1"), {}, this);
    AddField(QStringLiteral("所属餐厅"), KWComboBox1);
    KWEdit1 = AddEdit(QStringLiteral("餐台前缀"), QStringLiteral("KWEdit1"));
    KWEdit2 = AddEdit(QStringLiteral("餐台范围"), QStringLiteral("KWEdit2"));
    KWEdit3 = AddEdit(QStringLiteral("至"), QStringLiteral("KWEdit3"));
    // Two digits at most, so the range lies between 0 and 99; the edits start with 1 to 10. Empty
    // also passes the validator, which is why Save checks for it.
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

bool TTablesBatchDialog::Save()
{
    for (TKWEdit *range : {KWEdit2, KWEdit3})
        if (range->Text().trimmed().isEmpty())
            return Refuse(range, QStringLiteral("餐台范围不能为空! "));
    AddTableBatch(KWComboBox1->ItemEx(KWComboBox1->ItemIndex()), KWEdit1->Text(), KWEdit2->Text().toInt(),
                  KWEdit3->Text().toInt(), KWIntEdit1->Value(), CheckBox1->isChecked());
    return true;
}

TTablesForm::TTablesForm(QWidget *parent)
    : TListPage(QStringLiteral("餐台设置"), QStringLiteral("F_TableInfo.cxGrid1"), parent)
{
    setObjectName(QStringLiteral("F_TableInfo"));
    // The hidden tPersonnelID travels with the row because EditClick hands the waiter's number to
    // the dialog along with the visible name.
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
    // The inner join brings in the room's name and also leaves out a table whose tRoomID matches
    // no room.
    OpenParams(query, QSqlDatabase(),
               QStringLiteral("select t.tID, t.tName, r.rName, t.tRoomID, t.tState, t.tSeatQty, t.tCanJoin,"
                              " t.tPersonnelName, t.tPersonnelID from TableInfo t join RoomInfo r on r.rID = t.tRoomID"
                              " order by t.tID"));
}

void TTablesForm::AddClick()
{
    TTableDialog dialog({}, this);
    if (dialog.exec() == QDialog::Accepted) {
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
    bool inUse = true;
    // Checked before the dialog opens, and a failed check ends the edit, so a table of unknown
    // state is not opened for changes.
    if (!ReportingFailure([&] { inUse = TableInUse(id); }))
        return;
    if (inUse) {
        ShowWarningDlg(QStringLiteral("您所选的餐台正在使用, 不能修改! "));
        return;
    }
    TTableDialog dialog({id, Current(QStringLiteral("tName")), Current(QStringLiteral("tRoomID")),
                        Current(QStringLiteral("tPersonnelID")), Current(QStringLiteral("tPersonnelName")),
                        Current(QStringLiteral("tSeatQty")).toInt(), Current(QStringLiteral("tCanJoin")).toInt() != 0},
                       this);
    // The list is reloaded after Cancel as well, so a refusal because the table is in use is
    // followed by its present state.
    dialog.exec();
    Reload();
    Locate(QStringLiteral("tID"), id);
}

void TTablesForm::DeleteClick()
{
    if (!HasRow() || ShowConfirmDlg(QStringLiteral("您确认要删除您所选的餐台吗？")) == prCancel)
        return;
    TTableSave done = TTableSave::Saved;
    // DeleteTable reports a table in use through its result, so EditClick's separate check
    // beforehand is not repeated here.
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
    // Several tables may have been added, so no single row is looked up after the reload.
    if (dialog.exec() == QDialog::Accepted)
        Reload();
}
