/*
 * Holds four report forms about staff: the bills a waiter served, a cashier's month in thirds,
 * sales per operator, and commission in five groupings. Functions above the forms build the views,
 * and the forms pass them to AddGrid, while StaffPrints hands out those that print. The waiter and
 * commission forms take the base's period and filters through each view's DateColumn and Filters.
 * The cashier and sales forms override RunQuery and bind named parameters themselves, so the names
 * in their statements and in RunQuery have to agree.
 */
#include "reports/forms/staffstati.h"

#include "controls/kwcombobox.h"
#include "controls/kwedit.h"
#include "controls/kwnumericedit.h"
#include "foundation/formregistry.h"
#include "core/textutil.h"
#include "core/settlementjoins.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>

namespace {

// Each name links a control made by AddFilter with the view or RunQuery that reads its value; a
// differing name on one side would leave the filter without effect.
const QString kWaiterFilter = QStringLiteral("KWEdtWaiterId");
const QString kCashierFilter = QStringLiteral("KWEdtItemId");
const QString kSellerFilter = QStringLiteral("cmbSeller");
const QString kEmployeeFilter = QStringLiteral("KWEdtEmployeeId");
const QString kGoodsTypeFilter = QStringLiteral("cmbGoodsType");

// For counts and quantities: a text column, 70 wide, with a sum in the footer.
TGridColumn CountColumn(const QString &field, const QString &caption)
{
    TGridColumn c = TextColumn(field, caption, 70);
    c.Footer = TGridColumn::fkSum;
    return c;
}

// The staff member as bills name their waiter: "[id]name".
const QString kWaiterText = QStringLiteral("'[' || PersonnelInfo.pID || ']' || PersonnelInfo.pName");

// A waiter's bills.
const QString kWaiterBills = QStringLiteral(" from PersonnelInfo join BillInfo on BillInfo.bWaiter = ") + kWaiterText
                             + QStringLiteral(" join ReckonBF on ReckonBF.bDocNo = BillInfo.bDocNo"
                                              " join TableInfo on TableInfo.tID = BillInfo.bTableID"
                                              " join RoomInfo on RoomInfo.rID = BillInfo.bRoomID");

// WaiterPrintView takes the first two entries by position, so number and name must stay in front.
QList<TGridColumn> StaffColumns()
{
    return {TextColumn(QStringLiteral("pID"), QStringLiteral("服务生编号")),
            TextColumn(QStringLiteral("pName"), QStringLiteral("服务生姓名")),
            TextColumn(QStringLiteral("pJM"), QStringLiteral("简   码")),
            TextColumn(QStringLiteral("pSex"), QStringLiteral("性  别"), 50),
            TextColumn(QStringLiteral("pTel"), QStringLiteral("联系电话"), 100),
            TextColumn(QStringLiteral("pAddr"), QStringLiteral("联系地址"), 140),
            TextColumn(QStringLiteral("pIDcard"), QStringLiteral("身份证号"), 140)};
}

// Used by the bills grid and by the waiter print, whose statements both select kBillFields; a
// field added here must be added there.
QList<TGridColumn> WaiterBillColumns()
{
    return {TextColumn(QStringLiteral("rName"), QStringLiteral("服务餐厅")),
            TextColumn(QStringLiteral("tName"), QStringLiteral("服务餐台")),
            TextColumn(QStringLiteral("bDocNo"), QStringLiteral("结账单号"), 120),
            MoneyColumn(QStringLiteral("bConsumeM"), QStringLiteral("消费金额")),
            TextColumn(QStringLiteral("bDate"), QStringLiteral("日期"), 130),
            TextColumn(QStringLiteral("bMemo"), QStringLiteral("备注"), 120)};
}

// Qualified with the table's name because the print selects these beside columns of four other
// joined tables.
const QString kStaffFields = QStringLiteral(
    "PersonnelInfo.pID, PersonnelInfo.pName, PersonnelInfo.pJM, PersonnelInfo.pSex, PersonnelInfo.pTel,"
    " PersonnelInfo.pAddr, PersonnelInfo.pIDcard");
// A linked group's consumption on its master bill: the bills of a waiter count it once.
const QString kBillFields =
    QStringLiteral("RoomInfo.rName, TableInfo.tName, BillInfo.bDocNo, %1 as bConsumeM, ReckonBF.bDate, ReckonBF.bMemo")
        .arg(OnFirstBill(QStringLiteral("ReckonBF.bConsumeM")));

// The active staff with a bill settled in the range: read from the bills summed per day, room,
// table and waiter, so a year is a few thousand rows, not every bill.
TReportView WaiterView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    // The select reads the summary rows under the name "summed", and the keys are the columns it
    // needs there to find waiter, room and table.
    v.SummaryTable = QStringLiteral("SumDayBill");
    v.SummaryKeys = {QStringLiteral("sWaiter"), QStringLiteral("sRoomID"), QStringLiteral("sTableID")};
    v.Select = QStringLiteral("select ") + kStaffFields + QStringLiteral(" from PersonnelInfo");
    // The waiter is matched by the whole text: number 12 named Ann is looked up as "[12]Ann", so
    // bills written under an earlier name no longer match after a renaming. "exists" gives one row
    // per person however many bills there are. The table and room joins repeat those of
    // kWaiterBills, so a waiter whose bills all lack a known table or room is not listed.
    v.Where = QStringLiteral(
        "PersonnelInfo.pState = 1 and exists (select 1 from summed as s"
        " join TableInfo on TableInfo.tID = s.sTableID join RoomInfo on RoomInfo.rID = s.sRoomID"
        " where s.sWaiter = ") + kWaiterText + QStringLiteral(")");
    v.OrderBy = QStringLiteral("PersonnelInfo.pID");
    v.Few = true;
    v.Filters << TFilterUse{kWaiterFilter, {QStringLiteral("PersonnelInfo.pID"), QStringLiteral("PersonnelInfo.pName"),
                                            QStringLiteral("PersonnelInfo.pJM")}};
    v.Columns = StaffColumns();
    return v;
}

// The bills of the one waiter selected above; :pID is filled through LinkDetail in
// TWaiterServiceReport. The range is by settlement time, as a bill without a settlement drops out
// at the join to ReckonBF.
TReportView WaiterBillsView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid2DBTableView1");
    v.Select = QStringLiteral("select ") + kBillFields + kWaiterBills;
    v.Where = QStringLiteral("PersonnelInfo.pID = :pID");
    v.DateColumn = QStringLiteral("ReckonBF.bDate");
    v.Columns = WaiterBillColumns();
    return v;
}

// One statement for two templates: only the name differs, so both layouts get the same fields. It
// covers all active waiters at once, each bill row carrying the waiter's own fields, and
// "distinct" folds rows that agree in all of them.
TReportView WaiterPrintView(const QString &templ)
{
    TReportView v;
    v.Select = QStringLiteral("select distinct ") + kStaffFields + QStringLiteral(", ") + kBillFields + kWaiterBills;
    v.Where = QStringLiteral("PersonnelInfo.pState = 1");
    v.DateColumn = QStringLiteral("ReckonBF.bDate");
    v.Filters << TFilterUse{kWaiterFilter, {QStringLiteral("PersonnelInfo.pID"), QStringLiteral("PersonnelInfo.pName")}};
    // Number and name of the waiter, then the bill's columns; the other staff fields are selected
    // for the template but not listed.
    v.Columns = StaffColumns().mid(0, 2) + WaiterBillColumns();
    v.Template = templ;
    v.Title = QStringLiteral("值台服务生服务情况");
    return v;
}

// Per cashier the takings and settlements of each third; :M01, :M11, :M21 and :Next are the
// bounds of MonthThirds.
TReportView CashierView()
{
    // Builds the two sums of one third. For M01, M11 and First it gives FirstGatherMoneyTotal and
    // FirstGatherBillTotal over the rows from :M01 up to but not including :M11. The text ends in
    // a comma, so something must always follow it in the select.
    auto third = [](const QString &from, const QString &to, const QString &name) {
        // The upper bound is excluded, so a settlement at midnight on the 11th counts in the
        // second third alone.
        const QString in = QStringLiteral("ReckonBF.bDate >= :%1 and ReckonBF.bDate < :%2").arg(from, to);
        // The case without "else" yields null outside the third, and count skips nulls; an "else
        // 0" there would count each row.
        return QStringLiteral("sum(case when %1 then ReckonBF.bIncomeM else 0 end) as %2GatherMoneyTotal,"
                              " count(case when %1 then 1 end) as %2GatherBillTotal, ")
            .arg(in, name);
    };
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    // The thirds share their bounds and leave no gap, so the month's figures are the sum of the
    // three: 300, 200 and 100 make 600.
    v.Select = QStringLiteral("select ReckonBF.bUser as bCashierId, PersonnelInfo.pName as bCashierName, ")
               + third(QStringLiteral("M01"), QStringLiteral("M11"), QStringLiteral("First"))
               + third(QStringLiteral("M11"), QStringLiteral("M21"), QStringLiteral("Middle"))
               + third(QStringLiteral("M21"), QStringLiteral("Next"), QStringLiteral("Last"))
               + QStringLiteral("sum(ReckonBF.bIncomeM) as MonthGatherMoney, count(*) as MonthGatherBill"
                                " from ReckonBF join PersonnelInfo on PersonnelInfo.pID = ReckonBF.bUser");
    // The month is limited here by parameters and not by a DateColumn. An empty :cashier lets
    // everyone through; otherwise the text has to equal the whole number or name, a part of it
    // finds nothing.
    v.Where = QStringLiteral("ReckonBF.bDate >= :M01 and ReckonBF.bDate < :Next and"
                             " (:cashier = '' or ReckonBF.bUser = :cashier or PersonnelInfo.pName = :cashier)");
    // The order is appended to the grouping text, so it stands directly behind the "group by"
    // list.
    v.GroupBy = QStringLiteral("ReckonBF.bUser, PersonnelInfo.pName order by ReckonBF.bUser");
    v.Few = true;
    v.Columns = {TextColumn(QStringLiteral("bCashierId"), QStringLiteral("编号")),
                 TextColumn(QStringLiteral("bCashierName"), QStringLiteral("姓名")),
                 MoneyColumn(QStringLiteral("FirstGatherMoneyTotal"), QStringLiteral("上旬金额")),
                 CountColumn(QStringLiteral("FirstGatherBillTotal"), QStringLiteral("上旬单据数")),
                 MoneyColumn(QStringLiteral("MiddleGatherMoneyTotal"), QStringLiteral("中旬金额 ")),
                 CountColumn(QStringLiteral("MiddleGatherBillTotal"), QStringLiteral("中旬单据数")),
                 MoneyColumn(QStringLiteral("LastGatherMoneyTotal"), QStringLiteral("下旬金额")),
                 CountColumn(QStringLiteral("LastGatherBillTotal"), QStringLiteral("下旬单据数")),
                 MoneyColumn(QStringLiteral("MonthGatherMoney"), QStringLiteral("月合计金额")),
                 CountColumn(QStringLiteral("MonthGatherBill"), QStringLiteral("月合计单据数"))};
    v.Template = QStringLiteral("FrCashierAsses");
    v.Title = QStringLiteral("收银员考核");
    return v;
}

// Bills, guests and takings by the bill's operator (from the bills summed per day and operator,
// the range's partial days raw), reservations by their taker; the range is :BeginDate to
// :EndDate, the staff member :seller (empty: all).
TReportView SellerView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    v.SummaryTable = QStringLiteral("SumDayUser");
    v.SummaryKeys = {QStringLiteral("sUser")};
    // Two sources are stacked and then added up per person, each filling the other's figures with
    // 0. An operator with 5 bills who took 2 reservations, 1 of them with dState 1, comes as one
    // row with 5 bills, 2 reservations and 1 cancelled. Someone with only reservations still
    // appears, which a join of the two sources would lose. The last join drops numbers without a
    // staff record.
    v.Select = QStringLiteral(
        "select w.id as bUser, PersonnelInfo.pName, sum(w.BillNum) as BillNum, sum(w.GuestNum) as GuestNum,"
        " sum(w.IncomeSum) as IncomeSum, sum(w.IncomeSum - w.ArrearSum) as PaymentSum, sum(w.ArrearSum) as ArrearSum,"
        " sum(w.DestineNum) as DestineNum, sum(w.CancelDestineNum) as CancelDestineNum"
        " from (select s.sUser as id, s.sBills as BillNum, s.sGuests as GuestNum, s.sIncome as IncomeSum,"
        "        s.sArrear as ArrearSum, 0 as DestineNum, 0 as CancelDestineNum"
        "       from summed as s where :seller = '' or s.sUser = :seller"
        "      union all"
        "       select dAdmin, 0, 0, 0, 0, count(dID), count(case when dState = 1 then 1 end)"
        "       from DestineInfo"
        "       where dNowDate between :BeginDate and :EndDate and (:seller = '' or dAdmin = :seller)"
        "       group by dAdmin) as w"
        " join PersonnelInfo on PersonnelInfo.pID = w.id");
    v.GroupBy = QStringLiteral("w.id, PersonnelInfo.pName order by w.id");
    v.Few = true;
    v.Columns = {TextColumn(QStringLiteral("bUser"), QStringLiteral("编号")),
                 TextColumn(QStringLiteral("pName"), QStringLiteral("员工姓名")),
                 CountColumn(QStringLiteral("BillNum"), QStringLiteral("帐单数")),
                 CountColumn(QStringLiteral("GuestNum"), QStringLiteral("客人数")),
                 MoneyColumn(QStringLiteral("IncomeSum"), QStringLiteral("折后金额")),
                 MoneyColumn(QStringLiteral("PaymentSum"), QStringLiteral("现金结算")),
                 MoneyColumn(QStringLiteral("ArrearSum"), QStringLiteral("挂账结算")),
                 CountColumn(QStringLiteral("DestineNum"), QStringLiteral("订台数")),
                 CountColumn(QStringLiteral("CancelDestineNum"), QStringLiteral("退订数"))};
    v.Template = QStringLiteral("FrSellerWorkStati");
    v.Title = QStringLiteral("员工业绩汇总");
    return v;
}

// The commission views over ReckonDM in the range.
TReportView DeductView(const QString &name, const QString &select, const QString &groupBy, const QStringList &filterColumns,
                       QList<TGridColumn> columns, const QString &templ, const QString &title)
{
    TReportView v;
    v.Name = name;
    v.Select = select;
    v.DateColumn = QStringLiteral("ReckonDM.mDateTime");
    v.GroupBy = groupBy;
    v.Few = !groupBy.isEmpty();
    // Each view names just one of the two filters, so a value left in the box of another tab plays
    // no part in its conditions. The type number is cast to text because the value it is compared
    // with is text.
    v.Filters << TFilterUse{filterColumns.isEmpty() ? kGoodsTypeFilter : kEmployeeFilter,
                            // A chosen type by its id; a typed text equal to the id or the name.
                            filterColumns.isEmpty()
                                ? QStringList{QStringLiteral("GoodsInfo.gTypeID::text"), QStringLiteral("GType.tName")}
                                : filterColumns};
    v.Columns = std::move(columns);
    v.Template = templ;
    v.Title = title;
    return v;
}

// The sales amount is worked out from quantity and price, 2 at 30.00 making 60.00, while the
// commission is added up as stored on each line.
const QString kDeductSums = QStringLiteral(
    "sum(ReckonDM.mGoodsNum) as mGoodsNumSum, sum(ReckonDM.mGoodsNum * ReckonDM.mGoodsPrice) as mGoodsMonSum,"
    " sum(ReckonDM.mDeductSum) as mDeductMonSum");
// Both joins are inner: lines whose goods or goods type no longer exist are missing from the views
// per type and per goods.
const QString kDeductGoods = QStringLiteral(
    " from ReckonDM join GoodsInfo on GoodsInfo.gID = ReckonDM.mGoodsID join GType on GType.tID = GoodsInfo.gTypeID");

// The fields are the aliases of kDeductSums; the views that select those sums append these
// columns.
QList<TGridColumn> SumColumns()
{
    return {CountColumn(QStringLiteral("mGoodsNumSum"), QStringLiteral("销售数量")),
            MoneyColumn(QStringLiteral("mGoodsMonSum"), QStringLiteral("销售金额")),
            MoneyColumn(QStringLiteral("mDeductMonSum"), QStringLiteral("销售提成"))};
}

// Builds the views in the order of the tabs. In the last one the single commission is an average,
// the summed commission over the summed quantity: 30.00 over 12 services is 2.50. A quantity that
// sums to 0, as when sales and returns cancel out, gives 0 instead of a division error.
QList<TReportView> DeductViews()
{
    // Searched by the three views that are about a person: number, name and pJM.
    const QStringList staff{QStringLiteral("ReckonDM.mWaiter"), QStringLiteral("PersonnelInfo.pName"),
                            QStringLiteral("PersonnelInfo.pJM")};
    // One row per commission line, of staff with pState 1 only. Bill, room and table are joined
    // left, so a line without a matching bill is kept with these names empty. The bill is matched
    // by settlement and table, because the bills of a linked group share one settlement number.
    TReportView detail = DeductView(
        QStringLiteral("cxGrid1DBTableView1"),
        QStringLiteral("select PersonnelInfo.pID, PersonnelInfo.pName, RoomInfo.rName, TableInfo.tName, ReckonDM.mGoodsName,"
                       " ReckonDM.mDeduct, ReckonDM.mGoodsNum, ReckonDM.mGoodsSum, ReckonDM.mDeductSum, ReckonDM.mDocNo,"
                       " ReckonDM.mDateTime"
                       " from ReckonDM join PersonnelInfo on PersonnelInfo.pID = ReckonDM.mWaiter and PersonnelInfo.pState = 1"
                       " left join BillInfo on BillInfo.bDocNo = ReckonDM.mDocNo and BillInfo.bTableID = ReckonDM.mTableID"
                       " left join RoomInfo on RoomInfo.rID = BillInfo.bRoomID"
                       " left join TableInfo on TableInfo.tID = ReckonDM.mTableID"),
        {}, staff,
        {TextColumn(QStringLiteral("pID"), QStringLiteral("员工编号")), TextColumn(QStringLiteral("pName"), QStringLiteral("员工姓名")),
         TextColumn(QStringLiteral("rName"), QStringLiteral("餐厅")), TextColumn(QStringLiteral("tName"), QStringLiteral("餐台")),
         TextColumn(QStringLiteral("mGoodsName"), QStringLiteral("商品名称"), 120),
         MoneyColumn(QStringLiteral("mDeduct"), QStringLiteral("单次提成"), false),
         CountColumn(QStringLiteral("mGoodsNum"), QStringLiteral("服务次数")),
         MoneyColumn(QStringLiteral("mGoodsSum"), QStringLiteral("销售金额")),
         MoneyColumn(QStringLiteral("mDeductSum"), QStringLiteral("提成金额")),
         TextColumn(QStringLiteral("mDocNo"), QStringLiteral("结账单号"), 120),
         TextColumn(QStringLiteral("mDateTime"), QStringLiteral("服务时间"), 130)},
        QStringLiteral("FrEmployeeDeductList"), QStringLiteral("员工提成明细"));
    // Highest commission first. Staff are joined by number alone, so people whose pState is not 1
    // count here, though the detail view leaves them out.
    TReportView perStaff = DeductView(
        QStringLiteral("cxGrid2DBTableView1"),
        QStringLiteral("select ReckonDM.mWaiter, PersonnelInfo.pName, ") + kDeductSums
            + QStringLiteral(" from ReckonDM join PersonnelInfo on PersonnelInfo.pID = ReckonDM.mWaiter"),
        QStringLiteral("ReckonDM.mWaiter, PersonnelInfo.pName order by mDeductMonSum desc"), staff,
        QList<TGridColumn>{TextColumn(QStringLiteral("mWaiter"), QStringLiteral("员工编号")),
                           TextColumn(QStringLiteral("pName"), QStringLiteral("员工名称"))}
            + SumColumns(),
        QStringLiteral("FrSellDeductStatiAccorToStaff"), QStringLiteral("员工提成汇总"));
    // The empty list for the filter columns is what selects the type combo; this is the only view
    // that passes one.
    TReportView perType = DeductView(
        QStringLiteral("cxGrid3DBTableView1"), QStringLiteral("select GoodsInfo.gTypeID, GType.tName, ") + kDeductSums + kDeductGoods,
        QStringLiteral("GoodsInfo.gTypeID, GType.tName"), {},
        QList<TGridColumn>{TextColumn(QStringLiteral("tName"), QStringLiteral("菜品类别"))} + SumColumns(),
        QStringLiteral("FrSellDeductStatiAccorToGoodsType"), QStringLiteral("菜品类别汇总"));
    // The goods name is the one stored on the line and is part of the grouping, so goods renamed
    // between two sales appear once under each name.
    TReportView perGoods = DeductView(
        QStringLiteral("cxGrid4DBTableView1"),
        QStringLiteral("select ReckonDM.mGoodsID, ReckonDM.mGoodsName, GoodsInfo.gTypeID, GType.tName, ") + kDeductSums
            + kDeductGoods,
        QStringLiteral("ReckonDM.mGoodsID, ReckonDM.mGoodsName, GoodsInfo.gTypeID, GType.tName"),
        {QStringLiteral("ReckonDM.mGoodsID"), QStringLiteral("ReckonDM.mGoodsName"), QStringLiteral("GoodsInfo.gJM")},
        QList<TGridColumn>{TextColumn(QStringLiteral("mGoodsID"), QStringLiteral("菜品编号")),
                           TextColumn(QStringLiteral("mGoodsName"), QStringLiteral("菜品名称"), 120),
                           TextColumn(QStringLiteral("tName"), QStringLiteral("菜品类别"))}
            + SumColumns(),
        QStringLiteral("FrSellDeductStatiAccorToGoods"), QStringLiteral("菜品单品汇总"));
    // The rank is the row's place in the statement's own order.
    TReportView perItem = DeductView(
        QStringLiteral("cxGrid5DBTableView1"),
        QStringLiteral("select row_number() over (order by ReckonDM.mGoodsID, sum(ReckonDM.mDeductSum) desc) as mId,"
                       " ReckonDM.mWaiter, PersonnelInfo.pName as mPersonName, ReckonDM.mGoodsID, ReckonDM.mGoodsName,"
                       " case when sum(ReckonDM.mGoodsNum) = 0 then 0"
                       "      else sum(ReckonDM.mDeductSum) / sum(ReckonDM.mGoodsNum) end as mDeduct,"
                       " sum(ReckonDM.mGoodsNum) as mSumNum, sum(ReckonDM.mDeductSum) as mSumDeduct"
                       " from ReckonDM join PersonnelInfo on PersonnelInfo.pID = ReckonDM.mWaiter"),
        QStringLiteral("ReckonDM.mWaiter, PersonnelInfo.pName, ReckonDM.mGoodsID, ReckonDM.mGoodsName order by mId"),
        staff + QStringList{QStringLiteral("ReckonDM.mGoodsID"), QStringLiteral("ReckonDM.mGoodsName")},
        {TextColumn(QStringLiteral("mId"), QStringLiteral("名次"), 50), TextColumn(QStringLiteral("mWaiter"), QStringLiteral("员工编号")),
         TextColumn(QStringLiteral("mPersonName"), QStringLiteral("员工姓名")),
         TextColumn(QStringLiteral("mGoodsName"), QStringLiteral("服务项目"), 120),
         MoneyColumn(QStringLiteral("mDeduct"), QStringLiteral("单次提成"), false),
         CountColumn(QStringLiteral("mSumNum"), QStringLiteral("服务次数")),
         MoneyColumn(QStringLiteral("mSumDeduct"), QStringLiteral("提成金额"))},
        QStringLiteral("FrEmployeeDeductStatisort"), QStringLiteral("员工单项提成汇总"));
    // The positions matter: ShowTabFilter has a caption per index and treats index 2 as the view
    // per type. Moving or inserting a view means changing it as well.
    return {detail, perStaff, perType, perGoods, perItem};
}

// The label a filter control was added with.
QLabel *FilterLabel(QLayout *layout, QWidget *control)
{
    // indexOf gives -1 for a control that is not in the layout, and 0 means nothing stands before
    // it; both end in null.
    const int at = layout->indexOf(control);
    // Relies on the label standing directly before its control. The cast also gives null when the
    // neighbour is something other than a label.
    return at > 0 ? qobject_cast<QLabel *>(layout->itemAt(at - 1)->widget()) : nullptr;
}

} // namespace

// Returns the first day of each third and of the next month, as texts for half-open ranges.
// December 2024 gives 2024-12-01, 2024-12-11, 2024-12-21 and 2025-01-01. The month must be 1 to
// 12, as any other makes no valid date.
QStringList MonthThirds(int year, int month)
{
    const QDate first(year, month, 1);
    const QString ym = first.toString(QStringLiteral("yyyy-MM-"));
    // Adding a month to the first day carries over the year's end and needs no knowledge of the
    // month's length.
    return {ym + QStringLiteral("01"), ym + QStringLiteral("11"), ym + QStringLiteral("21"),
            first.addMonths(1).toString(QStringLiteral("yyyy-MM-dd"))};
}

TWaiterServiceReport::TWaiterServiceReport(QWidget *parent) : TReportForm(QStringLiteral("值台服务生服务情况"), parent)
{
    AddFilter({TReportFilter::fkText, kWaiterFilter, QStringLiteral("服务生："), {}, {}, {},
               QStringLiteral("可以输入服务生编号或服务生姓名或餐台或开单备注"), 140, false});
    // The splitter takes its children as panes in the order they are created: waiters above, bills
    // below.
    auto *split = new QSplitter(Qt::Vertical, this);
    cxGridWaiter = AddGrid(WaiterView(), split);
    cxGridBill = AddGrid(WaiterBillsView(), split, true);
    Body->addWidget(split);
    // An extra entry that prints the rows of PrintSql with a second template. The template name
    // inside the view plays no part in the statement, so the fields fit both.
    PrintMenu->addAction(QStringLiteral("打印报表"), this, [this] {
        if (cxGridWaiter->HasRows())
            PreviewRows(QStringLiteral("FrServeStatusPrint"), PrintSql());
    });
    // Hands the pID of the selected waiter to :pID of WaiterBillsView, so the two names must stay
    // equal.
    LinkDetail(cxGridWaiter, cxGridBill, {QStringLiteral("pID")});
}

// Takes the form's filter and period but not the selected waiter, so the print covers everyone who
// matches.
TBoundSql TWaiterServiceReport::PrintSql() const
{
    return BuildViewSql(WaiterPrintView(PrintTemplate()), Filters, FilterValues(), BeginText(), EndText());
}

QString TWaiterServiceReport::PrintTemplate() const
{
    return QStringLiteral("FrServeStatus");
}

TCashierReview::TCashierReview(QWidget *parent) : TReportForm(QStringLiteral("收银员考核"), parent)
{
    // The period is a month: the range and its quick button make way for the year and month.
    const int rangeWidgets = FilterLayout->indexOf(BitBtn1);
    // Hides everything in front of BitBtn1, which itself stays. The position has to be taken
    // before the new controls go in, and each item there must hold a widget, as its widget is used
    // unchecked.
    for (int i = 0; i < rangeWidgets; ++i)
        FilterLayout->itemAt(i)->widget()->hide();
    // The new controls get the same parent as the button, so they live in the bar whose layout
    // they join.
    QWidget *bar = BitBtn1->parentWidget();
    KWIntEdtYear = new TKWIntEdit(bar);
    KWIntEdtYear->setObjectName(QStringLiteral("KWIntEdtYear"));
    // The limits of year and month keep MonthThirds to valid dates.
    KWIntEdtYear->SetMinValue(2000);
    KWIntEdtYear->SetMaxValue(3000);
    KWIntEdtMonth = new TKWIntEdit(bar);
    KWIntEdtMonth->setObjectName(QStringLiteral("KWIntEdtMonth"));
    KWIntEdtMonth->SetMinValue(1);
    KWIntEdtMonth->SetMaxValue(12);
    // Counting up from the old position of the button places label and field pairwise in front of
    // it, in the order of the list.
    int at = rangeWidgets;
    for (QWidget *w : std::initializer_list<QWidget *>{new QLabel(QStringLiteral("年份："), bar), KWIntEdtYear,
                                                      new QLabel(QStringLiteral("月份："), bar), KWIntEdtMonth})
        FilterLayout->insertWidget(at++, w);
    AddFilter({TReportFilter::fkText, kCashierFilter, QStringLiteral("收银员编号(或名称)："), {}, {}, {},
               QStringLiteral("可以输入姓名"), 120, false});
    TReportGrid *grid = AddGrid(CashierView(), this);
    Body->addWidget(grid);
    // The entries the base put in the menu are removed first; this form offers just the two added
    // here.
    PrintMenu->clear();
    PrintMenu->addAction(QStringLiteral("打印预览"), this, [this] { PrintPreview(); });
    PrintMenu->addAction(QStringLiteral("模板设置"), this, [this] { DesignTemplate(); });
}

// Starts with the current month by CurrentDateTime, the same clock for year and month, so the two
// can't come from different days.
void TCashierReview::FirstShown()
{
    const QDate today = CurrentDateTime().date();
    KWIntEdtYear->SetValue(today.year());
    KWIntEdtMonth->SetValue(today.month());
}

void TCashierReview::RunQuery()
{
    // The four bounds come in the order M01, M11, M21, Next; the indexes below depend on it.
    const QStringList thirds = MonthThirds(KWIntEdtYear->Value(), KWIntEdtMonth->Value());
    // The keys are the parameter names of CashierView without their colon. The period of the base
    // is not used, its controls being hidden.
    OpenGrid(Grids.first(), {{QStringLiteral("M01"), thirds[0]},
                             {QStringLiteral("M11"), thirds[1]},
                             {QStringLiteral("M21"), thirds[2]},
                             {QStringLiteral("Next"), thirds[3]},
                             {QStringLiteral("cashier"), FilterValues().value(kCashierFilter)}});
}

TStaffSalesSummary::TStaffSalesSummary(QWidget *parent) : TReportForm(QStringLiteral("员工业绩汇总"), parent)
{
    AddFilter({TReportFilter::fkCombo, kSellerFilter, QStringLiteral("员工姓名："),
               QStringLiteral("select pName, pID from PersonnelInfo where pState = 1 order by pID"), {}, {}, {}, 110, true,
               true});
    Body->addWidget(AddGrid(SellerView(), this));
}

void TStaffSalesSummary::RunQuery()
{
    // A chosen staff member's id, or the text typed in the combo taken as an id.
    const TFilterValues values = FilterValues();
    // A chosen entry wins; the typed text is looked up only as the fallback. Both halves of the
    // union get the same range and staff number.
    OpenGrid(Grids.first(), {{QStringLiteral("BeginDate"), BeginText()},
                             {QStringLiteral("EndDate"), EndText()},
                             {QStringLiteral("seller"), values.value(kSellerFilter, values.value(TypedFilterKey(kSellerFilter)))}});
}

TCommissionReport::TCommissionReport(QWidget *parent) : TReportForm(QStringLiteral("提成统计"), parent)
{
    // Both filters are created once and serve all tabs; ShowTabFilter shows the one that the
    // current tab's view reads.
    AddFilter({TReportFilter::fkText, kEmployeeFilter, QStringLiteral("员工信息："), {}, {}, {}, {}, 140, false});
    AddFilter({TReportFilter::fkCombo, kGoodsTypeFilter, QStringLiteral("菜品类别："),
               QStringLiteral("select tName, tID from GType where tParentID = 0"), {}, {}, {}, 110, true, true});
    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    // AddGrid runs once per tab in the same order, so a grid's place in Grids equals its tab's
    // index, on which ActiveGrid relies.
    for (const TReportView &view : DeductViews())
        cxPageControl1->addTab(AddGrid(view, cxPageControl1), view.Title);
    Body->addWidget(cxPageControl1);
    // Connected after the tabs are added, because adding the first one already emits the signal.
    // The direct call that follows sets up the filter for the tab shown at the start.
    connect(cxPageControl1, &QTabWidget::currentChanged, this, [this] { ShowTabFilter(); });
    ShowTabFilter();
}

void TCommissionReport::ShowTabFilter()
{
    // One caption per tab, in the order of DeductViews. The third is empty because its text box
    // and label are hidden.
    static const QString captions[] = {QStringLiteral("员工信息："), QStringLiteral("员工信息："), QString(),
                                       QStringLiteral("菜品信息："), QStringLiteral("查询条件：")};
    const int tab = cxPageControl1->currentIndex();
    TKWEdit *text = TextFilter(kEmployeeFilter);
    TKWComboBox *types = Combo(kGoodsTypeFilter);
    // Indexes start at 0, so 2 is the third tab, the view per goods type.
    const bool byType = tab == 2;
    text->setVisible(!byType);
    FilterLabel(FilterLayout, text)->setVisible(!byType);
    FilterLabel(FilterLayout, text)->setText(captions[tab]);
    types->setVisible(byType);
    FilterLabel(FilterLayout, types)->setVisible(byType);
}

// Gives the base the grid of the tab in front. An index outside the list, such as -1 for no tab,
// yields null instead of an invalid access.
TReportGrid *TCommissionReport::ActiveGrid() const
{
    return Grids.value(cxPageControl1->currentIndex());
}

void RegisterStaffForms()
{
    RegisterFormClass(QStringLiteral("TF_WaiterOnDuty"), [] { return new TWaiterServiceReport; });
    RegisterFormClass(QStringLiteral("TF_CashierAssess"), [] { return new TCashierReview; });
    RegisterFormClass(QStringLiteral("TF_SellerWorkStati"), [] { return new TStaffSalesSummary; });
    RegisterFormClass(QStringLiteral("TF_EmployeeDeductList"), [] { return new TCommissionReport; });
}

// Nine views: the waiter statement once per template, the cashier and sales views, then the five
// commission views. WaiterView and WaiterBillsView are absent because they serve the screen alone
// and name no template.
QList<TReportView> StaffPrints()
{
    return QList<TReportView>{WaiterPrintView(QStringLiteral("FrServeStatus")),
                              WaiterPrintView(QStringLiteral("FrServeStatusPrint")), CashierView(), SellerView()}
           + DeductViews();
}
