// The member card at checkout: which cards are taken, the password, the level's scheme on the
// checkout's lines.
#include "service/checkoutmember.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"
#include "core/cardpassword.h"
#include "service/memberrecords.h"
#include "tests/desk/tableservice.h"

#include <QRegularExpression>
#include "tests/support/globalsql.h"

namespace {

// Comes to 50.00 undiscounted (38 + 12). The sums expected from this bill below follow from its
// two lines, so a change to the seeded bill changes them too.
const QString kS1 = QStringLiteral("BI01261214002"); // G001 (热菜) 38 × 1, G003 (主食) 2 × 6

TEST(CheckoutMember, CardsTakenOrRefused)
{
    // A fixed day lets the last two cases sit on either side of the limit: a card valid up to
    // 2026-12-13 is refused on the 14th, one valid up to the 14th is still taken that day. An
    // empty date means no expiry.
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
        EXPECT_EQ(MemberCardRefusal({"C1", c.stat, c.upTo, ""}, today), QString::fromUtf8(c.refusal))
            << c.stat << c.upTo;
}

// The stored form is salted: the same password stored twice reads differently, and neither
// gives the password or its old key back. A card without a password asks none and takes the
// empty entry only; a bare old key (written around the programs) takes no password at all.
TEST(CheckoutMember, Password)
{
    // Entered with blanks around it on purpose: the plain 1234 must match this form later, so the
    // blanks are dropped before hashing.
    const QString stored = CardPasswordHash(" 1234 ");
    const QString again = CardPasswordHash("1234");
    EXPECT_NE(stored, again);
    // 1234: MD5 81dc9bdb52d04dc20036dbd8313ed055, its key the characters 6 to 15.
    for (const QString &form : {stored, again}) {
        EXPECT_TRUE(form.startsWith("$argon2id$")) << form.toStdString();
        EXPECT_FALSE(form.contains("1234") || form.contains("bdb52d04dc")) << form.toStdString();
    }
    // A password of blanks alone is stored as the empty text, which is the same as having none, so
    // no hash is made of it.
    EXPECT_EQ(CardPasswordHash("  "), "");
    const struct {
        const char *what;
        QString stored;
        // Whether the desk must ask depends only on something being stored, not on whether it can
        // ever match: the bare old key is asked for, yet refuses every entry tried here, even
        // itself.
        bool asked;
        QStringList takes, refuses;
    } cases[] = {
        {"no password", "", false, {"", "  "}, {"1234"}},
        {"1234", stored, true, {"1234", " 1234 "}, {"1235", "", "bdb52d04dc"}},
        {"1234 stored again", again, true, {"1234"}, {"12340"}},
        {"a bare old key", "bdb52d04dc", true, {}, {"1234", "bdb52d04dc", ""}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const TMemberCard card{"C1", 0, "", c.stored};
        EXPECT_EQ(MemberPasswordAsked(card), c.asked);
        for (const QString &entry : c.takes)
            EXPECT_TRUE(MemberPasswordMatches(card, entry)) << entry.toStdString();
        for (const QString &entry : c.refuses)
            EXPECT_FALSE(MemberPasswordMatches(card, entry)) << entry.toStdString();
    }
}

TEST(CheckoutMember, BirthdayHint)
{
    const struct {
        const char *today, *birthday;
        // Kind 1 reads the birthday as a solar date, 2 as a lunar one, and 0 gives no hint even on
        // the day itself. maxDays is inclusive, with today as 0: from 2026-12-30 to 2 January is 3
        // days, so a limit of 7 shows the hint and a limit of 2 doesn't.
        int kind, maxDays;
        const char *hint;
    } cases[] = {
        {"2026-12-14", "1990-12-14", 1, 7, "该会员今天生日!"},
        {"2026-12-14", "1990-12-15", 1, 7, "该会员明天生日!"},
        {"2026-12-14", "1990-12-16", 1, 0, ""},
        {"2026-12-14", "1990-12-13", 1, 7, ""},                 // passed yesterday: a year away
        {"2026-12-30", "1990-01-02", 1, 7, "该会员3天后生日!"}, // across New Year
        {"2026-12-30", "1990-01-02", 1, 2, ""},
        {"2027-02-27", "2000-02-29", 1, 7, "该会员后天生日!"}, // no 29th: the 1st of March
        {"2028-02-27", "2000-02-29", 1, 7, "该会员后天生日!"},
        {"2026-02-15", "1980-01-01", 2, 7, "该会员后天生日!"}, // lunar New Year on 2026-02-17
        {"2026-02-15", "1980-01-01", 1, 7, ""},
        {"2026-12-14", "1990-12-14", 0, 7, ""},
        {"2026-12-14", "", 1, 7, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BirthdayHint(c.birthday, c.kind, QDate::fromString(c.today, "yyyy-MM-dd"), c.maxDays),
                  QString::fromUtf8(c.hint))
            << c.today << " " << c.birthday << " " << c.kind;
}

// A suite name of its own, because GoogleTest doesn't allow TEST and TEST_F to share one, and
// these tests need the seeded bills.
class CheckoutMemberScheme : public TableService {};

TEST_F(CheckoutMemberScheme, RatesByGoodsType)
{
    // The scheme is reached in steps: the card's cLevel names the ClientLevel row, whose sagio
    // names the SetAgioDetail rows with that did.
    Exec("insert into ClientLevel (id, slevel, sagio) values ('01', '金卡', 'S1')");
    Exec(
        "insert into SetAgioDetail (did, dtypeid, dagio, exclude) values ('S1', 4, 0.8, ''), ('S1', 2, 0.9, ''), ('S1', 3, 1, '')");
    Exec("insert into Custom (cId, cName, cLevel) values ('C1', '王五', '01')");
    const struct {
        const char *name;
        // The first case calls LoadMemberScheme while the array is being built, so the three
        // inserts have to come before it. Each rate holds a goods type, its rate and the goods
        // left out of it.
        std::vector<TSchemeRate> scheme;
        // Type 2 covers G001 and type 4 covers G003: 38 × 0.9 + 12 × 0.8 = 34.20 + 9.60 = 43.80.
        // With G003 left out its line stays at 12.00, which gives 46.20.
        const char *rates, *due;
    } cases[] = {
        {"the level's scheme", LoadMemberScheme("C1"), "0.9/0.8", "43.80"},
        {"goods left out",
         {{4, Money::FromString("0.8"), "G003"}, {2, Money::FromString("0.9"), ""}},
         "0.9/1",
         "46.20"},
        {"no scheme", {}, "1/1", "50.00"},
    };
    for (const auto &c : cases) {
        TCheckoutModel model;
        QString error;
        // Loaded afresh for each case, since applying a scheme changes the model's lines and the
        // rates of one case would carry over into the next.
        ASSERT_TRUE(LoadCheckoutBill(model, kS1, error));
        ApplyMemberScheme(model, c.scheme);
        QStringList rates;
        // Trailing zeros are cut so that the rates read as in the table: 0.90 becomes 0.9 and 1.00
        // becomes 1.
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
    // G003 now has rate 0 and state 2. Were the scheme's 0.8 put on it, the bill would owe 43.80
    // again; left alone, only G001's 34.20 is due.
    ApplyMemberScheme(model, LoadMemberScheme("C1"));
    EXPECT_EQ(MoneyText(model.Due), "34.20");
}

TEST_F(CheckoutMemberScheme, TakingAMemberPaysByCardWhenTheCardCovers)
{
    Exec("insert into ClientLevel (id, slevel, sagio) values ('01', '金卡', 'S1')");
    Exec("insert into SetAgioDetail (did, dtypeid, dagio, exclude) values ('S1', 2, 0.9, '')");
    const struct {
        // The balance is compared with the amount after the rates, 38 × 0.9 + 12 = 46.20, and an
        // exact match is enough. One cent less keeps cash and the 50.00 tendered before the member
        // was taken, though the rates still apply.
        const char *bill, *balance;
        int type;
        const char *amount, *due, *lines;
    } cases[] = {
        {"BI01261214002", "46.20", ptCard, "46.20", "46.20", "G001:34.20 G003:12.00"},
        // Short of the amount: the tender stays as it was.
        {"BI01261214002", "46.19", ptCash, "50.00", "46.20", "G001:34.20 G003:12.00"},
        // The group's minimum charge is made up again after the rates: still 300 a room.
        {"BI01261214004", "600", ptCard, "600.00", "600.00", "G001:136.80 G002:60.00 99999:163.20 99999:240.00"},
    };
    for (const auto &c : cases) {
        TCheckoutModel model;
        QString error;
        ASSERT_TRUE(LoadCheckoutBill(model, c.bill, error));
        TMemberSummary member;
        member.CardNo = "C1";
        member.Key = MemberKeyOf(member.CardNo);
        member.Name = "王五";
        member.LevelName = "金卡";
        member.Balance = Money::FromString(c.balance);
        // The member's rates come in as an argument, here 0.9 on type 2 alone, so G003 stays at
        // its full 12.00.
        TakeCheckoutMember(model, member, {{2, Money::FromString("0.9"), ""}});
        EXPECT_EQ(model.PaymentType, c.type) << c.bill << " " << c.balance;
        EXPECT_EQ(MoneyText(model.Tendered), c.amount) << c.balance;
        EXPECT_EQ(MoneyText(model.Due), c.due) << c.balance;
        EXPECT_EQ(model.Member.Level, "金卡");
        // In the group bill the 99999 lines fill each room up to its minimum: 136.80 + 163.20 =
        // 300 and 60.00 + 240.00 = 300. Filling up before applying the rates would leave the first
        // room short.
        QStringList lines;
        for (const TCheckoutLine &l : model.Lines)
            lines << l.dGoodsID + ":" + MoneyText(l.dSum);
        EXPECT_EQ(lines.join(' '), c.lines);
    }
}

} // namespace
