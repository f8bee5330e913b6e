/*
 * Shows the takings in two linked grids: above, the room and table pairs with settlements in the
 * range; below, the settlements of one pair. The upper grid reads the day summary SumDayBill,
 * while the lower one and the printed list read ReckonBF joined to its bills. The grids meet on
 * bRoomID and bTableID, so those two fields have to keep their names and their meaning in both
 * statements. A further view has no grid and only supplies the print.
 */
#include "reports/forms/takingsbybillquery.h"

#include "foundation/formregistry.h"
#include "reports/forms/placefilters.h"
#include "reports/forms/takingsviews.h"

#include <QMenu>
#include <QSplitter>

namespace {

// The left join leaves null here for a sale without a bill. Null equals nothing in SQL, so without
// the coalesce the condition in BillsOfTableView could not find such sales.
const QString kRoomID = QStringLiteral("coalesce(BillInfo.bRoomID, '')");
const QString kTableID = QStringLiteral("coalesce(BillInfo.bTableID, '')");

// For statements that join BillInfo; RoomTableView names the summary's own columns instead.
const QList<TFilterUse> kRoomAndTable{{kRoomFilter, {kRoomID}}, {kTableFilter, {kTableID}}};

// Gives a row per bill of a settlement: one of 300 over three linked bills shows 300 on the first
// and 0 on the other two, so a total stays 300. The text stops after the joins, leaving the
// conditions to the view.
QString BillSelect()
{
    return QStringLiteral("select distinct %1 as bRoomID, RoomInfo.rName, %2 as bTableID, TableInfo.tName,"
                          " %3 as bID, ReckonBF.bDate, PersonnelInfo.pName, ")
               .arg(kRoomID, kTableID, kBillNo)
           + FirstBillTenderFields() + kBillJoins;
}

QList<TGridColumn> BillColumns()
{
    // Passing false picks the plain field names (bCash, not bCashSum), which are the aliases
    // FirstBillTenderFields gives.
    return QList<TGridColumn>{TextColumn(QStringLiteral("bID"), QStringLiteral("单据编号"), 120),
                              TextColumn(QStringLiteral("bDate"), QStringLiteral("结账时间"), 130),
                              TextColumn(QStringLiteral("pName"), QStringLiteral("收银员"))}
           + TenderColumns(false, QStringLiteral("客户挂账"), true);
}

// The rooms and tables with a bill settled in the range, read from the bills summed per day and
// place (the range's partial days raw): a month after years of bills reads a month of day rows,
// not every bill of the years. The sales without a bill are the row of no room and no table.
TReportView RoomTableView()
{
    TReportView v =
        TakingsView(QStringLiteral("cxGrid1DBTableView1"),
                    QStringLiteral("select s.sRoomID as bRoomID, RoomInfo.rName, s.sTableID as bTableID,"
                                   " TableInfo.tName from summed as s left join RoomInfo on RoomInfo.rID = s.sRoomID"
                                   " left join TableInfo on TableInfo.tID = s.sTableID"),
                    {},
                    {TextColumn(QStringLiteral("bRoomID"), QStringLiteral("餐厅编号")),
                     TextColumn(QStringLiteral("rName"), QStringLiteral("餐厅名称")),
                     TextColumn(QStringLiteral("bTableID"), QStringLiteral("餐台编号")),
                     TextColumn(QStringLiteral("tName"), QStringLiteral("餐台名称"))},
                    QStringLiteral("FrGatherCashBillStati"), QStringLiteral("收款查询-单据汇总"));
    // TakingsView set ReckonBF.bDate, a table this select does not read; the range applies to the
    // summary behind "summed" instead.
    v.DateColumn.clear();
    v.SummaryTable = QStringLiteral("SumDayBill");
    v.SummaryKeys = {QStringLiteral("sRoomID"), QStringLiteral("sTableID")};
    v.Filters = {{kRoomFilter, {QStringLiteral("s.sRoomID")}}, {kTableFilter, {QStringLiteral("s.sTableID")}}};
    v.OrderBy = QStringLiteral("s.sRoomID, s.sTableID");
    // TakingsView marks a view as few only when given a group-by, and this one passes none.
    v.Few = true;
    return v;
}

TReportView BillsOfTableView()
{
    TReportView v = TakingsView(QStringLiteral("cxGrid2DBTableView1"), BillSelect(), {}, BillColumns(), {}, {});
    // The condition repeats the coalesce expressions because a where clause cannot use the
    // select's aliases. The parameters carry the names of the upper grid's key fields, which
    // LinkDetail lists.
    v.Where = QStringLiteral("%1 = :bRoomID and %2 = :bTableID").arg(kRoomID, kTableID);
    return v;
}

TReportView BillPrintView()
{
    // Room and table names become columns here, since a printed row has no upper grid beside it to
    // tell its place.
    TReportView v = TakingsView(QString(), BillSelect(), {},
                                QList<TGridColumn>{TextColumn(QStringLiteral("rName"), QStringLiteral("餐厅名称")),
                                                   TextColumn(QStringLiteral("tName"), QStringLiteral("餐台名称"))}
                                    + BillColumns(),
                                QStringLiteral("FrGatherCashBillStatiPrint"), QStringLiteral("收款查询-单据汇总"));
    v.Filters = kRoomAndTable;
    return v;
}

} // namespace

TTakingsByBillQuery::TTakingsByBillQuery(QWidget *parent) : TReportForm(QStringLiteral("收款查询-单据汇总"), parent)
{
    AddFilter(RoomFilter(kRoomFilter));
    AddFilter(TableFilter(kTableFilter, kRoomFilter));
    auto *split = new QSplitter(Qt::Vertical, this);
    cxGridRoom = AddGrid(RoomTableView(), split);
    cxGridBill = AddGrid(BillsOfTableView(), split, true);
    Body->addWidget(split);
    // PrintSql runs at the click, so the print follows the filters and range as they stand then,
    // not those of the last query.
    PrintMenu->addAction(QStringLiteral("打印报表"), this, [this] {
        if (cxGridRoom->HasRows())
            PreviewRows(QStringLiteral("FrGatherCashBillStatiPrint"), PrintSql());
    });
    // Both grids have to exist by now, and the two names must be fields of the upper one and
    // parameters of the lower.
    LinkDetail(cxGridRoom, cxGridBill, {QStringLiteral("bRoomID"), QStringLiteral("bTableID")});
}

QString TTakingsByBillQuery::PrintTemplate() const
{
    return QStringLiteral("FrGatherCashBillStati");
}

TBoundSql TTakingsByBillQuery::PrintSql() const
{
    return BuildViewSql(BillPrintView(), Filters, FilterValues(), BeginText(), EndText());
}

void RegisterTakingsByBillQuery()
{
    RegisterFormClass(QStringLiteral("TF_GatherCashBillStati"), [] { return new TTakingsByBillQuery; });
}

QList<TReportView> TakingsByBillQueryPrints()
{
    // Both templates print from the same statement, so a column changed in BillPrintView reaches
    // both; the copy differs only in its template name.
    TReportView bills = BillPrintView();
    TReportView billsOfRoom = bills;
    billsOfRoom.Template = QStringLiteral("FrGatherCashBillStati");
    return {billsOfRoom, bills};
}
