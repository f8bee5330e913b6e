// The points exchange's booking without a window: an exchange beyond what a concurrent one left.
#include "service/pointsexchange.h"
#include "tests/members/core/memberdatabase.h"
#include "tests/support/threads.h"

#include <barrier>

namespace {

class ExchangeRules : public ::testing::Test {
protected:
    ExchangeRules()
    {
        db.Exec("update Custom set cLastInteg = 300, cUseInteg = 10 where cId = 'M01'");
        db.Exec(
            "insert into ExchangeGoods (eId, eGoodsName, eIntegral) values ('001', '雨伞', 100), ('002', '茶杯', 300)");
    }

    MemberRulesDatabase db;
};

} // namespace

TEST_F(ExchangeRules, AnExchangeBeyondWhatAConcurrentOneLeftIsRefused)
{
    // Both dialogs read 300 points; each asks for 200.
    const TExchange e{"M01", "张三", 300, "茶杯", 200, QDate(2026, 12, 14), ""};
    std::barrier start(2);
    QString outcome[2];
    RunOnThreads(2, [&](int i) {
        QSqlDatabase station = db.database.open();
        start.arrive_and_wait();
        try {
            outcome[i] = BookExchange(station, e);
        } catch (const EHallError &x) {
            outcome[i] = x.Text();
        }
    });
    QStringList outcomes{outcome[0], outcome[1]};
    outcomes.sort();
    EXPECT_EQ(outcomes, (QStringList{"CI01261214001", "会员积分小于要兑换物品所需积分！"}));
    EXPECT_EQ(db.Value("select cLastInteg || '|' || cUseInteg from Custom where cId = 'M01'"), "100|210");
    EXPECT_EQ(db.Value("select count(*) from ChangeInfo"), "1");
}

// An exchange goods taken off the offer is gone from the list the exchange dialog shows; the
// other goods and the exchanges booked with it stay.
TEST_F(ExchangeRules, GoodsTakenOffTheOfferLeaveTheRestAsTheyWere)
{
    const TExchange e{"M01", "张三", 300, "雨伞", 100, QDate(2026, 12, 14), ""};
    BookExchange(QSqlDatabase(), e);
    DeleteExchangeGoods("001");
    const QList<TExchangeGoods> offer = ExchangeGoodsOnOffer();
    ASSERT_EQ(offer.size(), 1);
    EXPECT_EQ(offer[0].Name, "茶杯");
    EXPECT_EQ(offer[0].Points, 300);
    EXPECT_EQ(db.Value("select string_agg(cName, ',') from ChangeInfo"), "雨伞");
}
