/*
 * Puts together one off-menu dish from goods in the database: a list of types and a search text
 * filter the grid, and each added item extends a single name and price that can also be edited by
 * hand. The first show loads units and types and then selects the first type, which sets off
 * ChooseType and Search. m_goods holds the rows of the latest successful search; the grid shows
 * them, and ChooseType and AddCurrentGoods read from them, so both must be replaced together.
 * After acceptance the caller fetches the result with Dish().
 */
#include "desk/ordering/customdishform.h"

#include "core/searchtext.h"

#include "controls/kwedit.h"
#include "controls/kwnumericedit.h"
#include "service/billguard.h"
#include "core/bounds.h"
#include "foundation/housegrid.h"
#include "core/prompts.h"
#include "core/textutil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QToolButton>
#include <QVBoxLayout>

// ---------------------------------------------------------------- TCustomDishForm

TCustomDishForm::TCustomDishForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_CustomFood"));
    setWindowTitle(QStringLiteral("自定义项目"));
    auto *layout = new QHBoxLayout(this);
    lbx_GoodsType = new QListWidget(this);
    lbx_GoodsType->setObjectName(QStringLiteral("lbx_GoodsType"));
    lbx_GoodsType->setFixedWidth(120);
    layout->addWidget(lbx_GoodsType);

    auto *main = new QVBoxLayout;
    auto *find = new QHBoxLayout;
    ed_Find = new TKWEdit(this);
    ed_Find->setObjectName(QStringLiteral("ed_Find"));
    ed_Find->SetTabOnEnter(false);
    find->addWidget(new QLabel(QStringLiteral("项目编号(F3)"), this));
    find->addWidget(ed_Find, 1);
    main->addLayout(find);
    grd_Goods = new THouseGrid(this);
    grd_Goods->setObjectName(QStringLiteral("grd_CustomGoods"));
    grd_Goods->SetColumns({TGridColumn{QStringLiteral("gID"), QStringLiteral("项目编号"), 70},
                           TGridColumn{QStringLiteral("gJM"), QStringLiteral("助记符"), 60},
                           TGridColumn{QStringLiteral("gName"), QStringLiteral("项目名称"), 140},
                           TGridColumn{QStringLiteral("gUnit"), QStringLiteral("单位"), 40},
                           TGridColumn{QStringLiteral("gSellM"), QStringLiteral("单价"), 60, true, true}});
    main->addWidget(grd_Goods, 1);

    auto *dish = new QGridLayout;
    lb_GoodsID = new QLabel(this);
    lb_GoodsID->setObjectName(QStringLiteral("lb_GoodsID"));
    ed_GoodsName = new TKWEdit(this);
    ed_GoodsName->setObjectName(QStringLiteral("ed_GoodsName"));
    bt_ClearName = new QToolButton(this);
    bt_ClearName->setText(QStringLiteral("…"));
    ed_Price = new TKWFloatEdit(this);
    ed_Price->setObjectName(QStringLiteral("ed_Price"));
    ed_QTY = new TKWFloatEdit(this);
    ed_QTY->setObjectName(QStringLiteral("ed_QTY"));
    ed_QTY->SetFloatFormat(ffGeneral);
    ed_QTY->SetPrecision(15);
    ed_QTY->SetValue(1);
    cb_Unit = new QComboBox(this);
    cb_Unit->setObjectName(QStringLiteral("cb_Unit"));
    cb_Unit->setEditable(true);
    cb_Unite = new QCheckBox(QStringLiteral("拼菜(F4)"), this);
    // Restored before the toggled signal is connected below, so setting the saved mode does not
    // run ClearDish. Without a saved value the box starts ticked.
    cb_Unite->setChecked(ReadSettingBool(QStringLiteral("CustomUnite"), true));
    dish->addWidget(new QLabel(QStringLiteral("项目编号："), this), 0, 0);
    dish->addWidget(lb_GoodsID, 0, 1);
    dish->addWidget(cb_Unite, 0, 2, 1, 2);
    dish->addWidget(new QLabel(QStringLiteral("项目名称："), this), 1, 0);
    auto *name = new QHBoxLayout;
    name->addWidget(ed_GoodsName, 1);
    name->addWidget(bt_ClearName);
    dish->addLayout(name, 1, 1, 1, 3);
    dish->addWidget(new QLabel(QStringLiteral("单价："), this), 2, 0);
    dish->addWidget(ed_Price, 2, 1);
    dish->addWidget(new QLabel(QStringLiteral("数量："), this), 2, 2);
    dish->addWidget(ed_QTY, 2, 3);
    dish->addWidget(new QLabel(QStringLiteral("单位："), this), 3, 0);
    dish->addWidget(cb_Unit, 3, 1);
    main->addLayout(dish);
    auto *buttons = new QHBoxLayout;
    const auto button = [this, buttons](const char *caption) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        // In a QDialog an auto-default button is pressed by Enter. That would interfere with Enter
        // in the search field, which is meant to add goods.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    buttons->addStretch(1);
    bt_Add = button("添加(+)");
    bt_OK = button("确定(PgDn)");
    bt_Cancel = button("取消(PgUp)");
    main->addLayout(buttons);
    layout->addLayout(main, 1);

    connect(lbx_GoodsType, &QListWidget::currentRowChanged, this, &TCustomDishForm::ChooseType);
    connect(ed_Find, &QLineEdit::textChanged, this, &TCustomDishForm::Search);
    // Enter in the search field adds the highlighted item. AddCurrentGoods then empties the field
    // and focuses it again, so several goods can be added in a row from the keyboard.
    connect(ed_Find, &QLineEdit::returnPressed, this, &TCustomDishForm::AddCurrentGoods);
    connect(grd_Goods->View(), &QAbstractItemView::doubleClicked, this, &TCustomDishForm::AddCurrentGoods);
    connect(bt_Add, &QPushButton::clicked, this, &TCustomDishForm::AddCurrentGoods);
    // Changing the mode empties name and price, so what was gathered under one mode is not carried
    // into the other.
    connect(cb_Unite, &QCheckBox::toggled, this, &TCustomDishForm::ClearDish);
    connect(bt_ClearName, &QToolButton::clicked, this, &TCustomDishForm::ClearDish);
    connect(bt_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bt_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(640, 440);
    PrepareGrids(this);
}

TCustomDishForm::~TCustomDishForm() = default;

// Loads the lists on the first show instead of in the constructor. Once types are present, a later
// show returns early and leaves the lists and entries as they are.
void TCustomDishForm::showEvent(QShowEvent *event)
{
    TBaseForm::showEvent(event);
    if (lbx_GoodsType->count() > 0)
        return;
    try {
        const TQuery units = OpenSqlOn(QSqlDatabase(), QStringLiteral("select uName from GoodsUnit order by uName"));
        for (int row = 0; row < units.RecordCount(); ++row)
            cb_Unit->addItem(units.Value(row, 0).toString());
        // Adding the first entry to an empty combo box makes it current; -1 undoes that, so no
        // unit is preselected until ChooseType sets one.
        cb_Unit->setCurrentIndex(-1);
        // The join keeps only types that have at least one item matching kCustomGoods, and the
        // grouping lists each of them once.
        const TQuery types = OpenSqlOn(
            QSqlDatabase(), QStringLiteral("select tID, tName from GType join GoodsInfo on gTypeID = tID where ")
                                + kCustomGoods + QStringLiteral(" group by tID, tName order by tID"));
        for (int row = 0; row < types.RecordCount(); ++row) {
            auto *item = new QListWidgetItem(types.Value(row, 1).toString(), lbx_GoodsType);
            // The type's id travels with the row; Search binds it as :type.
            item->setData(Qt::UserRole, types.Value(row, 0));
        }
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
    }
    // With types present this emits currentRowChanged, which runs ChooseType and thereby the first
    // search. With none it has no effect and the grid stays empty.
    lbx_GoodsType->setCurrentRow(0);
    ed_Find->setFocus();
}

// Gives the row in m_goods, or -1 without a current row. The view shows a sorting proxy, so its
// row numbers can differ: if sorting moves the third query row to the top, view row 0 is mapped
// back to 2.
int TCustomDishForm::CurrentRow() const
{
    const QModelIndex index = grd_Goods->View()->currentIndex();
    return index.isValid() ? grd_Goods->Proxy()->mapToSource(index).row() : -1;
}

// Runs on each change of type. Goods id and unit are taken from the first row found; adding
// further goods later does not change them.
void TCustomDishForm::ChooseType()
{
    if (!lbx_GoodsType->currentItem())
        return;
    Search();
    if (m_goods.IsEmpty())
        return;
    // The column numbers follow the select in Search: 0 gID, 2 gName, 3 gUnit, 4 gSellM. Changing
    // the order there means changing them here and in AddCurrentGoods.
    lb_GoodsID->setText(m_goods.Value(0, 0).toString());
    cb_Unit->setEditText(m_goods.Value(0, 3).toString());
    // In combined mode name and price are left alone, so goods of several types can be gathered
    // into one dish. Otherwise the first item of the type replaces both.
    if (!cb_Unite->isChecked()) {
        ed_GoodsName->setText(m_goods.Value(0, 2).toString());
        ed_Price->SetValue(Money::FromVariant(m_goods.Value(0, 4)).ToDouble());
    }
}

// Runs for every change of the search text and from ChooseType. Without a current type there is
// nothing to search in, and the grid keeps its rows.
void TCustomDishForm::Search()
{
    const QListWidgetItem *type = lbx_GoodsType->currentItem();
    if (!type)
        return;
    TParameterMaps params{{QStringLiteral("type"), type->data(Qt::UserRole)}};
    // The condition is joined to the query with "and", so it has to be valid SQL for an empty
    // search text too, which is the usual case when a type is chosen.
    const QString match = SearchCondition({{QStringLiteral("gID"), QStringLiteral("gName")}, {QStringLiteral("gJM")}},
                                          ed_Find->text(), params);
    try {
        m_goods = OpenSqlOn(QSqlDatabase(),
                            QStringLiteral("select gID, gJM, gName, gUnit, gSellM from GoodsInfo where ") + kCustomGoods
                                + QStringLiteral(" and gTypeID = :type and ") + match + QStringLiteral(" order by gID"),
                            params);
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
        // Leaving before SetData keeps the previous rows both in m_goods and in the grid, so the
        // two still match.
        return;
    }
    grd_Goods->SetData(m_goods);
    // Makes the first hit current, so Enter can add it straight away.
    if (!m_goods.IsEmpty())
        grd_Goods->View()->setCurrentIndex(grd_Goods->Proxy()->index(0, 0));
}

// Appends the current item to the dish. With A at 12 already entered, adding B at 8 gives the name
// A+B and the price 20; with an empty name the item's name is taken alone. The sum starts from the
// text in the price field, so a price typed by hand is kept and added to.
void TCustomDishForm::AddCurrentGoods()
{
    const int row = CurrentRow();
    if (row < 0)
        return;
    const QString name = m_goods.Value(row, 2).toString();
    ed_GoodsName->setText(ed_GoodsName->text().isEmpty() ? name : ed_GoodsName->text() + QStringLiteral("+") + name);
    Money price;
    Money::TryParse(ed_Price->text().trimmed(), price);
    ed_Price->SetValue((price + Money::FromVariant(m_goods.Value(row, 4))).ToDouble());
    // Must come after all reads from m_goods: clearing a non-empty field emits textChanged, which
    // runs Search and replaces the rows, so the row number above would no longer fit.
    ed_Find->clear();
    ed_Find->setFocus();
}

// Empties only what AddCurrentGoods accumulates; goods id, unit and quantity stay.
void TCustomDishForm::ClearDish()
{
    ed_GoodsName->clear();
    ed_Price->SetValue(0);
}

TCustomDish TCustomDishForm::Dish() const
{
    TCustomDish dish;
    dish.GoodsId = lb_GoodsID->text();
    // Trimmed before the cut, so leading blanks do not use up any of the 50 characters.
    dish.Name = LeftChars(ed_GoodsName->text().trimmed(), 50);
    dish.Unit = cb_Unit->currentText();
    Money::TryParse(ed_Price->text().trimmed(), dish.Price);
    Money::TryParse(ed_QTY->text().trimmed(), dish.Quantity);
    return dish;
}

void TCustomDishForm::FormKeyDown(QKeyEvent *event)
{
    // Accepts the event before the action runs; each returned branch thus ends the handling, and
    // only keys that break out of the switch reach the base form.
    const auto take = [event](auto &&action) {
        event->accept();
        action();
    };
    const auto stepQuantity = [this](double step) { ed_QTY->SetValue(ed_QTY->Value() + step); };
    switch (event->key()) {
    case Qt::Key_F3:
    case Qt::Key_Left:
    case Qt::Key_Control: return take([this] { ed_Find->setFocus(); });
    case Qt::Key_Right: return take([this] { lbx_GoodsType->setFocus(); });
    case Qt::Key_F4: return take([this] { cb_Unite->toggle(); });
    case Qt::Key_PageDown: return take([this] { accept(); });
    case Qt::Key_PageUp: return take([this] { reject(); });
    // The two plus keys differ: the keypad one adds the current item, the other raises the
    // quantity, for example from 1 to 2. Minus lowers the quantity from either place.
    case Qt::Key_Plus:
        if (event->modifiers() & Qt::KeypadModifier)
            return take([this] { AddCurrentGoods(); });
        return take([&] { stepQuantity(1); });
    case Qt::Key_Minus: return take([&] { stepQuantity(-1); });
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Up and Down move through the grid while the focus stays in the search field, so typing
        // can go on. Rows here are view rows in displayed order. With no current row the index is
        // -1, so Down goes to row 0 and Up does nothing.
        if (focusWidget() == ed_Find) {
            QTableView *view = grd_Goods->View();
            const int row = view->currentIndex().row() + (event->key() == Qt::Key_Up ? -1 : 1);
            if (row >= 0 && row < view->model()->rowCount())
                view->setCurrentIndex(view->model()->index(row, 0));
            return take([] {});
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Only for focus in the grid; Enter in the search field already reaches AddCurrentGoods
        // through returnPressed.
        if (focusWidget() == grd_Goods->View())
            return take([this] { AddCurrentGoods(); });
        break;
    default: break;
    }
    TBaseForm::FormKeyDown(event);
}

// accept() and reject() both end here, so the mode and the grid layout are saved after a cancel as
// well.
void TCustomDishForm::done(int result)
{
    WriteSettingBool(QStringLiteral("CustomUnite"), cb_Unite->isChecked());
    SaveGridLayouts(this);
    TBaseForm::done(result);
}
