/*
 * Sums the settlements of the range into a row per calendar day for a single grid, and hands out
 * the same view for printing.
 */
#include "reports/forms/takingsbydayquery.h"

#include "foundation/formregistry.h"
#include "reports/forms/takingsviews.h"

namespace {

TReportView DateView()
{
    QList<TGridColumn> columns{TextColumn(QStringLiteral("bDate"), QStringLiteral("日期"), 90)};
    // Cutting the text to 10 characters drops the time: "2024-05-01 12:30" and "2024-05-01 21:05"
    // both count under 2024-05-01. The group-by must repeat the select's expression.
    return TakingsView(
        QStringLiteral("cxGrid1DBTableView1"),
        QStringLiteral("select left(ReckonBF.bDate, 10) as bDate, ") + TenderSums() + QStringLiteral(" from ReckonBF"),
        QStringLiteral("left(ReckonBF.bDate, 10)"), columns + TenderColumns(true, QStringLiteral("客户挂账"), true),
        QStringLiteral("FrGatherCashDateStati"), QStringLiteral("收款查询-日汇总"));
}

} // namespace

TTakingsByDayQuery::TTakingsByDayQuery(QWidget *parent) : TReportForm(QStringLiteral("收款查询-日汇总"), parent)
{
    Body->addWidget(AddGrid(DateView(), this));
}

void RegisterTakingsByDayQuery()
{
    RegisterFormClass(QStringLiteral("TF_GatherCashDateStati"), [] { return new TTakingsByDayQuery; });
}

QList<TReportView> TakingsByDayQueryPrints()
{
    return {DateView()};
}
