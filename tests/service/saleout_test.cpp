// Sold-out marking without a window: the check the ordering form asks, the temporary marks
// and their tile lists, and the quantity limits saved in place while other stations order.
#include "desk/kitchen/saleoutform.h"
#include "service/orderlines.h"
#include "service/saleout.h"
#include "tests/desk/tableservice.h"

#include <mutex>

namespace {

const QString kA2Bill = QStringLiteral("BI01261214001");

Money Q(int n)
{
    return Money::FromInt(n);
}

} // namespace

class SaleOut : public TableService {
protected:
    void SetUp() override
    {
        TableService::SetUp();
        Exec("insert into GoodsInfo (gID, gTypeID, gName, gJM, gUnit, gSellM, gIsSell) values "
             "('G004', 2, '麻婆豆腐家常做法', 'MPDF', '份', 18, 1), ('G005', 2, '鱼香肉丝', 'yxrs', '份', 28, 1), "
             "('G006', 3, '可乐', 'KL', '听', 5, 1), ('G007', 2, '停售菜', 'TSC', '份', 5, 0), "
             "('G"
             "{,\"\\8', 4, '怪编号', 'GBH', '份', 1, 1)");
    }

    QString Limits() const
    {
        return Text("select coalesce(string_agg(GoodsID || '=' || GoodsQty::float8 || '/' || SaleQty::float8, ',' "
                    "order by GoodsID), '') from SaleOut");
    }
    QString Marked() const
    {
        return Text("select coalesce(string_agg(gID, ',' order by gID), '') from GoodsInfo where gSaleOut = 1");
    }
    static QString Ids(const QList<TSaleOutGoods> &goods)
    {
        QStringList ids;
        for (const TSaleOutGoods &g : goods)
            ids << g.GoodsId + ":" + g.Name;
        return ids.join(',');
    }
};

TEST_F(SaleOut, TheCheckTakesTheMarkBeforeTheRemainder)
{
    Exec("update SaleOut set GoodsQty = 10, SaleQty = 7 where GoodsID = 'G001'");
    Exec("update SaleOut set GoodsQty = 10, SaleQty = 10 where GoodsID = 'G002'");
    Exec("update SaleOut set GoodsQty = 2, SaleQty = 3 where GoodsID = 'G003'");
    Exec("insert into SaleOut (GoodsID, GoodsQty, SaleQty) values ('G005', 50, 0)");
    Exec("update GoodsInfo set gSaleOut = 1 where gID = 'G005'");
    const struct {
        const char *goods;
        const char *value; // "" for none
        bool soldOut;
    } cases[] = {
        {"G001", "3", false}, {"G002", "0", true}, {"G003", "-1", true},
        {"G004", "", false},  {"G005", "0", true}, // marked: sold out whatever its remainder
    };
    for (const auto &c : cases) {
        const std::optional<Money> value = SaleOutValue(c.goods);
        EXPECT_EQ(value ? QString::number(value->ToDouble()) : QString(), c.value) << c.goods;
        EXPECT_EQ(IsGoodsSoldOut(c.goods), c.soldOut) << c.goods;
    }
    // The same value as a column of a goods list.
    EXPECT_EQ(Text("select string_agg(gID || '=' || coalesce((" + kSaleOutValueSql
                   + ")::float8::text, '-'), ',' "
                     "order by gID) from GoodsInfo left join SaleOut on SaleOut.GoodsID = GoodsInfo.gID "
                     "where gID in ('G001', 'G002', 'G004', 'G005')"),
              "G001=3,G002=0,G004=-,G005=0");
}

// The question the ordering windows ask before a dish is added (the ordering form's test answers
// it through the window): none for goods still on sale.
TEST_F(SaleOut, TheQuestionIsForSoldOutGoodsOnly)
{
    Exec("update SaleOut set SaleQty = GoodsQty where GoodsID = 'G002'");
    EXPECT_EQ(SoldOutQuestion("G001", "宫保鸡丁"), "");
    EXPECT_EQ(SoldOutQuestion("G002", "啤酒"),
              "[G002]<RED>啤酒</C>已经<MAROON><B>沽清</F></C>,是否<RED>取消</C>该消费项目?");
    EXPECT_TRUE(db->prompts.Entries().isEmpty());
}

TEST_F(SaleOut, TileListsFollowTheMarksAndTheSearch)
{
    const QList<TSaleOutCategory> categories = LoadSaleOutCategories();
    QStringList sorts;
    for (const TSaleOutCategory &c : categories)
        sorts << QStringLiteral("%1:%2:%3").arg(c.TypeId).arg(c.Name).arg(c.Count);
    EXPECT_EQ(sorts.join(','), "2:热菜:3,3:酒水:2,4:主食:2"); // the goods not for sale do not count

    EXPECT_EQ(Ids(LoadAvailableGoods(2, QString())), "G001:宫保鸡丁,G004:麻婆豆腐家常,G005:鱼香肉丝");
    // A search ignores the category and the case, and holds no pattern characters.
    EXPECT_EQ(Ids(LoadAvailableGoods(2, "  k ")), "G006:可乐");
    EXPECT_EQ(Ids(LoadAvailableGoods(2, "YXRS")), "G005:鱼香肉丝");
    EXPECT_EQ(Ids(LoadAvailableGoods(3, "丁")), "G001:宫保鸡丁");
    EXPECT_EQ(Ids(LoadAvailableGoods(3, "%")), "");
    EXPECT_EQ(Ids(LoadAvailableGoods(3, "TSC")), ""); // not for sale

    // One statement for all ids, whatever characters they hold; the others keep their mark.
    const QString odd = QStringLiteral("G{,\"\\8");
    Exec("update GoodsInfo set gSaleOut = 1 where gID = 'G007'");
    SetTempSaleOut({"G001", odd, "G006"}, true);
    EXPECT_EQ(Marked(), "G001,G006,G007," + odd);
    EXPECT_EQ(Ids(LoadTempSoldOutGoods()), "G001:宫保鸡丁,G006:可乐," + odd + ":怪编号"); // only goods for sale
    EXPECT_EQ(Ids(LoadAvailableGoods(2, QString())), "G004:麻婆豆腐家常,G005:鱼香肉丝");
    SetTempSaleOut({odd, "G006"}, false);
    SetTempSaleOut({}, false);
    EXPECT_EQ(Marked(), "G001,G007");
}

TEST_F(SaleOut, SavingKeepsRemaindersDropsRowsAndAddsNewOnes)
{
    Exec("update SaleOut set GoodsQty = 20, SaleQty = 5 where GoodsID = 'G001'");
    Exec("insert into SaleOut (GoodsID, GoodsQty, SaleQty) values ('GONE', 9, 1)"); // goods deleted since
    QList<TQuantityLimit> limits = LoadQuantityLimits();
    QStringList shown;
    for (const TQuantityLimit &l : limits)
        shown << l.GoodsId + ":" + l.Name + ":" + l.Unit + ":" + QString::number(l.Quantity.ToDouble());
    EXPECT_EQ(shown.join(','), "G001:宫保鸡丁:份:15,G002:啤酒:瓶:100,G003:米饭:碗:100");

    // Saved unchanged: every remainder stays.
    SaveQuantityLimits(limits);
    EXPECT_EQ(Limits(), "G001=15/0,G002=100/0,G003=100/0");

    limits = LoadQuantityLimits();
    limits.removeAt(1);
    limits[0].Quantity = Money::FromString("2.5");
    limits << TQuantityLimit{"G005", "鱼香肉丝", "份", Q(0), Q(0)};
    SaveQuantityLimits(limits);
    EXPECT_EQ(Limits(), "G001=2.5/0,G003=100/0,G005=0/0");
    EXPECT_TRUE(IsGoodsSoldOut("G005")); // a limit of 0 is sold out at once

    SaveQuantityLimits({});
    EXPECT_EQ(Limits(), "");
}

TEST_F(SaleOut, AFailedSaveWritesNothing)
{
    const QString before = Limits();
    QList<TQuantityLimit> limits = LoadQuantityLimits();
    limits.removeFirst();
    limits << TQuantityLimit{QString(60, 'X'), "太长", "份", Q(1), Q(0)}; // longer than the column
    try {
        SaveQuantityLimits(limits);
        ADD_FAILURE() << "saved";
    } catch (const EHallError &e) {
        EXPECT_TRUE(SaveQuantityLimitsErrorText(e.Text()).startsWith("保存[沽清菜品]时发生错误!原因:<br><RED>"));
        EXPECT_TRUE(SaveQuantityLimitsErrorText(e.Text()).endsWith("</C>"));
    }
    EXPECT_EQ(Limits(), before);
}

// The portions ordered at another station between the form's load and its save still count:
// whatever the order of the two, the remainder is the typed one less those portions.
TEST_F(SaleOut, PortionsOrderedWhileTheListIsEditedStillCount)
{
    for (int round = 0; round < 5; ++round) {
        Exec("delete from SaleOut");
        Exec("insert into SaleOut (GoodsID, GoodsQty, SaleQty) values ('G001', 100, 7), ('G002', 100, 0)");
        Exec("delete from BillDetail where dBillID = '" + kA2Bill + "'");
        QList<TQuantityLimit> limits = LoadQuantityLimits();
        ASSERT_EQ(limits.size(), 2);
        ASSERT_EQ(limits[0].GoodsId, "G001");
        ASSERT_EQ(limits[0].Quantity, Q(93));
        limits[0].Quantity = Q(80);
        limits.removeAt(1); // G002 dropped while it is ordered
        QStringList failures;
        std::mutex failuresLock;
        TwoStations([&](int i, QSqlDatabase &con) {
            try {
                if (i == 0) {
                    for (int n = 0; n < 50; ++n) {
                        AddGoodsToBill(kA2Bill, "G001", QString(), true, Q(1), Money::FromInt(-1), false, QString(),
                                       con, "[0000]admin");
                        AddGoodsToBill(kA2Bill, "G002", QString(), true, Q(1), Money::FromInt(-1), false, QString(),
                                       con, "[0000]admin");
                    }
                } else {
                    SaveQuantityLimits(limits, con);
                }
            } catch (const EHallError &e) {
                const std::lock_guard<std::mutex> hold(failuresLock);
                failures << e.Text();
            }
        });
        EXPECT_TRUE(failures.isEmpty()) << failures.join(' ').toStdString();
        EXPECT_EQ(Text("select GoodsQty - SaleQty from SaleOut where GoodsID = 'G001'"), "30.0000") << round;
        EXPECT_EQ(Int("select count(*) from SaleOut where GoodsID = 'G002'"), 0) << round;
        EXPECT_EQ(Text("select sum(dGoodsNum) from BillDetail where dBillID = '" + kA2Bill + "' and dGoodsID = 'G001'"),
                  "50.0000");
    }
}
