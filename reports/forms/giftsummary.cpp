/*
 * Defines the settled gift lines (state 2) as a usage source, once as single lines and once over
 * summed rows, and hands it to the grouped summary form. The form and the list of print views both
 * pass the same source to GroupedViews, so a change to it reaches the screen and the printouts
 * alike.
 */
#include "reports/forms/giftsummary.h"

#include "foundation/formregistry.h"

namespace {

// Complimentary settled lines, by their settlement.
const TUsageSource kGifts{
    QStringLiteral("Present"),
    QStringLiteral(
        "select ReckonDT.dGoodsID as ID, ReckonDT.dGoodsName as Name, ReckonDT.dWhys as Why,"
        " ReckonDT.dGoodsNum as Num, ReckonDT.dGoodsNum * ReckonDT.dGoodsPrice as Money, ReckonBF.bDate as At"
        " from ReckonBF join ReckonDT on ReckonDT.dDocNo = ReckonBF.bDocNo where ReckonDT.dState = 2"),
    QStringLiteral("FrPresentGoodstati"), QStringLiteral("dWhys"),
    QStringLiteral("select g.sGoodsID as ID, g.sGoodsName as Name, g.sQty as Num, g.sPriceMoney as Money"
                   " from summed as g where g.sState = 2")};

} // namespace

TGiftSummary::TGiftSummary(QWidget *parent)
    : TGroupedUsageSummary(QStringLiteral("赠菜汇总"), GroupedViews(kGifts), parent)
{}

void RegisterGiftSummary()
{
    RegisterFormClass(QStringLiteral("TF_PresentGoodsStati"), [] { return new TGiftSummary; });
}

QList<TReportView> GiftSummaryPrints()
{
    return GroupedViews(kGifts);
}
