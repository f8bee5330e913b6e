/*
 * Sums returned goods over two sources: single returned lines and the lines of withdrawn tables.
 * The union takes its column names from the first select, so the second must keep the same order,
 * and each withdrawn line gets its reason from its table's main record. Form and prints both
 * expand kReturns through GroupedViews.
 */
#include "reports/forms/returnsummary.h"

#include "foundation/formregistry.h"

namespace {

// Returned lines and the lines of withdrawn tables, each counted.
const TUsageSource kReturns{
    QStringLiteral("Cancel"),
    QStringLiteral("select cGoodsID as ID, cGoodsName as Name, cWhys as Why, cGoodsNum as Num,"
                   " cGoodsNum * cGoodsPrice as Money, cDate as At from BillCancel"
                   " union all"
                   " select d.wGoodsID, d.wGoodsName, m.wWhys, d.wGoodsNum, d.wGoodsNum * d.wGoodsPrice, d.wBeginTime"
                   " from WithdrawTableDetail d join WithdrawTableMain m on m.wID = d.wBillID"),
    QStringLiteral("FrCancelGoodstati"),
    QStringLiteral("cWhys"),
    {}};

} // namespace

TReturnSummary::TReturnSummary(QWidget *parent)
    : TGroupedUsageSummary(QStringLiteral("退菜汇总"), GroupedViews(kReturns), parent)
{}

void RegisterReturnSummary()
{
    RegisterFormClass(QStringLiteral("TF_CancelStati"), [] { return new TReturnSummary; });
}

QList<TReportView> ReturnSummaryPrints()
{
    return GroupedViews(kReturns);
}
