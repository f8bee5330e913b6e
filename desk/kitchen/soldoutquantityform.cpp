/*
 * Edits quantity limits on screen: LoadLimits fills the right table, the operator adds, removes
 * and retypes rows, and Save writes the whole table back through Limits and SaveQuantityLimits.
 * Between loading and saving the table cells are the only store, with the sold figure of load time
 * hidden on the id cell. SearchGoods refills the left grid at each change of the search text, and
 * AddCurrentGoods takes its current row over to the right. Loading waits for the first showing.
 * RegisterSaleOutForms ties this form and the tile form to their function numbers.
 */
#include "desk/kitchen/soldoutquantityform.h"

#include "controls/kwbutton.h"
#include "controls/kwedit.h"
#include "controls/kwgroupbox.h"
#include "controls/kwpngbutton.h"
#include "desk/deskregistry.h"
#include "desk/kitchen/tempsoldoutform.h"
#include "core/globals.h"
#include "foundation/housegrid.h"
#include "core/prompts.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The order matches the header labels and the texts list in AppendLimit, where the position in the
// list is the column; change all three together.
enum TLimitColumn { lcId, lcName, lcUnit, lcQuantity };
// Set on the id cell only: the sold figure read with the limit, which Limits hands back unchanged
// when saving.
constexpr int kSoldAtLoadRole = Qt::UserRole + 1;

// A plain decimal ("12", "0.5"), as it is typed.
QString QuantityText(Money quantity)
{
    QString text = quantity.ToString();
    // Zeros go first and the point last: 12.5000 becomes 12.5, while 12.0000 is cut to "12." and
    // loses its point in the next step.
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// The quantity cell takes a decimal number, negative ones too.
class TQuantityDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *editor = new QLineEdit(parent);
        // Up to 12 digits before the point and 4 after it. Sign, digits and fraction are each
        // optional, so -3, .5 and an empty cell pass. The editor is the validator's parent and
        // deletes it.
        editor->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,12}(\\.\\d{0,4})?")), editor));
        return editor;
    }
};

// The arrows of the add and remove buttons.
QImage ArrowPicture(bool right)
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(right ? QColor(0x3C, 0x96, 0x00) : QColor(0xC0, 0x40, 0x30));
    // The left arrow is the right one mirrored in the 32 pixel picture, each x becoming 32 - x:
    // the tip at 28 turns into 4, the shaft's end at 6 into 26.
    const QPolygonF arrow = right ? QPolygonF({{6, 11}, {17, 11}, {17, 4}, {28, 16}, {17, 28}, {17, 21}, {6, 21}})
                                  : QPolygonF({{26, 11}, {15, 11}, {15, 4}, {4, 16}, {15, 28}, {15, 21}, {26, 21}});
    p.drawPolygon(arrow);
    return image;
}

// Adding the content to the group's layout makes the group its parent, which is why the grids can
// be created without one.
QWidget *InGroup(TKWGroupBox *group, QWidget *content)
{
    auto *layout = new QVBoxLayout(group);
    layout->setContentsMargins(6, 20, 6, 6);
    layout->addWidget(content);
    return content;
}

} // namespace

TSoldOutQuantityForm::TSoldOutQuantityForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_QTYSaleOut"));
    setWindowTitle(QStringLiteral("数量沽清"));
    resize(780, 560);

    lb_Hint = new QLabel(QStringLiteral("提示：沽清数量为 0 的菜品在重新设置沽清之前一直处于沽清状态；"
                                        "请在每天营业之前设置好菜品的沽清数量。"),
                         this);
    lb_Hint->setGeometry(8, 6, 764, 22);
    lb_Hint->setStyleSheet(QStringLiteral("color: rgb(180, 0, 0);"));

    gb_Goods = new TKWGroupBox(this);
    gb_Goods->SetCaption(QStringLiteral("可售菜品 (双击菜品进行沽清)"));
    gb_Goods->setGeometry(8, 32, 360, 440);
    grd_Goods = new THouseGrid;
    grd_Goods->setObjectName(QStringLiteral("F_QTYSaleOut.grd_Goods")); // its layout's own section
    InGroup(gb_Goods, grd_Goods);
    grd_Goods->SetColumns({{QStringLiteral("gID"), QStringLiteral("编号"), 70},
                           {QStringLiteral("gJM"), QStringLiteral("简码"), 70},
                           {QStringLiteral("gName"), QStringLiteral("名称"), 110},
                           {QStringLiteral("gUnit"), QStringLiteral("规格"), 50}});

    bt_Add = new TKWPNGButton(this);
    bt_Add->SetPicture(ArrowPicture(true));
    bt_Add->setGeometry(374, 200, 40, 40);
    bt_Del = new TKWPNGButton(this);
    bt_Del->SetPicture(ArrowPicture(false));
    bt_Del->setGeometry(374, 260, 40, 40);
    bt_Del->setEnabled(false);

    gb_SaleOut = new TKWGroupBox(this);
    gb_SaleOut->SetCaption(QStringLiteral("沽清菜品 (双击菜品取消沽清)"));
    gb_SaleOut->setGeometry(420, 32, 352, 440);
    grd_SaleOut = new QTableWidget(0, 4);
    grd_SaleOut->setObjectName(QStringLiteral("grd_SaleOut"));
    InGroup(gb_SaleOut, grd_SaleOut);
    grd_SaleOut->setHorizontalHeaderLabels(
        {QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("规格"), QStringLiteral("数量")});
    grd_SaleOut->setColumnWidth(lcId, 70);
    grd_SaleOut->setColumnWidth(lcName, 110);
    grd_SaleOut->setColumnWidth(lcUnit, 50);
    grd_SaleOut->setColumnWidth(lcQuantity, 70);
    grd_SaleOut->verticalHeader()->setDefaultSectionSize(20);
    grd_SaleOut->setSelectionBehavior(QAbstractItemView::SelectRows);
    grd_SaleOut->setSelectionMode(QAbstractItemView::SingleSelection);
    // Double-clicks are left out of the triggers because they remove the row; a single click
    // starts editing through EditQuantity, which doesn't depend on these triggers.
    grd_SaleOut->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    grd_SaleOut->setItemDelegateForColumn(lcQuantity, new TQuantityDelegate(grd_SaleOut));

    lb_Find = new QLabel(QStringLiteral("菜品编号/简码(F3)"), this);
    lb_Find->setGeometry(8, 486, 110, 24);
    ed_Find = new TKWEdit(this);
    ed_Find->setGeometry(120, 484, 200, 26);
    lb_Find->setBuddy(ed_Find);
    bt_Load = new TKWButton(QStringLiteral("读取沽清(+)"), this);
    bt_Load->setGeometry(330, 520, 100, 30);
    bt_Clear = new TKWButton(QStringLiteral("清除沽清(-)"), this);
    bt_Clear->setGeometry(440, 520, 100, 30);
    bt_Save = new TKWButton(QStringLiteral("保存(PgDn)"), this);
    bt_Save->setGeometry(562, 520, 100, 30);
    bt_Cancel = new TKWButton(QStringLiteral("取消(PgUp)"), this);
    bt_Cancel->setGeometry(672, 520, 100, 30);

    connect(grd_Goods->View(), &QAbstractItemView::doubleClicked, this, &TSoldOutQuantityForm::AddCurrentGoods);
    connect(bt_Add, &TKWPNGButton::OnClick, this, &TSoldOutQuantityForm::AddCurrentGoods);
    connect(bt_Del, &TKWPNGButton::OnClick, this, &TSoldOutQuantityForm::RemoveCurrentLimit);
    connect(grd_SaleOut, &QTableWidget::cellDoubleClicked, this, &TSoldOutQuantityForm::RemoveCurrentLimit);
    connect(grd_SaleOut, &QTableWidget::cellClicked, this, [this](int row, int) { EditQuantity(row); });
    connect(ed_Find, &QLineEdit::textChanged, this, &TSoldOutQuantityForm::SearchGoods);
    connect(bt_Load, &QPushButton::clicked, this, &TSoldOutQuantityForm::LoadLimits);
    // Only the rows on screen go; nothing is written to the database before Save.
    connect(bt_Clear, &QPushButton::clicked, this, [this] {
        grd_SaleOut->setRowCount(0);
        bt_Del->setEnabled(false);
    });
    connect(bt_Save, &QPushButton::clicked, this, &TSoldOutQuantityForm::Save);
    connect(bt_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    PrepareGrids(this);
}

TSoldOutQuantityForm::~TSoldOutQuantityForm()
{
    // The grids are still alive here, as Qt deletes the child widgets only after this body has
    // run.
    SaveGridLayouts(this);
}

void TSoldOutQuantityForm::showEvent(QShowEvent *event)
{
    TBaseForm::showEvent(event);
    // A form hidden and shown again keeps its list and any unsaved quantities; reading again would
    // drop them.
    if (m_shown)
        return;
    m_shown = true;
    SearchGoods();
    LoadLimits();
    ed_Find->setFocus();
}

void TSoldOutQuantityForm::SearchGoods()
{
    try {
        TQuery query;
        OpenSellableGoods(query, ed_Find->text());
        grd_Goods->SetData(query);
        // Makes the first displayed row current, so that Enter in the search box has a goods to
        // add. The index must come from the proxy, since the view shows the proxy's rows.
        if (grd_Goods->Model()->rowCount() > 0)
            grd_Goods->View()->setCurrentIndex(grd_Goods->Proxy()->index(0, 0));
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
    }
}

void TSoldOutQuantityForm::MoveGoodsRow(int step)
{
    const int count = grd_Goods->Proxy()->rowCount();
    if (count == 0)
        return;
    // Without a current row the index is -1, so Down goes to row 0 and Up, giving -2, is clamped
    // to 0 as well. With 5 rows, Down on row 4 gives 5 and stays at 4.
    const int row = std::clamp(grd_Goods->View()->currentIndex().row() + step, 0, count - 1);
    grd_Goods->View()->setCurrentIndex(grd_Goods->Proxy()->index(row, 0));
}

void TSoldOutQuantityForm::LoadLimits()
{
    grd_SaleOut->setRowCount(0);
    try {
        for (const TQuantityLimit &limit : LoadQuantityLimits())
            AppendLimit(limit);
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
    }
    bt_Del->setEnabled(grd_SaleOut->rowCount() > 0);
}

void TSoldOutQuantityForm::AppendLimit(const TQuantityLimit &limit)
{
    const int row = grd_SaleOut->rowCount();
    grd_SaleOut->insertRow(row);
    const QStringList texts{limit.GoodsId, limit.Name, limit.Unit, QuantityText(limit.Quantity)};
    for (int c = 0; c < texts.size(); ++c) {
        auto *item = new QTableWidgetItem(texts[c]);
        // Id, name and unit are locked because Limits reads them back from the cells, and the id
        // is what identifies the goods.
        if (c != lcQuantity)
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        else
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grd_SaleOut->setItem(row, c, item);
    }
    grd_SaleOut->item(row, lcId)->setData(kSoldAtLoadRole, QVariant::fromValue(limit.SoldAtLoad));
}

// Rebuilds the limits from the cells in row order. Text still in an open editor is missing here
// until Save has copied it into its cell.
QList<TQuantityLimit> TSoldOutQuantityForm::Limits() const
{
    QList<TQuantityLimit> limits;
    for (int row = 0; row < grd_SaleOut->rowCount(); ++row) {
        TQuantityLimit limit;
        limit.GoodsId = grd_SaleOut->item(row, lcId)->text();
        limit.Name = grd_SaleOut->item(row, lcName)->text();
        limit.Unit = grd_SaleOut->item(row, lcUnit)->text();
        limit.Quantity = Money::FromString(grd_SaleOut->item(row, lcQuantity)->text());
        limit.SoldAtLoad = grd_SaleOut->item(row, lcId)->data(kSoldAtLoadRole).value<Money>();
        limits << limit;
    }
    return limits;
}

void TSoldOutQuantityForm::AddCurrentGoods()
{
    const QModelIndex current = grd_Goods->View()->currentIndex();
    if (grd_Goods->Model()->rowCount() == 0 || !current.isValid())
        return;
    // The view's row is a proxy row, which sorting or filtering can move, so it is mapped to the
    // model's row before the raw values are read.
    const int source = grd_Goods->Proxy()->mapToSource(current).row();
    const TDataSetModel *goods = grd_Goods->Model();
    const QString id = goods->RawValue(source, 0).toString();
    int row = -1;
    // The loop stops at the first match. A goods already listed keeps its row and quantity and is
    // only opened for editing, so its id isn't added twice.
    for (int r = 0; r < grd_SaleOut->rowCount() && row < 0; ++r)
        if (grd_SaleOut->item(r, lcId)->text() == id)
            row = r;
    if (row < 0) {
        AppendLimit(
            {id, goods->RawValue(source, 2).toString(), goods->RawValue(source, 3).toString(), Money(), Money()});
        row = grd_SaleOut->rowCount() - 1;
    }
    bt_Del->setEnabled(true);
    grd_SaleOut->setFocus();
    EditQuantity(row);
}

void TSoldOutQuantityForm::EditQuantity(int row)
{
    if (row < 0 || row >= grd_SaleOut->rowCount())
        return;
    // The cell becomes current first, because Save looks for the open editor at the current index.
    grd_SaleOut->setCurrentCell(row, lcQuantity);
    grd_SaleOut->editItem(grd_SaleOut->item(row, lcQuantity));
}

void TSoldOutQuantityForm::RemoveCurrentLimit()
{
    const int row = grd_SaleOut->currentRow();
    if (row < 0)
        return;
    grd_SaleOut->removeRow(row);
    bt_Del->setEnabled(grd_SaleOut->rowCount() > 0);
}

void TSoldOutQuantityForm::Save()
{
    // A quantity still in its editor counts as typed.
    if (auto *editor = qobject_cast<QLineEdit *>(grd_SaleOut->indexWidget(grd_SaleOut->currentIndex())))
        grd_SaleOut->currentItem()->setText(editor->text());
    try {
        SaveQuantityLimits(Limits());
    } catch (const EHallError &e) {
        ShowErrorDlg(SaveQuantityLimitsErrorText(e.Text()));
        return;
    }
    accept();
}

void TSoldOutQuantityForm::FormKeyDown(QKeyEvent *event)
{
    // Plus and minus act only from the keypad; from the main keys button stays null and the event
    // goes on to the base class.
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    const bool inFind = focusWidget() == ed_Find;
    QPushButton *button = nullptr;
    switch (event->key()) {
    case Qt::Key_Plus: button = keypad ? bt_Load : nullptr; break;
    case Qt::Key_Minus: button = keypad ? bt_Clear : nullptr; break;
    case Qt::Key_PageDown: button = bt_Save; break;
    case Qt::Key_PageUp: button = bt_Cancel; break;
    case Qt::Key_F3:
        event->accept();
        ed_Find->setFocus();
        ed_Find->selectAll();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (inFind) {
            event->accept();
            MoveGoodsRow(event->key() == Qt::Key_Up ? -1 : 1);
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (inFind) {
            event->accept();
            // Add first, clear second: clearing fires textChanged, and SearchGoods would then make
            // another goods current before this one was added.
            AddCurrentGoods();
            ed_Find->clear();
            return;
        }
        break;
    default: break;
    }
    if (button) {
        event->accept();
        button->click();
        return;
    }
    TBaseForm::FormKeyDown(event);
}

void RegisterSaleOutForms()
{
    // The form lives on the stack for one launch, so each call starts with m_shown false and reads
    // its lists again.
    RegisterFunction(41, [] {
        TTempSoldOutForm form(MainWindowWidget());
        form.exec();
    });
    RegisterFunction(42, [] {
        TSoldOutQuantityForm form(MainWindowWidget());
        form.exec();
    });
}
