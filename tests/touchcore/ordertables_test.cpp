// The order service's table operations and sums: the merge, the reservation put back, the
// payment request, the bill's discount settings, the six round-off modes and the bill
// arithmetic of open and settled bills.
#include "tests/touchcore/orderfixture.h"

#include "service/checkoutmember.h"

namespace {

const QString kA2 = QStringLiteral("BI01261214001");  // A2's only bill: 宫保鸡丁 2 x 38, 啤酒 2 x 10
const QString kS1 = QStringLiteral("BI01261214002");  // one of S1's two bills
const QString kS1b = QStringLiteral("BI01261214003"); // the other

} // namespace

TEST_F(OrderTest, RoundOffModes)
{
    struct Case {
        int mode;
        const char *amount;
        const char *roundOff;
    };
    const Case cases[] = {
        {1, "123.40", "0.4"}, {2, "123.40", "3.4"},  {3, "123.40", "-0.6"}, {4, "123.40", "-6.6"}, {5, "123.40", "0.4"},
        {5, "122.50", "0.5"}, {5, "123.50", "-0.5"}, {0, "123.40", "0"},    {1, "120.00", "0"},    {2, "120.00", "0"},
        {3, "120.00", "0"},   {4, "120.00", "0"},    {5, "120.00", "0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(order->CalcRoundOff(c.mode, Money::FromString(c.amount)), Money::FromString(c.roundOff))
            << c.mode << " " << c.amount;
}

// Excluded goods are whole ids of the comma list: 101 is not excluded by 1011.
TEST_F(OrderTest, SchemeRateMatchesWholeExcludedIds)
{
    const std::vector<TSchemeRate> scheme{{2, Money::FromString("0.8"), "1011,G002"}};
    struct Case {
        int type;
        const char *goods;
        const char *rate;
    };
    const Case cases[] = {{2, "101", "0.8"}, {2, "1011", "1"}, {2, "G002", "1"}, {3, "G009", "1"}, {2, "G00", "0.8"}};
    for (const Case &c : cases)
        EXPECT_EQ(SchemeRateOf(scheme, c.type, c.goods), Money::FromString(c.rate)) << c.goods;
}

TEST_F(OrderTest, BillSums)
{
    // A2: 76 of 热菜 (type 2) and 20 of 酒水 (type 3); the scheme halves nothing but 热菜 at 0.8,
    // and a line of a goods since deleted counts in full.
    Exec("insert into SetAgio (sID, sName) values ('S8', '八折')");
    Exec("insert into SetAgioDetail (dID, dTypeID, dAgio, exclude) values ('S8', 2, 0.8, ''), ('S8', 3, 0.5, 'G002')");
    Exec("insert into BillDetail (dBillID, dGoodsID, dGoodsName, dGoodsPrice, dRateAgio, dAgioPrice, dGoodsNum) "
         "values ('"
         + kA2 + "', 'GX', '旧菜', 4, 1, 4, 1)");
    struct Case {
        const char *what;
        QString scheme;
        const char *d0;
        const char *rate;
        int mode;
        const char *sums; // total/goods/discount/round-off/fee
    };
    const Case cases[] = {
        {"plain", "", "0", "0", 0, "100/100/0/0/0"},
        {"fee, fixed discount, whole", "", "10", "0.1", 1, "100/100/10/0/10"},
        {"fee, fixed discount, rounded down", "", "9.5", "0.1", 1, "100/100/10/0.5/10"},
        {"scheme on 热菜 only", "S8", "0", "0", 0, "84.8/100/15.2/0/0"},
        {"scheme and round-off", "S8", "0", "0", 1, "84/100/16/0.8/0"},
    };
    for (const Case &c : cases) {
        TBillSums s;
        ASSERT_TRUE(order->CalcBill(kA2, c.scheme, Money::FromString(c.d0), Money::FromString(c.rate), c.mode, s))
            << c.what;
        const auto t = [](Money m) { return PlainNumberText(m); };
        EXPECT_EQ(QStringList({t(s.Total), t(s.GoodsSum), t(s.AgioSum), t(s.RoundOff), t(s.ServiceFee)}).join('/'),
                  c.sums)
            << c.what;
    }
    EXPECT_EQ(order->GetAgioSum(kA2, "S8"), Money::FromString("84.8"));
    EXPECT_EQ(order->GetAgioSum(kA2, ""), Money());
    EXPECT_EQ(order->GetAgioRate(kA2, "S8", "G001"), Money::FromString("0.8"));
    EXPECT_EQ(order->GetAgioRate(kA2, "S8", "G002"), Money::FromInt(1)); // excluded
    EXPECT_EQ(order->GetAgioRate(kA2, "S8", "G003"), Money());           // not on the bill
    EXPECT_EQ(order->GetAgioRate(kA2, "", "G003"), Money::FromInt(1));
}

// A settled bill's sums come from its settled lines, which hold the scheme's rate and price.
TEST_F(OrderTest, SettledBillSums)
{
    TBillSums s;
    ASSERT_TRUE(order->CalcReckonedBill("BI01261214000", "", Money(), Money(), 0, s));
    EXPECT_EQ(s.Total, Money::FromInt(42));
    // Settled under a scheme of 0.5 on 热菜: the line holds rate 0.5 and 19; the scheme's part is 19.
    Exec("update ReckonDT set dRateAgio = 0.5, dAgioPrice = 19 where dGoodsID = 'G001'");
    ASSERT_TRUE(order->CalcReckonedBill("BI01261214000", "S5", Money(), Money(), 0, s));
    EXPECT_EQ(s.GoodsSum, Money::FromInt(42));
    EXPECT_EQ(s.AgioSum, Money::FromInt(19));
    EXPECT_EQ(s.Total, Money::FromInt(23));
}

// Merging the only bill of a table booked for today puts the table back to reserved; a
// settled target is refused and nothing moves.
TEST_F(OrderTest, MergeAndReservationBack)
{
    Exec("insert into DestineInfo (dID, dArriveTime) values ('YD1', '2026-12-12 18:00'), ('YD2', '2026-12-13 18:00')");
    Exec(
        "insert into DestineTable (tID, tBillID, tTabelID, tState) values ('D1', 'YD1', 'A2', 0), ('D2', 'YD2', 'B2', 0)");
    EXPECT_FALSE(order->MergeTo(kA2, "BI01261214000"));
    EXPECT_EQ(order->GetLastError(), "合并餐台失败!原因:<br>餐台 [一号桌] 已经结账！");
    EXPECT_EQ(Int("select count(*) from BillDetail where dBillID = '" + kA2 + "'"), 2);
    EXPECT_FALSE(order->MergeTo(kA2, kA2.toLower()));
    EXPECT_EQ(order->GetLastError(), "不能与自己合并!");

    ASSERT_TRUE(order->MergeTo(kA2, kS1)) << order->GetLastError().toStdString();
    EXPECT_EQ(Int("select count(*) from BillDetail where dBillID = '" + kS1 + "'"), 4);
    EXPECT_EQ(Int("select bInRoom from BillInfo where bID = '" + kA2 + "'"), 0);
    // A2's deposit of 100.00 goes with its dishes: S1's settlement sets it against them.
    EXPECT_EQ(Text("select string_agg(bID || ':' || trim_scale(bForegift), ' ' order by bID) from BillInfo "
                   "where bID in ('"
                   + kA2 + "', '" + kS1 + "')"),
              kA2 + ":0 " + kS1 + ":100");
    EXPECT_EQ(Text("select string_agg(FBID || ':' || trim_scale(FForegift), ' ') from Foregift"), kS1 + ":100");
    EXPECT_EQ(Int("select tState from TableInfo where tID = 'A2'"), 2); // booked today
    // B2's booking is for tomorrow: the table turns free.
    ASSERT_TRUE(order->MergeTo("BI01261214005", kS1));
    EXPECT_EQ(Int("select tState from TableInfo where tID = 'B2'"), 0);
    EXPECT_EQ(Text("select string_agg(sContent, ' ; ' order by id) from SysLog"),
              "将餐台[A2]合并至餐台[A1](账单号[BI01261214000]) ; 将餐台[A2]合并至餐台[S1](账单号[" + kS1
                  + "]) ; 将餐台[B2]合并至餐台[S1](账单号[" + kS1 + "])");
}

TEST_F(OrderTest, PaymentRequestAndDiscountSettings)
{
    Exec("insert into SetAgio (sID, sName) values ('S8', '八折')");
    ASSERT_TRUE(order->RequestPay(kA2, "", Money(), Money(), 0, false));
    EXPECT_EQ(Text("select concat_ws('|', trim_scale(SumMoney), bRequestPay, bRequester, bRequestPayTime is not null) "
                   "from BillInfo where bID = '"
                   + kA2 + "'"),
              "96|0|0001|t");
    EXPECT_EQ(Int("select tState from TableInfo where tID = 'A2'"), 6);
    EXPECT_FALSE(order->RequestPay("BI01261214000", "", Money(), Money(), 0, true)); // settled
    EXPECT_EQ(Int("select tState from TableInfo where tID = 'A1'"), 0);

    EXPECT_TRUE(order->EditAgio(kA2, "S8"));
    EXPECT_TRUE(order->EditAgioMoney(kA2, Money::FromString("5.5")));
    EXPECT_TRUE(order->SetServiceFee(kA2, true));
    QString scheme, name, schemeUser, moneyUser, feeUser;
    Money amount;
    bool fee = false;
    ASSERT_TRUE(order->GetBillAgio(kA2, scheme, name, schemeUser, amount, moneyUser, fee, feeUser));
    EXPECT_EQ(
        QStringList({scheme, name, schemeUser, PlainNumberText(amount), moneyUser, fee ? "1" : "0", feeUser}).join('|'),
        "S8|八折|0001|5.5|0001|1|0001");
    EXPECT_FALSE(order->EditAgioMoney("BI01261214000", Money::FromInt(1)));
    EXPECT_EQ(order->GetLastError(), "设置折扣价失败:<BR>餐台 [一号桌] 已经结账！");
    Exec("delete from SetAgio");
    order->ClearLastError();
    EXPECT_TRUE(order->GetBillAgio(kA2, scheme, name, schemeUser, amount, moneyUser, fee, feeUser));
    EXPECT_EQ(order->GetLastError(), "折扣编号未找到!");
    EXPECT_FALSE(order->GetBillAgio("BI404", scheme, name, schemeUser, amount, moneyUser, fee, feeUser));
    EXPECT_EQ(order->GetLastError(), "账单未找到!");
    EXPECT_EQ(Text("select string_agg(sContent, ' ; ' order by id) from SysLog"),
              "账单[" + kA2 + "]埋单 ; 账单[BI01261214000]埋单 ; 设置账单[" + kA2 + "]的折扣率为[八折] ; 设置账单["
                  + kA2 + "]的折扣价为[5.50] ; 设置账单[" + kA2
                  + "]收取服务费 ; 设置账单[BI01261214000]的折扣价为[1.00]");
}

// 抹零 is at most what the bill comes to before it, its lines at its discount scheme's rates: the
// rule itself refuses above that with a sentence and keeps the round-off stored (the window caps
// only at the operator's limit, which is 100000.00 for an administrator).
TEST_F(OrderTest, ARoundOffIsAtMostWhatTheBillComesTo)
{
    Exec("insert into SetAgio (sID, sName) values ('S8', '八折')");
    Exec("insert into SetAgioDetail (dID, dTypeID, dAgio, exclude) values ('S8', 4, 0.8, '')");
    ASSERT_TRUE(order->CheckIn("A1", 2, "[0001]张三", "", "", 0)) << order->GetLastError().toStdString();
    QString id;
    ASSERT_TRUE(order->GetOpenBillID("A1", id, 0));
    ASSERT_TRUE(order->AddDish(id, "G003", "", "", Money::FromInt(1), Money::FromInt(-1), "", false, "", 0)); // 2.00
    const struct {
        const char *scheme, *amount;
        const char *refusal; // empty: stored
        const char *stored;
    } cases[] = {
        {"", "0", "", "0"},
        {"", "1.99", "", "1.99"},
        {"", "2", "", "2"},
        {"", "2.01", "抹零金额[2.01]不能大于应收金额[2.00]！", "2"},
        {"", "5", "抹零金额[5.00]不能大于应收金额[2.00]！", "2"},
        {"S8", "1.6", "", "1.6"}, // the rice at 八折: 1.60
        {"S8", "1.61", "抹零金额[1.61]不能大于应收金额[1.60]！", "1.6"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.amount);
        ASSERT_TRUE(order->EditAgio(id, c.scheme));
        order->ClearLastError();
        EXPECT_EQ(order->EditAgioMoney(id, Money::FromString(c.amount)), QString(c.refusal).isEmpty());
        EXPECT_EQ(order->GetLastError(),
                  QString(c.refusal).isEmpty() ? QString() : "设置折扣价失败:<BR>" + QString(c.refusal));
        EXPECT_EQ(Text("select trim_scale(bAgioMoney) from BillInfo where bID = '" + id + "'"), c.stored);
    }
}
