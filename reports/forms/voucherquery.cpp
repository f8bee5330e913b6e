/*
 * Lists the vouchers of ReckonTicket whose bill time lies in the range, narrowed by one text box
 * that serves four columns. The constructor ties the box to the view through the shared filter
 * name, and the print uses the same view as the grid.
 */
#include "reports/forms/voucherquery.h"

#include "foundation/formregistry.h"

namespace {

const QString kTicketFilter = QStringLiteral("KWEdtAddTicketId");

// The guest is a name as typed at settlement, the cashier a staff id shown by name.
TReportView TicketView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    // The left join keeps a voucher whose tUser matches no staff row; its cashier then shows as
    // blank instead of null.
    v.Select =
        QStringLiteral("select ReckonTicket.tNo, ReckonTicket.tDocNo, ReckonTicket.tBillDate, ReckonTicket.tBillMoney,"
                       " ReckonTicket.tPresentMoney, ReckonTicket.tParValue, ReckonTicket.tGuest,"
                       " coalesce(Cashier.pName, '') as tUserName"
                       " from ReckonTicket left join PersonnelInfo as Cashier on Cashier.pID = ReckonTicket.tUser");
    v.DateColumn = QStringLiteral("ReckonTicket.tBillDate");
    // The cashier is searched as Cashier.pName because a condition cannot use the select's alias
    // tUserName. A column added or dropped here should also change the hint text in the
    // constructor.
    v.Filters << TFilterUse{kTicketFilter,
                            {QStringLiteral("ReckonTicket.tNo"), QStringLiteral("ReckonTicket.tDocNo"),
                             QStringLiteral("ReckonTicket.tGuest"), QStringLiteral("Cashier.pName")}};
    // The field names are those the select returns, so the cashier column goes by the alias
    // tUserName.
    v.Columns = {TextColumn(QStringLiteral("tNo"), QStringLiteral("赠券编号"), 110),
                 TextColumn(QStringLiteral("tDocNo"), QStringLiteral("结账单号"), 120),
                 TextColumn(QStringLiteral("tBillDate"), QStringLiteral("结账时间"), 130),
                 MoneyColumn(QStringLiteral("tBillMoney"), QStringLiteral("结账金额")),
                 MoneyColumn(QStringLiteral("tPresentMoney"), QStringLiteral("预付赠券")),
                 MoneyColumn(QStringLiteral("tParValue"), QStringLiteral("赠券面额")),
                 TextColumn(QStringLiteral("tGuest"), QStringLiteral("宾客姓名")),
                 TextColumn(QStringLiteral("tUserName"), QStringLiteral("收银员"))};
    v.Template = QStringLiteral("FrPresentTicket");
    v.Title = QStringLiteral("赠券查询");
    return v;
}

} // namespace

TVoucherQuery::TVoucherQuery(QWidget *parent) : TReportForm(QStringLiteral("赠券查询"), parent)
{
    // The values are filled by position, so their order must follow the members of TReportFilter.
    // kTicketFilter has to be the name used in TicketView, or the typed text would reach no
    // condition.
    AddFilter({TReportFilter::fkText,
               kTicketFilter,
               QStringLiteral("赠券编号："),
               {},
               {},
               {},
               QStringLiteral("可以输入赠券编号或结账单号或宾客姓名或收银员姓名"),
               140,
               false});
    Body->addWidget(AddGrid(TicketView(), this));
}

void RegisterVoucherQuery()
{
    RegisterFormClass(QStringLiteral("TF_AddTicketStati"), [] { return new TVoucherQuery; });
}

QList<TReportView> VoucherQueryPrints()
{
    return {TicketView()};
}
