// The member card at checkout: which cards are taken, the password, the level's scheme on the
// checkout's lines.
#include "desk/checkoutmember.h"
#include "foundation/sqlhelper.h"
#include "foundation/textutil.h"
#include "members/memberrecords.h"
#include "tests/desk/tableservice.h"

#include <QRegularExpression>

namespace {

// Checks the checkout's member rules against fixed cases, without opening a window. The card tests
// build their cards in memory. The scheme test works on the database: it loads a bill into a
// TCheckoutModel, applies a member's rates and compares the line rates and the amount due. Before
// any rate the bill comes to 38 + 12 = 50.00.
const QString kS1 = QStringLiteral("BI01261214002"); // G001 (热菜) 38 × 1, G003 (主食) 2 × 6

TEST(CheckoutMember, CardsTakenOrRefused)
{
    // The day is passed in, so the limit can be tested exactly: a card valid up to 2026-12-14 is
    // still taken that day, and an empty date sets no limit.
    const QDate today(2026, 12, 14);
    const struct {
        int stat;
        const char *upTo, *refusal;
    } cases[] = {{0, "", ""},
                 {1, "", "会员卡 [C1] 处于 [挂失] 状态!不能使用!"},
                 {2, "2027-01-01", "会员卡 [C1] 处于 [停用] 状态!不能使用!"},
                 {0, "2026-12-13", "该卡已过期!"},
                 {0, "2026-12-14", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(MemberCardRefusal({"C1", c.stat, c.upTo, ""}, today), QString::fromUtf8(c.refusal)) << c.stat << c.upTo;
}

TEST(CheckoutMember, Password)
{
    EXPECT_FALSE(MemberPasswordAsked({"C1", 0, "", ""}));
    // An empty password put through MemberPasswordText counts as none, just like an empty field.
    EXPECT_FALSE(MemberPasswordAsked({"C1", 0, "", MemberPasswordText("")}));
    const TMemberCard card{"C1", 0, "", MemberPasswordText("1234")};
    EXPECT_TRUE(MemberPasswordAsked(card));
    EXPECT_TRUE(MemberPasswordMatches(card, " 1234 "));
    EXPECT_FALSE(MemberPasswordMatches(card, "1235"));
}

class CheckoutMemberScheme : public TableService {};

TEST_F(CheckoutMemberScheme, RatesByGoodsType)
{
    Exec("insert into ClientLevel (id, slevel, sagio) values ('01', '金卡', 'S1')");
    // Found through cLevel 01 and sagio S1. G001 is type 2, G003 type 4: 38 × 0.9 + 12 × 0.8 =
    // 43.80. With G003 excluded it is 34.20 + 12.00 = 46.20.
    Exec("insert into SetAgioDetail (did, dtypeid, dagio, exclude) values ('S1', 4, 0.8, ''), ('S1', 2, 0.9, ''), ('S1', 3, 1, '')");
    Exec("insert into Custom (cId, cName, cLevel) values ('C1', '王五', '01')");
    const struct {
        const char *name;
        std::vector<TSchemeRate> scheme;
        const char *rates, *due;
    } cases[] = {
        {"the level's scheme", LoadMemberScheme("C1"), "0.9/0.8", "43.80"},
        {"goods left out", {{4, Money::FromString("0.8"), "G003"}, {2, Money::FromString("0.9"), ""}}, "0.9/1", "46.20"},
        {"no scheme", {}, "1/1", "50.00"},
    };
    for (const auto &c : cases) {
        TCheckoutModel model;
        QString error;
        ASSERT_TRUE(LoadCheckoutBill(model, kS1, error));
        ApplyMemberScheme(model, c.scheme);
        QStringList rates;
        for (const TCheckoutLine &l : model.Lines)
            rates << MoneyText(l.dRateAgio).remove(QRegularExpression("\\.?0+$"));
        EXPECT_EQ(rates.join('/'), c.rates) << c.name;
        EXPECT_EQ(MoneyText(model.Due), c.due) << c.name;
    }
    // A complimentary line keeps its own rate.
    Exec("update BillDetail set dState = 2, dRateAgio = 0 where dBillID = '" + kS1 + "' and dGoodsID = 'G003'");
    TCheckoutModel model;
    QString error;
    ASSERT_TRUE(LoadCheckoutBill(model, kS1, error));
    // The scheme's 0.8 must not replace the 0 on G003, which leaves 38 × 0.9 = 34.20.
    ApplyMemberScheme(model, LoadMemberScheme("C1"));
    EXPECT_EQ(MoneyText(model.Due), "34.20");
}

} // namespace
