/*
 * Lists settled bills with their member, the amounts due, received, owed and deducted, and the
 * operator. ClientView joins each bill to its settlement and wraps the money so that a settlement
 * covering several bills is not counted once per bill. The same view feeds the form's grid and the
 * print list.
 */
#include "reports/forms/customerspendquery.h"

#include "core/settlementfigures.h"
#include "core/settlementjoins.h"
#include "foundation/formregistry.h"

namespace {

// What is owed is the consumption less the income less the deduction: 100 consumed, 80 received
// and 10 deducted leave 10. The member is a left join with a test for an empty number, so a
// settlement without a member stays in the list with an empty name. The four money expressions go
// into the select by position, %1 to %4, and have to keep the order of their aliases.
TReportView ClientView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    // A row per bill, a linked group's money on its master bill: the footers count it once. The
    // member is the one of the settlement that was paid, whichever program took it.
    v.Select =
        QStringLiteral("select coalesce(Custom.cName, '') as bName, ReckonBF.bDate, BillInfo.bID, %1 as bConsumeM,"
                       " %2 as bIncomeM, %3 as bOweMoney, %4 as bDeductM, ReckonBF.bUser, ReckonBF.bMemo"
                       " from BillInfo join ReckonBF on ReckonBF.bDocNo = BillInfo.bDocNo"
                       " left join Custom on ReckonBF.bMebID <> '' and Custom.cId = ReckonBF.bMebID")
            .arg(OnJoinedFirstBill(SettlementConsumeSql()), OnJoinedFirstBill(QStringLiteral("ReckonBF.bIncomeM")),
                 OnJoinedFirstBill(SettlementConsumeSql() + QStringLiteral(" - ReckonBF.bIncomeM - ")
                                   + SettlementDeductSql()),
                 OnJoinedFirstBill(SettlementDeductSql()))
        + FirstBillJoin();
    v.DateColumn = QStringLiteral("ReckonBF.bDate");
    // For a settlement without a member the three Custom columns are null, which leaves the memo
    // as the one column a typed text can be found in.
    v.Filters << TFilterUse{QStringLiteral("KWEdtClientName"),
                            {QStringLiteral("Custom.cName"), QStringLiteral("ReckonBF.bMemo"),
                             QStringLiteral("Custom.cId"), QStringLiteral("Custom.cjm")}};
    // The field names are the aliases or bare column names of the select above.
    v.Columns = {TextColumn(QStringLiteral("bName"), QStringLiteral("客户名称")),
                 TextColumn(QStringLiteral("bDate"), QStringLiteral("日期"), 130),
                 TextColumn(QStringLiteral("bID"), QStringLiteral("单号"), 120),
                 MoneyColumn(QStringLiteral("bConsumeM"), QStringLiteral("应收金额"), false),
                 MoneyColumn(QStringLiteral("bIncomeM"), QStringLiteral("实收金额"), false),
                 MoneyColumn(QStringLiteral("bOweMoney"), QStringLiteral("欠款金额"), false),
                 MoneyColumn(QStringLiteral("bDeductM"), QStringLiteral("优惠金额"), false),
                 TextColumn(QStringLiteral("bUser"), QStringLiteral("操作员")),
                 TextColumn(QStringLiteral("bMemo"), QStringLiteral("备注"), 120)};
    v.Template = QStringLiteral("FrClientConsumeGather");
    v.Title = QStringLiteral("客户消费查询");
    v.WideRows = true;
    return v;
}

} // namespace

TCustomerSpendQuery::TCustomerSpendQuery(QWidget *parent) : TReportForm(QStringLiteral("客户消费查询"), parent)
{
    AddFilter({TReportFilter::fkText,
               QStringLiteral("KWEdtClientName"),
               QStringLiteral("客户名称："),
               {},
               {},
               {},
               QStringLiteral("可以输入客户名称"),
               140,
               false});
    cxGrid1 = AddGrid(ClientView(), this);
    Body->addWidget(cxGrid1);
}

void RegisterCustomerSpendQuery()
{
    RegisterFormClass(QStringLiteral("TF_ClientSellStati"), [] { return new TCustomerSpendQuery; });
}

QList<TReportView> CustomerSpendQueryPrints()
{
    return {ClientView()};
}
