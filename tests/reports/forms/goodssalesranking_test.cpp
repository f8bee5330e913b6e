// "商品销售排行": the ranking with its profit and margins (past days from the day summary,
// the end day whole), the filter on number, name or quick code, the type ranking, the month
// and day trend and the members' ranking of one goods, and the charts drawn from them.
#include "tests/reports/forms/salesfixture.h"

#include "controls/kwcombobox.h"
#include "controls/kwedit.h"
#include "controls/kwdateedit.h"
#include "reports/forms/goodssalesranking.h"
#include "reports/forms/reportcharts.h"

#include <QChartView>
#include <QRadioButton>

namespace {

QStringList Labels(const QChartView *chart)
{
    QStringList labels;
    for (const auto &point : ChartPoints(chart))
        labels << point.first + QLatin1Char('=') + QString::number(point.second);
    return labels;
}

class GoodsRanking : public ::testing::Test {
protected:
    void SetUp() override
    {
        // G01 on the end day's last minute and the day before the begin day; members 王五 and 赵六.
        db.Settlement("ZD04", "K240510", "2024-05-10 23:59:30", "2024-05-10 23:00:00", "01", "A1", "[0001]张三");
        db.Settlement("ZD05", "K240414", "2024-04-14 23:59:59", "2024-04-14 23:00:00", "01", "A1", "[0001]张三");
        db.Line("ZD04", "G01", "宫保鸡丁", "gbjd", 2, 10, 10, 4, 0, "2024-05-10 23:10:00", "[0001]张三", "");
        db.Line("ZD05", "G01", "宫保鸡丁", "gbjd", 1, 10, 10, 4, 0, "2024-04-14 23:10:00", "[0001]张三", "");
        db.Exec("insert into Custom (cId, cName) values ('M1', '王五'), ('M2', '赵六');"
                "update ReckonBF set bMebID = 'M1' where bDocNo in ('ZD00', 'ZD01');"
                "update ReckonBF set bMebID = 'M2' where bDocNo = 'ZD04';"
                "update ReckonBF set bMebID = 'M9' where bDocNo = 'ZD05'"); // no such member: left out
        form.show();
        QApplication::processEvents();
    }
    void Range(QDate first, QDate last)
    {
        TypeDate(form.dtpBegin, first);
        TypeDate(form.dtpEnd, last);
    }
    void Filter(const QString &text) { TypeAndEnter(form.TextFilter("KWEdtBillId"), text); }

    SalesDatabase db;
    TGoodsSalesRanking form;
};

const QStringList kFields{"dGoodsID", "SNum", "SMoney", "Sprofit", "SIntRate"};

TEST_F(GoodsRanking, RanksByQuantityWithProfitOverCostAndTheEndDayWhole)
{
    Click(form.BitBtn1); // 2024-05-01 to 2024-05-15: the past days from the summary, today raw
    // G01: 2 at 8, a gift and 2 at 10 on the end day's last minute; least sold first, then
    // the larger takings; the free G05 has a margin of 0.
    const QStringList may{"G03|1|50.00|30.00|60", "G02|1|6.00|4.00|66.67", "G05|1|0.00|0.00|0",
                          "G01|5|36.00|16.00|44.44"};
    EXPECT_EQ(GridRowsInOrder(form.GoodsGrid, kFields), may);
    EXPECT_EQ(form.GoodsGrid->FooterText(2), "8");

    Range(QDate(2024, 4, 15), QDate(2024, 5, 10)); // the end day's 23:59:30 is in, 04-14 out
    Click(form.BitBtn1);
    EXPECT_EQ(GridRowsInOrder(form.GoodsGrid, kFields), QStringList{"G01|3|30.00|18.00|60"});

    // The same figures all from the lines: nothing summed yet.
    db.Exec("delete from SumDayGoods; insert into ReportDayMark (mDay) select distinct left(bDate, 10) from ReckonBF");
    Range(QDate(2024, 5, 1), QDate(2024, 5, 15));
    Click(form.BitBtn1);
    EXPECT_EQ(GridRowsInOrder(form.GoodsGrid, kFields), may);
    EXPECT_TRUE(db.prompts.Texts().isEmpty()) << db.prompts.Texts().join("|").toStdString();
}

TEST_F(GoodsRanking, TheFilterMatchesNumberNameOrQuickCodeAnywhere)
{
    const struct {
        const char *text;
        QStringList goods;
    } cases[] = {
        {"bj", {"G01"}}, {"黄瓜", {"G02"}}, {"03", {"G03"}}, {"G0", {"G03", "G02", "G05", "G01"}}, {"x", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        Filter(QString::fromUtf8(c.text));
        EXPECT_EQ(GridRowsInOrder(form.GoodsGrid, {"dGoodsID"}), c.goods);
    }
}

TEST_F(GoodsRanking, OneGoodsTypeTrendAndMembers)
{
    Range(QDate(2024, 4, 15), QDate(2024, 5, 15));
    Click(form.BitBtn1);
    ClickRow(form.GoodsGrid, "dGoodsID", "G01");
    const QModelIndex g01 = form.GoodsGrid->View()->currentIndex();
    QTest::mouseDClick(form.GoodsGrid->View()->viewport(), Qt::LeftButton, {},
                       form.GoodsGrid->View()->visualRect(g01).center());
    QApplication::processEvents();
    EXPECT_EQ(form.PageControl1->currentIndex(), 2);
    // The type of G01 (热菜) alone: G03 is of a sub-type.
    EXPECT_EQ(Labels(form.TypeChart.Chart), QStringList{"宫保鸡丁=6"});

    // The month trend has the range's months; the day trend one point per day.
    ClickTab(form.PageControl1, 3);
    EXPECT_EQ(Labels(form.TrendChart.Chart), (QStringList{"2024-04=1", "2024-05=5"}));
    EXPECT_TRUE(form.TrendChart.SecondChart->isHidden());
    Click(form.TrendChart.Second);
    EXPECT_FALSE(form.TrendChart.SecondChart->isHidden());
    EXPECT_EQ(Labels(form.TrendChart.SecondChart), (QStringList{"2024-04-20=1", "2024-05-10=2", "2024-05-13=3"}));
    Choose(form.TrendChart.Content, 1); // 销售金额
    EXPECT_EQ(Labels(form.TrendChart.SecondChart), (QStringList{"2024-04-20=10", "2024-05-10=20", "2024-05-13=16"}));

    // Members over every settlement, whatever the range, the most sold first; M9 is no member.
    ClickTab(form.PageControl1, 4);
    EXPECT_EQ(
        GridRowsInOrder(form.ClientGrid, {"bMebID", "cName", "dGoodsID", "SNum", "SMoney", "Sprofit", "SIntRate"}),
        (QStringList{"M1|王五|G01|4|26.00|10.00|38.46", "M2|赵六|G01|2|20.00|12.00|60"}));
    ClickTab(form.PageControl1, 5);
    Choose(form.ClientChart.Content, 2); // 销售利润
    EXPECT_EQ(Labels(form.ClientChart.Chart), (QStringList{"王五=10", "赵六=12"}));
    Click(form.ClientChart.Second); // bars
    EXPECT_EQ(Labels(form.ClientChart.Chart), (QStringList{"王五=10", "赵六=12"}));

    // Another row closes the goods' queries: page 2 reads the type of G02 when it shows.
    ClickTab(form.PageControl1, 0);
    ClickRow(form.GoodsGrid, "dGoodsID", "G02");
    EXPECT_FALSE(form.ClientGrid->ReportModel()->Active());
    ClickTab(form.PageControl1, 2);
    EXPECT_EQ(Labels(form.TypeChart.Chart), QStringList{"拍黄瓜=1"});
    // A range without sales leaves no goods and so no type ranking.
    Range(QDate(2023, 1, 1), QDate(2023, 1, 31));
    Click(form.BitBtn1);
    EXPECT_EQ(form.GoodsGrid->ReportModel()->rowCount(), 0);
    EXPECT_TRUE(Labels(form.TypeChart.Chart).isEmpty()) << Labels(form.TypeChart.Chart).join("|").toStdString();
    EXPECT_TRUE(db.prompts.Texts().isEmpty()) << db.prompts.Texts().join("|").toStdString();
}

TEST_F(GoodsRanking, TheRankingChartPlotsTheChosenContent)
{
    Click(form.BitBtn1);
    ClickTab(form.PageControl1, 1);
    EXPECT_EQ(Labels(form.GoodsChart.Chart), (QStringList{"水煮鱼=1", "拍黄瓜=1", "茶位=1", "宫保鸡丁=5"}));
    Choose(form.GoodsChart.Content, 1);
    // The pie leaves out what has no value.
    EXPECT_EQ(Labels(form.GoodsChart.Chart), (QStringList{"水煮鱼=50", "拍黄瓜=6", "宫保鸡丁=36", "Other=0"}));
    Click(form.GoodsChart.Second);
    EXPECT_EQ(Labels(form.GoodsChart.Chart), (QStringList{"水煮鱼=50", "拍黄瓜=6", "茶位=0", "宫保鸡丁=36"}));
}

} // namespace
