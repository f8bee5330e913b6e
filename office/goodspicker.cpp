/*
 * Lets a dialog pick goods for sale from a two-level tree and collect them in a table. Fill builds
 * the tree and, in step with it, the list Ids; a node's position in NodesInOrder is its index in
 * Ids, so the two must change together. Search asks the database for a goods id and NodeOf turns
 * it into a node, while CurrentGoods turns the current node into goods with name and price.
 * GoodsToAdd then cuts that list at the first goods already selected, and TGoodsSelection holds
 * the rows, whose last cell the user fills in.
 */
#include "office/goodspicker.h"
#include "core/searchtext.h"

#include "controls/kwbutton.h"
#include "controls/kwedit.h"
#include "core/prompts.h"
#include "core/textutil.h"
#include "foundation/listpage.h"
#include "core/officesql.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Must begin with a column name: Fill writes "g." directly before it in the join. It holds no
// "or", so it can follow another condition with "and".
const QString kSellable = QStringLiteral("gIsSell = 1 and gName <> '最低消费补差'");
// Used both to build a goods node's text and to split it again. CurrentGoods skips exactly one
// character for it, so a longer mark would need a change there.
const QString kPriceMark = QStringLiteral("￥");

} // namespace

TGoodsPicker::TGoodsPicker(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GoodsPicker"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("商品编号"), this));
    KWEdit1 = new TKWEdit(this);
    KWEdit1->setObjectName(QStringLiteral("KWEdit1"));
    search->addWidget(KWEdit1, 1);
    btnQuery = new TKWButton(QStringLiteral("查询"), this);
    btnQuery->setObjectName(QStringLiteral("btnQuery"));
    // In a dialog an auto-default button would also be pressed by Enter; here Enter in the box is
    // handled by RunOnEnter.
    btnQuery->setAutoDefault(false);
    search->addWidget(btnQuery);
    layout->addLayout(search);
    tvGoods = new QTreeWidget(this);
    tvGoods->setObjectName(QStringLiteral("tvGoods"));
    tvGoods->setHeaderLabel(QStringLiteral("商品列表"));
    layout->addWidget(tvGoods, 1);
    connect(btnQuery, &QPushButton::clicked, this, &TGoodsPicker::Search);
    RunOnEnter(KWEdit1, [this] { Search(); });
    // One signal is passed on as the other, for type nodes as well as goods nodes; the receiver
    // asks CurrentGoods what to add.
    connect(tvGoods, &QTreeWidget::itemDoubleClicked, this, &TGoodsPicker::AddRequested);
}

void TGoodsPicker::Fill()
{
    // Tree and Ids are emptied together before the reading, so a failed query leaves both empty
    // rather than out of step.
    tvGoods->clear();
    Ids.clear();
    ReportingFailure([this] {
        TQuery types, goods;
        // The join drops types without goods for sale. Grouping gives one row per type, and max
        // merely picks the name within the group.
        OpenParams(types, QSqlDatabase(),
                   QStringLiteral("select t.tID, max(t.tName) from GType t join GoodsInfo g on g.gTypeID = t.tID"
                                  " where g.")
                       + kSellable + QStringLiteral(" group by t.tID order by t.tID"));
        OpenParams(goods, QSqlDatabase(),
                   QStringLiteral("select gTypeID, gID, gName, gSellM from GoodsInfo where ") + kSellable
                       + QStringLiteral(" order by gID"));
        for (types.First(); !types.Eof(); types.Next()) {
            const int type = types.Fields(0).AsInteger();
            auto *node = new QTreeWidgetItem(tvGoods, {types.Fields(1).AsString().trimmed()});
            // Each id is appended right after its node is made. Type 1 with goods A and B, then
            // type 2 with goods C, gives 1, A, B, 2, C.
            Ids << QString::number(type);
            // The goods are read from the database once and walked again from the first record for
            // each type.
            for (goods.First(); !goods.Eof(); goods.Next()) {
                if (goods.Fields(0).AsInteger() != type)
                    continue;
                new QTreeWidgetItem(node, {goods.Fields(2).AsString().trimmed() + QStringLiteral("    ") + kPriceMark
                                           + MoneyText(goods.Fields(3).AsMoney())});
                Ids << goods.Fields(1).AsString().trimmed();
            }
        }
    });
}

// Walks a type, then its goods, then the next type, the same order in which Fill appends to Ids.
QList<QTreeWidgetItem *> TGoodsPicker::NodesInOrder() const
{
    QList<QTreeWidgetItem *> nodes;
    for (int t = 0; t < tvGoods->topLevelItemCount(); ++t) {
        QTreeWidgetItem *type = tvGoods->topLevelItem(t);
        nodes << type;
        for (int g = 0; g < type->childCount(); ++g)
            nodes << type->child(g);
    }
    return nodes;
}

QTreeWidgetItem *TGoodsPicker::NodeOf(const QString &id) const
{
    const QList<QTreeWidgetItem *> nodes = NodesInOrder();
    // Type nodes are passed over by the parent test, since a type id and a goods id can be the
    // same text.
    for (int i = 0; i < nodes.size(); ++i)
        if (nodes[i]->parent() && Ids.value(i) == id)
            return nodes[i];
    return nullptr;
}

void TGoodsPicker::Search()
{
    const QString text = KWEdit1->Text().trimmed();
    if (text.isEmpty())
        return;
    QVariant found;
    TParameterMaps params;
    const QString match =
        SearchCondition({{QStringLiteral("gID"), QStringLiteral("gName")}, {QStringLiteral("gJM")}}, text, params);
    // When the read fails the search ends here, so a database error is not also announced as goods
    // that do not exist.
    if (!ReportingFailure([&] {
            found = ScalarParams(QSqlDatabase(),
                                 QStringLiteral("select gID from GoodsInfo where ") + match
                                     + QStringLiteral(" order by gID limit 1"),
                                 params);
        }))
        return;
    // No match and a match that has no node in the tree both give null and the same message.
    QTreeWidgetItem *node = found.isValid() ? NodeOf(found.toString().trimmed()) : nullptr;
    if (!node) {
        ShowInfoDlg(QStringLiteral("此商品不存在"));
        return;
    }
    tvGoods->setCurrentItem(node);
    tvGoods->setFocus();
}

QList<TPickedGoods> TGoodsPicker::CurrentGoods() const
{
    QList<TPickedGoods> picked;
    QTreeWidgetItem *node = tvGoods->currentItem();
    if (!node)
        return picked;
    const QList<QTreeWidgetItem *> nodes = NodesInOrder();
    const int at = static_cast<int>(nodes.indexOf(node));
    // A goods node is read back from its text, so its name and price are those of the last Fill; a
    // type node is queried afresh below.
    if (node->parent()) {
        const QString text = node->text(0);
        // The last mark is sought, so a mark inside the name does no harm. In "Tea    ￥12.50" it
        // is at 7: the left part trims to "Tea" and the price starts at 8.
        const int mark = static_cast<int>(text.lastIndexOf(kPriceMark));
        picked << TPickedGoods{Ids.value(at), text.left(mark).trimmed(), node->parent()->text(0),
                               Money::FromString(text.mid(mark + 1))};
        return picked;
    }
    ReportingFailure([&] {
        TQuery goods;
        OpenParams(goods, QSqlDatabase(),
                   QStringLiteral("select gID, gName, gSellM from GoodsInfo where gTypeID = :type and ") + kSellable
                       + QStringLiteral(" order by gID"),
                   {{QStringLiteral("type"), Ids.value(at).toInt()}});
        for (goods.First(); !goods.Eof(); goods.Next())
            picked << TPickedGoods{goods.Fields(0).AsString().trimmed(), goods.Fields(1).AsString().trimmed(),
                                   node->text(0), goods.Fields(2).AsMoney()};
    });
    return picked;
}

QList<TPickedGoods> GoodsToAdd(const QList<TPickedGoods> &picked, const QStringList &selected)
{
    QList<TPickedGoods> added;
    for (const TPickedGoods &goods : picked) {
        // Stops instead of skipping: picked 1, 2, 3 with 2 already selected gives just 1 and a
        // single message. Repeats within picked itself are not looked for.
        if (selected.contains(goods.Id)) {
            ShowWarningDlg(QStringLiteral("所选商品已经添加"));
            break;
        }
        added << goods;
    }
    return added;
}

#include <QHeaderView>
#include <QTableWidget>

TGoodsSelection::TGoodsSelection(const QStringList &captions, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Grid = new QTableWidget(0, static_cast<int>(captions.size()), this);
    Grid->setObjectName(QStringLiteral("cxGridSelected"));
    Grid->setHorizontalHeaderLabels(captions);
    Grid->verticalHeader()->setVisible(false);
    Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // These triggers hold for the whole table; Append takes the editable flag from the other
    // columns, so an editor opens in the last one alone.
    Grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed);
    layout->addWidget(Grid);
    // A double-click removes the row, except in the cell that is edited.
    connect(Grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &at) {
        if (at.column() != Grid->columnCount() - 1)
            RemoveCurrent();
    });
}

QStringList TGoodsSelection::Ids() const
{
    QStringList ids;
    for (int r = 0; r < Grid->rowCount(); ++r)
        ids << Grid->item(r, 0)->text();
    return ids;
}

void TGoodsSelection::Append(const QList<QStringList> &rows)
{
    const int last = Grid->columnCount() - 1;
    for (const QStringList &cells : rows) {
        const int r = Grid->rowCount();
        Grid->insertRow(r);
        for (int c = 0; c <= last; ++c) {
            // A missing text becomes an empty cell, so each cell gets an item; Ids, Row and SetAll
            // use the items without a null test.
            auto *item = new QTableWidgetItem(cells.value(c));
            if (c != last)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            Grid->setItem(r, c, item);
        }
    }
    // Tests the table, not the rows passed in: appending nothing to a filled table still opens the
    // last row's cell.
    if (Grid->rowCount() == 0)
        return;
    Grid->setFocus();
    Grid->setCurrentCell(Grid->rowCount() - 1, last);
    Grid->editItem(Grid->item(Grid->rowCount() - 1, last));
}

// The row must lie between 0 and RowCount() - 1, as outside it there are no items to read.
QStringList TGoodsSelection::Row(int row) const
{
    QStringList cells;
    for (int c = 0; c < Grid->columnCount(); ++c)
        cells << Grid->item(row, c)->text();
    return cells;
}

int TGoodsSelection::RowCount() const
{
    return Grid->rowCount();
}

void TGoodsSelection::SetAll(const QString &text, int column)
{
    // A negative column stands for the last one. Setting text from code also works in cells the
    // user cannot edit.
    for (int r = 0; r < Grid->rowCount(); ++r)
        Grid->item(r, column < 0 ? Grid->columnCount() - 1 : column)->setText(text);
}

void TGoodsSelection::RemoveCurrent()
{
    // The current row is -1 when there is none.
    if (Grid->currentRow() >= 0)
        Grid->removeRow(Grid->currentRow());
}
