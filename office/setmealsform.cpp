/*
 * Lists the set meals, edits one meal with its items, and keeps the item prices tied to the meal's
 * total price. The list form reads SetMeal and SetMealDetail with its own SQL and hands the editor
 * only a meal id. The editor loads the items into m_items, changes them there together with the
 * total, and redraws its table from that list, so the table is output only and the database is
 * untouched until btnOKClick saves. Two small dialogs feed the editor: one returns a goods row as
 * a new item, the other a changed quantity and price. After an accepted edit the list runs its
 * query again and finds the meal by its id.
 */
#include "office/setmealsform.h"
#include "core/searchtext.h"

#include "core/docnumber.h"
#include "foundation/housegrid.h"
#include "core/prompts.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"
#include "office/core/goods.h"
#include "foundation/listpage.h"
#include "office/picturepanel.h"
#include "foundation/telling.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The validator matches the whole text against the pattern and is a child of the edit, so both are
// freed together. The patterns passed in this file also accept an empty field, so emptiness has to
// be dealt with when the value is read.
QLineEdit *NumberEdit(const QString &name, QWidget *parent, const QString &pattern)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
    return edit;
}

// Up to 12 digits, then optionally a point and up to 4 decimals: "12.5", ".5" and "12." pass, a
// fifth decimal is refused. There is no sign in the pattern, so a negative amount cannot be typed.
const QString kDecimal = QStringLiteral("[0-9]{0,12}(\\.[0-9]{0,4})?");

// Text that TryParse refuses gives a default Money and no error, so a caller cannot tell a bad
// field from one holding that value.
Money MoneyOf(const QLineEdit *edit)
{
    Money value;
    return Money::TryParse(edit->text().trimmed(), value) ? value : Money();
}

// The current row's value of a house grid's column; invalid when the grid is empty.
QVariant CurrentValue(const THouseGrid *grid, int column)
{
    // The view works on the proxy, whose row numbers can differ from the model's once the rows are
    // sorted. The index has to be mapped back first, or the value would come from another row.
    const QModelIndex index = grid->Proxy()->mapToSource(grid->View()->currentIndex());
    return index.isValid() ? grid->Model()->RawValue(index.row(), column) : QVariant();
}

} // namespace

TSetMealsForm::TSetMealsForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_FixedPriceMeal"));
    setWindowTitle(QStringLiteral("套餐设置"));
    resize(860, 600);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    // std::tie assigns by position, so the three members must stand in the order in which
    // EditButtons returns its buttons.
    std::tie(btnAdd, btnEdit, btnDelete) = EditButtons(QStringLiteral("btn"), this, bar);
    btnClose = LayoutButton(QStringLiteral("关闭"), QStringLiteral("btnClose"), this, bar);
    bar->addSpacing(20);
    bar->addWidget(new QLabel(QStringLiteral("套餐编号(名称) "), this));
    edtSearch = new QLineEdit(this);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    bar->addWidget(edtSearch);
    BitBtn1 = LayoutButton(QStringLiteral("查询"), QStringLiteral("BitBtn1"), this, bar);
    bar->addStretch();
    layout->addLayout(bar);
    grdMeals = new THouseGrid(this);
    grdMeals->setObjectName(QStringLiteral("grdMeals"));
    TGridColumn price{QStringLiteral("sPrice"), QStringLiteral("标准价格"), 80};
    price.IsMoney = true;
    TGridColumn limited{QStringLiteral("sLimitedMeal"), QStringLiteral("限定性套餐"), 80};
    limited.IsCheck = true;
    // The id has to stay the first column and the first selected field: CurrentMealId reads column
    // 0, and Query compares field 0 with the id it looks for.
    grdMeals->SetColumns({{QStringLiteral("sMealID"), QStringLiteral("套餐编号"), 70},
                          {QStringLiteral("sMealName"), QStringLiteral("套餐名称"), 160},
                          price,
                          {QStringLiteral("sPerNum"), QStringLiteral("标准人数"), 70},
                          limited,
                          {QStringLiteral("sMemo"), QStringLiteral("备注"), 200}});
    layout->addWidget(grdMeals, 3);
    layout->addWidget(new QLabel(QStringLiteral("    该套餐项目明细"), this));
    grdItems = new THouseGrid(this);
    grdItems->setObjectName(QStringLiteral("grdItems"));
    TGridColumn itemPrice{QStringLiteral("dPrice"), QStringLiteral("单价"), 80};
    itemPrice.IsMoney = true;
    TGridColumn amount{QStringLiteral("dMoney"), QStringLiteral("总金额"), 80};
    amount.IsMoney = true;
    grdItems->SetColumns({{QStringLiteral("dGoodsID"), QStringLiteral("项目编号"), 70},
                          {QStringLiteral("dGoodsName"), QStringLiteral("项目名称"), 160},
                          {QStringLiteral("dUnit"), QStringLiteral("单位"), 60},
                          {QStringLiteral("dNum"), QStringLiteral("数量"), 60},
                          itemPrice,
                          amount});
    layout->addWidget(grdItems, 2);

    auto *menu = new QMenu(this);
    connect(menu->addAction(QStringLiteral("添         加")), &QAction::triggered, this, &TSetMealsForm::AddMeal);
    connect(menu->addAction(QStringLiteral("修         改")), &QAction::triggered, this, &TSetMealsForm::EditMeal);
    connect(menu->addAction(QStringLiteral("删         除")), &QAction::triggered, this, &TSetMealsForm::DeleteMeal);
    connect(menu->addAction(QStringLiteral("设置显示列")), &QAction::triggered, this,
            [this] { ChooseGridColumns(grdMeals); });
    // With this policy the view emits customContextMenuRequested instead of handling the right
    // click itself; without it the menu below would never open.
    grdMeals->View()->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scrolling view reports the point in its viewport's coordinates. Mapping it through the
    // view itself would shift the menu by the height of the header.
    connect(grdMeals->View(), &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &at) { menu->popup(grdMeals->View()->viewport()->mapToGlobal(at)); });
    connect(btnAdd, &QPushButton::clicked, this, &TSetMealsForm::AddMeal);
    connect(btnEdit, &QPushButton::clicked, this, &TSetMealsForm::EditMeal);
    connect(btnDelete, &QPushButton::clicked, this, &TSetMealsForm::DeleteMeal);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    // Query takes an argument, and its default value is lost when the method is connected
    // directly, so a lambda calls it. returnPressed below needs the same.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { Query(); });
    connect(edtSearch, &QLineEdit::returnPressed, this, [this] { Query(); });
    connect(grdMeals->View(), &QAbstractItemView::clicked, this, &TSetMealsForm::ShowItems);
    connect(grdMeals->View(), &QAbstractItemView::doubleClicked, this, &TSetMealsForm::EditMeal);
    PrepareGrids(this);
    Query();
}

// Reloads the meals that match the search field and then makes the meal `positionOn` current. When
// that id is not among the rows, for instance because the search text filters it out, no row is
// chosen here and the current row stays as SetData left it.
void TSetMealsForm::Query(const QString &positionOn)
{
    TQuery q;
    TParameterMaps maps;
    QString where;
    const QString text = edtSearch->text().trimmed();
    // Without a search text both `where` and `maps` stay empty, and the statement reads "from
    // SetMeal order by sMealID". With one, SearchCondition builds the condition and gets `maps`
    // for its parameters, so the two must be passed on together.
    if (!text.isEmpty()) {
        where = QStringLiteral(" where ")
                + SearchCondition({{QStringLiteral("sMealID"), QStringLiteral("sMealName"), QStringLiteral("sMemo")},
                                   {QStringLiteral("sMealNameJm")}},
                                  text, maps);
    }
    TSqlHelper().OpenQueryParams(q,
                                 QStringLiteral("select sMealID, sMealName, sPrice, sPerNum, sLimitedMeal, sMemo "
                                                "from SetMeal%1 order by sMealID")
                                     .arg(where),
                                 maps);
    grdMeals->SetData(q);
    // Row r of the query is row r of the model just filled from it, but the view needs the proxy's
    // index, hence mapFromSource. Ids are trimmed before comparing, so blanks stored around an id
    // do not prevent a match.
    for (int r = 0; r < q.RecordCount(); ++r)
        if (q.Value(r, 0).toString().trimmed() == positionOn)
            grdMeals->View()->setCurrentIndex(grdMeals->Proxy()->mapFromSource(grdMeals->Model()->index(r, 0)));
    // Setting the current row from code emits no clicked signal, so the item grid has to be
    // refreshed here explicitly.
    ShowItems();
}

// Gives an empty string when the grid has no current row, which EditMeal and DeleteMeal take as
// "nothing to do".
QString TSetMealsForm::CurrentMealId() const
{
    return CurrentValue(grdMeals, 0).toString().trimmed();
}

// The amount is worked out by the database from quantity and price, so 2 at 15.5 shows as 31. The
// query also runs when no meal is current, so that the lower grid does not keep the items of the
// meal shown before.
void TSetMealsForm::ShowItems()
{
    TQuery q;
    TSqlHelper().OpenQueryParams(
        q,
        QStringLiteral("select dGoodsID, dGoodsName, dUnit, dNum, dPrice, dNum * dPrice as dMoney "
                       "from SetMealDetail where DMealID = :id order by DID"),
        {TParameterMap(QStringLiteral("id"), CurrentMealId())});
    grdItems->SetData(q);
}

// The dialog object outlives exec(), so the id that was typed can still be read from its field and
// used to place the cursor on the new meal. A cancelled dialog leaves the list as it is.
void TSetMealsForm::AddMeal()
{
    TSetMealDialog editor(QString(), this);
    if (editor.exec() == QDialog::Accepted)
        Query(editor.edtID->text().trimmed());
}

// The id is taken before the dialog opens and stays right afterwards, because the editor makes the
// id field read-only for an existing meal.
void TSetMealsForm::EditMeal()
{
    const QString id = CurrentMealId();
    if (id.isEmpty())
        return;
    TSetMealDialog editor(id, this);
    if (editor.exec() == QDialog::Accepted)
        Query(id);
}

void TSetMealsForm::DeleteMeal()
{
    const QString id = CurrentMealId();
    if (id.isEmpty() || ShowConfirmDlg(QStringLiteral("确定删除吗?")) != prOK)
        return;
    // A failed deletion is reported, and the list is reloaded in either case, so it shows what the
    // database holds rather than what was intended.
    try {
        DeleteSetMeal(id);
    } catch (const std::exception &e) {
        ShowInfoDlg(QStringLiteral("删除出错！错误代码：") + QString::fromUtf8(e.what()));
    }
    Query();
}

void TSetMealsForm::closeEvent(QCloseEvent *event)
{
    // Runs before the base class handles the close, while the grids are still there. btnClose
    // comes through here too, since it calls close().
    SaveGridLayouts(this);
    TBaseForm::closeEvent(event);
}

// An empty id sets m_adding, which later also steers the check and the save in btnOKClick. The
// widgets are built and connected first, then filled from a proposed number or the stored meal,
// and ShowItems draws the result at the end.
TSetMealDialog::TSetMealDialog(const QString &id, QWidget *parent) : TBaseForm(parent), m_adding(id.isEmpty())
{
    setObjectName(QStringLiteral("F_AppendMeal"));
    setWindowTitle(QStringLiteral("增加套餐"));
    resize(640, 520);
    auto *layout = new QVBoxLayout(this);
    auto *info = new QGroupBox(QStringLiteral("套餐信息"), this);
    auto *form = new QFormLayout(info);
    edtID = NumberEdit(QStringLiteral("edtID"), info, QStringLiteral("[0-9]{0,2}"));
    edtID->setMaxLength(2);
    edtName = new QLineEdit(info);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtPerNum = NumberEdit(QStringLiteral("edtPerNum"), info, QStringLiteral("[0-9]{0,4}"));
    edtPerNum->setText(QStringLiteral("1"));
    edtMemo = new QPlainTextEdit(info);
    edtMemo->setObjectName(QStringLiteral("edtMemo"));
    edtMemo->setFixedHeight(44);
    chkLimited = new QCheckBox(QStringLiteral("限定性套餐"), info);
    chkLimited->setObjectName(QStringLiteral("chkLimited"));
    form->addRow(QStringLiteral("编号"), edtID);
    form->addRow(QStringLiteral("名称"), edtName);
    form->addRow(QStringLiteral("人数"), edtPerNum);
    form->addRow(QStringLiteral("备注"), edtMemo);
    form->addRow(QString(), chkLimited);
    form->addRow(
        new QLabel(QStringLiteral("提示：使用点菜机时套餐编号不能超过2位，套餐名称不能超过10位(汉字5位)。"), info));
    layout->addWidget(info);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *items = new QWidget(PageControl1);
    auto *itemsLayout = new QVBoxLayout(items);
    auto *totalRow = new QHBoxLayout;
    totalRow->addWidget(new QLabel(QStringLiteral("套餐总值"), items));
    edtPrice = NumberEdit(QStringLiteral("edtPrice"), items, kDecimal);
    totalRow->addWidget(edtPrice);
    std::tie(btnItemAdd, btnItemEdit, btnItemDelete) = EditButtons(QStringLiteral("btnItem"), items, totalRow);
    itemsLayout->addLayout(totalRow);
    itemsLayout->addWidget(new QLabel(
        QStringLiteral("先输入套餐总值，然后再添加、修改、删除项目，项目单价会根据套餐总值自动变化。"), items));
    grdItems = new QTableWidget(0, 6, items);
    grdItems->setObjectName(QStringLiteral("grdItems"));
    grdItems->setHorizontalHeaderLabels({QStringLiteral("项目编号"), QStringLiteral("项目名称"), QStringLiteral("单位"),
                                         QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("总金额")});
    // Cells cannot be typed into: an edit in the table would not reach m_items and would vanish at
    // the next redraw. Changes go through ItemEditClick.
    grdItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdItems->setSelectionMode(QAbstractItemView::SingleSelection);
    grdItems->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    itemsLayout->addWidget(grdItems);
    lblSums = new QLabel(items);
    lblSums->setObjectName(QStringLiteral("lblSums"));
    lblSums->setAlignment(Qt::AlignRight);
    itemsLayout->addWidget(lblSums);
    PageControl1->addTab(items, QStringLiteral("套餐明细"));
    auto *mobile = new QWidget(PageControl1);
    auto *mobileLayout = new QGridLayout(mobile);
    chkMobile = new QCheckBox(QStringLiteral("该套餐在移动自助点菜端可用"), mobile);
    chkMobile->setObjectName(QStringLiteral("chkMobile"));
    edtMobileXxsm = new QPlainTextEdit(mobile);
    edtMobileXxsm->setObjectName(QStringLiteral("edtMobileXxsm"));
    pnlPicture = new TPicturePanel(mobile);
    mobileLayout->addWidget(chkMobile, 0, 0);
    mobileLayout->addWidget(new QLabel(QStringLiteral("详细说明："), mobile), 1, 0);
    mobileLayout->addWidget(edtMobileXxsm, 2, 0);
    // The picture stands beside the check box, the label and the text, over rows 0 to 2 of the
    // second column; the hints then take row 3 across both columns.
    mobileLayout->addWidget(pnlPicture, 0, 1, 3, 1);
    mobileLayout->addWidget(
        new QLabel(QStringLiteral("1、勾选\"该套餐在移动自助点菜端可用\"后，该套餐才会在平板电脑上显示；\n"
                                  "2、图片请按平板电脑屏幕的大小编辑后再选择；\n"
                                  "3、图片和说明修改后，请在平板电脑上重新下载数据；\n"
                                  "4、未选择图片时，平板电脑上显示默认图片。"),
                   mobile),
        3, 0, 1, 2);
    PageControl1->addTab(mobile, QStringLiteral("移动点菜设置"));
    layout->addWidget(PageControl1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = LayoutButton(QStringLiteral("确定"), QStringLiteral("btnOK"), this, buttons);
    btnCancel = LayoutButton(QStringLiteral("取消"), QStringLiteral("btnCancel"), this, buttons);
    layout->addLayout(buttons);

    // editingFinished comes when the person leaves the field or presses Enter. Reacting to each
    // keystroke would rescale the items to 1 and 12 on the way to a total of 128.
    connect(edtPrice, &QLineEdit::editingFinished, this, &TSetMealDialog::TotalLeft);
    connect(btnItemAdd, &QPushButton::clicked, this, &TSetMealDialog::ItemAddClick);
    connect(btnItemEdit, &QPushButton::clicked, this, &TSetMealDialog::ItemEditClick);
    // The signal's row and column are dropped; ItemEditClick uses the current row, which the
    // double click has just set.
    connect(grdItems, &QTableWidget::cellDoubleClicked, this, &TSetMealDialog::ItemEditClick);
    connect(btnItemDelete, &QPushButton::clicked, this, &TSetMealDialog::ItemDeleteClick);
    connect(btnOK, &QPushButton::clicked, this, &TSetMealDialog::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    if (m_adding) {
        // The field takes two digits: past "99" no id is proposed and the person types a free one.
        const QString proposed =
            NumberTold([] { return NextCode2(QStringLiteral("sMealID"), QStringLiteral("SetMeal")); });
        // The maximum length of 2 would make setText cut "100" down to "10", a different id, so a
        // longer proposal is left out altogether.
        edtID->setText(proposed.size() <= 2 ? proposed : QString());
        edtName->setFocus();
    } else {
        TSetMeal meal;
        QByteArray picture;
        // Fills the meal, m_items and the picture by reference. From here on m_items is the
        // dialog's working copy, and cancelling simply drops it.
        LoadSetMeal(id, meal, m_items, picture);
        edtID->setText(id);
        // Meal() reads the id back from this field when saving, so a change here would direct the
        // save at another meal.
        edtID->setReadOnly(true);
        edtName->setText(meal.Name);
        edtPerNum->setText(QString::number(meal.PerNum));
        edtMemo->setPlainText(meal.Memo);
        chkLimited->setChecked(meal.Limited);
        chkMobile->setChecked(meal.Mobile);
        edtMobileXxsm->setPlainText(meal.MobileText);
        // setText does not emit editingFinished, so TotalLeft does not run and the items appear
        // with the prices they were loaded with.
        edtPrice->setText(PlainNumberText(meal.Price));
        pnlPicture->SetPicture(picture);
    }
    // Needed for a new meal too: the loop finds no items, but the totals label still gets its
    // text.
    ShowItems();
    PageControl1->setCurrentIndex(0);
}

Money TSetMealDialog::Total() const
{
    return MoneyOf(edtPrice);
}

// Fits the item prices to the total just entered. The current row is passed on because ShowItems
// would otherwise go back to the first row.
void TSetMealDialog::TotalLeft()
{
    ScaleMealItemPrices(m_items, Total());
    ShowItems(grdItems->currentRow());
}

// Rebuilds the whole table and the two sums from m_items, then makes row `current` the current
// one. The row count is set first because setItem needs existing rows; the table owns the new
// cells and deletes those they replace.
void TSetMealDialog::ShowItems(int current)
{
    grdItems->setRowCount(static_cast<int>(m_items.size()));
    Money num, amount;
    for (int r = 0; r < m_items.size(); ++r) {
        const TMealPart &item = m_items[r];
        const QStringList cells{item.GoodsId,          item.GoodsName,        item.Unit, PlainNumberText(item.Num),
                                MoneyText(item.Price), MoneyText(item.Amount)};
        for (int c = 0; c < cells.size(); ++c) {
            auto *cell = new QTableWidgetItem(cells[c]);
            // Columns 3 to 5 hold quantity, price and amount, and are aligned to the right like
            // figures.
            if (c >= 3)
                cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grdItems->setItem(r, c, cell);
        }
        // Quantities and amounts are summed over all rows: items with quantities 2 and 1 and
        // amounts 20 and 30 give 3 and 50 in the label.
        num += item.Num;
        amount += item.Amount;
    }
    lblSums->setText(QStringLiteral("数量合计：%1    总金额合计：%2").arg(PlainNumberText(num), MoneyText(amount)));
    // The row is clamped to the list. After deleting the last of three items `current` is 2 while
    // two rows remain, so row 1 is taken, and -1 becomes 0. An empty list must skip this, as the
    // upper bound would be -1, below the lower one.
    if (!m_items.isEmpty())
        grdItems->setCurrentCell(qBound(0, current, static_cast<int>(m_items.size()) - 1), 0);
}

// Takes a goods item into the meal and puts the cursor on it. The item is looked up by goods id
// afterwards, so the cursor is right wherever AddMealItem placed it in the list. Were it not
// found, the position would equal the list's size, and ShowItems would clamp it to the last row.
void TSetMealDialog::AddItem(const TMealPart &goods)
{
    AddMealItem(m_items, goods, Total());
    const auto at =
        std::find_if(m_items.begin(), m_items.end(), [&](const TMealPart &i) { return i.GoodsId == goods.GoodsId; });
    ShowItems(static_cast<int>(at - m_items.begin()));
}

void TSetMealDialog::ItemAddClick()
{
    TSetMealGoodsPicker select(this);
    TMealPart goods;
    // 确定 can be pressed while the picker's list is empty, so acceptance alone does not mean goods
    // were chosen; Chosen then returns false and nothing is added.
    if (select.exec() == QDialog::Accepted && select.Chosen(goods))
        AddItem(goods);
}

void TSetMealDialog::ItemEditClick()
{
    const int row = grdItems->currentRow();
    if (row < 0 || row >= m_items.size())
        return;
    TSetMealItemDialog change(m_items[row], this);
    if (change.exec() != QDialog::Accepted)
        return;
    // The dialog only reports numbers; the item itself changes here, after acceptance, so a
    // cancelled dialog leaves m_items alone.
    TMealPart &item = m_items[row];
    item.Num = change.Num();
    item.Price = change.Price();
    // The amount must match the new quantity and price before the items are rescaled: 2 at 15.5
    // makes 31. The rescaling to the meal's total follows, so the price finally shown may differ
    // from the one entered.
    item.Amount = item.Num * item.Price;
    ScaleMealItemPrices(m_items, Total());
    ShowItems(row);
}

void TSetMealDialog::ItemDeleteClick()
{
    const int row = grdItems->currentRow();
    // The question comes last in the condition, so nobody is asked to confirm when no item is
    // current.
    if (row < 0 || row >= m_items.size() || ShowConfirmDlg(QStringLiteral("确定<RED>删除</C>吗?")) != prOK)
        return;
    m_items.removeAt(row);
    // The total stays as entered, so the remaining items are fitted to it again. Passing the same
    // row puts the cursor on the item that moved up into the gap.
    ScaleMealItemPrices(m_items, Total());
    ShowItems(row);
}

TSetMeal TSetMealDialog::Meal() const
{
    TSetMeal meal;
    meal.Id = edtID->text().trimmed();
    meal.Name = edtName->text().trimmed();
    meal.Memo = edtMemo->toPlainText();
    meal.MobileText = edtMobileXxsm->toPlainText();
    meal.Price = Total();
    // An empty field turns into 0 here. That is why btnOKClick also passes the raw text to
    // CheckSetMeal, which can then tell an empty field from a typed 0.
    meal.PerNum = edtPerNum->text().toInt();
    meal.Limited = chkLimited->isChecked();
    meal.Mobile = chkMobile->isChecked();
    return meal;
}

// Checks the entries, saves, and closes only after the save has gone through. A refused entry or a
// failed save returns before accept(), so the dialog stays open with everything that was typed.
void TSetMealDialog::btnOKClick()
{
    const TSetMeal meal = Meal();
    const TMealCheck check = CheckSetMeal(meal, edtPerNum->text(), m_items, m_adding);
    if (!check.Message.isEmpty()) {
        ShowInfoDlg(check.Message);
        // Both widgets sit on the first tab. It has to be brought to the front before they get the
        // focus, as a widget on a hidden page cannot show it.
        if (check.Field == QLatin1String("edtPrice") || check.Field == QLatin1String("grdItems"))
            PageControl1->setCurrentIndex(0);
        // CheckSetMeal names the field by its object name, so the names set in the constructor are
        // part of the agreement and must change on both sides together.
        if (auto *field = findChild<QWidget *>(check.Field))
            field->setFocus();
        return;
    }
    try {
        SaveSetMeal(meal, m_items, pnlPicture->Picture(), m_adding);
    } catch (const std::exception &e) {
        ShowInfoDlg(QStringLiteral("保存出错！错误代码：") + QString::fromUtf8(e.what()));
        return;
    }
    accept();
}

TSetMealGoodsPicker::TSetMealGoodsPicker(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_MealSelectGoods"));
    setWindowTitle(QStringLiteral("选择商品"));
    resize(560, 440);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("商品类型"), this));
    cbbType = new QComboBox(this);
    cbbType->setObjectName(QStringLiteral("cbbType"));
    // Only top-level types are offered, each with its id as item data; ListGoods widens the chosen
    // one to its branch.
    for (const TGoodsType &type : ListGoodsTypes())
        if (type.ParentId == 0)
            cbbType->addItem(type.Name, type.Id);
    bar->addWidget(cbbType);
    bar->addWidget(new QLabel(QStringLiteral("商品编号"), this));
    edtGoods = new QLineEdit(this);
    edtGoods->setObjectName(QStringLiteral("edtGoods"));
    bar->addWidget(edtGoods);
    layout->addLayout(bar);
    grdGoods = new THouseGrid(this);
    grdGoods->setObjectName(QStringLiteral("grdGoods"));
    TGridColumn price{QStringLiteral("gSellM"), QStringLiteral("单价"), 70};
    price.IsMoney = true;
    grdGoods->SetColumns({{QStringLiteral("gID"), QStringLiteral("商品编号"), 70},
                          {QStringLiteral("gName"), QStringLiteral("商品名称"), 160},
                          {QStringLiteral("gJM"), QStringLiteral("简码"), 70},
                          {QStringLiteral("gUnit"), QStringLiteral("单位"), 50},
                          price});
    layout->addWidget(grdGoods);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = LayoutButton(QStringLiteral("确定"), QStringLiteral("btnOK"), this, buttons);
    btnExit = LayoutButton(QStringLiteral("退出"), QStringLiteral("btnExit"), this, buttons);
    layout->addLayout(buttons);
    // Connected only after the types are filled in: the first addItem changes the current index,
    // and ListGoods would then run while edtGoods and grdGoods are still null.
    connect(cbbType, &QComboBox::currentIndexChanged, this, &TSetMealGoodsPicker::ListGoods);
    connect(edtGoods, &QLineEdit::textChanged, this, &TSetMealGoodsPicker::ListGoods);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(grdGoods->View(), &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    PrepareGrids(this);
    ListGoods();
}

// Lists goods either by search text or by type, not both: a typed text searches the goods of all
// types, and clearing it brings back the chosen type.
void TSetMealGoodsPicker::ListGoods()
{
    const QString text = edtGoods->text().trimmed();
    TQuery q;
    TParameterMaps maps;
    QString where;
    if (!text.isEmpty()) {
        where =
            SearchCondition({{QStringLiteral("gID"), QStringLiteral("gName")}, {QStringLiteral("gJM")}}, text, maps);
    } else {
        // A top-level type lists the goods of its whole branch.
        QStringList ids;
        // The ids are whole numbers joined into the statement; a branch of types 3, 7 and 9 gives
        // "gTypeID in (3,7,9)".
        for (int id : TypeAndDescendants(cbbType->currentData().toInt()))
            ids << QString::number(id);
        where = QStringLiteral("gTypeID in (%1)").arg(ids.join(QLatin1Char(',')));
    }
    TSqlHelper().OpenQueryParams(
        q, QStringLiteral("select gID, gName, gJM, gUnit, gSellM from GoodsInfo where %1 order by gID").arg(where),
        maps);
    grdGoods->SetData(q);
    // A list always has a current row, the first after each search: 确定 takes it without a
    // click, as a person who narrowed the list down to one goods expects.
    if (grdGoods->Proxy()->rowCount() > 0)
        grdGoods->View()->setCurrentIndex(grdGoods->Proxy()->index(0, 0));
}

// Returns false and leaves `item` untouched when the grid has no current row.
bool TSetMealGoodsPicker::Chosen(TMealPart &item) const
{
    const QModelIndex index = grdGoods->Proxy()->mapToSource(grdGoods->View()->currentIndex());
    if (!index.isValid())
        return false;
    const TDataSetModel *m = grdGoods->Model();
    // The column numbers follow the select in ListGoods: 0 id, 1 name, 3 unit, 4 sale price, with
    // the gJM column 2 passed over. A field inserted there would shift them.
    item = TMealPart{m->RawValue(index.row(), 0).toString().trimmed(), m->RawValue(index.row(), 1).toString().trimmed(),
                     m->RawValue(index.row(), 3).toString().trimmed(), Money::FromInt(1),
                     Money::FromVariant(m->RawValue(index.row(), 4)),  Money()};
    // With a quantity of 1 the amount equals the price, so goods at 18 start with an amount of 18.
    item.Amount = item.Price;
    return true;
}

// Shows the item's numbers for editing without changing the item; the caller reads Num() and
// Price() once the dialog is accepted.
TSetMealItemDialog::TSetMealItemDialog(const TMealPart &item, QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_MealUpdateNumPrice"));
    setWindowTitle(QStringLiteral("修改项目价格和数量"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("项目编号"), new QLabel(item.GoodsId, this));
    form->addRow(QStringLiteral("项目名称"), new QLabel(item.GoodsName, this));
    edtNum = NumberEdit(QStringLiteral("edtNum"), this, kDecimal);
    edtNum->setText(PlainNumberText(item.Num));
    edtPrice = NumberEdit(QStringLiteral("edtPrice"), this, kDecimal);
    edtPrice->setText(PlainNumberText(item.Price));
    form->addRow(QStringLiteral("项目数量"), edtNum);
    form->addRow(QStringLiteral("项目价格"), edtPrice);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = LayoutButton(QStringLiteral("确定"), QStringLiteral("btnOK"), this, buttons);
    btnCancel = LayoutButton(QStringLiteral("取消"), QStringLiteral("btnCancel"), this, buttons);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        // The item's price is its share of the total divided by this quantity.
        if (Num().IsZero()) {
            ShowInfoDlg(QStringLiteral("项目数量不能为0！"));
            edtNum->setFocus();
            return;
        }
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

Money TSetMealItemDialog::Num() const
{
    return MoneyOf(edtNum);
}

Money TSetMealItemDialog::Price() const
{
    return MoneyOf(edtPrice);
}
