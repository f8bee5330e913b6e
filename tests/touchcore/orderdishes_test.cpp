// The order service's dish operations: the promotion split of an order, the refusals of an
// order, gifts and take-backs, and a line's quantity and price.
#include "tests/touchcore/orderfixture.h"

namespace {

const QString kA2 = QStringLiteral("BI01261214001"); // A2: line 1 宫保鸡丁 2 x 38, line 2 啤酒 2 x 10

} // namespace

// Each case orders G001 on A2 under its own promotion. The part the promotion still covers becomes
// a line at half price, 19, and the rest a second line at 38. Both lines carry the same dish
// index, because they are one order.
TEST_F(OrderTest, OrderingSplitsThePromotion)
{
    struct Case {
        const char *what;
        // Takes the fixture by reference, so Promotion and Exec have to be public in OrderTest: a
        // protected member can't be reached through a base-class reference from the test's derived
        // class.
        std::function<void(OrderTest &)> setup;
        int quantity;
        // goods/name/quantity/price after rate/promotion flag/dish index, lines in dID order.
        QString lines;  // of this order
        QString counts; // GSaleNum of AG1/SaleQty of G001
    };
    // In the Promotion calls a total or per-bill limit of 0 sets no limit. With a total of 10 and
    // 9 sold, an order of 3 gets 1 at 19 and 2 at 38, and the counter stops at 10.
    const Case cases[] = {
        {"2 per bill, order 5", [](OrderTest &t) { t.Promotion("AG1", 0, "0", 0, 2); }, 5,
         "G001/宫保鸡丁(促销)/2/19/1/1 G001/宫保鸡丁/3/38/0/1", "2/5"},
        {"per bill used up",
         [](OrderTest &t) {
             // A2's own line of 2 is marked as promotional below, which uses up the 2 per bill, so
             // all 5 are charged at 38.
             t.Promotion("AG1", 0, "0", 0, 2);
             t.Exec("update BillDetail set dIsSaleAgio = 1 where dBillID = 'BI01261214001' and dGoodsID = 'G001'");
         },
         5, "G001/宫保鸡丁/5/38/0/1", "0/5"},
        {"total 10, 9 sold, order 3", [](OrderTest &t) { t.Promotion("AG1", 0, "0", 10, 0, 9); }, 3,
         "G001/宫保鸡丁(促销)/1/19/1/1 G001/宫保鸡丁/2/38/0/1", "10/3"},
        {"the first promotion is another room's",
         [](OrderTest &t) {
             // AG1 would fit this bill, but it stands at level 1 behind AG0 and is not tried once
             // AG0 fails to match: the dish stays at 38.
             t.Promotion("AG0", 0, "002", 0, 0, 0, "G002");
             t.Promotion("AG1", 1, "0", 0, 0);
         },
         1, "G001/宫保鸡丁/1/38/0/1", "0/1"},
        {"the first promotion lists other goods",
         [](OrderTest &t) {
             t.Promotion("AG0", 0, "0", 0, 0, 0, "G002");
             t.Promotion("AG1", 1, "0", 0, 0);
         },
         1, "G001/宫保鸡丁/1/38/0/1", "0/1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The reset has to come before the case's setup, which inserts AG1 afresh and may mark
        // A2's line as promotional.
        Exec("delete from GoodsAgioTimeBill");
        Exec("delete from GoodsAgioTimeBillInfo");
        Exec("update SaleOut set SaleQty = 0");
        // Only ordered lines have an index above 0. The bill's two sample lines stay, and the next
        // order gets index 1 again.
        Exec("delete from BillDetail where dBillID = '" + kA2 + "' and dDishIdx > 0");
        Exec("update BillDetail set dIsSaleAgio = 0 where dBillID = '" + kA2 + "'");
        c.setup(*this);
        ASSERT_TRUE(order->AddDish(kA2, "G001", "", "", Money::FromInt(c.quantity), Money::FromInt(-1), "[0001]张三",
                                   false, "少辣", 0))
            << order->GetLastError().toStdString();
        EXPECT_EQ(
            Text("select coalesce(string_agg(dGoodsID || '/' || dGoodsName || '/' || trim_scale(dGoodsNum) || '/' || "
                 "trim_scale(dAgioPrice) || '/' || dIsSaleAgio || '/' || dDishIdx, ' ' order by dID), 'none') "
                 "from BillDetail where dBillID = '"
                 + kA2 + "' and dDishIdx > 0"),
            c.lines);
        // The promotion counter moves by the promotional part only, SaleQty by the whole order: in
        // the first case 2 and 5.
        EXPECT_EQ(
            Text("select coalesce((select trim_scale(GSaleNum) from GoodsAgioTimeBillInfo where BillID = 'AG1' "
                 "and Gid = 'G001'), 0) || '/' || (select trim_scale(SaleQty) from SaleOut where GoodsID = 'G001')"),
            c.counts);
    }
    // Runs after the loop, so it sees the single line left by the last case.
    EXPECT_EQ(
        Text("select string_agg(concat_ws('|', dIsTemp, dState, dMemo, dAddMan, dUser, dWaiter), ',') from BillDetail "
             "where dBillID = '"
             + kA2 + "' and dDishIdx > 0"),
        "1|0|少辣|[0001]张三|[0001]张三|[0001]张三");
}

TEST_F(OrderTest, OrderingRefusals)
{
    struct Case {
        QString bill;
        const char *goods;
        const char *quantity;
        QString error;
    };
    const Case cases[] = {
        {"", "G001", "1", "单据号不能为空!"},
        {kA2, "", "1", "菜品编号不能为空!"},
        {kA2, "G404", "1", "菜品编号未找到!"},
        {"BI01261214000", "G001", "1", "餐台 [一号桌] 已经结账！"}, // settled: only an open bill takes dishes
        {kA2, "G001", "100000", "数量不能大于99999!"},
    };
    // The last error is not cleared between cases. No two expected messages are equal, so one left
    // over from the case before would fail the comparison.
    for (const Case &c : cases) {
        EXPECT_FALSE(order->AddDish(c.bill, c.goods, "", "", Money::FromString(c.quantity), Money::FromInt(-1), "",
                                    false, "", 0))
            << c.goods;
        // Compares the beginning only, as a message may go on after the expected text.
        EXPECT_EQ(order->GetLastError().left(c.error.size()), c.error) << c.goods;
    }
    // A2's two sample lines: no refused order left a line on either bill.
    EXPECT_EQ(Int("select count(*) from BillDetail where dBillID in ('" + kA2 + "', 'BI01261214000')"), 2);
}

// Giving 1 of 3 splits a "*" line off with the reason; giving all renames the line after the
// goods and keeps no reason; taking back restores today's selling price at rate 1.
TEST_F(OrderTest, GiftsAndTakeBacks)
{
    // The changed line name shows which name is used where: the split-off gift keeps "(大)", while
    // the log writes the goods' own name.
    Exec("update BillDetail set dGoodsNum = 3, dGoodsName = '宫保鸡丁(大)' where dBillID = '" + kA2
         + "' and dGoodsID = 'G001'");
    // A rebate the take-back must not apply: the beer comes back at 12, not at 12 x 0.9 = 10.8.
    Exec("update GoodsInfo set gRebate = 0.9 where gID = 'G002'");
    const int dish = Int("select dID from BillDetail where dBillID = '" + kA2 + "' and dGoodsID = 'G001'");
    const int beer = Int("select dID from BillDetail where dBillID = '" + kA2 + "' and dGoodsID = 'G002'");
    EXPECT_TRUE(order->FreeDish(kA2, dish, Money(), "老客户")); // nothing to do
    ASSERT_TRUE(order->FreeDish(kA2, dish, Money::FromInt(1), "老客户")) << order->GetLastError().toStdString();
    // Asks for 5 of a line of 2: the whole line is given, and the log says 2.
    ASSERT_TRUE(order->FreeDish(kA2, beer, Money::FromInt(5), "生日"));
    // The split-off gift is a new row with the highest dID, so it comes last.
    EXPECT_EQ(
        Text("select string_agg(concat_ws('|', dGoodsName, trim_scale(dGoodsNum), trim_scale(dAgioPrice), dState, "
             "dWhys, dUser), ' ; ' order by dID) from BillDetail where dBillID = '"
             + kA2 + "'"),
        "宫保鸡丁(大)|2|38|0||0001 ; *啤酒|2|0|2||0001 ; *宫保鸡丁(大)|1|0|2|老客户|0001");
    Exec("update GoodsInfo set gSellM = 12 where gID = 'G002'");
    // The line is already a gift, so the same call takes it back, all 2 of it although 1 is asked.
    // dAgioPrice becomes the new 12, while dGoodsPrice keeps the 10 it was ordered at.
    ASSERT_TRUE(order->FreeDish(kA2, beer, Money::FromInt(1), "算了"));
    EXPECT_EQ(
        Text("select concat_ws('|', dGoodsName, trim_scale(dGoodsNum), trim_scale(dRateAgio), trim_scale(dAgioPrice), "
             "trim_scale(dGoodsPrice), dState) from BillDetail where dID = "
             + QString::number(beer)),
        "啤酒|2|1|12|10|0");
    Exec("update BillDetail set dState = 1 where dID = " + QString::number(dish));
    EXPECT_FALSE(order->FreeDish(kA2, dish, Money::FromInt(1), ""));
    EXPECT_EQ(order->GetLastError(), "菜品已被取消不能赠送!");
    // Three rows only: neither the gift of zero nor the refused one is logged. A gift logs the
    // price before it, a take-back the restored one.
    EXPECT_EQ(Text("select string_agg(sContent, ' ; ' order by id) from SysLog"),
              "将单据[" + kA2
                  + "]内的[G001]宫保鸡丁[赠送],数量[1],价格[38.00],原因[老客户] ; "
                    "将单据["
                  + kA2
                  + "]内的[G002]啤酒[赠送],数量[2],价格[10.00],原因[生日] ; "
                    "将单据["
                  + kA2 + "]内的[G002]啤酒[退赠],数量[2],价格[12.00],原因[算了]");
}

// Quantity and price: the price sets the rate to 1; the quantity moves no counter.
TEST_F(OrderTest, QuantityAndPrice)
{
    const int dish = Int("select dID from BillDetail where dBillID = '" + kA2 + "' and dGoodsID = 'G001'");
    ASSERT_TRUE(order->EditDishQty(kA2, dish, Money::FromInt(4)));
    ASSERT_TRUE(order->EditDishPrice(kA2, dish, Money::FromString("30.5")));
    EXPECT_EQ(Text("select concat_ws('|', trim_scale(dGoodsNum), trim_scale(dGoodsPrice), trim_scale(dRateAgio), "
                   "trim_scale(dAgioPrice)) from BillDetail where dID = "
                   + QString::number(dish)),
              "4|30.5|1|30.5");
    // Still 0 although the line went from 2 to 4.
    EXPECT_EQ(Text("select trim_scale(SaleQty) from SaleOut where GoodsID = 'G001'"), "0");
    EXPECT_EQ(Text("select string_agg(sContent, ' ; ' order by id) from SysLog"),
              "将账单[" + kA2 + "]内菜品[宫保鸡丁]的数量由[2]更改为[4] ; 将账单[" + kA2
                  + "]内菜品[宫保鸡丁]的价格由[38.00]更改为[30.50]");
}
