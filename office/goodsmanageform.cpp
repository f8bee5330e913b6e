/*
 * Shows the goods types as a tree beside the list of goods, and starts the work on both: adding,
 * editing, deleting, recipes, labels, import and export. A choice in the tree, a search and a tick
 * box all end in ShowGoods, which keeps the filter in m_filter and has m_list read the rows aside
 * from the window. The goods commands take their row from CurrentGoodsId and ask for the list
 * again after a change. While the code itself rebuilds the tree or removes a node, m_loading keeps
 * the tree's signals from listing goods or renaming types.
 */
#include "office/goodsmanageform.h"
#include "core/searchtext.h"

#include "controls/kwtreeview.h"
#include "controls/lookups/lookupfillers.h"
#include "foundation/formregistry.h"
#include "foundation/housegrid.h"
#include "core/prompts.h"
#include "foundation/waitcursor.h"
#include "office/goodsimportform.h"
#include "office/core/goods.h"
#include "office/goodsdialog.h"
#include "office/timechargingform.h"
#include "office/labelsettingsform.h"
#include "foundation/listpage.h"
#include "office/dosageform.h"
#include "office/setmealsform.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// The number and the name stand first, which is the order the form reads them in: column 0 of the
// model in ShowGoods and CurrentGoodsId, column 1 in DeleteGoods and EditDosage.
QList<TGridColumn> GoodsColumns()
{
    const auto money = [](const char *field, const QString &caption) {
        TGridColumn c{QString::fromLatin1(field), caption, 70};
        c.IsMoney = true;
        return c;
    };
    const auto flag = [](const char *field, const QString &caption) {
        TGridColumn c{QString::fromLatin1(field), caption, 70};
        c.IsCheck = true;
        return c;
    };
    QList<TGridColumn> columns{{QStringLiteral("gID"), QStringLiteral("编号"), 60},
                               {QStringLiteral("gName"), QStringLiteral("名称"), 120},
                               {QStringLiteral("TypeName"), QStringLiteral("类型"), 80},
                               {QStringLiteral("gJM"), QStringLiteral("助记码"), 70},
                               {QStringLiteral("gUnit"), QStringLiteral("单位"), 50},
                               {QStringLiteral("gSpec"), QStringLiteral("规格型号"), 70},
                               money("gStockM", QStringLiteral("成本价格")),
                               money("gSellM", QStringLiteral("销售价格"))};
    // The first size has no digit in its field names and is listed above; the others carry theirs,
    // so k = 2 gives gSpec2, gStockM2 and gSellM2.
    for (int k = 2; k <= 5; ++k) {
        columns << TGridColumn{QStringLiteral("gSpec%1").arg(k), QStringLiteral("规格型号%1").arg(k), 70};
        // The Latin-1 bytes are a temporary that lasts until the call is over; money copies them
        // into a QString before that.
        columns << money(QStringLiteral("gStockM%1").arg(k).toLatin1().constData(),
                         QStringLiteral("成本价格%1").arg(k));
        columns << money(QStringLiteral("gSellM%1").arg(k).toLatin1().constData(), QStringLiteral("销售价格%1").arg(k));
    }
    columns << TGridColumn{QStringLiteral("gStockUpper"), QStringLiteral("库存上限"), 70}
            << flag("gUseStock", QStringLiteral("参与库存计算"))
            << TGridColumn{QStringLiteral("gStockLower"), QStringLiteral("库存下限"), 70}
            << TGridColumn{QStringLiteral("gStockStart"), QStringLiteral("期初库存"), 70}
            << TGridColumn{QStringLiteral("gStockNum"), QStringLiteral("当前库存"), 70}
            << flag("gModPrice", QStringLiteral("允许修改单价")) << flag("gUseDeduct", QStringLiteral("启用提成"))
            << flag("gIsDosage", QStringLiteral("是否配料")) << flag("gUseCookRoom", QStringLiteral("厨房制作"))
            << flag("gQtyNotSure", QStringLiteral("数量确认"))
            << TGridColumn{QStringLiteral("gManufact"), QStringLiteral("生产厂商"), 90}
            << TGridColumn{QStringLiteral("gMemo"), QStringLiteral("备注"), 100};
    // Starts hidden.
    TGridColumn sell = flag("gIsSell", QStringLiteral("可销售"));
    sell.Visible = false;
    columns << sell << TGridColumn{QStringLiteral("gSpecNum"), QStringLiteral("规格序号"), 40, false};
    return columns;
}

} // namespace

// Builds the widgets first, then the menus, then the connections, and loads data last, when the
// tree and the grid exist and their handlers are in place.
TGoodsManageForm::TGoodsManageForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_GoodsManage"));
    setWindowTitle(QStringLiteral("商品管理"));
    resize(1000, 640);
    auto *layout = new QHBoxLayout(this);
    auto *splitter = new QSplitter(this);
    layout->addWidget(splitter);

    auto *types = new QGroupBox(QStringLiteral("类别信息"), splitter);
    auto *typesLayout = new QVBoxLayout(types);
    auto *typeButtons = new QHBoxLayout;
    std::tie(btnTypeAdd, btnTypeEdit, btnTypeDelete) = EditButtons(QStringLiteral("btnType"), types, typeButtons);
    typesLayout->addLayout(typeButtons);
    auto *typeSearch = new QHBoxLayout;
    typeSearch->addWidget(new QLabel(QStringLiteral("类别信息 "), types));
    edtTypeSearch = new QLineEdit(types);
    edtTypeSearch->setObjectName(QStringLiteral("edtTypeSearch"));
    typeSearch->addWidget(edtTypeSearch);
    typesLayout->addLayout(typeSearch);
    tvType = new TKWTreeView(types);
    tvType->setObjectName(QStringLiteral("tvType"));
    tvType->setHeaderHidden(true);
    tvType->setContextMenuPolicy(Qt::CustomContextMenu);
    typesLayout->addWidget(tvType);

    auto *goods = new QGroupBox(QStringLiteral("商品信息"), splitter);
    auto *goodsLayout = new QVBoxLayout(goods);
    auto *goodsButtons = new QHBoxLayout;
    std::tie(btnAdd, btnEdit, btnDelete) = EditButtons(QStringLiteral("btn"), goods, goodsButtons);
    btnDosage = LayoutButton(QStringLiteral("配料设置"), QStringLiteral("btnDosage"), goods, goodsButtons);
    btnLabel = LayoutButton(QStringLiteral("标签打印"), QStringLiteral("btnLabel"), goods, goodsButtons);
    btnImport = LayoutButton(QStringLiteral("导入导出"), QStringLiteral("btnImport"), goods, goodsButtons);
    btnClose = LayoutButton(QStringLiteral("关闭"), QStringLiteral("btnClose"), goods, goodsButtons);
    goodsButtons->addStretch();
    goodsLayout->addLayout(goodsButtons);
    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("商品信息："), goods));
    edtSearch = new QLineEdit(goods);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setPlaceholderText(QStringLiteral("输入编号、名称、助记码等，敲回车键查询"));
    search->addWidget(edtSearch);
    btnQuery = LayoutButton(QStringLiteral("查询"), QStringLiteral("btnQuery"), goods, search);
    chkNotSell = new QCheckBox(QStringLiteral("只显示不能销售商品"), goods);
    chkNotSell->setObjectName(QStringLiteral("chkNotSell"));
    chkSell = new QCheckBox(QStringLiteral("只显示销售商品"), goods);
    chkSell->setObjectName(QStringLiteral("chkSell"));
    search->addWidget(chkNotSell);
    search->addWidget(chkSell);
    goodsLayout->addLayout(search);
    grdGoods = new THouseGrid(goods);
    grdGoods->setObjectName(QStringLiteral("grdGoods"));
    grdGoods->SetColumns(GoodsColumns());
    grdGoods->View()->setContextMenuPolicy(Qt::CustomContextMenu);
    goodsLayout->addWidget(grdGoods);
    // Only the goods side has a stretch factor, so it takes the extra width when the window grows.
    // The sizes 220 and 780 share out the 1000 set above.
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({220, 780});

    // The type tree's menu.
    pmType = new QMenu(this);
    // The two entries differ in the new type's parent: false puts it beside the current node, true
    // below it.
    connect(pmType->addAction(QStringLiteral("增加类别")), &QAction::triggered, this, [this] { AddType(false); });
    connect(pmType->addAction(QStringLiteral("增加下级类别")), &QAction::triggered, this, [this] { AddType(true); });
    connect(pmType->addAction(QStringLiteral("修改类别")), &QAction::triggered, this, &TGoodsManageForm::EditType);
    connect(pmType->addAction(QStringLiteral("删除类别")), &QAction::triggered, this, &TGoodsManageForm::DeleteType);
    connect(pmType->addAction(QStringLiteral("展开所有类别")), &QAction::triggered, tvType, &QTreeWidget::expandAll);
    connect(pmType->addAction(QStringLiteral("展开当前类别")), &QAction::triggered, this, [this] {
        if (QTreeWidgetItem *node = tvType->currentItem())
            node->setExpanded(true);
    });
    connect(pmType->addAction(QStringLiteral("刷新")), &QAction::triggered, this, &TGoodsManageForm::LoadTypes);
    connect(tvType, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // The node under the pointer is selected before its menu opens.
        if (QTreeWidgetItem *node = tvType->itemAt(at))
            tvType->setCurrentItem(node);
        // A scroll area reports the point in its viewport's coordinates, so the viewport does the
        // mapping; the tree itself would be off by its frame. The grid's menu does the same.
        pmType->popup(tvType->viewport()->mapToGlobal(at));
    });

    // The label and the import and export menus, and the grid's menu with all of them.
    auto *labelMenu = new QMenu(this);
    connect(labelMenu->addAction(QStringLiteral("标签打印预览")), &QAction::triggered, this,
            &TGoodsManageForm::PreviewLabels);
    connect(labelMenu->addAction(QStringLiteral("标签打印设置")), &QAction::triggered, this,
            &TGoodsManageForm::LabelSettings);
    btnLabel->setMenu(labelMenu);
    auto *importMenu = new QMenu(this);
    // Shared by the button's menu and the grid's menu, so both export the same way.
    const auto exportXls = [this] { ExportGridToXls(grdGoods, this); };
    const auto exportTxt = [this] { ExportGridToText(grdGoods, this); };
    connect(importMenu->addAction(QStringLiteral("导出商品信息（Excel）")), &QAction::triggered, this, exportXls);
    connect(importMenu->addAction(QStringLiteral("导出商品信息（TXT）")), &QAction::triggered, this, exportTxt);
    connect(importMenu->addAction(QStringLiteral("导入商品信息（Excel）")), &QAction::triggered, this,
            &TGoodsManageForm::ImportGoods);
    btnImport->setMenu(importMenu);
    pmGoods = new QMenu(this);
    connect(pmGoods->addAction(QStringLiteral("设置显示列")), &QAction::triggered, this,
            [this] { ChooseGridColumns(grdGoods); });
    connect(pmGoods->addAction(QStringLiteral("添加")), &QAction::triggered, this, &TGoodsManageForm::AddGoods);
    connect(pmGoods->addAction(QStringLiteral("修改")), &QAction::triggered, this, &TGoodsManageForm::EditGoods);
    connect(pmGoods->addAction(QStringLiteral("删除")), &QAction::triggered, this, &TGoodsManageForm::DeleteGoods);
    connect(pmGoods->addAction(QStringLiteral("配料设置")), &QAction::triggered, this, &TGoodsManageForm::EditDosage);
    connect(pmGoods->addAction(QStringLiteral("标签打印")), &QAction::triggered, this,
            &TGoodsManageForm::PreviewLabels);
    connect(pmGoods->addAction(QStringLiteral("标签设置")), &QAction::triggered, this,
            &TGoodsManageForm::LabelSettings);
    connect(pmGoods->addAction(QStringLiteral("导出(Execl)")), &QAction::triggered, this, exportXls);
    connect(pmGoods->addAction(QStringLiteral("导出(Txe)")), &QAction::triggered, this, exportTxt);
    connect(pmGoods->addAction(QStringLiteral("导入(Excel)")), &QAction::triggered, this,
            &TGoodsManageForm::ImportGoods);
    connect(pmGoods->addAction(QStringLiteral("返回")), &QAction::triggered, this, &QWidget::close);
    connect(grdGoods->View(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmGoods->popup(grdGoods->View()->viewport()->mapToGlobal(at)); });

    connect(btnTypeAdd, &QPushButton::clicked, this, [this] { AddType(false); });
    connect(btnTypeEdit, &QPushButton::clicked, this, &TGoodsManageForm::EditType);
    connect(btnTypeDelete, &QPushButton::clicked, this, &TGoodsManageForm::DeleteType);
    connect(btnAdd, &QPushButton::clicked, this, &TGoodsManageForm::AddGoods);
    connect(btnEdit, &QPushButton::clicked, this, &TGoodsManageForm::EditGoods);
    connect(btnDelete, &QPushButton::clicked, this, &TGoodsManageForm::DeleteGoods);
    connect(btnDosage, &QPushButton::clicked, this, &TGoodsManageForm::EditDosage);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    // A form closed is shown no list still to come.
    connect(this, &QDialog::finished, this, [this] { m_list.Supersede(); });
    connect(btnQuery, &QPushButton::clicked, this, &TGoodsManageForm::Search);
    connect(edtSearch, &QLineEdit::returnPressed, this, &TGoodsManageForm::Search);
    // The two boxes exclude each other, yet both may be off. The connection is to clicked, which
    // setChecked does not emit, so clearing the other box starts no second search.
    connect(chkNotSell, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            chkSell->setChecked(false);
        Search();
    });
    connect(chkSell, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            chkNotSell->setChecked(false);
        Search();
    });
    connect(grdGoods->View(), &QAbstractItemView::doubleClicked, this, &TGoodsManageForm::EditGoods);
    // Any change of the current node lists its goods, whether it comes from the mouse, the keys,
    // the type search or AddType.
    connect(tvType, &QTreeWidget::currentItemChanged, this, [this] {
        if (!m_loading)
            ListByTree();
    });
    // An edit in place ends here: the tree has no other signal for a finished rename, and
    // TypeEdited sorts out the changes that are none.
    connect(tvType, &QTreeWidget::itemChanged, this, &TGoodsManageForm::TypeEdited);
    connect(edtTypeSearch, &QLineEdit::textChanged, this, &TGoodsManageForm::TypeSearchChanged);

    PrepareGrids(this);
    // LoadTypes selects the first node with m_loading set, so no list comes of it and ListByTree
    // has to ask for the first one.
    LoadTypes();
    ListByTree();
}

// Rebuilds the tree and selects its first node. Node pointers held from before must not be used
// afterwards; AddType therefore finds its new node again by number. The goods list is left as it
// is.
void TGoodsManageForm::LoadTypes()
{
    // Must be set before the first node changes: setFlags below also raises itemChanged, which
    // TypeEdited would otherwise take for a rename and save for each node.
    m_loading = true;
    TQuery query;
    LoadGoodsTypeTree(tvType, query);
    // The node numbered 0 stands for all goods and is no stored type, so it does not become
    // editable.
    for (QTreeWidgetItem *node : tvType->FlatNodes())
        if (NodeStateIndex(node) != 0)
            node->setFlags(node->flags() | Qt::ItemIsEditable);
    tvType->setCurrentItem(tvType->topLevelItem(0));
    m_loading = false;
}

// Gives 0 both for the node of all goods and when no node is current; callers treat the two alike,
// as no limit by type.
int TGoodsManageForm::SelectedTypeId() const
{
    const QTreeWidgetItem *node = tvType->currentItem();
    return node ? NodeStateIndex(node) : 0;
}

// Every list goes through here. A non-empty positionOn is the goods number to stand on once the
// rows have come; it is compared with trimmed values, so it must be trimmed itself.
void TGoodsManageForm::ShowGoods(const TGoodsFilter &filter, const QString &positionOn)
{
    // Kept for PreviewLabels, which reads the same selection again.
    m_filter = filter;
    // Read aside: a type found as its name is typed lists its goods when they come while the
    // window takes the next key, and the next key's list drops this one's. The form being made,
    // not shown yet, waits for its first list.
    auto found = std::make_shared<TQuery>();
    // The first function reads with the connection it is given and holds only the shared query and
    // a copy of the filter, no widget. The second fills the grid. The shared pointer keeps the
    // query alive until both are done with it.
    m_list.Ask(
        DM->GlobalSettings(),
        [found, filter](const QSqlDatabase &db) {
            OpenGoodsList(*found, filter, db);
            found->SetConnection(QSqlDatabase()); // the rows stay; the reader's connection does not
        },
        [this, found, positionOn] {
            TWaitCursor wait;
            // Moved, not copied: 100,000 goods are some 3 million values.
            grdGoods->SetData(std::move(*found));
            if (positionOn.isEmpty())
                return;
            // The rows are searched in the model's order, while the view may show them sorted, so
            // the index found is mapped through the proxy before it becomes current. If the number
            // is not in the list, nothing is selected here.
            const TDataSetModel *model = grdGoods->Model();
            for (int r = 0; r < model->rowCount(); ++r)
                if (model->RawValue(r, 0).toString().trimmed() == positionOn)
                    grdGoods->View()->setCurrentIndex(grdGoods->Proxy()->mapFromSource(model->index(r, 0)));
        },
        !isVisible());
}

// Lists by the tree alone: the search text and the tick boxes are not applied. A type brings its
// descendants along, so with type 7 below type 3, choosing 3 lists the goods of both. Number 0
// gives an empty list of types, which means no limit, and -1 leaves open whether the goods can be
// sold.
void TGoodsManageForm::ListByTree()
{
    const int id = SelectedTypeId();
    ShowGoods({id == 0 ? QList<int>() : TypeAndDescendants(id), QString(), -1});
}

// Searches through all types, whatever node is current, since the list of types stays empty. The
// last value is 0 for goods not sold, 1 for goods sold and -1 for either; with only chkSell ticked
// it is 1.
void TGoodsManageForm::Search()
{
    ShowGoods({{}, edtSearch->text().trimmed(), chkNotSell->isChecked() ? 0 : chkSell->isChecked() ? 1 : -1});
}

// Goes to the first type, in the order of ListGoodsTypes, that matches what has been typed so far.
// Making its node current lists its goods through the tree's signal. An emptied edit leaves tree
// and list alone.
void TGoodsManageForm::TypeSearchChanged(const QString &text)
{
    if (text.isEmpty())
        return;
    for (const TGoodsType &type : ListGoodsTypes())
        if (SearchMatches(text, {type.Name})) {
            // The node is found by its text, so among types of the same name the first node in the
            // tree is taken. The search ends with the first matching type, even if no node bears
            // its name.
            for (QTreeWidgetItem *node : tvType->FlatNodes())
                if (node->text(0) == type.Name) {
                    // The node becomes the tree's current one; typing goes on in the edit.
                    tvType->setCurrentItem(node);
                    return;
                }
            return;
        }
}

// Works out the parent, stores the new type and goes to it. With node 7 below node 3 current,
// below = false gives parent 3 and below = true gives parent 7. A top-level node, or none, gives
// parent 0 when below is false.
void TGoodsManageForm::AddType(bool below)
{
    const QTreeWidgetItem *node = tvType->currentItem();
    const int selected = node ? NodeStateIndex(node) : 0;
    int parent = 0;
    if (below) {
        // An empty text means the selected type may have a type below it; otherwise the text is
        // the reason shown.
        const QString refusal = ChildTypeRefusal(selected);
        if (!refusal.isEmpty()) {
            ShowInfoDlg(refusal);
            return;
        }
        parent = selected;
    } else if (node && node->parent()) {
        parent = NodeStateIndex(node->parent());
    }
    try {
        const int id = AddGoodsType(parent);
        // The tree is read anew, which ends m_loading before the new node is selected, so that
        // selection lists the new type's goods as a click would.
        LoadTypes();
        if (QTreeWidgetItem *added = FindTreeNodeByStateIndex(tvType, id))
            tvType->setCurrentItem(added);
    } catch (const std::exception &e) {
        ShowErrorDlg(QString::fromUtf8(e.what()));
    }
}

// Only opens the editor in the tree. The name is saved later by TypeEdited, when the edit is
// finished and the node changes.
void TGoodsManageForm::EditType()
{
    QTreeWidgetItem *node = tvType->currentItem();
    if (!node) {
        ShowInfoDlg(QStringLiteral("请选择类别！"));
        return;
    }
    if (NodeStateIndex(node) != 0)
        tvType->editItem(node);
}

// Runs for every change of a node, so it first drops those made while loading and those of the
// node numbered 0. What is left is taken as a rename and saved with the spaces around the name cut
// off.
void TGoodsManageForm::TypeEdited(QTreeWidgetItem *node)
{
    if (m_loading || !node || NodeStateIndex(node) == 0)
        return;
    try {
        RenameGoodsType(NodeStateIndex(node), node->text(0).trimmed());
    } catch (const std::exception &e) {
        ShowErrorDlg(QString::fromUtf8(e.what()));
    }
}

// The stored type goes first and the node after it: a refusal, an error or an unconfirmed question
// returns before the tree is touched. Only the one node is removed, so the rest of the tree stays
// expanded as it was.
void TGoodsManageForm::DeleteType()
{
    QTreeWidgetItem *node = tvType->currentItem();
    if (!node || NodeStateIndex(node) == 0) {
        ShowInfoDlg(QStringLiteral("请选择类别！"));
        return;
    }
    if (ShowConfirmDlg(QStringLiteral("确认删除该类别？")) != prOK)
        return;
    try {
        // A refusal comes back as text and an error as an exception; an empty text means the type
        // was deleted.
        const QString refusal = DeleteGoodsType(NodeStateIndex(node));
        if (!refusal.isEmpty()) {
            ShowInfoDlg(refusal);
            return;
        }
    } catch (const std::exception &e) {
        ShowErrorDlg(QString::fromUtf8(e.what()));
        return;
    }
    // The node to go to is worked out while the deleted one still has its place: the sibling
    // before it, or the parent when it is the first. Index 2 goes to the child at 1, index 0 to
    // the parent; a first top-level node leaves none.
    QTreeWidgetItem *parent = node->parent();
    const int index = parent ? parent->indexOfChild(node) : tvType->indexOfTopLevelItem(node);
    QTreeWidgetItem *previous =
        index > 0 ? (parent ? parent->child(index - 1) : tvType->topLevelItem(index - 1)) : parent;
    // Deleting the current node makes the tree pick another by itself, and no list should be asked
    // for on that account.
    m_loading = true;
    delete node;
    m_loading = false;
    if (previous) {
        tvType->setCurrentItem(previous);
        previous->setExpanded(true);
    }
}

// The view's index belongs to the proxy and must be mapped back before the model is read; with a
// sorted grid the row numbers differ. Without a current row the result is empty, and the goods
// commands then do nothing.
QString TGoodsManageForm::CurrentGoodsId() const
{
    const QModelIndex index = grdGoods->Proxy()->mapToSource(grdGoods->View()->currentIndex());
    if (!index.isValid())
        return QString();
    return grdGoods->Model()->RawValue(index.row(), 0).toString().trimmed();
}

// Serves both adding and editing. Editing loads the goods anew by number instead of using the
// grid's row, which may be older, and ends quietly if they cannot be loaded.
void TGoodsManageForm::RunGoodsDialog(bool adding)
{
    TGoodsRecord goods;
    QByteArray picture;
    if (!adding && !LoadGoods(CurrentGoodsId(), goods, &picture))
        return;
    TGoodsDialog dialog(this);
    // exec shows the dialog and returns only when it closes, so mode, types and values all go in
    // before it.
    dialog.Mode = adding ? TEditKind::Add : TEditKind::Modify;
    // New goods start with the type current in the tree, or 0 on the node of all goods; edited
    // goods keep their own.
    dialog.SetTypes(ListGoodsTypes(), adding ? SelectedTypeId() : goods.TypeId);
    if (!adding)
        dialog.ShowGoods(goods, picture);
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        const TGoodsRecord saved = dialog.Goods();
        // The dialog is closed but still alive here, which matters for the mobile lists:
        // MobileLists hands out a pointer, not a copy.
        const int written = SaveGoods(saved, adding, dialog.Picture(), dialog.MobileLists());
        // Both ways list by the tree again, so an earlier search is dropped. After an edit the
        // list also returns to the saved goods; if no row was written, it stays as it is.
        if (adding)
            ListByTree();
        else if (written > 0)
            ShowGoods({SelectedTypeId() == 0 ? QList<int>() : TypeAndDescendants(SelectedTypeId()), QString(), -1},
                      saved.Id);
    } catch (const std::exception &e) {
        ShowErrorDlg(QString::fromUtf8(e.what()));
    }
}

void TGoodsManageForm::AddGoods()
{
    RunGoodsDialog(true);
}

void TGoodsManageForm::EditGoods()
{
    if (!CurrentGoodsId().isEmpty())
        RunGoodsDialog(false);
}

// Checks, asks, then deletes. The leading :: on the last call is needed, since this method's own
// name hides the free function.
void TGoodsManageForm::DeleteGoods()
{
    const QString id = CurrentGoodsId();
    if (id.isEmpty())
        return;
    // The number was not empty, so there is a current row and this index is valid.
    const QModelIndex index = grdGoods->Proxy()->mapToSource(grdGoods->View()->currentIndex());
    const QString name = grdGoods->Model()->RawValue(index.row(), 1).toString().trimmed();
    try {
        // Looked up before the question, so nobody is asked to confirm a deletion that is already
        // known to be refused.
        const QString refusal = GoodsDeleteRefusal(id, name);
        if (!refusal.isEmpty()) {
            ShowInfoDlg(refusal);
            return;
        }
        if (ShowConfirmDlg(QStringLiteral("确认删除商品[%1]及其提成设置吗？").arg(name)) != prOK)
            return;
        // Stock booked or a document saved at another station while the question was open.
        if (const QString late = ::DeleteGoods(id, name); !late.isEmpty()) {
            ShowInfoDlg(late);
            return;
        }
    } catch (const std::exception &e) {
        ShowErrorDlg(QString::fromUtf8(e.what()));
        return;
    }
    ListByTree();
}

// Opens the recipe of the current goods. The list is read again only if EditRecipe reports true,
// and then returns to the same goods.
void TGoodsManageForm::EditDosage()
{
    const QString id = CurrentGoodsId();
    if (id.isEmpty())
        return;
    const QModelIndex index = grdGoods->Proxy()->mapToSource(grdGoods->View()->currentIndex());
    const QString name = grdGoods->Model()->RawValue(index.row(), 1).toString().trimmed();
    try {
        if (EditRecipe(id, name, this))
            ShowGoods({SelectedTypeId() == 0 ? QList<int>() : TypeAndDescendants(SelectedTypeId()), QString(), -1}, id);
    } catch (const std::exception &e) {
        ShowErrorDlg(QString::fromUtf8(e.what()));
    }
}

// Reads the rows afresh with the filter last asked for instead of taking the grid's data. The
// labels therefore cover the whole list, not just the selected row.
void TGoodsManageForm::PreviewLabels()
{
    try {
        TQuery rows;
        OpenGoodsList(rows, m_filter);
        PreviewGoodsLabels(rows);
    } catch (const std::exception &e) {
        ShowErrorDlg(QString::fromUtf8(e.what()));
    }
}

void TGoodsManageForm::LabelSettings()
{
    TLabelSettingsForm dialog(this);
    dialog.exec();
}

void TGoodsManageForm::ImportGoods()
{
    TGoodsImportForm dialog(this);
    dialog.exec();
}

// The layouts are saved first, before the base class handles the closing.
void TGoodsManageForm::closeEvent(QCloseEvent *event)
{
    SaveGridLayouts(this);
    TBaseForm::closeEvent(event);
}

// Down in the type search moves on to the tree, where the arrow keys then walk from the type
// found. The key is accepted and kept from the base class; all other keys go there.
void TGoodsManageForm::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Down && focusWidget() == edtTypeSearch) {
        tvType->setFocus();
        event->accept();
        return;
    }
    TBaseForm::FormKeyDown(event);
}

// Ties form names to functions that make them. Each call of such a function gives a new form
// without a parent. A name can be used to open its form only after this has run.
void RegisterGoodsForms()
{
    RegisterFormClass(QStringLiteral("TF_GoodsManage"), [] { return new TGoodsManageForm; });
    RegisterFormClass(QStringLiteral("TF_TimeSet"), [] { return new TTimeChargingForm; });
    RegisterFormClass(QStringLiteral("TF_FixedPriceMeal"), [] { return new TSetMealsForm; });
}
