/*
 * The ordering dialog for one open bill: it finds goods or set meals, adds them as unsent lines,
 * lets those lines be changed, and sends them to the kitchen. Prepare must succeed before the form
 * is shown; it loads the bill and the TOrderConfirmation that Confirm sends with and done()
 * discards with. Goods searches run on a reader's thread and hand their rows back to the window,
 * while bill lines are read directly. Each grid is paired with a query member (m_goods, m_meals,
 * m_lines, m_returned), and rows are taken from that query through the grid's sort proxy. After a
 * change RefreshBillLines reads the bill again and UpdateLineButtons derives what the selected
 * line permits.
 */
#include "desk/ordering/orderdishesform.h"

#include "controls/kwedit.h"
#include "controls/kwnumericedit.h"
#include "controls/kwtreeview.h"
#include "controls/kwpngbutton.h"
#include "controls/lookups/lookupfillers.h"
#include "desk/ordering/copydishesform.h"
#include "desk/deskregistry.h"
#include "desk/ordering/movedishesform.h"
#include "desk/kitchen/saleoutform.h"
#include "service/saleout.h"
#include "service/unconfirmedlines.h"
#include "desk/map/tablecommands.h"
#include "service/tablelink.h"
#include "desk/ordering/hurrydishesdialog.h"
#include "desk/tables/sendtolinkedtableform.h"
#include "desk/ordering/weighingform.h"
#include "devices/kitchentickets.h"
#include "core/bounds.h"
#include "foundation/housegrid.h"
#include "core/lookups.h"
#include "core/prompts.h"
#include "core/textutil.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using TColumn = TGridColumn;

// Builds one grid column from its query field name. The caption must be UTF-8, and the footer is
// empty unless a sum is asked for, as the quantity and amount columns do.
TColumn Column(const char *field, const char *caption, int width = 80, bool money = false,
               TColumn::TFooter footer = TColumn::fkNone)
{
    TColumn c;
    // The one field shown as a check mark rather than as text is recognised here by its name, so
    // the column lists need no extra argument for it.
    c.IsCheck = qstrcmp(field, "dIsTemp") == 0;
    c.FieldName = QString::fromUtf8(field);
    c.Caption = QString::fromUtf8(caption);
    c.Width = width;
    c.IsMoney = money;
    c.Footer = footer;
    c.PositiveFooterColour = Qt::red;
    return c;
}

// The query row under the grid's current (or given) row; -1 when there is none.
int SourceRow(const THouseGrid *grid, const QModelIndex &index)
{
    // The view's index is in proxy order, which sorting changes. The queries are read by source
    // row, so each view index has to pass through here before Field is called.
    return index.isValid() ? grid->Proxy()->mapToSource(index).row() : -1;
}

// A row of -1 gives an empty QVariant, which reads as "" or 0. Callers can therefore pass on the
// result of SourceRow without testing for a selection first.
QVariant Field(const TQuery &query, int row, const char *name)
{
    return row < 0 ? QVariant() : query.Value(row, query.FieldIndex(QString::fromUtf8(name)));
}

// The bill lines' texts for the kitchen state and the serving mode, and their colours.
class TBillLineDelegate : public QStyledItemDelegate {
public:
    // The delegate keeps a reference to the form's query, not a copy. RefreshBillLines refills
    // that same object, so texts and colours follow the new rows without a new delegate. The view
    // is its parent and deletes it.
    TBillLineDelegate(const THouseGrid *grid, const TQuery &lines)
        : QStyledItemDelegate(grid->View()), m_grid(grid), m_lines(lines)
    {}

protected:
    // Replaces the number in the two state columns with words and colours the whole line. The
    // column is recognised by its field name, so moving or adding columns in BuildBillLists does
    // not break it.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const int row = SourceRow(m_grid, index);
        const QString field = m_grid->Model()->Columns().value(m_grid->Proxy()->mapToSource(index).column()).FieldName;
        if (field == QLatin1String("dGoodsState")) {
            const int state = Field(m_lines, row, "dGoodsState").toInt();
            // The text starts as the plain number, or as the fixed words for state 9, before it is
            // handed to GetKitchenStateName. A state for which that call leaves the text alone
            // still shows something.
            QString text = QString::number(state);
            if (state == 9)
                text = QStringLiteral("不需厨房制作");
            GetKitchenStateName(state, text);
            option->text = text;
        } else if (field == QLatin1String("dWaiting")) {
            QString text;
            GetServingModeName(Field(m_lines, row, "dWaiting").toInt(), text);
            option->text = text;
        }
        // Later rules win: weighed goods, unsent, complimentary, then the states others write.
        QColor colour;
        // The tests run on without an else, so one line can pass several. A weighed line (dark
        // red) that is unsent turns red, and with dState 2 it ends up gray; dState 0 leaves it
        // red.
        if (Field(m_lines, row, "gQtyNotSure").toInt() == 1)
            colour = QColor(128, 0, 0);
        if (Field(m_lines, row, "dUnsent").toInt() == 1)
            colour = Qt::red;
        switch (Field(m_lines, row, "dState").toInt()) {
        case 2: colour = Qt::gray; break;
        case 3: colour = Qt::blue; break;
        case 4: colour = QColor(0, 128, 0); break;
        default: break;
        }
        // Both palette roles are set, because a selected row is drawn with HighlightedText and
        // would otherwise lose its colour. An invalid colour means no rule applied and the style's
        // own colours stay.
        if (colour.isValid()) {
            option->palette.setColor(QPalette::Text, colour);
            option->palette.setColor(QPalette::HighlightedText, colour);
        }
    }

private:
    const THouseGrid *m_grid;
    const TQuery &m_lines;
};

// An empty hotKey gives a button without a key label. The label is a display; the form's own
// handling of F6, PgDn and End is in FormKeyDown.
TKWPNGButton *PngButton(const QString &caption, const QString &hotKey, QWidget *parent)
{
    auto *button = new TKWPNGButton(parent);
    button->SetCaption(caption);
    if (!hotKey.isEmpty()) {
        button->SetHotKey(hotKey);
        button->SetShowHotKey(true);
    }
    button->setFixedSize(80, 56);
    return button;
}

} // namespace

// The order of the calls matters. The tab widgets must exist before they enter the layouts,
// BuildBillSide takes pc_Bill, BuildBillMenus hangs a menu on bt_Kitchen, and ConnectControls
// needs every control and grid model in place. PrepareGrids comes last, when all the grids are
// there; done() saves their layouts again.
TOrderDishesForm::TOrderDishesForm(QWidget *parent)
    : TBaseForm(parent), m_search([](const std::function<void()> &show) { Guarded(show); })
{
    setObjectName(QStringLiteral("F_AddFood"));
    setWindowTitle(QStringLiteral("加单"));
    Sizeable = true; // shown maximised
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(BuildSearchRow());
    BuildTypePanel();
    BuildGoodsLists();
    BuildBillLists();
    auto *lists = new QHBoxLayout;
    lists->addWidget(pc_Goods, 2);
    lists->addLayout(BuildBillSide(), 3);
    layout->addLayout(lists, 1);
    BuildCommandBar(layout);
    BuildBillMenus();
    ConnectControls();
    PrepareGrids(this);
}

// The search row: the number or quick code, the quantity, "添加" and the type button.
QHBoxLayout *TOrderDishesForm::BuildSearchRow()
{
    auto *search = new QHBoxLayout;
    ed_Find = new TKWEdit(this);
    ed_Find->setObjectName(QStringLiteral("ed_Find"));
    // Enter in this edit is wanted for returnPressed, which adds the goods found, and not for
    // moving to the next control. The quantity edit is set the same way.
    ed_Find->SetTabOnEnter(false);
    ed_Find->setToolTip(QStringLiteral("可输入消费项目的编号或简码进行查询"));
    ed_Find->setPlaceholderText(ed_Find->toolTip());
    // One match moves the focus here while a quick code may still be typed on: the number edit
    // refuses its letters as they come.
    ed_Count = new TKWFloatEdit(this);
    ed_Count->setObjectName(QStringLiteral("ed_Count"));
    ed_Count->SetTabOnEnter(false);
    ed_Count->SetShowButton(false);
    ed_Count->SetFloatFormat(ffGeneral);
    ed_Count->SetPrecision(15);
    ed_Count->SetIncrement(1);
    ed_Count->setText(QStringLiteral("1"));
    ed_Count->setFixedWidth(70);
    AddGoodsButton = new QPushButton(QStringLiteral("添加(F5)"), this);
    // In a QDialog a push button is auto-default unless told otherwise, and Enter would then press
    // it. Enter here belongs to the search and quantity edits, so the plain buttons of this form
    // switch it off.
    AddGoodsButton->setAutoDefault(false);
    AllTypesButton = new QPushButton(QStringLiteral("所有类别"), this);
    AllTypesButton->setAutoDefault(false);
    lb_Goods = new QLabel(this);
    search->addWidget(new QLabel(QStringLiteral("编  号[F3]"), this));
    search->addWidget(ed_Find, 2);
    search->addWidget(new QLabel(QStringLiteral("数  量[F4]"), this));
    search->addWidget(ed_Count);
    search->addWidget(AddGoodsButton);
    search->addWidget(new QLabel(QStringLiteral("菜品类型："), this));
    search->addWidget(AllTypesButton);
    search->addWidget(lb_Goods, 1);
    return search;
}

// The goods-type tree, shown under the type button.
void TOrderDishesForm::BuildTypePanel()
{
    // The panel is in no layout of the form: it floats over the other controls, is placed under
    // its button at each opening, and stays hidden until then.
    pl_Type = new QWidget(this);
    auto *typeLayout = new QVBoxLayout(pl_Type);
    tv_Type = new TKWTreeView(pl_Type);
    tv_Type->setHeaderHidden(true);
    typeLayout->addWidget(tv_Type);
    auto *typeButtons = new QHBoxLayout;
    m_chooseTypeButton = new QPushButton(QStringLiteral("选中"), pl_Type);
    m_leaveTypeButton = new QPushButton(QStringLiteral("退出"), pl_Type);
    m_chooseTypeButton->setAutoDefault(false);
    m_leaveTypeButton->setAutoDefault(false);
    typeButtons->addWidget(m_chooseTypeButton);
    typeButtons->addWidget(m_leaveTypeButton);
    typeLayout->addLayout(typeButtons);
    // A plain child widget paints no background of its own, so the controls beneath the panel
    // would show through its gaps.
    pl_Type->setAutoFillBackground(true);
    pl_Type->resize(240, 320);
    pl_Type->hide();
}

// Goods and set meals.
void TOrderDishesForm::BuildGoodsLists()
{
    pc_Goods = new QTabWidget(this);
    grd_Goods = new THouseGrid(this, new TDataSetModel);
    grd_Goods->setObjectName(QStringLiteral("grd_Goods"));
    grd_Goods->SetColumns({Column("gID", "编号", 60), Column("gJM", "简码", 60), Column("gName", "名称", 160),
                           Column("gSellM", "价格", 70, true), Column("SaleOut", "沽清", 60, true)});
    grd_Goods->KeepFiguresInView();
    grd_Meal = new THouseGrid(this);
    grd_Meal->setObjectName(QStringLiteral("grd_Meal"));
    grd_Meal->SetColumns(
        {Column("sMealID", "编号"), Column("sMealName", "名称", 160), Column("sPrice", "价格", 70, true)});
    grd_Meal->KeepFiguresInView();
    pc_Goods->setMinimumWidth(400);
    pc_Goods->addTab(grd_Goods, QStringLiteral("商品列表"));
    pc_Goods->addTab(grd_Meal, QStringLiteral("套餐列表"));
    pop_Goods = new QMenu(this);
}

// The bill's lines and returned lines.
void TOrderDishesForm::BuildBillLists()
{
    pc_Bill = new QTabWidget(this);
    grd_Bill = new THouseGrid(this);
    grd_Bill->setObjectName(QStringLiteral("grd_Bill"));
    // The field names must match what OpenBillLines returns. The sums in the footer belong to the
    // quantity and amount columns; TBillLineDelegate looks for dGoodsState and dWaiting by name.
    grd_Bill->SetColumns(
        {Column("bTableID", "餐台号", 60), Column("dGoodsName", "项目名称", 140), Column("dMealName", "套餐名称", 90),
         Column("dGoodsUnit", "单位", 40), Column("dGspec", "规格", 50), Column("dGoodsPrice", "原价", 60, true),
         Column("dAgioPrice", "现价", 60, true), Column("dGoodsNum", "数量", 50, false, TColumn::fkSum),
         Column("dAmount", "金额", 70, true, TColumn::fkSum), Column("dGoodsState", "出品状态", 80),
         Column("dWaiting", "点菜状态", 60), Column("dBeginTime", "点菜时间", 120), Column("dWaiter", "服务员", 90),
         Column("dUser", "加单人", 90), Column("dAddMan", "操作员", 90), Column("dIsTemp", "是否临时添加", 80),
         Column("dState", "商品状态", 60)});
    grd_Bill->View()->setItemDelegate(new TBillLineDelegate(grd_Bill, m_lines));
    // The amounts and whether the kitchen has made the dish, beside the names.
    grd_Bill->KeepFiguresInView(QStringLiteral("dGoodsState"));
    grd_Cancel = new THouseGrid(this);
    grd_Cancel->setObjectName(QStringLiteral("grd_Cancel"));
    grd_Cancel->SetColumns(
        {Column("cGoodsName", "项目名称", 140), Column("cMealName", "套餐名称", 90), Column("cGoodsUnit", "单位", 40),
         Column("cGoodsPrice", "价格", 60, true), Column("cGoodsNum", "数量", 50, false, TColumn::fkSum),
         Column("cAmount", "金额", 70, true, TColumn::fkSum), Column("cTableID", "餐台号", 60),
         Column("cDate", "退菜时间", 120), Column("cWaiter", "服务员", 90), Column("cAddMan", "操作员", 90),
         Column("cUser", "加单人", 90), Column("cWhys", "退单原因", 120), Column("cMemo", "备注", 80)});
    grd_Cancel->KeepFiguresInView();
    pc_Bill->addTab(grd_Bill, QStringLiteral("已点项目"));
    pc_Bill->addTab(grd_Cancel, QStringLiteral("已退项目"));
}

// The unsent note, the bill's lists, the sum and the line buttons.
QVBoxLayout *TOrderDishesForm::BuildBillSide()
{
    auto *billSide = new QVBoxLayout;
    // Dishes left unsent by an earlier send or a station that stopped while ordering: this form's
    // confirmation sends them with the new ones; its close without confirming deletes those never
    // handed to a printer and keeps those the kitchen may have.
    lb_Unsent = new QLabel(this);
    lb_Unsent->setObjectName(QStringLiteral("lb_Unsent"));
    lb_Unsent->setStyleSheet(QStringLiteral("color: white; background: #D32F2F; padding: 3px"));
    lb_Unsent->setWordWrap(true); // what Esc does with each kind of dish is a long sentence
    lb_Unsent->hide();
    billSide->addWidget(lb_Unsent);
    billSide->addWidget(pc_Bill, 1);
    lb_Sum = new QLabel(this);
    billSide->addWidget(lb_Sum);
    auto *lineButtons = new QHBoxLayout;
    // Makes a button, appends it to the row and returns it, so the order of the calls below is the
    // order on screen. The row layout is captured by pointer and gets its parent once it is added
    // to billSide.
    const auto lineButton = [this, lineButtons](const char *caption) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setAutoDefault(false);
        lineButtons->addWidget(b);
        return b;
    };
    bt_Modify = lineButton("修改");
    bt_Delete = lineButton("删除");
    bt_Gift = lineButton("赠菜");
    bt_Turn = lineButton("菜品转台");
    bt_Memo = lineButton("菜品备注");
    bt_Kitchen = lineButton("后厨通知");
    bt_Reprint = lineButton("后厨补打");
    lineButtons->addStretch(1);
    billSide->addLayout(lineButtons);
    return billSide;
}

// "自定义菜", "复制菜品", "确定", "结账" and "取消".
void TOrderDishesForm::BuildCommandBar(QVBoxLayout *layout)
{
    auto *bottom = new QHBoxLayout;
    CustomDishButton = PngButton(QStringLiteral("自定义菜"), QStringLiteral("F6"), this);
    CopyDishesButton = PngButton(QStringLiteral("复制菜品"), QString(), this);
    KWPNGButton_OK = PngButton(QStringLiteral("确定"), QStringLiteral("PgDn"), this);
    KWPNGButton_Jz = PngButton(QStringLiteral("结账"), QStringLiteral("End"), this);
    CancelButton = PngButton(QStringLiteral("取消"), QStringLiteral("Esc"), this);
    bottom->addWidget(CustomDishButton);
    bottom->addWidget(CopyDishesButton);
    bottom->addStretch(1);
    bottom->addWidget(KWPNGButton_OK);
    bottom->addWidget(KWPNGButton_Jz);
    bottom->addWidget(CancelButton);
    layout->addLayout(bottom);
}

// Wires the controls after all of them are built. The connections to a selectionModel() hold for
// the model set at that moment: a later setModel on the view would install a new selection model
// and these would fall silent.
void TOrderDishesForm::ConnectControls()
{
    // A form left is shown no answer still to come.
    connect(this, &QDialog::finished, this, [this] { m_search.Supersede(); });
    // textChanged also fires for text set by code. Clearing the edit after an add, or appending a
    // character in FormKeyDown, therefore starts a search without a further call.
    connect(ed_Find, &QLineEdit::textChanged, this, &TOrderDishesForm::SearchGoodsList);
    connect(ed_Find, &QLineEdit::returnPressed, this, &TOrderDishesForm::FindReturnPressed);
    connect(ed_Count, &QLineEdit::returnPressed, this, &TOrderDishesForm::AddCurrentGoods);
    // A quantity typed, or the quantity left, ends the code the one match was found for.
    connect(ed_Count, &QLineEdit::textEdited, this, [this] { m_partOfCode.clear(); });
    connect(ed_Count, &TKWFloatEdit::OnExit, this, [this] { m_partOfCode.clear(); });
    connect(AddGoodsButton, &QPushButton::clicked, this, &TOrderDishesForm::AddCurrentGoods);
    // The key stays the same but is now searched for in the other list, so changing tabs asks
    // again.
    connect(pc_Goods, &QTabWidget::currentChanged, this, &TOrderDishesForm::SearchGoodsList);
    connect(grd_Goods->View(), &QTableView::doubleClicked, this, &TOrderDishesForm::AddCurrentGoods);
    connect(grd_Meal->View(), &QTableView::doubleClicked, this, &TOrderDishesForm::AddCurrentGoods);
    connect(AllTypesButton, &QPushButton::clicked, this, [this] {
        // Noted before the tree is loaded again. Afterwards it just tells whether a node had been
        // current and is not followed as a pointer.
        QTreeWidgetItem *selected = tv_Type->currentItem();
        TQuery types;
        LoadGoodsTypeTree(tv_Type, types);
        if (!selected)
            tv_Type->setCurrentItem(tv_Type->topLevelItem(0));
        // The button's lower left corner is turned into the form's coordinates, since the panel is
        // a child of the form. It must then be raised, or controls stacked above it would cover
        // it.
        pl_Type->move(AllTypesButton->mapTo(this, QPoint(0, AllTypesButton->height())));
        pl_Type->raise();
        pl_Type->show();
        tv_Type->setFocus();
    });
    connect(m_chooseTypeButton, &QPushButton::clicked, this, &TOrderDishesForm::ChooseType);
    connect(tv_Type, &QTreeWidget::itemDoubleClicked, this, &TOrderDishesForm::ChooseType);
    connect(m_leaveTypeButton, &QPushButton::clicked, pl_Type, &QWidget::hide);
    connect(grd_Goods->View()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { lb_Goods->setText(Field(m_goods, CurrentGoodsRow(), "gName").toString()); });
    connect(grd_Meal->View()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        lb_Goods->setText(
            Field(m_meals, SourceRow(grd_Meal, grd_Meal->View()->currentIndex()), "sMealName").toString());
    });
    grd_Goods->View()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is filled anew at each opening because its texts carry the unit of the goods now
    // selected, for example "添加 2 " followed by that unit. An empty list opens no menu.
    connect(grd_Goods->View(), &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (m_goods.IsEmpty())
            return;
        const QString unit = Field(m_goods, CurrentGoodsRow(), "gUnit").toString();
        pop_Goods->clear();
        for (int n = 1; n <= 3; ++n)
            pop_Goods->addAction(QStringLiteral("添加 %1 ").arg(n) + unit, this, [this, n] { AddWithCount(n); });
        pop_Goods->addAction(QStringLiteral("添加 N ") + unit, this, &TOrderDishesForm::AddWithTypedCount);
        pop_Goods->popup(grd_Goods->View()->viewport()->mapToGlobal(at));
    });
    connect(grd_Bill->View()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TOrderDishesForm::UpdateLineButtons);
    // A double click is a shortcut for the button, so it obeys the same state: on a line whose
    // quantity is fixed it does nothing.
    connect(grd_Bill->View(), &QTableView::doubleClicked, this, [this] {
        if (bt_Modify->isEnabled())
            ChangeQuantity();
    });
    connect(pc_Bill, &QTabWidget::currentChanged, this, &TOrderDishesForm::UpdateLineButtons);
    connect(KWPNGButton_OK, &TKWPNGButton::OnClick, this, [this] { Confirm(false); });
    connect(KWPNGButton_Jz, &TKWPNGButton::OnClick, this, [this] { Confirm(true); });
    connect(CancelButton, &TKWPNGButton::OnClick, this, &QDialog::reject);
    connect(CustomDishButton, &TKWPNGButton::OnClick, this, &TOrderDishesForm::AddCustomDish);
    connect(CopyDishesButton, &TKWPNGButton::OnClick, this, &TOrderDishesForm::CopyDishes);
}

TOrderDishesForm::~TOrderDishesForm() = default;

// Builds the line menu and the kitchen menu and connects the line buttons to the same handlers. It
// must run after BuildBillSide, which creates those buttons.
void TOrderDishesForm::BuildBillMenus()
{
    pop_Bill = new QMenu(this);
    pop_Kitchen = new QMenu(this);
    act_Delete = pop_Bill->addAction(QStringLiteral("删　　除"), this, &TOrderDishesForm::DeleteLine);
    act_Gift = pop_Bill->addAction(QStringLiteral("赠　　菜"), this, &TOrderDishesForm::GiftDish);
    act_Turn = pop_Bill->addAction(QStringLiteral("转　　菜"), this, [this] { MoveDishes(); });
    pop_Bill->addSeparator();
    act_Modify = pop_Bill->addAction(QStringLiteral("修改数量"), this, &TOrderDishesForm::ChangeQuantity);
    act_Plus = pop_Bill->addAction(QStringLiteral("数量加 1"), this, [this] { StepQuantity(1); });
    act_Minus = pop_Bill->addAction(QStringLiteral("数量减 1"), this, [this] { StepQuantity(-1); });
    act_Memo = pop_Bill->addAction(QStringLiteral("菜品备注"), this, &TOrderDishesForm::EditLineNote);
    act_Weigh = pop_Bill->addAction(QStringLiteral("菜品称重"), this, &TOrderDishesForm::WeighLine);
    pop_Bill->addSeparator();
    // The serving modes and hurries, in the menu and under the "后厨通知" button alike.
    const char *const modes[] = {"即　　起", "叫　　起", "急　　起"};
    // The position in m_kitchenActions is the mode number passed to ServingMode: 0, 1 and 2. The
    // two hurry actions follow at 3 and 4 and are connected by those indexes below, so a new entry
    // belongs at the end.
    for (int mode = 0; mode < 3; ++mode)
        m_kitchenActions << new QAction(QString::fromUtf8(modes[mode]), this);
    m_kitchenActions << new QAction(QStringLiteral("催　　菜"), this) << new QAction(QStringLiteral("整桌催菜"), this);
    for (int mode = 0; mode < 3; ++mode)
        connect(m_kitchenActions[mode], &QAction::triggered, this, [this, mode] { ServingMode(mode); });
    connect(m_kitchenActions[3], &QAction::triggered, this, &TOrderDishesForm::HurryDish);
    connect(m_kitchenActions[4], &QAction::triggered, this, [this] {
        HurryWholeTable(m_bill.BillId, this);
        RefreshBillLines();
    });
    // Both menus share the same QAction objects. Enabling or disabling one in UpdateLineButtons
    // therefore shows in both at once.
    pop_Bill->addActions(m_kitchenActions);
    pop_Kitchen->addActions(m_kitchenActions);
    pop_Bill->addAction(QStringLiteral("后厨补打"), this, &TOrderDishesForm::KitchenReprint);
    pop_Bill->addSeparator();
    pop_Bill->addAction(QStringLiteral("设置显示列"), this, [this] { ChooseGridColumns(grd_Bill); });
    bt_Kitchen->setMenu(pop_Kitchen);

    connect(bt_Modify, &QPushButton::clicked, this, &TOrderDishesForm::ChangeQuantity);
    connect(bt_Delete, &QPushButton::clicked, this, &TOrderDishesForm::DeleteLine);
    connect(bt_Gift, &QPushButton::clicked, this, &TOrderDishesForm::GiftDish);
    connect(bt_Turn, &QPushButton::clicked, this, [this] { MoveDishes(); });
    connect(bt_Memo, &QPushButton::clicked, this, &TOrderDishesForm::EditLineNote);
    connect(bt_Reprint, &QPushButton::clicked, this, &TOrderDishesForm::KitchenReprint);
    grd_Bill->View()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grd_Bill->View(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pop_Bill->popup(grd_Bill->View()->viewport()->mapToGlobal(at)); });
}

// Loads the bill and resets what an earlier use of the form left behind. It returns false, with
// the reason already told, when the bill cannot be read or is no longer open; the form must not be
// shown then, because m_confirmation and the lists were not set up.
bool TOrderDishesForm::Prepare(const QString &billId)
{
    pc_Goods->setCurrentIndex(0);
    pc_Bill->setCurrentIndex(0);
    CheckoutAfterOrder = false;
    TablesToRefresh.clear();
    m_copySource.clear();
    bool open = false;
    try {
        open = ReadOrderBill(billId, m_bill);
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
        return false;
    }
    if (!open) {
        ShowErrorDlg(QStringLiteral("账单 [") + billId + QStringLiteral("] 已不是未结账单! 不能进行[加单]!"));
        return false;
    }
    // One confirmation object serves the whole stay on this bill. Confirm may send with it several
    // times when tickets fail, and done() discards through it at the end.
    m_confirmation = std::make_unique<TOrderConfirmation>(m_bill.BillId);
    setWindowTitle(OrderFormCaption(m_bill));
    TUnsentKinds unsent;
    Guarded([&] { unsent = UnsentLineKinds(m_bill.BillId); });
    lb_Unsent->setText(UnsentBandText(unsent.NeverHanded, unsent.Unconfirmed));
    // The band appears when either kind of unsent dish is on the bill before ordering starts, and
    // stays hidden on a bill with none.
    lb_Unsent->setVisible(unsent.NeverHanded || unsent.Unconfirmed);
    // Painting is held back while three lists are filled one after the other. The form is not
    // visible yet, so the search below waits for its rows instead of showing them later.
    setUpdatesEnabled(false);
    SearchGoodsList();
    RefreshReturnedLines();
    RefreshBillLines();
    setUpdatesEnabled(true);
    return true;
}

int TOrderDishesForm::CurrentGoodsRow() const
{
    return SourceRow(grd_Goods, grd_Goods->View()->currentIndex());
}

// Searches the active tab's list for the text in 编号. An earlier search is dropped first, then the
// key is checked, and the reading is left to m_search. The results come back through the show
// functions, which run ShowFoundGoods for goods.
void TOrderDishesForm::SearchGoodsList()
{
    // Whatever this keystroke shows, an earlier one's read still under way is not shown over it.
    m_search.Supersede();
    m_partOfCode.clear();
    // A single character starts no search: the list stays as it was. An empty key does search and
    // lists the whole chosen type. FindReturnPressed relies on the same limit of one character.
    const QString key = ed_Find->text().trimmed();
    if (key.size() == 1)
        return;
    // The search runs aside: the window takes the next key meanwhile and shows the rows when they
    // come, unless the next key asked again. The form being prepared, not shown yet, waits for them.
    // The rows come twice, the form's to read and the grid's to show, both made on the reader's
    // thread: the window only takes them (a copy of 100,000 goods held it a hundred milliseconds).
    const auto readAside = [this](const std::function<void(TQuery &, const QSqlDatabase &)> &search,
                                  const std::function<void(TQuery &, TQuery &)> &show) {
        // Both functions given to Ask hold this shared pair, so the rows live until the later of
        // them is gone, even if the answer is dropped and never shown.
        auto found = std::make_shared<std::pair<TQuery, TQuery>>();
        m_search.Ask(
            DM->GlobalSettings(),
            [found, search](const QSqlDatabase &db) {
                // This part runs on the reader's thread. It works on the captured pair and on
                // copied keys, and must touch no widget or member of the form.
                search(found->first, db);
                found->first.SetConnection(QSqlDatabase()); // the rows stay; the reader's connection does not
                found->second = found->first;
            },
            [found, show] { show(found->first, found->second); }, !isVisible());
    };
    if (pc_Goods->currentIndex() == 1) {
        readAside([key](TQuery &q, const QSqlDatabase &db) { SearchSetMeals(q, key, db); },
                  [this](TQuery &meals, TQuery &shown) {
                      // The member is replaced before the grid gets its rows. SetData can change
                      // the current row, and the handler for that reads the name from m_meals,
                      // which must already match what is displayed.
                      m_meals = std::move(meals);
                      grd_Meal->SetData(std::move(shown));
                  });
        return;
    }
    // The list without a key too is read aside, as it is now (an add cleared the key: the added
    // goods' remaining limit with it).
    const QString typeId = m_typeId;
    // The key and the type are captured as copies, so the reader's thread does not look at
    // m_typeId or the edit while the person goes on typing.
    readAside([key, typeId](TQuery &q, const QSqlDatabase &db) { SearchGoods(q, key, typeId, db); },
              [this](TQuery &goods, TQuery &shown) {
                  // As with the set meals, m_goods must hold the new rows before the grid shows
                  // them, because selection handlers read it.
                  m_goods = std::move(goods);
                  grd_Goods->SetData(std::move(shown));
                  ShowFoundGoods();
              });
}

// Selects a first row and shows its name, and when exactly one goods was found moves the focus to
// the quantity. With none or several matches the focus stays where it is, so typing can narrow the
// search.
void TOrderDishesForm::ShowFoundGoods()
{
    // A row is chosen here so that Enter has goods to add. The check on currentIndex leaves a
    // selection that still stands alone.
    if (!m_goods.IsEmpty() && !grd_Goods->View()->currentIndex().isValid())
        grd_Goods->View()->setCurrentIndex(grd_Goods->Proxy()->index(0, 0));
    lb_Goods->setText(Field(m_goods, CurrentGoodsRow(), "gName").toString());
    if (m_goods.RecordCount() != 1)
        return;
    // The answer is for the text 编号 holds now (a key typed since would have dropped it). When
    // that text is only a part of the goods' code, the next keys may be the rest of it, typed
    // before the person saw the focus move: those still go to 编号 (GoesOnWithTheCode).
    const QString key = ed_Find->text().trimmed();
    const QStringList codes{Field(m_goods, 0, "gID").toString().trimmed(),
                            Field(m_goods, 0, "gJM").toString().trimmed()};
    // Compares the whole text with both codes, ignoring case. For goods with gID "1025" and gJM
    // "GBJD", the text "gbjd" is whole, while "gb" is a part and is remembered so that a following
    // "j" can still reach 编号.
    const bool whole = std::any_of(codes.begin(), codes.end(),
                                   [&](const QString &code) { return code.compare(key, Qt::CaseInsensitive) == 0; });
    m_partOfCode = whole ? QString() : key;
    m_foundCodes = codes;
    ed_Count->setFocus();
}

// Tells whether a character typed in the quantity belongs to the code instead. With "GB" as the
// part and "GBJD" as a code, "j" makes "GBj" and returns true, whereas "5" makes "GB5", which no
// code contains, and stays a quantity. The text in 编号 must still be the remembered part.
bool TOrderDishesForm::GoesOnWithTheCode(const QString &text) const
{
    if (m_partOfCode.isEmpty() || text.isEmpty() || !text.at(0).isPrint() || ed_Find->text().trimmed() != m_partOfCode)
        return false;
    // Digits follow the same rule. With the part "10" of code "1025", a typed "2" gives "102" and
    // goes to the code, not the quantity. Pressing F4 first clears the part and makes the next
    // digit a quantity.
    const QString longer = m_partOfCode + text;
    return std::any_of(m_foundCodes.begin(), m_foundCodes.end(),
                       [&](const QString &code) { return code.contains(longer, Qt::CaseInsensitive); });
}

// Reads the bill's lines again and makes the form ready for the next dish: quantity 1, focus in 编号
// with its text selected. Callers that want the focus elsewhere must set it after this call.
void TOrderDishesForm::RefreshBillLines()
{
    Guarded([&] {
        OpenBillLines(m_lines, m_bill.BillId);
        grd_Bill->SetData(m_lines);
        grd_Bill->FitColumnsToContents();
    });
    // Without a current row CurrentLine would return false and the line commands would do nothing,
    // so the first line is chosen when the refill left none selected.
    if (!m_lines.IsEmpty() && !grd_Bill->View()->currentIndex().isValid())
        grd_Bill->View()->setCurrentIndex(grd_Bill->Proxy()->index(0, 0));
    ed_Count->setText(QStringLiteral("1"));
    ed_Find->setFocus();
    ed_Find->selectAll();
    // Called directly because a refill can change the current line's state without changing the
    // current row, and then no signal would update the buttons.
    UpdateLineButtons();
}

// Kept apart from RefreshBillLines since it leaves focus and quantity alone. The quantity commands
// call both, because a changed quantity can also concern the returned lines.
void TOrderDishesForm::RefreshReturnedLines()
{
    Guarded([&] {
        OpenReturnedLines(m_returned, m_bill.BillId);
        grd_Cancel->SetData(m_returned);
        grd_Cancel->FitColumnsToContents();
    });
}

// Copies the selected bill line out of m_lines. With no selection it returns false and leaves the
// argument untouched. The values are as last read, so commands that depend on the present state
// ask the database again, as DeleteLine and QuantityMayChange do.
bool TOrderDishesForm::CurrentLine(TOrderLine &line) const
{
    const int row = SourceRow(grd_Bill, grd_Bill->View()->currentIndex());
    if (row < 0)
        return false;
    line.Id = Field(m_lines, row, "dID").toInt();
    line.GoodsId = Field(m_lines, row, "dGoodsID").toString();
    line.GoodsName = Field(m_lines, row, "dGoodsName").toString();
    line.Unit = Field(m_lines, row, "dGoodsUnit").toString();
    line.Quantity = Money::FromVariant(Field(m_lines, row, "dGoodsNum"));
    // The line's price is the current one (dAgioPrice), not the original dGoodsPrice also shown in
    // the grid; the weighing dialog receives it.
    line.Price = Money::FromVariant(Field(m_lines, row, "dAgioPrice"));
    line.TableId = Field(m_lines, row, "bTableID").toString();
    line.Memo = Field(m_lines, row, "dMemo").toString();
    line.State = Field(m_lines, row, "dState").toInt();
    line.Pending = Field(m_lines, row, "dUnsent").toInt() == 1;
    line.TakeOff = TTakeOff(Field(m_lines, row, "dTakeOff").toInt());
    line.QtyNotSure = Field(m_lines, row, "gQtyNotSure").toInt() == 1;
    return true;
}

// Derives the buttons, their captions and the menu entries from the selected line and the active
// tab, then writes the sum. The handlers that test a button's isEnabled() depend on this having
// run after the last refresh or change of selection.
void TOrderDishesForm::UpdateLineButtons()
{
    TOrderLine line;
    const bool hasLine = CurrentLine(line);
    const bool lines = !m_lines.IsEmpty();
    // In these two states a line can be neither taken off, given free nor moved. The quantity has
    // its own rule below.
    const bool locked = line.State == 1 || line.State == 4;
    bt_Delete->setEnabled(lines && !locked);
    // A dish its printer may have printed is returned, so that the kitchen hears of it.
    const bool deletes = !hasLine || line.TakeOff == TTakeOff::Delete;
    // The caption tells beforehand which way DeleteLine is expected to go. It comes from the last
    // read, and DeleteLine asks again before it acts.
    bt_Delete->setText(deletes ? QStringLiteral("删除") : QStringLiteral("退菜"));
    act_Delete->setText(deletes ? QStringLiteral("删　　除") : QStringLiteral("退　　菜"));
    bt_Gift->setEnabled(lines && !locked);
    // For a line in state 2 the same command takes the gift back, so button and menu entry change
    // their words together.
    bt_Gift->setText(line.State == 2 ? QStringLiteral("退赠") : QStringLiteral("赠菜"));
    act_Gift->setText(line.State == 2 ? QStringLiteral("退　　赠") : QStringLiteral("赠　　菜"));
    bt_Turn->setEnabled(lines && !locked);
    // The quantity can be changed while the line is unsent, or afterwards when its goods are
    // weighed and the amount is not settled yet.
    bt_Modify->setEnabled(lines && (line.Pending || line.QtyNotSure));
    bt_Memo->setEnabled(hasLine && line.Pending);
    bt_Kitchen->setEnabled(lines);
    bt_Reprint->setEnabled(lines);
    // On the returned lines' tab the commands for bill lines have nothing to act on, even though a
    // line may still be selected on the hidden tab. Reprinting remains, provided something was
    // returned.
    if (pc_Bill->currentIndex() == 1) {
        for (QPushButton *b : {bt_Modify, bt_Delete, bt_Gift, bt_Turn, bt_Memo, bt_Kitchen})
            b->setEnabled(false);
        bt_Reprint->setEnabled(!m_returned.IsEmpty());
    }
    // The menu entries copy the buttons, so this has to come after the tab rule above; otherwise
    // they would keep the state from before it.
    act_Delete->setEnabled(bt_Delete->isEnabled());
    act_Gift->setEnabled(bt_Gift->isEnabled());
    act_Turn->setEnabled(bt_Turn->isEnabled());
    act_Modify->setEnabled(bt_Modify->isEnabled());
    act_Plus->setEnabled(bt_Modify->isEnabled());
    act_Minus->setEnabled(bt_Modify->isEnabled());
    act_Memo->setEnabled(bt_Memo->isEnabled());
    act_Weigh->setEnabled(hasLine && line.QtyNotSure);
    for (QAction *a : std::as_const(m_kitchenActions))
        a->setEnabled(lines);

    // Adds the line amounts in Money rather than in floating point. The count beside the sum is of
    // lines: one line with quantity 3 and another with 1 show 2, while the grid's footer adds the
    // quantities up to 4.
    Money amount;
    for (int row = 0; row < m_lines.RecordCount(); ++row)
        amount += Money::FromVariant(Field(m_lines, row, "dAmount"));
    lb_Sum->setText(QStringLiteral("    点餐数量：") + QString::number(m_lines.RecordCount())
                    + QStringLiteral("    点餐总额：") + MoneyText(amount) + QStringLiteral("    备注：") + line.Memo);
}

// Enter may arrive while the search is still reading. Adding at once would take the row of the
// previous list, so the add is queued behind the answer.
void TOrderDishesForm::FindReturnPressed()
{
    // Enter typed on right after the key adds what the key finds, once found.
    m_search.AfterAnswer([this] {
        // For one character no search was made and the list still belongs to an earlier text. Its
        // current row has nothing to do with what was typed, so nothing is added.
        if (ed_Find->text().trimmed().size() != 1)
            AddCurrentGoods();
    });
}

// Adds the selected goods with the typed quantity; Enter, F5, the button, a double click and the
// goods menu all end here. The sold-out question and the quantity check come before anything is
// written.
void TOrderDishesForm::AddCurrentGoods()
{
    if (pc_Goods->currentIndex() == 1) {
        OrderSetMeal();
        return;
    }
    const int row = CurrentGoodsRow();
    if (row < 0)
        return;
    const QString goodsId = Field(m_goods, row, "gID").toString();
    if (!ConfirmSoldOutGoods(goodsId, Field(m_goods, row, "gName").toString()))
        return;
    // A quick code typed on after the one match lands here; adding nothing would pass unseen.
    Money count;
    // Text that is no number is judged as a quantity of zero, so it meets the same refusal as a
    // typed 0. The edit then keeps the focus with its text selected, ready to be overtyped.
    const bool typed = Money::TryParse(ed_Count->text().trimmed(), count);
    if (const QString refusal = typed ? QuantityRefusal(count) : QuantityRefusal(Money()); !refusal.isEmpty()) {
        ShowTipBox(refusal);
        ed_Count->setFocus();
        ed_Count->selectAll();
        return;
    }
    Guarded([&] {
        AddGoodsToBill(m_bill.BillId, goodsId, m_bill.Waiter, Field(m_goods, row, "gUseCookRoom").toInt() == 1, count,
                       Money::FromInt(-1), false, QString());
    });
    // Brings in the new line and resets the quantity to 1, which keeps the amount just used from
    // applying to the next goods.
    RefreshBillLines();
    // Clearing the text starts the search with an empty key, so the full list comes back with
    // fresh figures.
    ed_Find->clear();
    ed_Find->setFocus();
}

// The count goes through the quantity edit, so a menu choice passes the same checks as a typed
// number.
void TOrderDishesForm::AddWithCount(int count)
{
    ed_Count->setText(QString::number(count));
    AddCurrentGoods();
}

void TOrderDishesForm::AddWithTypedCount()
{
    QString text;
    Money count;
    // A cancelled prompt and an entry that is not a number both end here with nothing added. Zero
    // and other unsuitable numbers pass and are judged in AddCurrentGoods.
    if (!InputText(text, QStringLiteral("请输入要增加的数量:")) || !Money::TryParse(text.trimmed(), count))
        return;
    ed_Count->setText(count.ToString());
    AddCurrentGoods();
}

// Narrows the goods list to the chosen node's type. A type of 0 becomes an empty string, any other
// number its text, for example 12 becomes "12", which is the form SearchGoods takes.
void TOrderDishesForm::ChooseType()
{
    QTreeWidgetItem *node = tv_Type->currentItem();
    if (!node)
        return;
    const int typeId = NodeStateIndex(node);
    m_typeId = typeId == 0 ? QString() : QString::number(typeId); // the root "所有类别" lists every type
    AllTypesButton->setText(node->text(0));
    pl_Type->hide();
    // The text in 编号 has not changed, so no signal starts this search. The present key is kept and
    // now applies within the new type.
    SearchGoodsList();
    ed_Find->setFocus();
}

// Takes the selected line off the bill, by deletion or by return. The Delete and minus keys reach
// it whatever the button's state, hence the test of isEnabled() here.
void TOrderDishesForm::DeleteLine()
{
    TOrderLine line;
    if (!bt_Delete->isEnabled() || !CurrentLine(line))
        return;
    // The line's kitchen state as it is now decides, before the return dialog asks anything.
    TTakeOff way = TTakeOff::Gone;
    // The kitchen may have got the dish since the lines were last read. If the read brings no
    // answer the way remains Gone, for which neither the return nor the deletion below is chosen.
    Guarded([&] { way = ReadTakeOff(m_bill.BillId, line.Id); });
    // A refusal comes first, then the two ways. The return path leaves the method at once, so the
    // refresh at the end serves the refusal and the deletion.
    if (const QString refusal = TakeOffRefusal(way); !refusal.isEmpty())
        ShowInfoDlg(refusal);
    else if (way == TTakeOff::Return)
        return ReturnDish(line);
    else if (way == TTakeOff::Delete)
        Guarded([&] { DeletePendingLine(line); });
    RefreshBillLines();
}

// Asks the database, not the shown line, whether the quantity may change. On a refusal it tells
// why and reads the lines again, so the form catches up with the state that caused it; callers
// just stop.
bool TOrderDishesForm::QuantityMayChange(const TOrderLine &line)
{
    QString refusal;
    Guarded([&] { refusal = ReadQuantityChangeRefusal(m_bill.BillId, line.Id); });
    if (refusal.isEmpty())
        return true;
    ShowInfoDlg(refusal);
    RefreshBillLines();
    return false;
}

void TOrderDishesForm::ChangeQuantity()
{
    TOrderLine line;
    if (!bt_Modify->isEnabled() || !CurrentLine(line) || !QuantityMayChange(line))
        return;
    // The prompt starts with the present quantity, and cancelling it leaves the line alone.
    Money quantity = line.Quantity;
    if (!InputMoney(quantity, QStringLiteral("请输入新的项目数量:")))
        return;
    Guarded([&] { SetLineQuantity(line, quantity); });
    RefreshBillLines();
    RefreshReturnedLines();
    // A changed quantity can alter how much of a limited dish is left, which the goods list shows
    // in its 沽清 column, so the list is read again too.
    SearchGoodsList();
}

// Changes the quantity by the given step without a prompt, under the same conditions as
// ChangeQuantity. It counts from the quantity last read: 3 with step -1 becomes 2.
void TOrderDishesForm::StepQuantity(int step)
{
    TOrderLine line;
    if (!bt_Modify->isEnabled() || !CurrentLine(line) || !QuantityMayChange(line))
        return;
    Guarded([&] { SetLineQuantity(line, line.Quantity + Money::FromInt(step)); });
    RefreshBillLines();
    RefreshReturnedLines();
    SearchGoodsList();
}

// Takes the mode as the index set up in BuildBillMenus. No state of the line is tested here; a
// selected line is enough.
void TOrderDishesForm::ServingMode(int mode)
{
    TOrderLine line;
    if (!CurrentLine(line))
        return;
    Guarded([&] { SetServingMode(line.Id, mode); });
    RefreshBillLines();
}

void TOrderDishesForm::HurryDish()
{
    TOrderLine line;
    if (!CurrentLine(line))
        return;
    // Counted and told once the ticket is out: a failed one says so alone.
    Guarded([&] {
        // The hurry is tied to the printer's answer, so the success message is handed over as a
        // callback. The refresh below does not wait for it.
        HurryWhenPrinted({line.Id, line.TableId, line.GoodsName, PlainNumberText(line.Quantity), line.Unit,
                          GetGoodsTypeId(line.GoodsId), line.Memo},
                         TellSuccessWhenPrinted(QStringLiteral("催菜成功！")));
    });
    RefreshBillLines();
}

// Prints a ticket again without changing the bill. The active tab decides which: a return ticket
// for a returned line, otherwise a reprint of the selected bill line.
void TOrderDishesForm::KitchenReprint()
{
    if (pc_Bill->currentIndex() == 1) {
        const int row = SourceRow(grd_Cancel, grd_Cancel->View()->currentIndex());
        if (row < 0)
            return;
        PrintReturnTicket(Field(m_returned, row, "cTableID").toString(),
                          Field(m_returned, row, "cGoodsName").toString(),
                          PlainNumberText(Money::FromVariant(Field(m_returned, row, "cGoodsNum"))),
                          Field(m_returned, row, "cGoodsUnit").toString(),
                          GetGoodsTypeId(Field(m_returned, row, "cGoodsID").toString()));
        return;
    }
    TOrderLine line;
    if (!CurrentLine(line))
        return;
    PrintKitchenReprint(line.TableId, line.GoodsName, PlainNumberText(line.Quantity), line.Unit,
                        GetGoodsTypeId(line.GoodsId));
}

void TOrderDishesForm::CopyDishes()
{
    // The source passed in m_copySource is used once more in Confirm, where a link with that table
    // is offered. Prepare clears it, so it does not pass on to the next bill.
    if (CopyDishesFromTable(m_bill, m_copySource, this))
        RefreshBillLines();
}

void TOrderDishesForm::WeighLine()
{
    TOrderLine line;
    // The check comes before the dialog opens, so nobody weighs a dish whose quantity can no
    // longer change.
    if (!CurrentLine(line) || !QuantityMayChange(line))
        return;
    TWeighingDialog dialog(this);
    dialog.SetLine(m_bill.TableName, line.GoodsId, line.GoodsName, line.Unit, line.Price);
    if (dialog.exec() != QDialog::Accepted)
        return;
    Guarded([&] { SetLineQuantity(line, dialog.Weight(), true); });
    RefreshBillLines();
}

void TOrderDishesForm::MoveDishes()
{
    // True means the bill was emptied and withdrawn, so there is nothing left to order on and the
    // form closes. Otherwise some lines may still have moved, and the list is read again.
    if (MoveDishesCommand(m_bill.BillId))
        accept();
    else
        RefreshBillLines();
}

// Compares the lines the form shows as unsent with those the database still holds and returns the
// missing ones as text. It reads without Guarded, so a failure reaches the catch in Confirm and
// nothing is sent.
QStringList TOrderDishesForm::VanishedLines() const
{
    TQuery stored;
    OpenBillLines(stored, m_bill.BillId);
    QSet<QString> pending;
    for (int r = 0; r < stored.RecordCount(); ++r)
        if (Field(stored, r, "dIsTemp").toInt() == 1)
            pending << Field(stored, r, "dID").toString() + QLatin1Char(':') + Field(stored, r, "dGoodsID").toString();
    // Only a line the form showed unsent can have been lost: one on its way is the kitchen's,
    // made final by its send as its printer answers.
    QStringList gone;
    for (int r = 0; r < m_lines.RecordCount(); ++r) {
        if (Field(m_lines, r, "dUnsent").toInt() != 1
            || pending.contains(Field(m_lines, r, "dID").toString() + QLatin1Char(':')
                                + Field(m_lines, r, "dGoodsID").toString()))
            continue;
        // Each entry reads as name, space, quantity and unit, ready to be joined into the message
        // in Confirm.
        gone << Field(m_lines, r, "dGoodsName").toString() + QLatin1Char(' ')
                    + PlainNumberText(Money::FromVariant(Field(m_lines, r, "dGoodsNum")))
                    + Field(m_lines, r, "dGoodsUnit").toString();
    }
    return gone;
}

// Sends the unsent dishes and closes the form when all have gone out. The steps are: compare with
// the stored bill, ask about linked tables, send, report what was skipped, and stay open if
// tickets failed. The checkout flag is read by the caller after the form closes.
void TOrderDishesForm::Confirm(bool checkout)
{
    if (checkout)
        CheckoutAfterOrder = true;
    try {
        // Nothing is sent while the form shows dishes the bill lost: the waiter sees which and
        // the bill as it now stands, and orders them again.
        const QStringList gone = VanishedLines();
        // The wish to check out is dropped here, since the waiter first has to order the lost
        // dishes again. The refresh comes after the message because it replaces the very lines the
        // message speaks of.
        if (!gone.isEmpty()) {
            CheckoutAfterOrder = false;
            ShowErrorDlg(QStringLiteral("以下菜品已不在账单上(数据库已恢复)，没有送出，请重新点菜：<br>")
                         + gone.join(QStringLiteral("<br>")));
            RefreshBillLines();
            return;
        }
        QStringList linked;
        // Linked tables are offered when the bill's link mark is not "*" and there is something
        // unsent. In the other cases the list stays empty.
        if (m_bill.LinkMark != QLatin1String("*") && !UnsentLineIds(m_bill.BillId).isEmpty())
            ChooseLinkedTablesToSend(m_bill.BillId, linked);
        // The tickets print aside; the checkout that follows waits for the bills' own sends.
        m_confirmation->Send(linked);
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
        RefreshBillLines();
        return;
    }
    // Skipped entries are reported but do not hold the form open; the unsent lines below decide
    // that.
    if (!m_confirmation->Skipped().isEmpty())
        ShowErrorDlg(m_confirmation->Skipped().join(QStringLiteral("<br>")));
    // Dishes whose tickets failed stay on the form, unsent, for a second send.
    if (!m_confirmation->Unsent().isEmpty()) {
        CheckoutAfterOrder = false;
        RefreshBillLines();
        return;
    }
    TablesToRefresh += LinkedTablesText(m_confirmation->SentTo());
    // The link is offered after a complete send, so cancelled or failed orders do not lead to the
    // question. What it returns is added to the tables the caller must refresh.
    if (!m_copySource.isEmpty())
        TablesToRefresh += OfferCopySourceLink(m_bill.BillId, m_copySource);
    // Accepting runs done(), which saves the grid layouts and discards through the same
    // confirmation object before the dialog ends.
    accept();
}

// Handles the form's keys: fixed commands first, then characters that belong to the search, and
// the rest goes to TBaseForm. A key taken here is accepted and goes no further.
void TOrderDishesForm::FormKeyDown(QKeyEvent *event)
{
    QWidget *focus = focusWidget();
    // The event is accepted before the action runs, because an action may open another dialog or
    // close this one.
    const auto take = [event](auto &&action) {
        event->accept();
        action();
    };
    switch (event->key()) {
    case Qt::Key_F3:
    case Qt::Key_Insert:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Control: return take([this] { ed_Find->setFocus(); });
    case Qt::Key_F4:
        return take([this] {
            // F4 says that a quantity follows, so the part of a code is forgotten and the next
            // digits are not drawn back into 编号.
            m_partOfCode.clear();
            ed_Count->setFocus();
            ed_Count->selectAll();
        });
    case Qt::Key_F5: return take([this] { AddCurrentGoods(); });
    case Qt::Key_F6: return take([this] { AddCustomDish(); });
    case Qt::Key_Right: return take([this] { grd_Bill->View()->setFocus(); });
    case Qt::Key_Delete:
    case Qt::Key_Minus: return take([this] { DeleteLine(); });
    case Qt::Key_Plus: return take([this] { GiftDish(); });
    case Qt::Key_Slash:
        // MoveDishes does not test the button itself, so the key does it here. DeleteLine makes
        // the same kind of test on its own.
        return take([this] {
            if (bt_Turn->isEnabled())
                MoveDishes();
        });
    case Qt::Key_Asterisk: return take([this] { EditLineNote(); });
    case Qt::Key_PageDown: return take([this] { Confirm(false); });
    case Qt::Key_End: return take([this] { Confirm(true); });
    case Qt::Key_Up:
    case Qt::Key_Down:
        // The arrows walk through the goods or set meals while the focus stays in the search edit,
        // so typing can go on.
        if (focus == ed_Find) {
            QTableView *view = pc_Goods->currentIndex() == 1 ? grd_Meal->View() : grd_Goods->View();
            // Without a selection the current row is -1: Down gives 0 and selects the first row,
            // Up gives -2 and is ignored. At either end of the list the key is still taken but
            // moves nothing.
            const int row = view->currentIndex().row() + (event->key() == Qt::Key_Up ? -1 : 1);
            if (row >= 0 && row < view->model()->rowCount())
                view->setCurrentIndex(view->model()->index(row, 0));
            return take([] {});
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on a list adds its row. In the edits it is left to pass, where returnPressed does
        // the work.
        if (focus == grd_Goods->View() || focus == grd_Meal->View())
            return take([this] { AddCurrentGoods(); });
        break;
    default: break;
    }
    // A character typed on the bill's lines continues the search, and so does the rest of a code
    // typed on after its part found one goods and took the focus to the quantity.
    const QString text = event->text();
    // On the bill's lines any printable character counts as search text. In the quantity edit it
    // must continue the code just found, otherwise it stays a quantity. Keys used in the switch
    // above, such as minus and plus, do not get this far.
    if ((focus == grd_Bill->View() && !text.isEmpty() && text.at(0).isPrint())
        || (focus == ed_Count && GoesOnWithTheCode(text))) {
        event->accept();
        ed_Find->setFocus();
        // The character was aimed at another control, so it is appended by hand. Setting the text
        // starts the search for the longer key: "GB" with "j" now looks for "GBj".
        ed_Find->setText(ed_Find->text() + text);
        return;
    }
    TBaseForm::FormKeyDown(event);
}

// Both accepting and rejecting a QDialog end here, so the clean-up needs no other place. It comes
// before the base class closes the form.
void TOrderDishesForm::done(int result)
{
    SaveGridLayouts(this);
    // The pointer is empty when no bill was prepared successfully. An error while discarding is
    // shown, yet the form still closes.
    if (m_confirmation) {
        try {
            m_confirmation->Discard();
        } catch (const EHallError &e) {
            ShowErrorDlg(e.Text());
        }
    }
    TBaseForm::done(result);
}

// Puts the ordering form behind the OrderDishes entry of DeskServices, so callers can open it
// without knowing its class. It must have run before that entry is used.
void RegisterOrderingForm()
{
    DeskServices().OrderDishes = [](const QString &billId, bool &checkout, QString &tables) {
        // A new form is made for each call and destroyed on return, so no search key or selection
        // passes from one bill to the next.
        TOrderDishesForm form;
        // When the bill cannot be prepared, checkout and tables keep the values the caller gave
        // them. After the dialog has run, both are written whether it was confirmed or not.
        if (!form.Prepare(billId))
            return false;
        form.setWindowState(Qt::WindowMaximized);
        const bool confirmed = form.exec() == QDialog::Accepted;
        checkout = form.CheckoutAfterOrder;
        tables = form.TablesToRefresh;
        return confirmed;
    };
}
