/*
 * Lists withdrawn table openings in an upper grid with the current one's ordered goods below, and
 * prints both levels through one joined statement. Three views drive this: the master and detail
 * views feed the grids, linked through wID, while the print view flattens them. Master and print
 * share their joins, filters and date column, so the same form inputs select the same withdrawals
 * in both.
 */
#include "reports/forms/tablecancelquery.h"

#include "foundation/formregistry.h"
#include "reports/forms/placefilters.h"
#include "reports/forms/reportformparts.h"

#include <QLayout>
#include <QSplitter>

namespace {

// A withdrawal of a table or room that no longer exists drops out.
const QString kWithdrawJoins = QStringLiteral(" join TableInfo on TableInfo.tID = WithdrawTableMain.wTableID"
                                              " join RoomInfo on RoomInfo.rID = WithdrawTableMain.wRoomID");

// Columns carry the table name because both statements that use these filters join several tables.
QList<TFilterUse> WithdrawFilters()
{
    return {{kRoomFilter, {QStringLiteral("WithdrawTableMain.wRoomID")}},
            {kTableFilter, {QStringLiteral("WithdrawTableMain.wTableID")}}};
}

TReportView WithdrawalsView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    v.Select =
        QStringLiteral("select WithdrawTableMain.wID, WithdrawTableMain.wInTime, RoomInfo.rName, TableInfo.tName,"
                       " WithdrawTableMain.wManNum, WithdrawTableMain.wWaiter, WithdrawTableMain.wUser,"
                       " WithdrawTableMain.wPosID, WithdrawTableMain.wForegift from WithdrawTableMain")
        + kWithdrawJoins;
    // The date range tests when the table was opened, not when it was withdrawn.
    v.DateColumn = QStringLiteral("WithdrawTableMain.wInTime");
    v.WholeDays = true;
    v.Filters = WithdrawFilters();
    v.Columns = {TextColumn(QStringLiteral("wID"), QStringLiteral("单据号"), 120),
                 TextColumn(QStringLiteral("wInTime"), QStringLiteral("开台日期"), 130),
                 TextColumn(QStringLiteral("rName"), QStringLiteral("餐厅")),
                 TextColumn(QStringLiteral("tName"), QStringLiteral("餐台")),
                 TextColumn(QStringLiteral("wManNum"), QStringLiteral("人数"), 50),
                 TextColumn(QStringLiteral("wWaiter"), QStringLiteral("服务员")),
                 TextColumn(QStringLiteral("wUser"), QStringLiteral("开台操作员")),
                 TextColumn(QStringLiteral("wPosID"), QStringLiteral("POS机编号")),
                 // What the bill held when it was withdrawn: no withdrawal gives a deposit back.
                 MoneyColumn(QStringLiteral("wForegift"), QStringLiteral("押金"))};
    return v;
}

// Shared by the detail grid and the print view, so both statements must return every field named
// here, including the computed wGoodsMoney.
QList<TGridColumn> WithdrawLineColumns()
{
    return {TextColumn(QStringLiteral("wGoodsID"), QStringLiteral("商品编号")),
            TextColumn(QStringLiteral("wGoodsName"), QStringLiteral("商品名称"), 140),
            TextColumn(QStringLiteral("wGoodsUnit"), QStringLiteral("单位"), 50),
            MoneyColumn(QStringLiteral("wGoodsPrice"), QStringLiteral("单价"), false),
            TextColumn(QStringLiteral("wGoodsNum"), QStringLiteral("数量"), 50),
            MoneyColumn(QStringLiteral("wGoodsMoney"), QStringLiteral("金额"), false),
            TextColumn(QStringLiteral("wAddMan"), QStringLiteral("加单人"))};
}

TReportView WithdrawLinesView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid2DBTableView1");
    // The line amount is not read from a column but worked out per row: a price of 12.50 and a
    // quantity of 3 give 37.50.
    v.Select = QStringLiteral("select wGoodsID, wGoodsName, wGoodsUnit, wGoodsPrice, wGoodsNum,"
                              " wGoodsPrice * wGoodsNum as wGoodsMoney, wAddMan, wUser from WithdrawTableDetail");
    // The parameter takes its value from the master row's wID, the field named in the LinkDetail
    // call; renaming one means renaming the other.
    v.Where = QStringLiteral("wBillID = :wID");
    v.Few = true;
    // Added here rather than in the shared list because the print statement returns this field
    // under another name, wAddFoodOperator.
    v.Columns = WithdrawLineColumns() << TextColumn(QStringLiteral("wUser"), QStringLiteral("加单操作员"));
    return v;
}

TReportView WithdrawPrintView()
{
    TReportView v;
    // The left join keeps a withdrawal that has no lines, as one row with null goods fields. One
    // with three lines gives three rows, each repeating the header, so adding up wManNum over the
    // rows would count its guests three times. Both tables have a wUser, hence the two aliases
    // that tell the opening's operator from the line's.
    v.Select =
        QStringLiteral(
            "select WithdrawTableMain.wID, WithdrawTableMain.wInTime, WithdrawTableMain.wRoomID, RoomInfo.rName,"
            " WithdrawTableMain.wTableID, TableInfo.tName, WithdrawTableMain.wManNum, WithdrawTableMain.wWaiter,"
            " WithdrawTableMain.wUser as AddBillOperator, WithdrawTableMain.wPosID, WithdrawTableDetail.wGoodsID,"
            " WithdrawTableDetail.wGoodsName, WithdrawTableDetail.wGoodsUnit, WithdrawTableDetail.wGoodsPrice,"
            " WithdrawTableDetail.wGoodsNum, WithdrawTableDetail.wUser as wAddFoodOperator,"
            " WithdrawTableDetail.wGoodsPrice * WithdrawTableDetail.wGoodsNum as wGoodsMoney,"
            " WithdrawTableDetail.wAddMan from WithdrawTableMain"
            " left join WithdrawTableDetail on WithdrawTableDetail.wBillID = WithdrawTableMain.wID")
        + kWithdrawJoins;
    v.DateColumn = QStringLiteral("WithdrawTableMain.wInTime");
    v.WholeDays = true;
    v.Filters = WithdrawFilters();
    v.Columns = QList<TGridColumn>{TextColumn(QStringLiteral("wID"), QStringLiteral("单据号"), 120),
                                   TextColumn(QStringLiteral("wInTime"), QStringLiteral("开台日期"), 130),
                                   TextColumn(QStringLiteral("rName"), QStringLiteral("餐厅")),
                                   TextColumn(QStringLiteral("tName"), QStringLiteral("餐台"))}
                + WithdrawLineColumns();
    v.Template = QStringLiteral("FrWithDrawTableQueryPrint");
    v.Title = QStringLiteral("退台查询");
    return v;
}

} // namespace

// The order matters: MasterDetail needs the first grid and sets lower, which is null until then
// and serves as parent and layout for the second grid. LinkDetail comes last because it needs both
// grids.
TTableCancelQuery::TTableCancelQuery(QWidget *parent) : TReportForm(QStringLiteral("退台查询"), parent)
{
    AddFilter(RoomFilter(kRoomFilter));
    AddFilter(TableFilter(kTableFilter, kRoomFilter));
    QWidget *lower = nullptr;
    cxGrid1 = AddGrid(WithdrawalsView(), this);
    QSplitter *split = MasterDetail(this, cxGrid1, QString(), lower);
    cxGrid2 = AddGrid(WithdrawLinesView(), lower, true);
    lower->layout()->addWidget(cxGrid2);
    Body->addWidget(split);
    LinkDetail(cxGrid1, cxGrid2, {QStringLiteral("wID")});
}

// Builds from the form's current filters and dates, not from the selected row, so the printout
// covers the whole filtered list with its lines.
TBoundSql TTableCancelQuery::PrintSql() const
{
    return BuildViewSql(WithdrawPrintView(), Filters, FilterValues(), BeginText(), EndText());
}

QString TTableCancelQuery::PrintTemplate() const
{
    return WithdrawPrintView().Template;
}

void RegisterTableCancelQuery()
{
    RegisterFormClass(QStringLiteral("TF_WithDrawTableQuery"), [] { return new TTableCancelQuery; });
}

QList<TReportView> TableCancelQueryPrints()
{
    return {WithdrawPrintView()};
}
