/*
 * Lists the bills opened in a period and, below them, the lines of the bill last clicked. The view
 * functions describe statements and columns, and the constructor builds the filters and both grids
 * from them. A click stores the bill number in m_clickedBill, and ReadLines binds it as :bID for
 * the lower grid. Printing takes another path: PrintSql joins bills and lines in one statement
 * under the period and filters, so it is not limited to the clicked bill.
 */
#include "reports/forms/addeddishquery.h"

#include "core/prompts.h"
#include "core/staffnames.h"
#include "foundation/formregistry.h"
#include "reports/dmreports.h"
#include "reports/forms/placefilters.h"
#include "reports/forms/reportformparts.h"
#include "reports/forms/reporttemplates.h"
#include "reports/frxreport.h"

#include <QLayout>
#include <QSplitter>

namespace {

const QString kBillFilter = QStringLiteral("edtBillNo");
const QString kWaiterFilter = QStringLiteral("KWCmbWaiter");

// Open and settled lines of every bill, equal lines once.
const QString kBillLines =
    QStringLiteral("(select dBillID, dGoodsID, dGoodsName, dGoodsUnit, dGoodsPrice, dAgioPrice, dGoodsNum,"
                   " dGoodsNum * dAgioPrice as dGoodsMoney, dAddMan, dUser from BillDetail"
                   " union select dBillID, dGoodsID, dGoodsName, dGoodsUnit, dGoodsPrice, dAgioPrice, dGoodsNum,"
                   " dGoodsNum * dAgioPrice as dGoodsMoney, dAddMan, dUser from ReckonDT) as lines");

// The operators as "[number]name", whichever program wrote them (the front desk's bill names its
// operator by the bare number, the terminal's line its adder likewise).
const QString kBillColumns =
    QStringLiteral(
        "BillInfo.bID, BillInfo.bInTime, BillInfo.bManNum, BillInfo.bRoomID, BillInfo.bTableID, BillInfo.bWaiter,"
        " BillInfo.bMebID, %1 as bUser, BillInfo.bDocNo, BillInfo.bPosID, BillInfo.bRoomName, BillInfo.bTableName")
        .arg(StaffTextSql(QStringLiteral("BillInfo.bUser")));
// The columns are read through the alias lines, which kBillLines sets at its end, so the two
// belong together. The operator texts keep the plain names dAddMan and dUser, which LineColumns
// asks for.
const QString kLineColumns =
    QStringLiteral("lines.dGoodsID, lines.dGoodsName, lines.dGoodsUnit, lines.dGoodsPrice, lines.dAgioPrice,"
                   " lines.dGoodsNum, lines.dGoodsMoney, %1 as dAddMan, %2 as dUser")
        .arg(StaffTextSql(QStringLiteral("lines.dAddMan")), StaffTextSql(QStringLiteral("lines.dUser")));

// Shared by the bill grid and the print, so both pick bills by the same rules. The names are
// qualified with BillInfo because the print joins the lines as well. The typed number is matched
// against two columns, the bill's own number and bDocNo.
QList<TFilterUse> BillFilters()
{
    return {{kBillFilter, {QStringLiteral("BillInfo.bID"), QStringLiteral("BillInfo.bDocNo")}},
            {kRoomFilter, {QStringLiteral("BillInfo.bRoomID")}},
            {kTableFilter, {QStringLiteral("BillInfo.bTableID")}},
            {kWaiterFilter, {QStringLiteral("BillInfo.bWaiter")}, true}};
}

QList<TGridColumn> LineColumns()
{
    return {TextColumn(QStringLiteral("dGoodsID"), QStringLiteral("商品编号")),
            TextColumn(QStringLiteral("dGoodsName"), QStringLiteral("商品名称"), 140),
            TextColumn(QStringLiteral("dGoodsUnit"), QStringLiteral("单位"), 50),
            MoneyColumn(QStringLiteral("dGoodsPrice"), QStringLiteral("单价"), false),
            MoneyColumn(QStringLiteral("dAgioPrice"), QStringLiteral("折后单价"), false),
            SummedColumn(QStringLiteral("dGoodsNum"), QStringLiteral("销售数量")),
            MoneyColumn(QStringLiteral("dGoodsMoney"), QStringLiteral("金额")),
            TextColumn(QStringLiteral("dAddMan"), QStringLiteral("加单人")),
            TextColumn(QStringLiteral("dUser"), QStringLiteral("加单操作员"))};
}

// The field names must match the output names of kBillColumns. The order matters too:
// OpenBillPrintView takes the first five by position.
QList<TGridColumn> BillColumns()
{
    return {TextColumn(QStringLiteral("bID"), QStringLiteral("单据号"), 120),
            TextColumn(QStringLiteral("bInTime"), QStringLiteral("开台日期"), 130),
            SummedColumn(QStringLiteral("bManNum"), QStringLiteral("人数"), 50),
            TextColumn(QStringLiteral("bRoomName"), QStringLiteral("餐厅")),
            TextColumn(QStringLiteral("bTableName"), QStringLiteral("餐台")),
            TextColumn(QStringLiteral("bWaiter"), QStringLiteral("服务员")),
            TextColumn(QStringLiteral("bMebID"), QStringLiteral("会员编号")),
            TextColumn(QStringLiteral("bUser"), QStringLiteral("开台操作员")),
            TextColumn(QStringLiteral("bDocNo"), QStringLiteral("结账单据号"), 120),
            TextColumn(QStringLiteral("bPosID"), QStringLiteral("POS机编号"))};
}

TReportView OpenBillsView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    v.Select = QStringLiteral("select ") + kBillColumns + QStringLiteral(" from BillInfo");
    v.DateColumn = QStringLiteral("BillInfo.bInTime");
    v.Filters = BillFilters();
    v.Columns = BillColumns();
    return v;
}

TReportView OpenBillLinesView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid2DBTableView1");
    v.Select = QStringLiteral("select ") + kLineColumns + QStringLiteral(" from ") + kBillLines;
    // ReadLines supplies :bID. The view has no date column or filters, because the bill is already
    // chosen in the upper grid.
    v.Where = QStringLiteral("lines.dBillID = :bID");
    v.Few = true;
    v.Columns = LineColumns();
    return v;
}

// One row per line; a bill without lines gives one row.
TReportView OpenBillPrintView()
{
    TReportView v;
    // The date column and filters below name only BillInfo columns, so the rows the left join
    // keeps for bills without lines are not dropped again.
    v.Select = QStringLiteral("select ") + kBillColumns + QStringLiteral(", ") + kLineColumns
               + QStringLiteral(" from BillInfo left join ") + kBillLines
               + QStringLiteral(" on lines.dBillID = BillInfo.bID");
    v.DateColumn = QStringLiteral("BillInfo.bInTime");
    v.Filters = BillFilters();
    // mid(0, 5) keeps bID, bInTime, bManNum, bRoomName and bTableName; the nine line columns
    // follow, 14 in all. A bill with three different lines repeats its five values on three rows.
    v.Columns = BillColumns().mid(0, 5) + LineColumns();
    v.Template = QStringLiteral("FrOpenTableBillQueryPrint");
    v.Title = QStringLiteral("加单查询");
    return v;
}

} // namespace

TAddedDishQuery::TAddedDishQuery(QWidget *parent) : TReportForm(QStringLiteral("加单查询"), parent)
{
    AddFilter(RoomFilter(kRoomFilter));
    AddFilter(TableFilter(kTableFilter, kRoomFilter, false, true));
    AddFilter({TReportFilter::fkCombo,
               kWaiterFilter,
               QStringLiteral("服务员："),
               QStringLiteral("select pName, pID from PersonnelInfo where pState = 1"),
               {},
               {},
               {},
               100,
               true});
    AddFilter({TReportFilter::fkText,
               kBillFilter,
               QStringLiteral("单据号："),
               {},
               {},
               {},
               QStringLiteral("可以输入单据号或POS机编号或餐厅或餐台或开单人或服务员"),
               140,
               false});
    // Filled in by MasterDetail, which therefore has to run before the second grid is made: that
    // grid takes its parent and layout from it.
    QWidget *lower = nullptr;
    cxGrid1 = AddGrid(OpenBillsView(), this);
    QSplitter *split = MasterDetail(this, cxGrid1, QStringLiteral("销售明细："), lower);
    cxGrid2 = AddGrid(OpenBillLinesView(), lower, true);
    lower->layout()->addWidget(cxGrid2);
    Body->addWidget(split);
    // The lines follow a click, not the moves of the current row.
    connect(cxGrid1->View(), &QAbstractItemView::clicked, this, [this] {
        m_clickedBill = cxGrid1->CurrentValue(QStringLiteral("bID")).toString();
        ReadLines();
    });
}

void TAddedDishQuery::RunQuery()
{
    TReportForm::RunQuery();
    // The last clicked bill's lines stay until another bill is clicked.
    ReadLines();
}

void TAddedDishQuery::ReadLines()
{
    // Closed before anything else, so that the previous bill's lines do not remain when no bill is
    // chosen or the read fails.
    cxGrid2->Close();
    if (m_clickedBill.isEmpty())
        return;
    // Caught here because ReadLines also runs from the click handler, and Qt does not support
    // exceptions leaving a slot.
    try {
        OpenGrid(cxGrid2, {{QStringLiteral("bID"), m_clickedBill}});
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
    }
}

TBoundSql TAddedDishQuery::PrintSql() const
{
    return BuildViewSql(OpenBillPrintView(), Filters, FilterValues(), BeginText(), EndText());
}

// Taken from the view, so the template name stays in one place with the statement that feeds it.
QString TAddedDishQuery::PrintTemplate() const
{
    return OpenBillPrintView().Template;
}

void TAddedDishQuery::DesignTemplate()
{
    // The template has to be in place before DesignReport loads it; on an EReportError the message
    // is shown and the designer stays closed.
    try {
        EnsureReportFormTemplate(PrintTemplate());
    } catch (const EReportError &e) {
        ShowErrorDlg(e.Text());
        return;
    }
    DesignReport(ReportTemplatePath(PrintTemplate()));
}

void RegisterAddedDishQuery()
{
    RegisterFormClass(QStringLiteral("TF_OpenTableBillQuery"), [] { return new TAddedDishQuery; });
}

// Holds just the joined view; the two grid views set no Template.
QList<TReportView> AddedDishQueryPrints()
{
    return {OpenBillPrintView()};
}
