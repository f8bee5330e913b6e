/*
 * Shows what was bought from and returned to suppliers over a range of days, as documents, as
 * totals and as single lines. Each statement is written once as a pattern and expanded by
 * BothKinds into a union of purchase-ins and returns, the returns counted negative. A query first
 * turns the typed text into supplier ids, kept in m_suppliers, and RunQuery then binds them with
 * the dates for the three main grids. The two lower grids are linked to the grid above them and
 * show the lines behind its current row.
 */
#include "stock/supplyquery.h"

#include "controls/kwdateedit.h"
#include "controls/kwedit.h"
#include "core/prompts.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"
#include "foundation/listpage.h"
#include "stock/stockviewgrid.h"
#include "stock/core/stockviews.h"

#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTimeEdit>

namespace {

// Both the key the filter is added under and the one its edit is fetched by.
const QString kSupplier = QStringLiteral("KWEProvide");

// `part` over the purchase-ins, then (UNION ALL) over the purchase returns: {H} the head table,
// {L} the line table, {S} the sign of a return's figures ("-" where `negated`), {IN} whether
// the part reads the purchase-ins.
QString BothKinds(const QString &part, bool negated = true)
{
    // The pattern is copied first because replace changes a string in place. "{S}l.gGoodsNum"
    // becomes "l.gGoodsNum" for purchase-ins and "-l.gGoodsNum" for returns. The bound parameter
    // :S has no braces and is left alone, so the two must not be confused in a pattern.
    const auto kind = [&](const char *head, const char *lines, const QString &sign, const char *in) {
        return QString(part)
            .replace(QStringLiteral("{H}"), QLatin1String(head))
            .replace(QStringLiteral("{L}"), QLatin1String(lines))
            .replace(QStringLiteral("{S}"), sign)
            .replace(QStringLiteral("{IN}"), QLatin1String(in));
    };
    // Union all keeps equal rows, which matters because two identical lines are two purchases.
    return QStringLiteral("select * from (") + kind("DepotInto", "DepotDetailInto", QString(), "true")
           + QStringLiteral(" union all ")
           + kind("DeIntoCancel", "DeIntoCelDetail", negated ? QStringLiteral("-") : QString(), "false")
           + QStringLiteral(") as purchases");
}

// The lines of the kind's documents with their goods' names.
const QString kLinesFrom =
    QStringLiteral(" from {H} h join {L} l on l.GDepotBInId = h.DID left join GoodsInfo g on g.gID = l.gGoodsID");
// The documents of the range from the suppliers found (one bound array).
const QString kChosen = QStringLiteral(" h.dDate between :b and :e and h.dProvide = any(cast(:S as varchar[]))");

TReportView View(const char *name, const char *templ, const char *title, const QString &select,
                 const QList<TGridColumn> &columns)
{
    // A null templ becomes an empty text, which ListView takes as no template; the two detail
    // grids use this. The prefix keeps these grids' names apart from those of other forms.
    return ListView(QStringLiteral("F_ProvideGoodsManage.") + QLatin1String(name), QLatin1String(templ),
                    QString::fromUtf8(title), columns, select);
}

// The columns of a detail grid. The row count goes in the footer of whichever column comes first:
// the document number when it is shown, otherwise the goods number.
QList<TGridColumn> GoodsLineColumns(bool withDocument)
{
    QList<TGridColumn> c;
    if (withDocument)
        c << CountedColumn("DocNo", "入库单号", 120);
    c << (withDocument ? TextColumn("GoodsID", "商品编号") : CountedColumn("GoodsID", "商品编号"))
      << TextColumn("GoodsName", "商品名称", 140) << PriceColumn("GoodsPrice", "单价")
      << QuantityColumn("GoodsNum", "数量", false) << MoneyColumn("GoodsSumM", "金额");
    return c;
}

} // namespace

TSupplyQuery::TSupplyQuery(QWidget *parent) : TReportForm(QStringLiteral("供货查询"), parent)
{
    setObjectName(QStringLiteral("F_ProvideGoodsManage"));
    // The range works in whole days, and RunQuery binds only the date part, so the time boxes
    // would have no effect.
    for (QWidget *time : std::initializer_list<QWidget *>{dtpBeginTime, dtpEndTime})
        time->hide();
    AddFilter({TReportFilter::fkText, kSupplier, QStringLiteral("供货商信息："), {}, {}, {}, QString(), 140, false});
    // The filter has to be added before its edit can be fetched.
    KWEProvide = TextFilter(kSupplier);
    // "查询" (and the range presets, which press it) looks for the suppliers first.
    disconnect(BitBtn1, &QPushButton::clicked, this, nullptr);
    // The button's earlier connections to this form are cut just above; otherwise one press would
    // also run the query they started, with the supplier ids of the time before.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { QueryClick(); });
    RunOnEnter(KWEProvide, [this] { BitBtn1->click(); });

    // The supplier is joined strictly, the depot and persons loosely with the stored id as
    // fallback. A return's total is shown negative.
    const TReportView inv = View(
        "cxGridInv", "FrProvideGoodsManageTsinv", "供货查询单据表",
        // The supplier is one found; its documents stay listed whatever became of the depot and
        // the persons they name (the stored id where the row is gone).
        BothKinds(QStringLiteral(
                      "select y.yName as SupplierName, h.DID as DocNo, h.dDate as DocDate, "
                      "{S}h.dSumMoney as dSumMoney, coalesce(d.sName, h.dDepotId) as DepotName, "
                      "coalesce(w.pName, h.dWareHM) as KeeperName, coalesce(b.pName, h.dBuyer) as BuyerName, "
                      "h.dMemo as Memo from {H} h left join SetDepot d on d.sID = h.dDepotId "
                      "left join PersonnelInfo w on w.pID = h.dWareHM left join PersonnelInfo b on b.pID = h.dBuyer "
                      "join YielderInfo y on y.yID = h.dProvide where")
                  + kChosen),
        {CountedColumn("SupplierName", "供货商", 140), TextColumn("DocNo", "入库单号", 120),
         TextColumn("DocDate", "入库日期"), MoneyColumn("dSumMoney", "总金额"), TextColumn("DepotName", "仓库"),
         TextColumn("KeeperName", "仓管员"), TextColumn("BuyerName", "采购员"), TextColumn("Memo", "备注", 160)});
    // The chosen document's lines as stored, from the table of its kind.
    const TReportView invLines = View(
        "cxGridInvLines", nullptr, "单据明细",
        BothKinds(QStringLiteral("select l.gGoodsID as GoodsID, g.gName as GoodsName, l.gGoodsPrice as GoodsPrice, "
                                 "l.gGoodsNum as GoodsNum, l.gGoodsSumM as GoodsSumM from {L} l "
                                 "left join GoodsInfo g on g.gID = l.gGoodsID where l.GDepotBInId = :DocNo "
                                 "and (left(cast(:DocNo as varchar), 2) = 'DI') = {IN}"),
                  false),
        GoodsLineColumns(false));
    // Nets returns against purchases: 10 bought and 3 returned show as 7. Grouping by the
    // supplier's id as well as the name keeps two suppliers with the same name apart. The id stays
    // in the grid as a hidden column because the detail grid is linked by it.
    TReportView gat = View(
        "cxGridGat", "FrProvideGoodsManageTsgat", "供货查询汇总表",
        QStringLiteral(
            "select y.yName as SupplierName, t.SupplierId, t.GoodsID, t.GoodsName, sum(t.GoodsNum) as GoodsNum, "
            "sum(t.GoodsSumM) as GoodsSumM from (")
            + BothKinds(QStringLiteral("select h.dProvide as SupplierId, l.gGoodsID as GoodsID, g.gName as GoodsName, "
                                       "{S}l.gGoodsNum as GoodsNum, {S}l.gGoodsSumM as GoodsSumM")
                        + kLinesFrom + QStringLiteral(" where") + kChosen)
            + QStringLiteral(") t join YielderInfo y on y.yID = t.SupplierId "
                             "group by y.yName, t.SupplierId, t.GoodsID, t.GoodsName"),
        {CountedColumn("SupplierName", "供货商", 140), TextColumn("GoodsID", "商品编号"),
         TextColumn("GoodsName", "商品名称", 140), QuantityColumn("GoodsNum", "商品数量", false),
         MoneyColumn("GoodsSumM", "商品总额"), HiddenColumn(QStringLiteral("SupplierId"))});
    gat.Few = true;
    // Every line of that goods from that supplier, whatever its date.
    const TReportView gatLines =
        View("cxGridGatLines", nullptr, "商品采购明细",
             BothKinds(
                 QStringLiteral("select h.DID as DocNo, l.gGoodsID as GoodsID, g.gName as GoodsName, "
                                "l.gGoodsPrice as GoodsPrice, {S}l.gGoodsNum as GoodsNum, {S}l.gGoodsSumM as GoodsSumM")
                 + kLinesFrom + QStringLiteral(" where h.dProvide = :SupplierId and l.gGoodsID = :GoodsID")),
             GoodsLineColumns(true));
    // One row for each document line, without grouping. The price stays positive for a return,
    // while its quantity and amount turn negative.
    const TReportView par =
        View("cxGridPar", "FrProvideGoodsManageTspar", "供货查询明细表",
             BothKinds(QStringLiteral(
                           "select y.yName as SupplierName, h.DID as DocNo, h.dDate as DocDate, l.gGoodsID as GoodsID, "
                           "g.gName as GoodsName, l.gGoodsPrice as GoodsPrice, {S}l.gGoodsNum as GoodsNum, "
                           "{S}l.gGoodsSumM as GoodsSumM")
                       + kLinesFrom + QStringLiteral(" join YielderInfo y on y.yID = h.dProvide where") + kChosen),
             {CountedColumn("SupplierName", "供货商", 140), TextColumn("DocNo", "单据号", 120),
              TextColumn("DocDate", "日期"), TextColumn("GoodsID", "商品编号"),
              TextColumn("GoodsName", "商品名称", 140), PriceColumn("GoodsPrice", "单价"),
              QuantityColumn("GoodsNum", "数量", false), MoneyColumn("GoodsSumM", "金额")});

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // Puts a main grid above its detail grid. The grid pointers are taken by reference, so the
    // form's members are set here, and this must run before LinkDetail and RunQuery use them.
    const auto split = [this](TReportGrid *&upper, const TReportView &up, bool upperMenu, TReportGrid *&lower,
                              const TReportView &low) {
        auto *s = new QSplitter(Qt::Vertical, PageControl);
        upper = AddGrid(up, s, !upperMenu);
        s->addWidget(upper);
        lower = AddGrid(low, s, true);
        s->addWidget(lower);
        return s;
    };
    // The order in which the tabs are added fixes their index, and ActiveGrid relies on it: 0
    // documents, 1 totals, 2 lines.
    PageControl->addTab(split(cxGridInv, inv, true, cxGridInvLines, invLines), QStringLiteral("单据表"));
    PageControl->addTab(split(cxGridGat, gat, false, cxGridGatLines, gatLines), QStringLiteral("汇总表"));
    cxGridPar = AddGrid(par, PageControl, true);
    PageControl->addTab(cxGridPar, QStringLiteral("明细表"));
    Body->addWidget(PageControl);
    // The field name doubles as the placeholder :DocNo in the detail statement. There a number
    // starting with DI is looked up among the purchase-in lines and any other among the return
    // lines, so only one half of the union gives rows.
    LinkDetail(cxGridInv, cxGridInvLines, {QStringLiteral("DocNo")});
    // Both keys are needed, since the same goods may come from several suppliers.
    LinkDetail(cxGridGat, cxGridGatLines, {QStringLiteral("SupplierId"), QStringLiteral("GoodsID")});
}

void TSupplyQuery::FirstShown()
{
    const QDateTime today = CurrentDateTime();
    // Qt shortens the day where the earlier month lacks it: one month back from 31 March is the
    // last day of February.
    dtpBegin->SetDate(today.addMonths(-1));
    dtpEnd->SetDate(today);
}

void TSupplyQuery::QueryClick()
{
    // The result goes into a local list first, so a failed or empty search leaves m_suppliers, and
    // with it the rows on screen, as they were. Blank text does not count as empty here: it finds
    // the suppliers and queries them together.
    QStringList found;
    try {
        found = FindSupplierIds(KWEProvide->text());
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
        return;
    }
    if (found.isEmpty()) {
        ShowErrorDlg(QStringLiteral("当前供货商信息不存在，请重新录入！"));
        KWEProvide->setFocus();
        return;
    }
    // Must be set before Query, because RunQuery reads the ids from this member.
    m_suppliers = found;
    Query();
}

void TSupplyQuery::RunQuery()
{
    // The names must match the placeholders :b, :e and :S in kChosen, which the three main
    // statements share. The dates are bound as text with the year first, so comparing them as text
    // follows the calendar.
    const QList<QPair<QString, QVariant>> params{
        {QStringLiteral("b"), dtpBegin->Date().date().toString(QStringLiteral("yyyy-MM-dd"))},
        {QStringLiteral("e"), dtpEnd->Date().date().toString(QStringLiteral("yyyy-MM-dd"))},
        {QStringLiteral("S"), TextArrayParam(m_suppliers)}};
    // The three main grids are opened together whichever tab is showing, so they always reflect
    // the same range and suppliers. The detail grids are not opened here; their values come from
    // the linked row.
    for (TReportGrid *grid : {cxGridInv, cxGridGat, cxGridPar})
        OpenGrid(grid, params);
}

TReportGrid *TSupplyQuery::ActiveGrid() const
{
    // Returns the main grid of the current tab, never a detail grid. The default covers the first
    // tab and also -1, Qt's index for no current tab.
    switch (PageControl->currentIndex()) {
    case 1: return cxGridGat;
    case 2: return cxGridPar;
    default: return cxGridInv;
    }
}
