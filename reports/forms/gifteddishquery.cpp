/*
 * Lists gift lines per dining place and shows the lines of the selected place below. Gifts()
 * supplies one derived table, `gifts`, that the views select from: the upper grid takes its
 * distinct places, the lower one its lines, and the print view its lines together with their
 * places. Moving through the upper grid passes the room and table numbers to the lower statement.
 * Printing builds its own statement from the form's filters and range, so it covers the matching
 * places and not just the selected one.
 */
#include "reports/forms/gifteddishquery.h"

#include "core/prompts.h"
#include "core/settlementjoins.h"
#include "foundation/formregistry.h"
#include "reports/forms/placefilters.h"
#include "reports/forms/reportformparts.h"

#include <QLayout>
#include <QMenu>
#include <QSplitter>

namespace {

// The gift lines of settled bills (at the settlement's time, at the table of the bill they were
// ordered on) and of open ones (at the time they were ordered); each line once. The range's
// settlements are picked first (`offset 0` keeps them apart), so a month reaches its gift lines
// and bills through their settlement numbers instead of hashing every gift line and bill kept; a
// long range is still hashed.
QString Gifts()
{
    // A union takes its column names from its first half and matches the rest by position, so a
    // column added to one half must be added at the same place in the other. The money is quantity
    // times price: 3 at 12 give 36. The range is applied inside the settled half only; open lines
    // are limited by the views, which name gifts.dDate as their date column.
    return QStringLiteral(
               "(select ReckonDT.dGoodsID, ReckonDT.dGoodsName, ReckonDT.dGoodsUnit, ReckonDT.dGoodsNum,"
               " ReckonDT.dGoodsPrice, ReckonDT.dGoodsNum * ReckonDT.dGoodsPrice as dSumMoney, ReckonBF.bDate as dDate,"
               " ReckonDT.dWhys, BillInfo.bRoomID, BillInfo.bRoomName, BillInfo.bTableID, BillInfo.bTableName"
               " from (select bDocNo, bDate from ReckonBF where bDate between :BeginDate and :EndDate offset 0) as ReckonBF"
               " join ReckonDT on ReckonDT.dDocNo = ReckonBF.bDocNo and ReckonDT.dState = 2")
           + LineBillJoin(QStringLiteral("join"))
           + QStringLiteral(
               " union all"
               " select BillDetail.dGoodsID, BillDetail.dGoodsName, BillDetail.dGoodsUnit, BillDetail.dGoodsNum,"
               " BillDetail.dGoodsPrice, BillDetail.dGoodsNum * BillDetail.dGoodsPrice, BillDetail.dBeginTime,"
               " BillDetail.dWhys, BillInfo.bRoomID, BillInfo.bRoomName, BillInfo.bTableID, BillInfo.bTableName"
               " from BillDetail join BillInfo on BillInfo.bID = BillDetail.dBillID where BillDetail.dState = 2) as gifts");
}

QList<TFilterUse> GiftFilters()
{
    // The conditions refer to the alias `gifts`, so a view that uses them must select from
    // Gifts().
    return {{kRoomFilter, {QStringLiteral("gifts.bRoomID"), QStringLiteral("gifts.bRoomName")}},
            {kTableFilter, {QStringLiteral("gifts.bTableID"), QStringLiteral("gifts.bTableName")}}};
}

// The text ends in "from " so that Gifts() can be appended directly.
const QString kGiftLineSelect = QStringLiteral(
    "select gifts.dGoodsID, gifts.dGoodsName, gifts.dGoodsUnit, gifts.dGoodsNum, gifts.dGoodsPrice, gifts.dSumMoney,"
    " gifts.dDate, gifts.dWhys, gifts.bRoomID, gifts.bRoomName, gifts.bTableID, gifts.bTableName from ");

TReportView GiftPlacesView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    // Distinct places: the gifts need not be distinct first.
    v.Select = QStringLiteral("select distinct gifts.bRoomID, gifts.bRoomName, gifts.bTableID, gifts.bTableName from ")
               + Gifts();
    v.DateColumn = QStringLiteral("gifts.dDate");
    v.Filters = GiftFilters();
    v.Few = true;
    v.Columns = {TextColumn(QStringLiteral("bRoomID"), QStringLiteral("餐厅编号")),
                 TextColumn(QStringLiteral("bRoomName"), QStringLiteral("餐厅名称")),
                 TextColumn(QStringLiteral("bTableID"), QStringLiteral("餐台编号")),
                 TextColumn(QStringLiteral("bTableName"), QStringLiteral("餐台名称"))};
    v.Template = QStringLiteral("FrAddDishStati");
    return v;
}

// Shared by the lower grid and the print view. The price asks for no footer sum, because unit
// prices do not add up to anything, while quantity and money do.
QList<TGridColumn> GiftColumns()
{
    return {TextColumn(QStringLiteral("dGoodsID"), QStringLiteral("商品编号")),
            TextColumn(QStringLiteral("dGoodsName"), QStringLiteral("商品名称"), 140),
            TextColumn(QStringLiteral("dGoodsUnit"), QStringLiteral("单位"), 50),
            SummedColumn(QStringLiteral("dGoodsNum"), QStringLiteral("数量"), 50),
            MoneyColumn(QStringLiteral("dGoodsPrice"), QStringLiteral("价格"), false),
            MoneyColumn(QStringLiteral("dSumMoney"), QStringLiteral("金额")),
            TextColumn(QStringLiteral("dDate"), QStringLiteral("日期"), 130),
            TextColumn(QStringLiteral("dWhys"), QStringLiteral("原因"), 120)};
}

TReportView GiftLinesView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid2DBTableView1");
    v.Select = kGiftLineSelect + Gifts();
    // Both parameters get their values from the upper grid's row through LinkDetail, so the names
    // must stay equal to the columns GiftPlacesView selects. No filters are set here: the row
    // already fixes the place.
    v.Where = QStringLiteral("gifts.bRoomID = :bRoomID and gifts.bTableID = :bTableID");
    v.DateColumn = QStringLiteral("gifts.dDate");
    v.OrderBy = QStringLiteral("gifts.dGoodsID");
    v.Columns = GiftColumns();
    return v;
}

// Without a Where the statement returns the lines of every place that passes the filters. `templ`
// is merely stored as the template, so views made for different templates read the same rows.
TReportView GiftPrintView(const QString &templ)
{
    TReportView v;
    v.Select = kGiftLineSelect + Gifts();
    v.DateColumn = QStringLiteral("gifts.dDate");
    v.Filters = GiftFilters();
    v.OrderBy = QStringLiteral("gifts.dGoodsID");
    v.Columns = QList<TGridColumn>{TextColumn(QStringLiteral("bRoomName"), QStringLiteral("餐厅名称")),
                                   TextColumn(QStringLiteral("bTableName"), QStringLiteral("餐台名称"))}
                + GiftColumns();
    v.Template = templ;
    v.Title = QStringLiteral("赠菜查询");
    return v;
}

} // namespace

TGiftedDishQuery::TGiftedDishQuery(QWidget *parent) : TReportForm(QStringLiteral("赠菜查询"), parent)
{
    AddFilter(RoomFilter(kRoomFilter, true));
    AddFilter(TableFilter(kTableFilter, kRoomFilter, true));
    QWidget *lower = nullptr;
    cxGrid1 = AddGrid(GiftPlacesView(), this);
    QSplitter *split = MasterDetail(this, cxGrid1, QString(), lower);
    cxGrid2 = AddGrid(GiftLinesView(), lower);
    lower->layout()->addWidget(cxGrid2);
    Body->addWidget(split);
    // A table is identified together with its room, so both numbers are handed down.
    LinkDetail(cxGrid1, cxGrid2, {QStringLiteral("bRoomID"), QStringLiteral("bTableID")});
    // An empty upper grid means there is nothing to print. Building the statement and previewing
    // it both stand inside the try, since Qt does not support exceptions leaving a slot.
    ReplacePreview(PrintMenu, QStringLiteral("打印报表"), this, [this] {
        if (!cxGrid1->HasRows())
            return;
        try {
            PreviewRows(QStringLiteral("FrAddDishStatiPrint"), PrintSql());
        } catch (const EHallError &e) {
            ShowErrorDlg(e.Text());
        }
    });
}

TBoundSql TGiftedDishQuery::PrintSql() const
{
    return BuildViewSql(GiftPrintView(PrintTemplate()), Filters, FilterValues(), BeginText(), EndText());
}

QString TGiftedDishQuery::PrintTemplate() const
{
    return QStringLiteral("FrAddDishStati");
}

void RegisterGiftedDishQuery()
{
    RegisterFormClass(QStringLiteral("TF_AddDishStati"), [] { return new TGiftedDishQuery; });
}

QList<TReportView> GiftedDishQueryPrints()
{
    return {GiftPrintView(QStringLiteral("FrAddDishStati")), GiftPrintView(QStringLiteral("FrAddDishStatiPrint"))};
}
