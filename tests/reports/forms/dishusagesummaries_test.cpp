// The return, gift, discount, credit and consumption summaries over the two days of the sales
// fixture: what each source counts and how the filters narrow it.
#include "tests/reports/forms/salesfixture.h"

#include "controls/kwcombobox.h"
#include "controls/kwedit.h"
#include "reports/forms/creditsummary.h"
#include "reports/forms/discountsummary.h"
#include "reports/forms/giftsummary.h"
#include "reports/forms/groupedusagesummary.h"
#include "reports/forms/returnsummary.h"
#include "reports/forms/waiterspendsummary.h"

#include <QStackedWidget>

namespace {

class UsageSummaries : public ::testing::Test {
protected:
    SalesDatabase db;
};

TEST_F(UsageSummaries, ReturnsCountBothSourcesPerGroupingAndGiftsBySettlement)
{
    struct Case {
        QString grouping;
        QStringList returns;
        QStringList gifts;
    };
    const Case cases[] = {
        {"菜品明细", {"G01|宫保鸡丁|2|20.00"}, {"G01|宫保鸡丁|1|10.00"}},
        {"菜品类别", {"101|热菜|2|20.00"}, {"101|热菜|1|10.00"}},
        {"原因描述", {"太咸|1|10.00", "客人离开|1|10.00"}, {"老客户|1|10.00"}},
    };
    TReturnSummary returns;
    TGiftSummary gifts;
    for (TGroupedUsageSummary *form :
         {static_cast<TGroupedUsageSummary *>(&returns), static_cast<TGroupedUsageSummary *>(&gifts)}) {
        form->show();
        Click(form->BitBtn1);
    }
    for (const Case &c : cases) {
        PickEntry(returns.cmbGroupStyle, c.grouping); // a change of grouping runs the query
        PickEntry(gifts.cmbGroupStyle, c.grouping);
        auto fields = [&](TGroupedUsageSummary &form) {
            QStringList names;
            for (const TGridColumn &col :
                 static_cast<TReportGrid *>(form.Groupings->currentWidget())->Declaration().Columns)
                names << col.FieldName;
            return names;
        };
        EXPECT_EQ(GridRows(static_cast<TReportGrid *>(returns.Groupings->currentWidget()), fields(returns)), c.returns)
            << c.grouping.toStdString();
        // The gift given 2024-05-15 but settled on the 16th is outside the range.
        EXPECT_EQ(GridRows(static_cast<TReportGrid *>(gifts.Groupings->currentWidget()), fields(gifts)), c.gifts)
            << c.grouping.toStdString();
    }
    EXPECT_TRUE(returns.PrintTemplate().endsWith("AccorToReason"));
}

TEST_F(UsageSummaries, DiscountsLeaveOutGiftsAndSubTypes)
{
    TDiscountSummary form;
    form.show();
    Click(form.BitBtn1);
    TReportGrid *grid = form.findChild<TReportGrid *>();
    const QStringList fields{"dGoodsID", "dTypeName", "dGoodsPrice", "dGoodsAgioPrice", "dGoodsNum", "dAgioMoney"};
    EXPECT_EQ(GridRows(grid, fields),
              (QStringList{"G01|热菜|10.00|8.00|2|4.00", "G02|凉菜|6.00|6.00|1|0.00", "G03|川菜|50.00|50.00|1|0.00"}));
    PickEntry(form.Combo("cmbGoodType"), "热菜"); // runs the query; 川菜 is a sub-type of it
    EXPECT_EQ(GridRows(grid, {"dGoodsID"}), QStringList{"G01"});
    // A typed text is a type's number or its whole name; the combo completes a name's beginning.
    const struct {
        const char *typed;
        QStringList goods;
    } cases[] = {{"102", {"G02"}}, {"凉菜", {"G02"}}, {"103", {"G03"}}, {"凉", {"G02"}}, {"菜", {}}, {"10", {}}};
    for (const auto &c : cases) {
        TypeAndEnter(form.Combo("cmbGoodType"), c.typed);
        EXPECT_EQ(GridRows(grid, {"dGoodsID"}), c.goods) << c.typed;
    }
}

TEST_F(UsageSummaries, ACompanyWithoutRepaymentOwesItsWholeCredit)
{
    TCreditSummary form;
    form.show();
    Click(form.BitBtn1);
    TReportGrid *grid = form.findChild<TReportGrid *>();
    const QStringList fields{"oClientID", "ArrearNum", "ArrearSum", "RepaySum", "Nonpayment"};
    EXPECT_EQ(GridRows(grid, fields), (QStringList{"CP01|2|150.00|100.00|50.00", "CP02|1|80.00|0.00|80.00"}));
    PickEntry(form.Combo("cmbCompany"), "公司乙");
    EXPECT_EQ(GridRows(grid, fields), QStringList{"CP02|1|80.00|0.00|80.00"});
    // A typed text is a company's number or its whole name.
    const struct {
        const char *typed;
        QStringList companies;
    } cases[] = {{"CP01", {"CP01"}}, {"公司乙", {"CP02"}}, {"公司", {"CP01"}}, {"司乙", {}}, {"CP0", {}}};
    for (const auto &c : cases) {
        TypeAndEnter(form.Combo("cmbCompany"), c.typed);
        EXPECT_EQ(GridRows(grid, {"oClientID"}), c.companies) << c.typed;
    }
}

TEST_F(UsageSummaries, ConsumptionCountsAGiftByItsLineTime)
{
    TWaiterSpendSummary form;
    form.show();
    QApplication::processEvents();
    EXPECT_TRUE(form.Combo("cmbWaiter")->isVisible());
    EXPECT_FALSE(form.Combo("cmbGoodType")->isVisible());
    Click(form.BitBtn1);
    auto grid = [&](int tab) { return static_cast<TReportGrid *>(form.PageControl1->widget(tab)); };
    const QStringList fields{"AddBillTimeSum",    "AddFoodNumSum",   "CancelGoodNumSum", "PresentGoodNumSum",
                             "ConsumeGoodNumSum", "ConsumeMoneySum", "DeductMoneySum"};
    // 张三's second gift was ordered on the 15th and settled on the 16th: it counts.
    EXPECT_EQ(GridRows(grid(0), QStringList{"dWaiter"} + fields),
              (QStringList{"[0001]张三|5|6|1|2|3|26.00|4.00", "[0002]李四|3|3|1|0|2|50.00|0.00"}));
    PickEntry(form.Combo("cmbWaiter"), "李四"); // the waiter text "[0002]李四" exactly
    EXPECT_EQ(GridRows(grid(0), {"dWaiter"}), QStringList{"[0002]李四"});
    // A typed text equals the waiter text as a whole.
    const struct {
        const char *typed;
        QStringList waiters;
    } waiters[] = {{"[0001]张三", {"[0001]张三"}}, {"[0001]张", {}}, {"[0001]", {}}};
    for (const auto &c : waiters) {
        TypeAndEnter(form.Combo("cmbWaiter"), c.typed);
        EXPECT_EQ(GridRows(grid(0), {"dWaiter"}), c.waiters) << c.typed;
    }

    ClickTab(form.PageControl1, 1);
    EXPECT_TRUE(form.Combo("cmbGoodType")->isVisible());
    EXPECT_FALSE(grid(1)->ReportModel()->Active()); // a change of tab runs nothing
    Click(form.BitBtn1);
    EXPECT_EQ(GridRows(grid(1), QStringList{"tName"} + fields),
              (QStringList{"凉菜|2|2|0|1|1|6.00|0.00", "川菜|1|1|0|0|1|50.00|0.00", "热菜|4|5|2|1|2|20.00|4.00"}));
    const struct {
        const char *typed;
        QStringList types;
    } types[] = {{"103", {"川菜"}}, {"凉菜", {"凉菜"}}, {"热", {"热菜"}}, {"菜", {}}};
    for (const auto &c : types) {
        TypeAndEnter(form.Combo("cmbGoodType"), c.typed);
        Click(form.BitBtn1);
        EXPECT_EQ(GridRows(grid(1), {"tName"}), c.types) << c.typed;
    }

    ClickTab(form.PageControl1, 2);
    TypeAndEnter(form.TextFilter("edtGoodId"), "szy"); // the short code, in part
    EXPECT_EQ(GridRows(grid(2), {"dGoodsID", "gName", "tName"}), QStringList{"G03|水煮鱼|川菜"});
}

} // namespace
