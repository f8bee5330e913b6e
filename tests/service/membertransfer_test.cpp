// The balance transfer's booking without a window: two opposite transfers at once on two
// stations.
#include "core/cardpassword.h"
#include "service/memberrecords.h"
#include "service/membertransfer.h"
#include "tests/members/core/memberdatabase.h"
#include "tests/support/cardreissue.h"
#include "tests/support/stations.h"

namespace {

class TransferRules : public ::testing::Test {
protected:
    TransferRules()
    {
        db.Exec(QStringLiteral("update Custom set cPassWord = '%1' where cId = 'M01'").arg(CardPasswordHash("123")));
        db.Exec(QStringLiteral("update Custom set cPassWord = '%1' where cId = 'M02'").arg(CardPasswordHash("")));
    }

    QStringList Balances() { return db.Rows("select cId || '=' || cMoney from Custom order by cId"); }

    MemberRulesDatabase db;
};

} // namespace

TEST_F(TransferRules, OppositeTransfersAtOnceBothBookOrOneIsRefusedNeverDeadlock)
{
    TMemberSummary a, b;
    ASSERT_TRUE(LoadMemberSummary("M01", a));
    ASSERT_TRUE(LoadMemberSummary("M02", b));
    TStations stations(2, [&](int) { return db.database.open(); });
    for (int round = 0; round < 10; ++round) {
        db.Exec("update Custom set cMoney = 100 where cId in ('M01', 'M02')");
        db.Exec("delete from TransferInfo");
        // The second moves more than B holds unless the first has booked already.
        const TTransfer transfers[] = {{a, b, Money::FromInt(80), "123"}, {b, a, Money::FromInt(150), ""}};
        QString outcome[2];
        stations.Run([&](int i, QSqlDatabase &station) {
            try {
                BookTransfer(station, transfers[i]);
                outcome[i] = "booked";
            } catch (const ETransferRefused &e) {
                outcome[i] = e.Text();
            } catch (const EHallError &e) {
                outcome[i] = "error: " + e.Text();
            }
        });
        EXPECT_EQ(outcome[0], "booked");
        const bool both = outcome[1] == "booked";
        if (!both) {
            EXPECT_EQ(outcome[1], "转账金额大于转出账户余额! ");
        }
        const QStringList expected =
            both ? QStringList{"M01=170.0000", "M02=30.0000"} : QStringList{"M01=20.0000", "M02=180.0000"};
        EXPECT_EQ(Balances(), expected);
        EXPECT_EQ(db.Value("select count(*) from TransferInfo"), both ? "2" : "1");
    }
}

// Either side's card changed at another station after the transfer read it, its old number given
// to a new member with money on it: nothing moves, neither for the members read nor for the new
// holder of the number.
TEST_F(TransferRules, ANumberGivenToANewMemberSinceItWasReadMovesNothing)
{
    const struct {
        const char *reissued;
        QString refusal;
        QStringList balances;
    } cases[] = {
        {"M01",
         "会员卡号[M01]已换卡或已不是原来的会员，本次转账未执行！",
         {"M01=王六=500.0000", "M02=李四=20.0000", "M09=张三=100.0000"}},
        {"M02",
         "会员卡号[M02]已换卡或已不是原来的会员，本次转账未执行！",
         {"M01=张三=100.0000", "M02=王六=500.0000", "M09=李四=20.0000"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reissued);
        db.Exec("delete from Custom where cId = 'M09'");
        db.Exec("update Custom set cName = '张三', cMoney = 100 where cId = 'M01'");
        db.Exec("update Custom set cName = '李四', cMoney = 20 where cId = 'M02'");
        TMemberSummary a, b;
        ASSERT_TRUE(LoadMemberSummary("M01", a));
        ASSERT_TRUE(LoadMemberSummary("M02", b));
        ReissueCardElsewhere(c.reissued, "M09", "王六", Money::FromInt(500));
        try {
            BookTransfer(QSqlDatabase(), {a, b, Money::FromInt(50), "123"});
            ADD_FAILURE() << "booked";
        } catch (const ETransferRefused &e) {
            EXPECT_EQ(e.Text(), c.refusal);
        }
        EXPECT_EQ(db.Rows("select cId || '=' || cName || '=' || cMoney from Custom order by cId"), c.balances);
        EXPECT_EQ(db.Value("select count(*) from TransferInfo"), "0");
        // The next round starts from the two members of the fixture under their numbers.
        db.Exec("delete from Custom where cId = '" + QString::fromLatin1(c.reissued) + "'");
        db.Exec("update Custom set cId = '" + QString::fromLatin1(c.reissued) + "' where cId = 'M09'");
    }
}
