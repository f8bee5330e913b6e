/*
 * Lets a person adjust the dishes of a set meal and adds the result to the bill. TSetMealItemsForm
 * works on a copy of the meal's items, opening TSetMealItemEditor to add or freely swap a dish, or
 * TSetMealReplaceDialog when the meal is limited to its own dishes. Both hand back one chosen
 * item, which the form puts in its list while keeping the displayed total in step. Setup must run
 * before exec, as it supplies the order and loads the items. Confirming asks for the number of
 * meals and passes order, items, count and the modified mark to AddSetMealToBill.
 */
#include "desk/ordering/setmealitemsform.h"

#include "core/searchtext.h"

#include "controls/kwedit.h"
#include "controls/kwnumericedit.h"
#include "service/billguard.h"
#include "desk/kitchen/saleoutform.h"
#include "service/saleout.h"
#include "core/bounds.h"
#include "core/datamodule.h"
#include "foundation/housegrid.h"
#include "core/prompts.h"
#include "core/textutil.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Creates a button and appends it to the row. Auto-default is off because a QDialog would
// otherwise let Enter, pressed in another field, click one of these buttons; a dialog that wants
// this calls setDefault itself.
QPushButton *Button(const QString &caption, QWidget *parent, QBoxLayout *row)
{
    auto *b = new QPushButton(caption, parent);
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
}

// The item list of the set-meal dialogs: 项目编号, 项目名称, 单位, 单价, 数量; whole rows.
QTableWidget *ItemList(QWidget *parent)
{
    auto *list = new QTableWidget(0, 5, parent);
    list->setHorizontalHeaderLabels({QStringLiteral("项目编号"), QStringLiteral("项目名称"), QStringLiteral("单位"),
                                     QStringLiteral("单价"), QStringLiteral("数量")});
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->verticalHeader()->hide();
    list->horizontalHeader()->setStretchLastSection(true);
    list->setColumnWidth(1, 160);
    return list;
}

// Table row n shows items[n], and both dialogs rely on this when they use a selected row as a list
// index. Turning on sorting in the table would break that match. The table owns the cells and
// deletes the ones that setItem replaces.
void FillItems(QTableWidget *list, const QList<TMealItem> &items)
{
    list->setRowCount(int(items.size()));
    for (int row = 0; row < items.size(); ++row) {
        const TMealItem &item = items[row];
        const QStringList texts{item.GoodsId, item.Name, item.Unit, MoneyText(item.Price),
                                PlainNumberText(item.Quantity)};
        for (int column = 0; column < texts.size(); ++column)
            list->setItem(row, column, new QTableWidgetItem(texts[column]));
    }
}

Money Subtotal(const TMealItem &item)
{
    return item.Price * item.Quantity;
}

} // namespace

// ---------------------------------------------------------------- TSetMealCountDialog

TSetMealCountDialog::TSetMealCountDialog(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_SetMealNum"));
    setWindowTitle(QStringLiteral("设置套餐数量"));
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    ed_Num = new TKWIntEdit(this);
    ed_Num->setObjectName(QStringLiteral("ed_Num"));
    ed_Num->SetMinValue(1);
    ed_Num->SetMaxValue(99);
    ed_Num->SetValue(1);
    row->addWidget(new QLabel(QStringLiteral("套餐数量"), this));
    row->addWidget(ed_Num, 1);
    layout->addLayout(row);
    auto *buttons = new QHBoxLayout;
    QPushButton *ok = Button(QStringLiteral("确定(PgDn)"), this, buttons);
    QPushButton *cancel = Button(QStringLiteral("取消(PgUp)"), this, buttons);
    ok->setDefault(true); // Enter in the edit is OK
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(240, 100);
    ed_Num->setFocus();
    // The preset 1 is selected so that the first digit typed replaces it instead of being appended
    // to it.
    ed_Num->selectAll();
}

void TSetMealCountDialog::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_PageDown || event->key() == Qt::Key_PageUp) {
        event->accept();
        return event->key() == Qt::Key_PageDown ? accept() : reject();
    }
    TBaseForm::FormKeyDown(event);
}

// Gives a count from 1 to 99 in all cases. A cancelled dialog answers 1, so the caller cannot tell
// it from an accepted 1 and goes on with one meal.
int AskSetMealCount(QWidget *parent)
{
    TSetMealCountDialog form(parent);
    if (form.exec() != QDialog::Accepted)
        return 1;
    // Bounds the result again whatever the edit holds: 0 would become 1, and 150 would become 99.
    return std::clamp(form.ed_Num->Value(), 1, 99);
}

// ---------------------------------------------------------------- TSetMealItemsForm

TSetMealItemsForm::TSetMealItemsForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_SelectedMealGoodsInfo"));
    setWindowTitle(QStringLiteral("所点套餐项目信息"));
    auto *layout = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    lb_MealID = new QLabel(this);
    lb_MealName = new QLabel(this);
    lb_Total = new QLabel(this);
    head->addWidget(new QLabel(QStringLiteral("套餐编号："), this));
    head->addWidget(lb_MealID);
    head->addSpacing(20);
    head->addWidget(new QLabel(QStringLiteral("套餐名称："), this));
    head->addWidget(lb_MealName);
    head->addSpacing(20);
    head->addWidget(new QLabel(QStringLiteral("总价："), this));
    head->addWidget(lb_Total);
    head->addStretch(1);
    layout->addLayout(head);
    lv_Goods = ItemList(this);
    lv_Goods->setObjectName(QStringLiteral("lv_Goods"));
    layout->addWidget(lv_Goods, 1);
    auto *buttons = new QHBoxLayout;
    bt_Add = Button(QStringLiteral("加菜(+)"), this, buttons);
    bt_Delete = Button(QStringLiteral("删菜(-)"), this, buttons);
    bt_Replace = Button(QStringLiteral("换菜(*)"), this, buttons);
    buttons->addStretch(1);
    bt_OK = Button(QStringLiteral("确定(PgDn)"), this, buttons);
    bt_Cancel = Button(QStringLiteral("取消(PgUp)"), this, buttons);
    layout->addLayout(buttons);
    connect(bt_Add, &QPushButton::clicked, this, &TSetMealItemsForm::AddItem);
    connect(bt_Delete, &QPushButton::clicked, this, &TSetMealItemsForm::DeleteItem);
    connect(bt_Replace, &QPushButton::clicked, this, &TSetMealItemsForm::ReplaceItem);
    connect(bt_OK, &QPushButton::clicked, this, &TSetMealItemsForm::Confirm);
    connect(bt_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(560, 380);
}

// Takes over the order and shows the meal as it is defined. The total starts from the meal's own
// price, not from the sum of its items, so a meal at 88.00 shows 88.00 even if its dishes add up
// to more. When loading fails the error is shown and the item list stays as it was.
void TSetMealItemsForm::Setup(const TSetMealOrder &order)
{
    m_order = order;
    lb_MealID->setText(order.MealId);
    lb_MealName->setText(order.MealName);
    m_total = order.MealPrice;
    // A limited meal allows swaps but no change in the number of items. AddItem and DeleteItem
    // test the same hidden flag, because the keypad keys call them without going through the
    // buttons.
    bt_Add->setVisible(!order.Limited);
    bt_Delete->setVisible(!order.Limited);
    try {
        m_items = LoadMealItems(order.MealId);
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
    }
    // Keeps the list as defined; m_items changes with the edits, while the replacement dialog goes
    // on offering dishes from this copy.
    m_defined = m_items;
    ShowItems();
}

void TSetMealItemsForm::ShowItems()
{
    // Read before the refill, which may remove the selected row.
    const int row = SelectedRow();
    FillItems(lv_Goods, m_items);
    lb_Total->setText(MoneyText(m_total));
    // Keeps the selection near its old place: after deleting row 2 of three items, 2 is clamped to
    // 1, and with nothing selected -1 becomes 0. An empty list is skipped because std::clamp needs
    // an upper bound that is not below the lower one.
    if (!m_items.isEmpty())
        lv_Goods->selectRow(std::clamp(row, 0, int(m_items.size()) - 1));
}

// Whole rows are selected one at a time, so any selected cell names the row. The answer is -1 when
// nothing is selected, and callers must test for it before indexing m_items.
int TSetMealItemsForm::SelectedRow() const
{
    const QList<QTableWidgetItem *> selected = lv_Goods->selectedItems();
    return selected.isEmpty() ? -1 : selected.first()->row();
}

void TSetMealItemsForm::AddItem()
{
    if (bt_Add->isHidden())
        return;
    TSetMealItemEditor edit(this);
    edit.Setup(nullptr);
    if (edit.exec() != QDialog::Accepted)
        return;
    m_items << edit.Chosen();
    // The meal price is kept as the base and the new item goes on top: 88.00 plus 12.00 at
    // quantity 1.5 gives 106.00.
    m_total += Subtotal(edit.Chosen());
    m_modified = true;
    ShowItems();
}

void TSetMealItemsForm::DeleteItem()
{
    if (bt_Delete->isHidden())
        return;
    const int row = SelectedRow();
    if (row < 0) {
        ShowInfoDlg(QStringLiteral("请先选择项目!"));
        return;
    }
    if (ShowConfirmDlg(QStringLiteral("确认删除选中的项目[") + m_items[row].Name + QStringLiteral("]吗？")) != 1)
        return;
    // takeAt removes the item and returns it in one step, so the amount subtracted belongs to the
    // very item that left the list.
    m_total -= Subtotal(m_items.takeAt(row));
    m_modified = true;
    ShowItems();
}

// The choice offered depends on the meal: a limited one swaps within its defined items, another
// may take goods found in the editor. In both cases the new item takes the old one's place in the
// list.
void TSetMealItemsForm::ReplaceItem()
{
    const int row = SelectedRow();
    if (row < 0) {
        ShowInfoDlg(QStringLiteral("请先选择项目！"));
        return;
    }
    if (m_order.Limited) {
        TSetMealReplaceDialog replace(this);
        replace.Setup(m_items[row], m_defined);
        if (replace.exec() != QDialog::Accepted)
            return;
        m_items[row] = replace.Chosen();
        // Here the total is rebuilt from the items, so the meal price set by Setup no longer takes
        // part in it after the first swap.
        m_total = Money();
        for (const TMealItem &item : std::as_const(m_items))
            m_total += Subtotal(item);
    } else {
        TSetMealItemEditor edit(this);
        // The editor reads the pointed-to item during Setup, to describe what is being replaced,
        // and does not keep the pointer.
        edit.Setup(&m_items[row]);
        if (edit.exec() != QDialog::Accepted)
            return;
        // Must run before the list entry is overwritten, because it needs the old subtotal.
        // Swapping 10.00 for 15.00 at quantity 2 turns 88.00 into 108.00.
        m_total += Subtotal(edit.Chosen()) - Subtotal(m_items[row]);
        m_items[row] = edit.Chosen();
        m_modified = true;
    }
    ShowItems();
}

// Hands over the items and the modified mark; m_total is not passed, so it serves the display
// here.
void TSetMealItemsForm::Confirm()
{
    const int count = AskSetMealCount(this);
    try {
        // A log that could not be written is reported apart from a failed addition, which arrives
        // as an EHallError.
        if (!AddSetMealToBill(m_order, m_items, count, m_modified).Logged)
            ShowErrorDlg(kLogFailedText);
    } catch (const EHallError &e) {
        // Rolled back: the bill keeps the lines it had, and the person reads why.
        ShowInfoDlg(QStringLiteral("添加<RED>失败</C>!原因:<br>") + e.Text());
    }
    accept();
}

void TSetMealItemsForm::FormKeyDown(QKeyEvent *event)
{
    // Plus, minus and asterisk act as commands from the numeric keypad; the same characters from
    // the main keyboard go on to the base form. PageDown and PageUp need no such distinction.
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    // Accepts the event before running the action, so the key is already marked as handled when
    // the action opens a dialog or closes this form.
    const auto take = [event](auto &&action) {
        event->accept();
        action();
    };
    switch (event->key()) {
    case Qt::Key_Plus:
        if (keypad)
            return take([this] { AddItem(); });
        break;
    case Qt::Key_Minus:
        if (keypad)
            return take([this] { DeleteItem(); });
        break;
    case Qt::Key_Asterisk:
        if (keypad)
            return take([this] { ReplaceItem(); });
        break;
    case Qt::Key_PageDown: return take([this] { Confirm(); });
    case Qt::Key_PageUp: return take([this] { reject(); });
    default: break;
    }
    TBaseForm::FormKeyDown(event);
}

// ---------------------------------------------------------------- TSetMealItemEditor

TSetMealItemEditor::TSetMealItemEditor(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_EditSelectedMealGoods"));
    setWindowTitle(QStringLiteral("编辑所点套餐项目"));
    auto *layout = new QVBoxLayout(this);
    pl_Info = new QWidget(this);
    auto *info = new QHBoxLayout(pl_Info);
    lb_Info = new QLabel(pl_Info);
    info->addWidget(lb_Info);
    layout->addWidget(pl_Info);
    auto *row = new QHBoxLayout;
    cb_Type = new QComboBox(this);
    ed_Find = new TKWEdit(this);
    ed_Find->setObjectName(QStringLiteral("ed_Find"));
    // Enter in this field starts the search through returnPressed, so it should not also move the
    // focus on.
    ed_Find->SetTabOnEnter(false);
    row->addWidget(new QLabel(QStringLiteral("项目类型："), this));
    row->addWidget(cb_Type, 1);
    row->addWidget(new QLabel(QStringLiteral("项目编号："), this));
    row->addWidget(ed_Find, 1);
    bt_Find = Button(QStringLiteral("查找(+)"), this, row);
    layout->addLayout(row);
    grd_Goods = new THouseGrid(this);
    grd_Goods->setObjectName(QStringLiteral("grd_MealGoods"));
    grd_Goods->SetColumns({TGridColumn{QStringLiteral("gID"), QStringLiteral("项目编号"), 70},
                           TGridColumn{QStringLiteral("gName"), QStringLiteral("项目名称"), 140},
                           TGridColumn{QStringLiteral("gUnit"), QStringLiteral("单位"), 40},
                           TGridColumn{QStringLiteral("gSellM"), QStringLiteral("单价"), 60, true, true},
                           TGridColumn{QStringLiteral("gJM"), QStringLiteral("项目简码"), 70}});
    layout->addWidget(grd_Goods, 1);
    auto *bottom = new QHBoxLayout;
    ed_Num = new TKWFloatEdit(this);
    ed_Num->setObjectName(QStringLiteral("ed_Num"));
    ed_Num->SetFloatFormat(ffGeneral);
    ed_Num->SetPrecision(15);
    // Quantities start at 1 and step by halves: 1, 1.5, 2 and so on up to 10000.
    ed_Num->SetMinValue(1);
    ed_Num->SetMaxValue(10000);
    ed_Num->SetIncrement(0.5);
    ed_Num->SetValue(1);
    bottom->addWidget(new QLabel(QStringLiteral("数量："), this));
    bottom->addWidget(ed_Num);
    bottom->addStretch(1);
    bt_OK = Button(QStringLiteral("确定(PgDn)"), this, bottom);
    bt_Cancel = Button(QStringLiteral("取消(PgUp)"), this, bottom);
    layout->addLayout(bottom);
    // Connected before Setup fills the combo box, which is why Setup has to block the signal while
    // it adds the types.
    connect(cb_Type, &QComboBox::currentIndexChanged, this, &TSetMealItemEditor::ListType);
    connect(ed_Find, &QLineEdit::returnPressed, this, &TSetMealItemEditor::Search);
    connect(bt_Find, &QPushButton::clicked, this, &TSetMealItemEditor::Search);
    connect(grd_Goods->View(), &QAbstractItemView::doubleClicked, this, &TSetMealItemEditor::Confirm);
    connect(bt_OK, &QPushButton::clicked, this, &TSetMealItemEditor::Confirm);
    connect(bt_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(560, 420);
    PrepareGrids(this);
}

// Prepares the editor for adding when replaced is null, or for swapping, with a line describing
// the old item. The description is the sole difference: the goods offered and the starting
// quantity of 1 do not depend on the replaced item.
void TSetMealItemEditor::Setup(const TMealItem *replaced)
{
    pl_Info->setVisible(replaced != nullptr);
    if (replaced)
        lb_Info->setText(QStringLiteral("项目编号：") + replaced->GoodsId + QStringLiteral("  项目名称：")
                         + replaced->Name + QStringLiteral("  单价：") + MoneyText(replaced->Price)
                         + QStringLiteral("  数    量：") + PlainNumberText(replaced->Quantity)
                         + QStringLiteral("  小计：") + MoneyText(Subtotal(*replaced)));
    try {
        const TQuery types =
            OpenSqlOn(QSqlDatabase(), QStringLiteral("select tID, tName from GType where tParentID = 0 order by tID"));
        // The first item added to an empty combo box becomes current and would set off ListType.
        // The blocker ends with the try block, and the single call below it then lists the goods
        // once.
        const QSignalBlocker block(cb_Type);
        // The type's name is shown while its tID travels as item data, which ListType binds as the
        // query parameter.
        for (int row = 0; row < types.RecordCount(); ++row)
            cb_Type->addItem(types.Value(row, 1).toString(), types.Value(row, 0));
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
    }
    ListType();
    ed_Find->setFocus();
}

// Replaces the goods with those filed directly under the chosen type. When the query throws, the
// assignment does not happen, so m_goods and the grid both keep the previous result and still
// match; Confirm depends on that match.
void TSetMealItemEditor::ListType()
{
    try {
        m_goods = OpenSqlOn(
            QSqlDatabase(),
            QStringLiteral("select gID, gName, gUnit, gSellM, gJM from GoodsInfo where gTypeID = :type order by gID"),
            {{QStringLiteral("type"), cb_Type->currentData()}});
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
        return;
    }
    grd_Goods->SetData(m_goods);
}

// Looks through all goods, regardless of the type chosen in the combo box, and replaces what
// ListType had shown. The select must keep the same column order as ListType's, since Confirm
// reads the columns by number.
void TSetMealItemEditor::Search()
{
    try {
        TParameterMaps params;
        // Fills params as well as returning the condition, so it has to finish before the query is
        // opened with both.
        const QString match = SearchCondition(
            {{QStringLiteral("gID"), QStringLiteral("gName")}, {QStringLiteral("gJM")}}, ed_Find->text(), params);
        m_goods = OpenSqlOn(QSqlDatabase(),
                            QStringLiteral("select gID, gName, gUnit, gSellM, gJM from GoodsInfo where ") + match
                                + QStringLiteral(" order by gID"),
                            params);
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
        return;
    }
    grd_Goods->SetData(m_goods);
    // Makes the first row shown current, so PageDown can take the best-placed hit without touching
    // the grid. The index is taken from the proxy because that is the model the view displays.
    if (!m_goods.IsEmpty())
        grd_Goods->View()->setCurrentIndex(grd_Goods->Proxy()->index(0, 0));
}

// Builds the chosen item from the current goods row and the typed quantity, then closes. Without a
// current row, or when the sold-out question is declined, the editor stays open and m_chosen is
// unchanged.
void TSetMealItemEditor::Confirm()
{
    const QModelIndex index = grd_Goods->View()->currentIndex();
    if (!index.isValid()) {
        ShowInfoDlg(QStringLiteral("请选择项目!"));
        return;
    }
    // m_goods is indexed by source row; a sorted grid would otherwise yield another dish than the
    // one highlighted.
    const int row = grd_Goods->Proxy()->mapToSource(index).row();
    const auto value = [&](int column) { return m_goods.Value(row, column); };
    if (!ConfirmSoldOutGoods(value(0).toString(), value(1).toString()))
        return;
    Money quantity;
    // Text that is not a number counts as quantity 1.
    if (!Money::TryParse(ed_Num->text().trimmed(), quantity))
        quantity = Money::FromInt(1);
    // The item's fields follow a different order from the query's columns: the quick code gJM is
    // column 4 but comes second, before name, unit and price.
    m_chosen = TMealItem{value(0).toString(), value(4).toString(),          value(1).toString(),
                         value(2).toString(), Money::FromVariant(value(3)), quantity};
    accept();
}

void TSetMealItemEditor::FormKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Plus:
        if (event->modifiers() & Qt::KeypadModifier) {
            event->accept();
            return Search();
        }
        break;
    case Qt::Key_PageDown: event->accept(); return Confirm();
    case Qt::Key_PageUp: event->accept(); return reject();
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter confirms when the focus is in the grid. From other controls it goes on to the base
        // form, so Enter in the search field does not close the editor.
        if (focusWidget() == grd_Goods->View()) {
            event->accept();
            return Confirm();
        }
        break;
    default: break;
    }
    TBaseForm::FormKeyDown(event);
}

// ---------------------------------------------------------------- TSetMealReplaceDialog

TSetMealReplaceDialog::TSetMealReplaceDialog(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_ReplaceLimitedMealGoods"));
    setWindowTitle(QStringLiteral("更换限定性套餐项目"));
    auto *layout = new QVBoxLayout(this);
    lb_Replaced = new QLabel(this);
    layout->addWidget(lb_Replaced);
    lv_Goods = ItemList(this);
    lv_Goods->setObjectName(QStringLiteral("lv_Goods"));
    layout->addWidget(lv_Goods, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bt_OK = Button(QStringLiteral("确定(PgDn)"), this, buttons);
    bt_Cancel = Button(QStringLiteral("取消(PgUp)"), this, buttons);
    layout->addLayout(buttons);
    connect(lv_Goods, &QTableWidget::cellDoubleClicked, this, &TSetMealReplaceDialog::Confirm);
    connect(bt_OK, &QPushButton::clicked, this, &TSetMealReplaceDialog::Confirm);
    connect(bt_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(480, 320);
}

// Offers the meal's defined items except the one being replaced, compared by goods number, so
// several entries with that number all drop out. Dishes already in the order are still offered:
// with A, B, C defined and B already swapped for A, replacing C offers A and B.
void TSetMealReplaceDialog::Setup(const TMealItem &replaced, const QList<TMealItem> &defined)
{
    lb_Replaced->setText(QStringLiteral("待更换的项目：'") + replaced.Name + QStringLiteral("'"));
    m_choices.clear();
    for (const TMealItem &item : defined)
        if (item.GoodsId != replaced.GoodsId)
            m_choices << item;
    FillItems(lv_Goods, m_choices);
}

void TSetMealReplaceDialog::Confirm()
{
    const QList<QTableWidgetItem *> selected = lv_Goods->selectedItems();
    if (selected.isEmpty()) {
        ShowInfoDlg(QStringLiteral("请选择<RED>项目</C>"));
        return;
    }
    // The row indexes m_choices directly, since FillItems kept its order. The item comes with the
    // price and quantity of its definition, not those of the dish it replaces.
    m_chosen = m_choices[selected.first()->row()];
    accept();
}
