// The stock-up list keeps one row per goods: two stations stocking up one goods at the same
// moment end with one row holding both shortfalls (the second one asked first), and the upgrade
// that brings the rule merges the rows an older database holds for one goods.
#include "core/schemaupgrade.h"
#include "stock/core/stockviews.h"
#include "tests/stock/stockfixture.h"
#include "tests/support/threads.h"

#include <atomic>
#include <barrier>

class StockUpList : public StockFixture {
protected:
    void SetUp() override
    {
        StockFixture::SetUp();
        Exec("insert into GoodsInfo (gID, gTypeID, gName, gUnit, gUseStock, gStockLower, gStockM) values "
             "('G1', 1, '大米', '斤', 1, 10, 2), ('G2', 1, '面粉', '斤', 1, 5, 3)");
        SetStock("000", "G1", "3", "2");
        SetStock("01", "G1", "1", "2");
    }
};

TEST_F(StockUpList, TwoStationsStockingUpOneGoodsAtOnceKeepOneRow)
{
    constexpr int kRounds = 100;
    std::barrier start(2);
    std::barrier done(2);
    std::barrier cleared(2);
    std::atomic<int> asked{0};
    RunOnThreads(2, [&](int i) {
        const QString name = QStringLiteral("station%1").arg(i);
        {
            QSqlDatabase con = db->database.open(name);
            for (int round = 0; round < kRounds; ++round) {
                start.arrive_and_wait();
                try {
                    StockUpGoods(
                        {QStringLiteral("G1")}, [&](const QString &) { return ++asked, true; }, con);
                } catch (const EHallError &e) {
                    ADD_FAILURE() << e.Text().toStdString();
                }
                done.arrive_and_wait();
                if (i == 0) {
                    // Both shortfalls (10 - 4) in one row; one station was asked.
                    QSqlQuery q(con);
                    EXPECT_TRUE(q.exec("select count(*) || ':' || sum(sNum)::float8 from StockUP") && q.next());
                    EXPECT_EQ(q.value(0).toString(), "1:12") << round;
                    EXPECT_EQ(asked.exchange(0), 1) << round;
                    q.exec("delete from StockUP");
                }
                cleared.arrive_and_wait();
            }
            con.close();
        }
        QSqlDatabase::removeDatabase(name);
    });
}

TEST_F(StockUpList, StockingUpDecidesOnTheStockAsItIsNow)
{
    // Stock that came in after the alarm listed the goods: above the limit now, nothing stocked.
    SetStock("000", "G2", "6", "3");
    int asked = 0;
    const TStockUpOutcome r = StockUpGoods({"G2", "G1", "G1", "G9"}, [&](const QString &) { return ++asked, true; });
    EXPECT_EQ(r.Inserted, 1);
    EXPECT_EQ(r.Added, 0);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(Text("select string_agg(sGoodsID || ':' || sNum::float8 || ':' || sPrice::float8, ',') from StockUP"),
              "G1:6:2");
}

TEST_F(StockUpList, TheUpgradeMergesRowsOfOneGoods)
{
    // An older database: no unique goods, two rows of 大米.
    Exec("drop index stockup_goods; drop index reckondtdosage_dosage_date; delete from Data_Ver where Ver > 14");
    Exec(
        "insert into StockUP (sGoodsID, sGoodsName, sNum) values ('G1', '大米', 5), ('G2', '面粉', 1), ('G1', '大米', 7)");
    const QString first = Text("select min(sID) from StockUP where sGoodsID = 'G1'");
    UpgradeSchema();
    EXPECT_EQ(Text("select string_agg(sGoodsID || ':' || sNum::float8, ',' order by sID) from StockUP"), "G1:12,G2:1");
    EXPECT_EQ(Text("select sID from StockUP where sGoodsID = 'G1'"), first);
    EXPECT_EQ(Text("select max(Ver) from Data_Ver"), QString::number(kSchemaVersion));
    EXPECT_EQ(
        Text("select count(*) from pg_indexes where indexname in ('stockup_goods', 'reckondtdosage_dosage_date')"),
        "2");
    // A second row of 大米 is refused from now on.
    QSqlQuery q(Global());
    EXPECT_FALSE(q.exec("insert into StockUP (sGoodsID, sNum) values ('G1', 1)"));
}
