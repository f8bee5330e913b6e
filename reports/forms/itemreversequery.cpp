/*
 * Builds a master and detail report: a grid of goods, a second grid with the settled lines of the
 * current goods, and a print of such lines. GoodsView and SalesView describe the two grids; the
 * constructor sets them in a splitter and links them by gID. Printing takes its own path: PrintSql
 * builds its statement from SalesPrintView, the form's dates and the goods filter, not from the
 * row selected in the grid. The lower grid and the print share kSalesSelect and SalesColumns, so a
 * change to either reaches both.
 */
#include "reports/forms/itemreversequery.h"

#include "controls/kwdateedit.h"
#include "core/prompts.h"
#include "core/settlementjoins.h"
#include "core/staffnames.h"
#include "foundation/formregistry.h"
#include "reports/forms/reportformparts.h"

#include <QLayout>
#include <QMenu>
#include <QSplitter>

namespace {

// The key under which the constructor adds the filter, GoodsView applies it and PrintSql looks its
// text up; all three must use the same one.
const QString kGoodsFilter = QStringLiteral("edtGoodsID");

// The select joins summed with an inner join, so goods without a row there are not listed at all.
TReportView GoodsView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    v.SummaryTable = QStringLiteral("SumDayGoods");
    v.SummaryKeys = QStringList{QStringLiteral("sGoodsID")};
    v.Select = QStringLiteral("select GoodsInfo.gID, GoodsInfo.gName, GoodsInfo.gJM, GoodsInfo.gUnit, GoodsInfo.gSellM,"
                              " GoodsInfo.gMonmRebate from GoodsInfo join summed on summed.sGoodsID = GoodsInfo.gID");
    // The one text applies to three columns here, whereas PrintSql takes it as a goods number
    // only.
    v.Filters << TFilterUse{
        kGoodsFilter,
        {QStringLiteral("GoodsInfo.gID"), QStringLiteral("GoodsInfo.gName"), QStringLiteral("GoodsInfo.gJM")}};
    v.OrderBy = QStringLiteral("GoodsInfo.gID");
    v.Few = true;
    v.Columns = {TextColumn(QStringLiteral("gID"), QStringLiteral("商品编号")),
                 TextColumn(QStringLiteral("gName"), QStringLiteral("商品名称"), 140),
                 TextColumn(QStringLiteral("gJM"), QStringLiteral("商品简码")),
                 TextColumn(QStringLiteral("gUnit"), QStringLiteral("单位"), 50),
                 MoneyColumn(QStringLiteral("gSellM"), QStringLiteral("预设售价"), false),
                 TextColumn(QStringLiteral("gMonmRebate"), QStringLiteral("预设折扣"))};
    v.Template = QStringLiteral("FrItemReverse");
    v.Title = QStringLiteral("项目反查");
    return v;
}

// Every line once, under the bill it was ordered on; a sale without a bill (the fast-food
// counter's) goes by its settlement number. The bill's operator is found by number, whichever
// program opened the bill.
const QString kSalesSelect =
    QStringLiteral(
        "select ReckonDT.dGoodsID, ReckonDT.dGoodsName, ReckonDT.dGoodsJM, ReckonDT.dGoodsUnit, ReckonDT.dGoodsPrice,"
        " ReckonDT.dGoodsNum, ReckonDT.dRateAgio, ReckonDT.dAgioPrice, ReckonDT.dAgioPrice * ReckonDT.dGoodsNum as dSumMoney,"
        " coalesce(BillInfo.bID, ReckonDT.dDocNo) as bID, RoomInfo.rName, TableInfo.tName, ReckonBF.bDate, PersonnelInfo.pName,"
        " GoodsInfo.gSellM, GoodsInfo.gStockM, GoodsInfo.gMonmRebate"
        " from ReckonDT left join ReckonBF on ReckonBF.bDocNo = ReckonDT.dDocNo"
        " left join GoodsInfo on GoodsInfo.gID = ReckonDT.dGoodsID")
    + LineBillJoin()
    + QStringLiteral(" left join RoomInfo on RoomInfo.rID = BillInfo.bRoomID"
                     " left join TableInfo on TableInfo.tID = BillInfo.bTableID"
                     " left join PersonnelInfo on PersonnelInfo.pID = ")
    + StaffIdSql(QStringLiteral("BillInfo.bUser"));

// Every field named here must be in kSalesSelect. The amount is worked out there from the
// discounted price: 3 portions at 18 show 54.
QList<TGridColumn> SalesColumns()
{
    return {TextColumn(QStringLiteral("bID"), QStringLiteral("销售单据号"), 120),
            MoneyColumn(QStringLiteral("dAgioPrice"), QStringLiteral("单价"), false),
            TextColumn(QStringLiteral("dGoodsNum"), QStringLiteral("数量"), 50),
            MoneyColumn(QStringLiteral("dSumMoney"), QStringLiteral("金额")),
            TextColumn(QStringLiteral("rName"), QStringLiteral("餐厅")),
            TextColumn(QStringLiteral("tName"), QStringLiteral("餐台")),
            TextColumn(QStringLiteral("bDate"), QStringLiteral("点菜时间"), 130),
            TextColumn(QStringLiteral("pName"), QStringLiteral("点菜员"))};
}

TReportView SalesView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid2DBTableView1");
    v.Select = kSalesSelect;
    // The parameter has the name of the goods column that the constructor passes to LinkDetail;
    // rename one and the other must follow.
    v.Where = QStringLiteral("ReckonDT.dGoodsID = :gID");
    v.DateColumn = QStringLiteral("ReckonBF.bDate");
    v.WholeDays = true;
    v.Columns = SalesColumns();
    return v;
}

// The lines of every goods, or of the goods whose number is the filter text.
TReportView SalesPrintView(const QString &templ)
{
    TReportView v;
    v.Select = kSalesSelect; // two equal lines are two sales
    v.DateColumn = QStringLiteral("ReckonBF.bDate");
    v.WholeDays = true;
    // Goods number and name come first because, unlike the grid, a print without a filter runs
    // over many goods and each line has to say which one it belongs to.
    v.Columns = QList<TGridColumn>{TextColumn(QStringLiteral("dGoodsID"), QStringLiteral("商品编号")),
                                   TextColumn(QStringLiteral("dGoodsName"), QStringLiteral("商品名称"), 140)}
                + SalesColumns();
    v.Template = templ;
    v.Title = QStringLiteral("项目反查");
    return v;
}

} // namespace

// The order matters: MasterDetail needs the finished cxGrid1 and fills in lower, and the second
// grid can only be created and laid out once lower exists.
TItemReverseQuery::TItemReverseQuery(QWidget *parent) : TReportForm(QStringLiteral("项目反查"), parent)
{
    AddFilter({TReportFilter::fkText,
               kGoodsFilter,
               QStringLiteral("商品编号："),
               {},
               {},
               {},
               QStringLiteral("可以输入项目编号或项目名称或餐厅或餐台"),
               140,
               false});
    QWidget *lower = nullptr;
    cxGrid1 = AddGrid(GoodsView(), this);
    QSplitter *split = MasterDetail(this, cxGrid1, QString(), lower);
    cxGrid2 = AddGrid(SalesView(), lower, true);
    lower->layout()->addWidget(cxGrid2);
    Body->addWidget(split);
    LinkDetail(cxGrid1, cxGrid2, {QStringLiteral("gID")});
    ReplacePreview(PrintMenu, QStringLiteral("打印报表"), this, [this] {
        // With no goods listed nothing is previewed, although the print statement itself does not
        // read the grid.
        if (!cxGrid1->HasRows())
            return;
        // PrintSql runs inside the try as well, so an EHallError from building the statement or
        // from the preview ends in an error box instead of escaping into Qt's event handling.
        try {
            PreviewRows(QStringLiteral("FrItemReversePrint"), PrintSql(),
                        dtpBegin->Date().toString(QStringLiteral("yyyy-MM-dd")),
                        dtpEnd->Date().toString(QStringLiteral("yyyy-MM-dd")));
        } catch (const EHallError &e) {
            ShowErrorDlg(e.Text());
        }
    });
}

// An empty filter leaves the condition out and prints the lines of every goods. With 1001 typed,
// the condition becomes dGoodsID = :GoodsID and 1001 is bound to it, so the text never becomes
// part of the SQL. The condition and the bind hang on the same test and must stay paired.
TBoundSql TItemReverseQuery::PrintSql() const
{
    TReportView v = SalesPrintView(PrintTemplate());
    const QString goods = FilterValues().value(kGoodsFilter);
    if (!goods.isEmpty())
        v.Where = QStringLiteral("ReckonDT.dGoodsID = :GoodsID");
    // The condition has to be in the view before this call, and the bind has to wait for the
    // statement it returns.
    TBoundSql sql = BuildViewSql(v, Filters, {}, BeginText(), EndText());
    if (!goods.isEmpty())
        sql.Bind(QStringLiteral("GoodsID"), goods);
    return sql;
}

// PrintSql puts this name in its view; the preview started from the menu names FrItemReversePrint
// instead, with the same statement.
QString TItemReverseQuery::PrintTemplate() const
{
    return QStringLiteral("FrItemReverse");
}

void RegisterItemReverseQuery()
{
    RegisterFormClass(QStringLiteral("TF_ItemReverse"), [] { return new TItemReverseQuery; });
}

// The two entries differ only in their template. Neither carries the goods condition, which
// PrintSql adds when there is a filter text.
QList<TReportView> ItemReverseQueryPrints()
{
    return {SalesPrintView(QStringLiteral("FrItemReverse")), SalesPrintView(QStringLiteral("FrItemReversePrint"))};
}
