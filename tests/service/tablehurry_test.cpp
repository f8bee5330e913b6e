// The whole-table hurry without a window: the hurry list of a bill's sent kitchen lines by
// goods type, by dish and among the waiting dishes, and what a hurry marks on the lines.
#include "service/tablehurry.h"
#include "tests/desk/tableservice.h"

namespace {

// Runs LoadHastenItems and HurryTableLines against the fixture's database, on one bill whose sent
// lines are G001 and G003. The first test adds lines and compares the list each mode returns. The
// second hurries the bill repeatedly and reads the marks back through Hurried.
const QString kS1Bill = QStringLiteral("BI01261214002");

} // namespace

class TableHurry : public TableService {
protected:
    QString Hurried() const
    {
        // A null would blank the whole concatenated row and string_agg would skip it, so a line
        // never hurried shows '-' as its time.
        return Text(
            "select string_agg(dGoodsID || ':' || dGoodsState || ':' || dQuickCount || ':' || coalesce(dFirstQuickTime::text, '-') "
            "|| ':' || dQuicker, ',' order by dID) from BillDetail where dBillID = '"
            + kS1Bill + "'");
    }
};

TEST_F(TableHurry, ListsByTypeDishAndWaitingDishesOfTheKitchenOnly)
{
    Exec("update BillDetail set dAgioPrice = dGoodsPrice");
    // The quantities tell the lines apart: the sent 2 joins the 1 already there, giving 3 by dish
    // and 2 among the waiting, while the pending 5 must count in neither.
    Exec(
        "insert into BillDetail (dBillID, dIsTemp, dGoodsID, dGoodsName, dGoodsUnit, dGoodsPrice, dAgioPrice, dGoodsNum, "
        "dGoodsState, dWaiting) values ('"
        + kS1Bill
        + "', 0, 'G001', '宫保鸡丁', '份', 38, 38, 2, 1, 1), "
          "('"
        + kS1Bill + "', 1, 'G001', '宫保鸡丁', '份', 38, 38, 5, 1, 1)");
    const auto texts = [](const QList<THastenItem> &items) {
        QStringList t;
        for (const THastenItem &i : items)
            t << i.Key + "=" + i.Text;
        return t.join('|');
    };
    EXPECT_EQ(texts(LoadHastenItems(kS1Bill, hmGoodsTypes)), "2=热菜");
    EXPECT_EQ(texts(LoadHastenItems(kS1Bill, hmGoods)), "G001=宫保鸡丁 3份  单价:38");
    EXPECT_EQ(texts(LoadHastenItems(kS1Bill, hmWaitingGoods)), "G001=宫保鸡丁 2份  单价:38");
}

TEST_F(TableHurry, ASecondHurryKeepsTheFirstTime)
{
    EXPECT_EQ(HurryTableLines(kS1Bill, hmGoodsTypes, {"2", "4"}, "[0001]张三"), 1); // rice has no kitchen
    // Backdates only the hurried line, so the next hurry visibly keeps the first time and advances
    // the last.
    Exec("update BillDetail set dFirstQuickTime = '2026-01-01 10:00', dLastQuickTime = '2026-01-01 10:00' "
         "where dQuickCount > 0");
    EXPECT_EQ(HurryTableLines(kS1Bill, hmGoods, {"G001"}, "[0002]李四"), 1);
    EXPECT_EQ(Hurried(), "G001:3:2:2026-01-01 10:00:00:[0002]李四,G003:0:0:-:");
    EXPECT_EQ(Int("select count(*) from BillDetail where dLastQuickTime > '2026-01-02'"), 1);
    // The bill has no G002 line, so nothing is marked.
    EXPECT_EQ(HurryTableLines(kS1Bill, hmGoods, {"G002"}, "x"), 0);
}
