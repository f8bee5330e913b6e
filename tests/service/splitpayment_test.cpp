// The split payment: still to pay, the change, and the refusals in their order.
#include "service/splitpayment.h"
#include "core/textutil.h"

#include <gtest/gtest.h>

namespace {

// Checks the split-payment rules through one table of cases. Each row holds the typed amounts as
// text, which M turns into Money. The loop builds a fresh TUnionMoney from every row, then
// compares the results of UnionTotals and UnionRefusal with the expected texts. An empty refusal
// means the split is accepted.
Money M(const char *text)
{
    return Money::FromString(QString::fromLatin1(text));
}

TEST(UnionMoney, TotalsAndRefusals)
{
    const struct {
        const char *name;
        const char *cash, *card, *bank, *zfb;
        bool zfbOnline;
        const char *still, *change, *refusal;
        // Rows that end before this member are tested against 280.
        const char *collect = "280"; // below 0: the deposits exceed the bill
    } cases[] = {
        {"cash and card over the amount", "100", "200", "0", "0", false, "0.00", "20.00", ""},
        {"card over the amount", "0", "300", "0", "0", false, "0.00", "0.00", "支付金额不能大于应收金额！"},
        {"short", "50", "200", "0", "0", false, "30.00", "0.00", "支付金额不能小于应收金额！"},
        {"change of 100", "180", "200", "0", "0", false, "0.00", "100.00", "找零金额不能大于或等于100！"},
        {"card over the balance", "0", "280", "0", "0", false, "0.00", "0.00",
         "储值卡支付金额大于卡内余额，请重新输入！"},
        {"Alipay online without a code", "0", "0", "200", "80", true, "0.00", "0.00", "支付宝扫码不能为空，请输入！"},
        {"Alipay without online payment", "0", "0", "200", "80", false, "0.00", "0.00", ""},
        // The deposits beyond the bill go back as change, cash ticked or not, whatever the amount.
        {"deposit over the bill, cash ticked", "0", "0", "0", "0", false, "0.00", "20.00", "", "-20"},
        {"deposit over the bill by 150", "0", "0", "0", "0", false, "0.00", "150.00", "", "-150"},
        {"deposit over the bill, cash typed", "100", "0", "0", "0", false, "0.00", "120.00",
         "找零金额不能大于或等于100！", "-20"},
        {"deposit over the bill, card typed", "0", "10", "0", "0", false, "0.00", "20.00", "支付金额不能大于应收金额！",
         "-20"},
    };
    for (const auto &c : cases) {
        TUnionMoney split;
        split.ToCollect = M(c.collect);
        // Less than the 280 due, so a card amount of 280 fits the bill but fails on the balance.
        // Card 300 breaks both limits and expects the text about the amount, so that check has to
        // come first.
        split.CardBalance = M("250");
        split.Amounts[0] = M(c.cash);
        // The row's name is input here: "cash ticked" sets the flag although the amount is 0, so
        // renaming that row changes what it tests.
        split.Cash = split.Amounts[0] > Money() || QString(c.name).contains("cash ticked");
        split.Amounts[1] = M(c.card);
        split.Amounts[2] = M(c.bank);
        split.Amounts[4] = M(c.zfb);
        split.ZfbOnline = c.zfbOnline;
        const TUnionTotals totals = UnionTotals(split);
        EXPECT_EQ(MoneyText(totals.StillToPay), c.still) << c.name;
        EXPECT_EQ(MoneyText(totals.Change), c.change) << c.name;
        // The limit on change depends on cash: 150 back with nothing typed passes, while 100 typed
        // against -20 makes 120 and is refused.
        EXPECT_EQ(UnionRefusal(split), QString::fromUtf8(c.refusal)) << c.name;
    }
}

} // namespace
