// The balance transfer's booking without a window: two opposite transfers at once on two
// stations.
#include "core/cardpassword.h"
#include "service/memberrecords.h"
#include "service/membertransfer.h"
#include "tests/members/core/memberdatabase.h"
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
