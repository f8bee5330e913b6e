/*
 * Shows one row per credit client with the number of credits, their total, the repaid part and
 * what is still open. ArrearView holds the whole definition, used by the form's single grid and by
 * the print list alike, so a change to it reaches both.
 */
#include "reports/forms/creditsummary.h"

#include "foundation/formregistry.h"
#include "reports/forms/typedcombofilters.h"

namespace {

const QString kCompanyFilter = QStringLiteral("cmbCompany");

// Credits by their credit date; a repayment counts with its credit, whenever it was repaid.
TReportView ArrearView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    // Credits of 100, 50 and 30 with the 50 repaid give 3, 180, 50 and 130. Without coalesce a
    // client who has repaid nothing would get null for both the repaid and the open sum.
    v.Select = QStringLiteral(
        "select oClientID, oClientName, count(*) as ArrearNum, sum(oMoney) as ArrearSum,"
        " coalesce(sum(oMoney) filter (where oIsBack = 1), 0) as RepaySum,"
        " sum(oMoney) - coalesce(sum(oMoney) filter (where oIsBack = 1), 0) as Nonpayment from ReckonArrear");
    v.DateColumn = QStringLiteral("oDate");
    v.Filters << TFilterUse{kCompanyFilter, {QStringLiteral("oClientID"), QStringLiteral("oClientName")}};
    // The name is part of the key, so a client recorded under two names gets two rows.
    v.GroupBy = QStringLiteral("oClientID, oClientName");
    v.Few = true;
    v.Columns = {TextColumn(QStringLiteral("oClientID"), QStringLiteral("编号")),
                 TextColumn(QStringLiteral("oClientName"), QStringLiteral("名称"), 140),
                 SummedColumn(QStringLiteral("ArrearNum"), QStringLiteral("笔数"), 70),
                 MoneyColumn(QStringLiteral("ArrearSum"), QStringLiteral("挂帐总金额")),
                 MoneyColumn(QStringLiteral("RepaySum"), QStringLiteral("已还款金额")),
                 MoneyColumn(QStringLiteral("Nonpayment"), QStringLiteral("未还款金额"))};
    v.Template = QStringLiteral("FrCompanyArrearStati");
    v.Title = QStringLiteral("挂帐汇总");
    return v;
}

} // namespace

TCreditSummary::TCreditSummary(QWidget *parent) : TReportForm(QStringLiteral("挂帐汇总"), parent)
{
    AddFilter(ComboFilter(kCompanyFilter, QStringLiteral("往来单位："),
                          QStringLiteral("select cName, cID from CompanyInfo")));
    Body->addWidget(AddGrid(ArrearView(), this));
}

void RegisterCreditSummary()
{
    RegisterFormClass(QStringLiteral("TF_CompanyArrearStati"), [] { return new TCreditSummary; });
}

QList<TReportView> CreditSummaryPrints()
{
    return {ArrearView()};
}
