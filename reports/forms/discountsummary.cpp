/*
 * Compares list price and selling price per goods: average prices, quantity, the money given away
 * and the average rate. AgioView reads day totals from SumDayGoods instead of single lines and
 * joins the goods and their types to them. The form's grid and the print list both use it.
 */
#include "reports/forms/discountsummary.h"

#include "foundation/formregistry.h"
#include "reports/forms/typedcombofilters.h"

namespace {

// The averages per line come from the summed prices and rates over the summed lines.
TReportView AgioView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    v.SummaryTable = QStringLiteral("SumDayGoods");
    // sState is kept as a key because the condition below needs it. It is not in the final
    // grouping, so the remaining states of one goods merge into one row.
    v.SummaryKeys = QStringList{QStringLiteral("sGoodsID"), QStringLiteral("sGoodsName"), QStringLiteral("sState")};
    // Averages are weighted by lines, not by days: 2 lines with prices summing to 20 and 1 line at
    // 13 give 33 / 3 = 11, where averaging the two days would give 11.5. The discount money is
    // list value less takings, so 100 sold for 80 counts 20.
    v.Select = QStringLiteral(
        "select GType.tName as dTypeName, g.sGoodsID as dGoodsID, g.sGoodsName as dGoodsName,"
        " sum(g.sPrice) / sum(g.sLines) as dGoodsPrice, sum(g.sAgioPrice) / sum(g.sLines) as dGoodsAgioPrice,"
        " sum(g.sQty) as dGoodsNum, sum(g.sPriceMoney - g.sMoney) as dAgioMoney,"
        " sum(g.sRateAgio) / sum(g.sLines) as dGoodsAgioRate"
        " from summed as g join GoodsInfo on GoodsInfo.gID = g.sGoodsID join GType on GType.tID = GoodsInfo.gTypeID");
    // Applied before the grouping, so rows of state 2 enter neither the sums nor the line counts.
    v.Where = QStringLiteral("g.sState <> 2");
    v.Filters << TypeUse();
    v.GroupBy = QStringLiteral("GType.tName, g.sGoodsID, g.sGoodsName");
    v.Few = true;
    v.Columns = {TextColumn(QStringLiteral("dGoodsID"), QStringLiteral("菜品编号")),
                 TextColumn(QStringLiteral("dGoodsName"), QStringLiteral("菜品名称"), 140),
                 TextColumn(QStringLiteral("dTypeName"), QStringLiteral("菜品类别")),
                 MoneyColumn(QStringLiteral("dGoodsPrice"), QStringLiteral("原单价"), false),
                 MoneyColumn(QStringLiteral("dGoodsAgioPrice"), QStringLiteral("售单价"), false),
                 SummedColumn(QStringLiteral("dGoodsNum"), QStringLiteral("销售数量"), 70),
                 MoneyColumn(QStringLiteral("dAgioMoney"), QStringLiteral("折扣金额")),
                 TextColumn(QStringLiteral("dGoodsAgioRate"), QStringLiteral("折扣率"))};
    v.Template = QStringLiteral("FrMemAgioStati");
    v.Title = QStringLiteral("折扣汇总");
    return v;
}

} // namespace

TDiscountSummary::TDiscountSummary(QWidget *parent) : TReportForm(QStringLiteral("折扣汇总"), parent)
{
    AddFilter(ComboFilter(kTypeFilter, QStringLiteral("菜品类别："), kTopTypes));
    Body->addWidget(AddGrid(AgioView(), this));
}

void RegisterDiscountSummary()
{
    RegisterFormClass(QStringLiteral("TF_MemAgioStati"), [] { return new TDiscountSummary; });
}

QList<TReportView> DiscountSummaryPrints()
{
    return {AgioView()};
}
