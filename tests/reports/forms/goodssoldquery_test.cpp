// "销售商品查询": sums, profit over the unit cost and margins per goods and type, the filter
// of each tab, and the pies' values.
#include "tests/reports/forms/salesfixture.h"

#include "controls/kwcombobox.h"
#include "controls/kwedit.h"
#include "core/money.h"
#include "reports/forms/goodssoldquery.h"
#include "reports/forms/reportcharts.h"

namespace {

// The chart's points by label: the summaries come in the server's order.
TChartPoints Sorted(const QChartView *chart)
{
    TChartPoints points = ChartPoints(chart);
    std::sort(points.begin(), points.end());
    return points;
}

class GoodsSales : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.show();
        QApplication::processEvents();
    }
    void Filter(const QString &text) { TypeAndEnter(form.TextFilter("KWEdtBillId"), text); }

    SalesDatabase db;
    TGoodsSoldQuery form;
};

TEST_F(GoodsSales, GoodsAndTypeSumsWithProfitOverCostAndMargins)
{
    ClickTab(form.KWPageControl1, 2); // a change of tab runs the summary
    const QStringList fields{"dGoodsID", "dSunNum", "dSumMoney", "dSumProfit", "dInterestRate"};
    // G01: 2 sold at 10, cost 4, and 1 given, which sold and earned nothing; the free G05 has a
    // margin of 0.
    EXPECT_EQ(GridRows(form.GoodsGrid, fields), (QStringList{"G01|3|20.00|12.00|60", "G02|1|6.00|4.00|66.67",
                                                             "G03|1|50.00|30.00|60", "G05|1|0.00|0.00|0"}));

    ClickTab(form.KWPageControl1, 4);
    // A sub-type's goods stay under the sub-type; G05 is no goods item any more and drops out.
    EXPECT_EQ(GridRows(form.TypeGrid, {"bGoodTypeName", "bSumNum", "bSumMoney", "bProfit", "bInterestRate"}),
              (QStringList{"凉菜|1|6.00|4.00|66.67", "川菜|1|50.00|30.00|60", "热菜|3|20.00|12.00|60"}));
    EXPECT_TRUE(db.prompts.Texts().isEmpty()) << db.prompts.Texts().join("|").toStdString();
}

TEST_F(GoodsSales, ALineMarginIsItsProfitOverItsAmountWhateverTheQuantity)
{
    ClickTab(form.KWPageControl1, 1);
    Click(form.BitBtn1);
    // Price 10, cost 4: 60 per cent on a line of two; the line of one given away sold and earned
    // nothing, and its margin is 0.
    QStringList g01;
    for (const QString &row :
         GridRows(form.LinesGrid, {"dGoodsID", "dGoodsNum", "dSumMoney", "dProfit", "dInterestRate"}))
        if (row.startsWith("G01|"))
            g01 << row;
    EXPECT_EQ(g01, (QStringList{"G01|1|0.00|0.00|0", "G01|2|20.00|12.00|60"}));
}

TEST_F(GoodsSales, TabZeroMatchesPartsTheOthersWholeValues)
{
    struct Case {
        int tab;
        QString text;
        int rows;
    };
    const Case cases[] = {
        {0, "A1", 1},                      // the table name A1台
        {0, "0514", 1},                    // part of a bill number
        {0, "", 2},        {1, "0514", 0}, // only a whole bill number
        {1, "K240514", 2},                 // its two lines
        {1, "gbjd", 2},                    // the short code
        {2, "宫保", 0},    {2, "宫保鸡丁", 1}, {2, "G03", 1},
    };
    for (const Case &c : cases) {
        ClickTab(form.KWPageControl1, c.tab);
        Filter(c.text);
        const QList<TReportGrid *> grids{form.BillMainGrid, form.LinesGrid, form.GoodsGrid};
        EXPECT_EQ(grids[c.tab]->ReportModel()->TotalCount(), c.rows) << c.tab << " " << c.text.toStdString();
    }
}

TEST_F(GoodsSales, EveryLineListedOnceUnderItsBillWithTheFootersOfTheRows)
{
    // A linked pair settled on a past day: each line under the bill it was ordered on.
    TSettlementRow group = Row("ZD07", "2024-05-12 19:00:00");
    group.Bills = {Bill("M1", "02", "B1", "M1"), Bill("D1", "01", "A1", "M1")};
    group.Lines = {Line("G01", "2", "10"), Line("G02", "1", "6")};
    group.Lines[1].Bill = "D1";
    db.Settle(group);
    // Settled today: read raw beside the summed past days.
    TSettlementRow todays = Row("ZD08", "2024-05-15 10:00:00");
    todays.Lines = {Line("G03", "1", "50")};
    db.Settle(todays);
    ClickTab(form.KWPageControl1, 1);
    EXPECT_EQ(GridRows(form.LinesGrid, {"bID", "dGoodsID"}),
              (QStringList{"D1|G02", "K240513|G01", "K240513|G01", "K240513|G02", "K240514|G03", "K240514|G05",
                           "KZD08|G03", "M1|G01"}));
    // The footers (past days from the goods summary unless a filter is set) are those of the rows.
    for (const QString &text : {QString(), QStringLiteral("G01")}) {
        SCOPED_TRACE(text.toStdString());
        Filter(text);
        TReportGrid *grid = form.LinesGrid;
        EXPECT_EQ(grid->ReportModel()->TotalCount(), grid->Proxy()->rowCount());
        for (int c = 0; c < grid->Declaration().Columns.size(); ++c) {
            if (grid->Declaration().Columns[c].Footer != TGridColumn::fkSum)
                continue;
            Money sum;
            for (int r = 0; r < grid->Proxy()->rowCount(); ++r)
                sum += Money::FromVariant(grid->Model()->RawValue(r, c));
            EXPECT_EQ(grid->FooterText(c), grid->Model()->NumberText(c, sum)) << c;
        }
    }
}

TEST_F(GoodsSales, TheBillsLinesFollowTheCurrentBill)
{
    Click(form.BitBtn1);
    ASSERT_EQ(form.BillMainGrid->ReportModel()->TotalCount(), 2);
    const QString bill = form.BillMainGrid->CurrentValue("bID").toString();
    EXPECT_EQ(form.KWLblSellBill->text(), "销售单据:" + bill + "的销售商品明细");
    EXPECT_EQ(form.BillDetailGrid->ReportModel()->TotalCount(), bill == "K240513" ? 3 : 2);
    QTest::keyClick(form.BillMainGrid->View(), Qt::Key_Down);
    QApplication::processEvents();
    const QString next = form.BillMainGrid->CurrentValue("bID").toString();
    EXPECT_NE(next, bill);
    EXPECT_EQ(form.BillDetailGrid->ReportModel()->TotalCount(), next == "K240513" ? 3 : 2);
}

TEST_F(GoodsSales, PiesPlotTheSelectedFieldWithSmallSlicesAsOther)
{
    ClickTab(form.KWPageControl1, 3);
    // "销售数量" plots the quantity.
    EXPECT_EQ(Sorted(form.DBChart1), (TChartPoints{{"宫保鸡丁", 3}, {"拍黄瓜", 1}, {"水煮鱼", 1}, {"茶位", 1}}));
    PickEntry(form.KWCmbAnalyseGoods, "销售金额");
    // G05's money is 0: gathered into "Other".
    EXPECT_EQ(Sorted(form.DBChart1), (TChartPoints{{"Other", 0}, {"宫保鸡丁", 20}, {"拍黄瓜", 6}, {"水煮鱼", 50}}));
    PickEntry(form.KWCmbAnalyseGoods, "利润");
    EXPECT_EQ(Sorted(form.DBChart1), (TChartPoints{{"Other", 0}, {"宫保鸡丁", 60}, {"拍黄瓜", 66.67}, {"水煮鱼", 60}}));

    ClickTab(form.KWPageControl1, 5);
    EXPECT_EQ(Sorted(form.DBChart2), (TChartPoints{{"凉菜", 1}, {"川菜", 1}, {"热菜", 3}}));
    PickEntry(form.KWCmbAnalyseType, "销售金额");
    EXPECT_EQ(Sorted(form.DBChart2), (TChartPoints{{"凉菜", 6}, {"川菜", 50}, {"热菜", 20}}));
}

} // namespace
