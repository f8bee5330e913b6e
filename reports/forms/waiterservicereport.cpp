/*
 * Shows a master-detail report: an upper grid of staff and, below it, the bills of the person
 * selected there. The view functions put SQL and columns together from shared field lists, the
 * constructor turns two of them into grids, and LinkDetail carries pID from the upper row into the
 * lower statement. Printing does not read the grids' rows: PrintSql builds one flat statement of
 * staff joined to bills, from the same filters and date range as the form holds.
 */
#include "reports/forms/waiterservicereport.h"

#include "core/settlementfigures.h"
#include "core/settlementjoins.h"
#include "foundation/formregistry.h"

#include <QMenu>
#include <QSplitter>

namespace {

// The filter made in the constructor and the TFilterUse entries of the views are tied by this
// name, so it must be the same in all three places.
const QString kWaiterFilter = QStringLiteral("KWEdtWaiterId");

// The staff member as bills name their waiter: "[id]name" at the front desk, the bare number at
// the touch terminal.
QString NamesWaiter(const QString &column)
{
    // For number 7 and name Li the condition holds for the texts "[7]Li" and "7". It compares with
    // the name as PersonnelInfo has it now, so a bill text that carries another name after the
    // number does not match.
    return QStringLiteral("%1 in ('[' || PersonnelInfo.pID || ']' || PersonnelInfo.pName, PersonnelInfo.pID)")
        .arg(column);
}

// A waiter's bills.
const QString kWaiterBills = QStringLiteral(" from PersonnelInfo join BillInfo on ")
                             + NamesWaiter(QStringLiteral("BillInfo.bWaiter"))
                             + QStringLiteral(" join ReckonBF on ReckonBF.bDocNo = BillInfo.bDocNo"
                                              " join TableInfo on TableInfo.tID = BillInfo.bTableID"
                                              " join RoomInfo on RoomInfo.rID = BillInfo.bRoomID");

// The number and the name must stay the first two columns, because the print view takes them by
// position.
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

QList<TGridColumn> WaiterBillColumns()
{
    return {TextColumn(QStringLiteral("rName"), QStringLiteral("服务餐厅")),
            TextColumn(QStringLiteral("tName"), QStringLiteral("服务餐台")),
            TextColumn(QStringLiteral("bDocNo"), QStringLiteral("结账单号"), 120),
            MoneyColumn(QStringLiteral("bConsumeM"), QStringLiteral("消费金额")),
            TextColumn(QStringLiteral("bDate"), QStringLiteral("日期"), 130),
            TextColumn(QStringLiteral("bMemo"), QStringLiteral("备注"), 120)};
}

const QString kStaffFields =
    QStringLiteral("PersonnelInfo.pID, PersonnelInfo.pName, PersonnelInfo.pJM, PersonnelInfo.pSex, PersonnelInfo.pTel,"
                   " PersonnelInfo.pAddr, PersonnelInfo.pIDcard");
// A linked group's consumption on its master bill: the bills of a waiter count it once.
const QString kBillFields =
    QStringLiteral("RoomInfo.rName, TableInfo.tName, BillInfo.bDocNo, %1 as bConsumeM, ReckonBF.bDate, ReckonBF.bMemo")
        .arg(OnFirstBill(SettlementConsumeSql()));

// The active staff with a bill settled in the range: read from the bills summed per day, room,
// table and waiter, so a year is a few thousand rows, not every bill.
TReportView WaiterView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    v.SummaryTable = QStringLiteral("SumDayBill");
    v.SummaryKeys = {QStringLiteral("sWaiter"), QStringLiteral("sRoomID"), QStringLiteral("sTableID")};
    v.Select = QStringLiteral("select ") + kStaffFields + QStringLiteral(" from PersonnelInfo");
    // "summed" is the name under which the condition reads the day sums. The joins to TableInfo
    // and RoomInfo mirror those in kWaiterBills: a row whose table or room has no record counts in
    // neither, so it cannot put a person in the upper grid.
    v.Where = QStringLiteral("PersonnelInfo.pState = 1 and exists (select 1 from summed as s"
                             " join TableInfo on TableInfo.tID = s.sTableID join RoomInfo on RoomInfo.rID = s.sRoomID"
                             " where ")
              + NamesWaiter(QStringLiteral("s.sWaiter")) + QStringLiteral(")");
    v.OrderBy = QStringLiteral("PersonnelInfo.pID");
    v.Few = true;
    v.Filters << TFilterUse{kWaiterFilter,
                            {QStringLiteral("PersonnelInfo.pID"), QStringLiteral("PersonnelInfo.pName"),
                             QStringLiteral("PersonnelInfo.pJM")}};
    v.Columns = StaffColumns();
    return v;
}

TReportView WaiterBillsView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid2DBTableView1");
    v.Select = QStringLiteral("select ") + kBillFields + kWaiterBills;
    // The value of :pID comes from the current row of the upper grid, through the LinkDetail call
    // in the constructor.
    v.Where = QStringLiteral("PersonnelInfo.pID = :pID");
    v.DateColumn = QStringLiteral("ReckonBF.bDate");
    v.Columns = WaiterBillColumns();
    return v;
}

TReportView WaiterPrintView(const QString &templ)
{
    TReportView v;
    // Rows that agree in every selected field print once. All seven staff fields are selected
    // although the column list below takes only two of them.
    v.Select = QStringLiteral("select distinct ") + kStaffFields + QStringLiteral(", ") + kBillFields + kWaiterBills;
    v.Where = QStringLiteral("PersonnelInfo.pState = 1");
    v.DateColumn = QStringLiteral("ReckonBF.bDate");
    v.Filters << TFilterUse{kWaiterFilter,
                            {QStringLiteral("PersonnelInfo.pID"), QStringLiteral("PersonnelInfo.pName")}};
    // mid(0, 2) keeps pID and pName, and the bill columns follow, so each printed bill row also
    // tells whose it is.
    v.Columns = StaffColumns().mid(0, 2) + WaiterBillColumns();
    v.Template = templ;
    v.Title = QStringLiteral("值台服务生服务情况");
    return v;
}

} // namespace

TWaiterServiceReport::TWaiterServiceReport(QWidget *parent) : TReportForm(QStringLiteral("值台服务生服务情况"), parent)
{
    AddFilter({TReportFilter::fkText,
               kWaiterFilter,
               QStringLiteral("服务生："),
               {},
               {},
               {},
               QStringLiteral("可以输入服务生编号或服务生姓名或餐台或开单备注"),
               140,
               false});
    auto *split = new QSplitter(Qt::Vertical, this);
    cxGridWaiter = AddGrid(WaiterView(), split);
    cxGridBill = AddGrid(WaiterBillsView(), split, true);
    Body->addWidget(split);
    // This entry prints the same rows as PrintSql gives, with a second template. With no staff
    // listed it does nothing.
    PrintMenu->addAction(QStringLiteral("打印报表"), this, [this] {
        if (cxGridWaiter->HasRows())
            PreviewRows(QStringLiteral("FrServeStatusPrint"), PrintSql());
    });
    // Both grids must exist by now, since their pointers are passed here.
    LinkDetail(cxGridWaiter, cxGridBill, {QStringLiteral("pID")});
}

TBoundSql TWaiterServiceReport::PrintSql() const
{
    return BuildViewSql(WaiterPrintView(PrintTemplate()), Filters, FilterValues(), BeginText(), EndText());
}

QString TWaiterServiceReport::PrintTemplate() const
{
    return QStringLiteral("FrServeStatus");
}

void RegisterWaiterServiceReport()
{
    RegisterFormClass(QStringLiteral("TF_WaiterOnDuty"), [] { return new TWaiterServiceReport; });
}

QList<TReportView> WaiterServiceReportPrints()
{
    // The two views differ only in the template name; the statement and the columns are the same.
    return {WaiterPrintView(QStringLiteral("FrServeStatus")), WaiterPrintView(QStringLiteral("FrServeStatusPrint"))};
}
