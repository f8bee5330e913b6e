/*
 * Shows the current stock per goods and depot, narrowed by goods type, depot and a goods text, and
 * opens from a row a second, modal form with that goods' stock movements. Both forms supply a view
 * and a RunQuery() that binds named parameters, and both take the depot through DepotParams(), so
 * their statements must use the same names, all and depot. The movements form has to be given its
 * goods and depot list by Prepare() before it is executed. Its statement is put together at each
 * query from the chosen source.
 */
#include "stock/stocklevelsquery.h"

#include "controls/kwbuttonedit.h"
#include "controls/kwcombobox.h"
#include "controls/kwdateedit.h"
#include "controls/kwedit.h"
#include "controls/kwtreeview.h"
#include "controls/kwpngbutton.h"
#include "controls/lookups/lookupfillers.h"
#include "core/prompts.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"
#include "foundation/listpage.h"
#include "stock/core/stockdocs.h"
#include "stock/stockviewgrid.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// These names serve both as the key of a filter and as the way to fetch its control again; the
// movements form also uses the depot's as an object name.
const QString kDepot = QStringLiteral("KWCDepot");
const QString kGoods = QStringLiteral("KWEGoods");

// The stock rows of the goods kept in stock, with their goods and depot.
TReportView StockListView()
{
    // In StockInfo the column sID holds the depot, which is why it is joined to SetDepot and
    // compared with :depot. Both joins are strict, so a stock row whose goods or depot is gone is
    // not listed.
    TReportView v = ListView(
        QStringLiteral("F_StockChange.cxGrid1"), QStringLiteral("frStockChange"), QStringLiteral("库存查询"),
        {CountedColumn("gID", "商品编号", 90), TextColumn("gName", "商品名称", 160), TextColumn("gUnit", "单位", 50),
         TextColumn("gSpec", "规格", 70), TextColumn("sName", "所在仓库", 90), QuantityColumn("sNum", "库存数量"),
         PriceColumn("sPrice", "成本价"), MoneyColumn("sSumMoney", "库存总成本"),
         TextColumn("gManufact", "生产厂商", 120), TextColumn("gMemo", "备注", 120)},
        // A row's value is what a document of its quantity at its cost would say.
        QStringLiteral("select g.gID, g.gName, g.gUnit, g.gSpec, d.sName, s.sNum, s.sPrice, %1 as sSumMoney, "
                       "g.gManufact, g.gMemo from StockInfo s join GoodsInfo g on g.gID = s.sGoodsID "
                       "join SetDepot d on d.sID = s.sID")
            .arg(StockLineAmountSql(QStringLiteral("s.sNum"), QStringLiteral("s.sPrice"))));
    // The depot compared exactly ("所有仓库" is its own choice: an id may hold any character); the
    // goods text found inside id, name or quick code as typed ("_" and "%" are characters, not
    // patterns); the types one bound array, none for every type. Each row's value is the
    // amount shown (two decimals), so the footer adds what the rows show.
    v.Where = QStringLiteral(
        "g.gUseStock = 1 and (cast(:all as integer) = 1 or s.sID = :depot) and (strpos(g.gID, :x) > 0 "
        "or strpos(g.gName, :x) > 0 or strpos(g.gJM, :x) > 0) "
        "and (cardinality(cast(:types as integer[])) = 0 or g.gTypeID = any(cast(:types as integer[])))");
    // Sorting by goods id keeps the rows of one goods in several depots together.
    v.OrderBy = QStringLiteral("g.gID");
    return v;
}

// No statement is given here, because it depends on the source chosen; RunQuery() composes it. The
// column names must be those that the ledger statement returns.
TReportView LedgerView()
{
    return ListView(QStringLiteral("F_StkChangeDetail.cxGrid1"), QStringLiteral("FrStkChangeDetail"),
                    QStringLiteral("库存变动明细"),
                    {CountedColumn("cDate", "日期", 120), TextColumn("cBillId", "单据号", 130),
                     TextColumn("cNote", "说明", 80), TextColumn("cGoodId", "商品编号", 90),
                     TextColumn("cGoodName", "商品名称", 140), QuantityColumn("cEnterHouse", "入库数量"),
                     QuantityColumn("cOutHouse", "出库数量")});
}

// The ledger's source menu, in the order it lists them.
const struct {
    // The captions are UTF-8 bytes and are converted when the menu is built. TLedgerSource::All
    // has no entry, as the plain query covers it.
    const char *Caption;
    TLedgerSource Source;
} kSources[] = {{"采购入库单", TLedgerSource::PurchaseIn},     {"采购退货单", TLedgerSource::PurchaseReturn},
                {"领料出库单", TLedgerSource::RequisitionOut}, {"领料退货单", TLedgerSource::RequisitionReturn},
                {"库存盘点单", TLedgerSource::Check},          {"库存调拨单", TLedgerSource::Transfer},
                {"商品报损单", TLedgerSource::Loss},           {"商品报溢单", TLedgerSource::Overflow},
                {"前台销售单", TLedgerSource::Sales}};

// The chosen depot as the queries take it: every depot for "所有仓库" (the first entry) or none.
QList<QPair<QString, QVariant>> DepotParams(const TKWComboBox *box)
{
    // Index 0 is "所有仓库" and -1 means nothing is chosen; both give all = 1, and the depot is then
    // not looked at. Index 2 gives all = 0 and the id kept with the third entry. This holds only
    // while the entry for all depots stands first.
    const int chosen = box->ItemIndex();
    return {{QStringLiteral("all"), chosen <= 0 ? 1 : 0},
            {QStringLiteral("depot"), chosen <= 0 ? QString() : box->ItemEx(chosen)}};
}

} // namespace

TStockLevelsQuery::TStockLevelsQuery(QWidget *parent) : TReportForm(QStringLiteral("库存查询"), parent)
{
    setObjectName(QStringLiteral("F_StockChange"));
    // The list shows the stock as it is now and has no date condition, so the range has no use
    // here.
    HideRange();
    QWidget *bar = BitBtn1->parentWidget();
    // The position of the query button is read once; the label goes in there and the edit right
    // behind it, which puts both before the button.
    const int at = FilterLayout->indexOf(BitBtn1);
    FilterLayout->insertWidget(at, new QLabel(QStringLiteral("类别："), bar));
    KWType = new TKWPopupEdit(bar);
    KWType->setObjectName(QStringLiteral("KWType"));
    KWType->setFixedWidth(140);
    FilterLayout->insertWidget(at + 1, KWType);
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("TypePanel"));
    panel->resize(220, 280);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    TypeTree = new TKWTreeView(panel);
    TypeTree->setObjectName(QStringLiteral("TypeTree"));
    TypeTree->setHeaderHidden(true);
    panelLayout->addWidget(TypeTree, 1);
    auto *buttons = new QHBoxLayout;
    TypeOk = new QPushButton(QStringLiteral("确定"), panel);
    TypeOk->setObjectName(QStringLiteral("TypeOk"));
    TypeCancel = new QPushButton(QStringLiteral("取消"), panel);
    TypeCancel->setObjectName(QStringLiteral("TypeCancel"));
    buttons->addStretch();
    buttons->addWidget(TypeOk);
    buttons->addWidget(TypeCancel);
    panelLayout->addLayout(buttons);
    KWType->SetPopupControl(panel);

    // The select gives name and id in that order, and the last value adds the entry for all depots
    // that DepotParams() expects in front.
    AddFilter({TReportFilter::fkCombo,
               kDepot,
               QStringLiteral("仓库："),
               QStringLiteral("select sName, sID from SetDepot"),
               {},
               {},
               {},
               110,
               true,
               false,
               QStringLiteral("所有仓库")});
    // The filter has to be added first, since its control is looked up by the key.
    KWCDepot = Combo(kDepot);
    AddFilter({TReportFilter::fkText, kGoods, QStringLiteral("商品信息："), {}, {}, {}, QString(), 140, false});
    KWEGoods = TextFilter(kGoods);

    cxGrid1 = AddGrid(StockListView(), this);
    Body->addWidget(cxGrid1);

    connect(TypeOk, &QPushButton::clicked, this, [this] { ChooseType(); });
    connect(TypeTree, &QTreeWidget::itemDoubleClicked, this, [this] { ChooseType(); });
    connect(TypeCancel, &QPushButton::clicked, this, [this] {
        KWType->PopForm()->hide();
        KWType->setFocus();
    });
    connect(cxGrid1->View(), &QAbstractItemView::doubleClicked, this, [this] { OpenLedger(); });
    // Enter in a chosen type goes on to the depot; in the depot and the goods text it queries.
    RunOnEnter(KWType, [this] {
        // With the type left blank, Enter does not move the focus on.
        if (!KWType->text().trimmed().isEmpty())
            KWCDepot->setFocus();
    });
    RunOnEnter(KWEGoods, [this] { BitBtn1->click(); });
    // The comma operator clicks first and then yields true as the handler's answer.
    OnEnter(KWCDepot, [this] { return BitBtn1->click(), true; });
}

void TStockLevelsQuery::FirstShown()
{
    // A failed load is reported and the form still opens, with a tree that may be empty; the check
    // below allows for that.
    ReportingFailure([this] {
        TQuery types;
        LoadGoodsTypeTree(TypeTree, types);
    });
    if (TypeTree->topLevelItemCount() > 0)
        TypeTree->setCurrentItem(TypeTree->topLevelItem(0));
    // The empty list and the caption "所有类别" belong together: no ids means no limit by type.
    m_types.clear();
    KWType->setText(QStringLiteral("所有类别"));
}

// Turns the chosen node into the list of type ids that RunQuery() binds. A node without a parent
// stands for all types and only clears the list; any other one queries at once.
void TStockLevelsQuery::ChooseType()
{
    QTreeWidgetItem *node = TypeTree->currentItem();
    if (!node)
        return;
    KWType->PopForm()->hide();
    KWType->setText(node->text(0));
    KWType->setFocus();
    if (!node->parent()) {
        // "所有类别": every type again at the next query.
        m_types.clear();
        return;
    }
    node->setExpanded(true);
    // The node's ids come as one comma-separated text, and its own is added after it: "7,8" with
    // own id 5 gives 7, 8, 5. Empty parts are skipped because a blank entry could not be cast to
    // an integer, so a node with an empty text leaves just its own id.
    m_types = GetTreeStateIndexes(node).split(QLatin1Char(','), Qt::SkipEmptyParts);
    m_types << QString::number(NodeStateIndex(node));
    Query();
}

void TStockLevelsQuery::RunQuery()
{
    QList<QPair<QString, QVariant>> params = DepotParams(KWCDepot);
    // A blank goods text lets the rows through, as strpos() finds an empty text at position 1.
    params.append({QStringLiteral("x"), KWEGoods->text()});
    // The ids travel as texts and the statement casts them to integers. An empty array has
    // cardinality 0, which switches the type condition off.
    params.append({QStringLiteral("types"), TextArrayParam(m_types)});
    OpenGrid(cxGrid1, params);
    // With rows the focus goes to the list, ready for the arrow keys; without any it goes back to
    // the goods text, selected so that typing replaces it.
    if (cxGrid1->HasRows()) {
        cxGrid1->View()->setFocus();
    } else {
        KWEGoods->setFocus();
        KWEGoods->selectAll();
    }
}

// Passes on the depot chosen in the filter, not the one of the row: under "所有仓库" the movements
// cover every depot, even though the row shows a single one. Prepare() must come before exec(),
// which returns only when the form is closed.
void TStockLevelsQuery::OpenLedger()
{
    if (!cxGrid1->HasRows() || cxGrid1->CurrentRow() < 0)
        return;
    TStockMovesQuery ledger(this);
    ledger.Prepare(cxGrid1->CurrentText(QStringLiteral("gID")), cxGrid1->CurrentText(QStringLiteral("gName")), KWCDepot,
                   KWCDepot->currentText());
    ledger.exec();
}

TStockMovesQuery::TStockMovesQuery(QWidget *parent) : TReportForm(QStringLiteral("库存变动明细"), parent)
{
    setObjectName(QStringLiteral("F_StkChangeDetail"));
    for (QWidget *time : std::initializer_list<QWidget *>{dtpBeginTime, dtpEndTime})
        time->hide();
    // The two hidden labels carry the goods from Prepare() to the query; RunQuery() reads the id
    // back from the first.
    lblGoodsId = new QLabel(this);
    lblGoodsId->setObjectName(QStringLiteral("lblGoodsId"));
    lblGoodsId->hide();
    lblGoodsName = new QLabel(this);
    lblGoodsName->setObjectName(QStringLiteral("lblGoodsName"));
    lblGoodsName->hide();
    QWidget *bar = BitBtn1->parentWidget();
    const int at = FilterLayout->indexOf(BitBtn1);
    FilterLayout->insertWidget(at, new QLabel(QStringLiteral("仓库："), bar));
    KWCDepot = new TKWComboBox(bar);
    KWCDepot->setObjectName(kDepot);
    KWCDepot->SetStyle(csDropDownList);
    KWCDepot->setFixedWidth(110);
    FilterLayout->insertWidget(at + 1, KWCDepot);
    // Choosing another depot queries at once, the same way as the button.
    connect(KWCDepot, &TKWCustomComboBox::OnChange, this, [this] { BitBtn1->click(); });

    SourceMenu = new QMenu(this);
    SourceMenu->setObjectName(QStringLiteral("SourceMenu"));
    for (const auto &s : kSources) {
        const TLedgerSource source = s.Source;
        SourceMenu->addAction(QString::fromUtf8(s.Caption), this, [this, source] { QuerySource(source); });
    }
    // btnSource is read when the button is clicked, by which time this assignment is done. The
    // point (0, height) opens the menu right under the button.
    btnSource = AddToolButton(QStringLiteral("单据"), QStringLiteral("btnSource"),
                              [this] { SourceMenu->popup(btnSource->mapToGlobal(QPoint(0, btnSource->height()))); });

    cxGrid1 = AddGrid(LedgerView(), this);
    Body->addWidget(cxGrid1);
}

// Copies the depot list of the calling form in its order, so index 0 stays the entry for all
// depots, as DepotParams() needs. Each entry is passed as name, "&" and id. Should the text not be
// found, findText() gives -1, which DepotParams() also takes as every depot.
void TStockMovesQuery::Prepare(const QString &goodsId, const QString &goodsName, const TKWComboBox *depots,
                               const QString &depotText)
{
    lblGoodsId->setText(goodsId);
    lblGoodsName->setText(goodsName);
    KWCDepot->Clear();
    for (int i = 0; i < depots->count(); ++i)
        KWCDepot->AddItemEx(depots->itemText(i) + QLatin1Char('&') + depots->ItemEx(i));
    KWCDepot->SetItemIndex(KWCDepot->findText(depotText));
}

void TStockMovesQuery::FirstShown()
{
    // A month back to today; the list stays empty until "查询".
    const QDateTime today = CurrentDateTime();
    dtpBegin->SetDate(today.addMonths(-1));
    dtpEnd->SetDate(today);
}

// The source holds for this one query; afterwards it is back to All, so that the query button and
// a change of depot show all sources again.
void TStockMovesQuery::QuerySource(TLedgerSource source)
{
    m_source = source;
    Query();
    m_source = TLedgerSource::All;
}

void TStockMovesQuery::RunQuery()
{
    // The ledger statement becomes a derived table, which is given an alias as SQL asks. The
    // parameters bound below (goods, b, e, all, depot) must be the names it uses.
    TBoundSql sql{QStringLiteral("select * from (") + StockLedgerSql(m_source) + QStringLiteral(") as ledger"), {}};
    sql.Bind(QStringLiteral("goods"), lblGoodsId->text());
    // The range goes in as plain days without a time, in keeping with the hidden time edits.
    sql.Bind(QStringLiteral("b"), dtpBegin->Date().date().toString(QStringLiteral("yyyy-MM-dd")));
    sql.Bind(QStringLiteral("e"), dtpEnd->Date().date().toString(QStringLiteral("yyyy-MM-dd")));
    for (const auto &[name, value] : DepotParams(KWCDepot))
        sql.Bind(name, value);
    // The statement is opened on the grid directly, since the view has no select of its own from
    // which one could be built.
    cxGrid1->Open(Connection(), sql);
}
