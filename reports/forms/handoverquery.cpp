/*
 * Lists shift hand-overs in one grid, with the amounts of each broken down by kind. One view
 * describes both the grid and the print. The amount table feeds the select list and the grid
 * columns together, and the cashier typed in the filter reaches the statement as a bound value.
 */
#include "reports/forms/handoverquery.h"

#include "foundation/formregistry.h"
#include "service/handover.h"

namespace {

// The constructor adds the filter under this key and RunQuery reads it back, so both must use the
// same one.
const QString kCashierFilter = QStringLiteral("KWEdtReceiver");

// The tenders of a hand-over: field, caption.
struct THandOverColumn {
    const char *Field;
    const char *Caption;
};
// Each Field must be a column of HandOver, since it goes into the SQL as it stands. A new line
// here adds both the sum and the grid column, in this order.
const THandOverColumn kHandOverColumns[] = {
    {"bConsumeM", "应收金额"},  {"bIncomeM", "实收金额"},    {"bCash", "现金"},       {"bICCard", "储值卡金额"},
    {"bTicket", "代金券金额"},  {"bBankCard", "银行卡金额"}, {"bArrear", "挂账金额"}, {"bSignDoc", "签单金额"},
    {"bOther", "其它金额"},     {"bZfb", "支付宝"},          {"bWx", "微信"},         {"bInvoice", "发票"},
    {"bDestMoney", "预定押金"}, {"bForegift", "营业押金"},   {"bTopUp", "会员充值"},  {"bUndoM", "反结账冲减"}};

// The cashier as typed: the id or the name, exactly.
const QString kExactCashier =
    QStringLiteral(":cashier = '' or HandOver.bUser = :cashier or PersonnelInfo.pName = :cashier");

TReportView HandOverView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    // Selected without a grid column of its own; the other sums follow from the table.
    QStringList sums{QStringLiteral("sum(HandOver.bDeductM) as bDeductM")};
    // A row per hand-over, with its program and station: one operator's shifts at several
    // programs or stations in the same minute stay apart.
    v.Columns = {TextColumn(QStringLiteral("bName"), QStringLiteral("收银员")),
                 TextColumn(QStringLiteral("bDate"), QStringLiteral("交班日期"), 130),
                 TextColumn(QStringLiteral("bProgram"), QStringLiteral("收银程序")),
                 TextColumn(QStringLiteral("bPOSID"), QStringLiteral("收银点编号"))};
    for (const THandOverColumn &c : kHandOverColumns) {
        const QString field = QString::fromLatin1(c.Field);
        // Both places of %1 are filled: bCash gives "sum(HandOver.bCash) as bCash", and the grid
        // column finds its value under that same name.
        sums << QStringLiteral("sum(HandOver.%1) as %1").arg(field);
        v.Columns << MoneyColumn(field, QString::fromUtf8(c.Caption));
    }
    // The inner join leaves out a hand-over whose bUser has no row in PersonnelInfo.
    v.Select = QStringLiteral("select HandOver.bUser, PersonnelInfo.pName as bName, HandOver.bDate, ")
               + HandOverProgramSql(QStringLiteral("HandOver.bZt")) + QStringLiteral(" as bProgram, HandOver.bPOSID, ")
               + sums.join(QStringLiteral(", "))
               + QStringLiteral(" from HandOver join PersonnelInfo on PersonnelInfo.pID = HandOver.bUser");
    // An empty cashier makes the first test true, so every cashier is listed.
    v.Where = kExactCashier;
    v.DateColumn = QStringLiteral("HandOver.bDate");
    // Each selected column that is not a sum has to be grouped, bZt because the program is derived
    // from it. bID keeps two hand-overs apart when all the rest is equal.
    v.GroupBy = QStringLiteral("HandOver.bID, HandOver.bUser, PersonnelInfo.pName, HandOver.bDate, HandOver.bZt, "
                               "HandOver.bPOSID");
    v.OrderBy = QStringLiteral("HandOver.bDate, HandOver.bID");
    v.Template = QStringLiteral("FrNextShiftStati");
    v.Title = QStringLiteral("交班查询");
    return v;
}

} // namespace

THandOverQuery::THandOverQuery(QWidget *parent) : TReportForm(QStringLiteral("交班查询"), parent)
{
    AddFilter({TReportFilter::fkText,
               kCashierFilter,
               QStringLiteral("收银员："),
               {},
               {},
               {},
               QStringLiteral("可以输入收银员名称或编号"),
               140,
               false});
    Body->addWidget(AddGrid(HandOverView(), this));
}

void THandOverQuery::RunQuery()
{
    // The view has no filter entry for the cashier, so the text is bound here by hand to the
    // :cashier of the condition.
    OpenGrid(Grids.first(), {{QStringLiteral("cashier"), FilterValues().value(kCashierFilter)}});
}

void RegisterHandOverQuery()
{
    RegisterFormClass(QStringLiteral("TF_NextShiftStati"), [] { return new THandOverQuery; });
}

QList<TReportView> HandOverQueryPrints()
{
    return {HandOverView()};
}
