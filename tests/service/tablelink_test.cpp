// Link groups and moving dish lines without a window: linking, attaching and unlinking open
// bills, the copy of an order to a linked bill, and lines moving to another bill.
#include "service/billguard.h"
#include "service/movedishes.h"
#include "service/orderlines.h"
#include "service/tablelink.h"
#include "tests/desk/tableservice.h"

#include <QSqlQuery>

namespace {

const QString kA2 = QStringLiteral("BI01261214001");
const QString kS1 = QStringLiteral("BI01261214002");
const QString kS1b = QStringLiteral("BI01261214003");
const QString kB1 = QStringLiteral("BI01261214004");
const QString kB2 = QStringLiteral("BI01261214005");

} // namespace

class TableLink : public TableService {
protected:
    // bID:bUseUnite:bMDocNo of the bills, in id order.
    QString Links() const
    {
        return Text(
            "select string_agg(right(bID, 3) || ':' || bUseUnite || ':' || right(bMDocNo, 3), ',' order by bID) "
            "from BillInfo where bInRoom = 1");
    }
};

TEST_F(TableLink, LinkingAttachingAndUnlinking)
{
    ASSERT_TRUE(LinkBills(kS1, kA2));
    EXPECT_EQ(Links(), "001:D:002,002:M:002,003:*:,004:M:004,005:D:004");
    ASSERT_TRUE(AttachBillToMaster(kS1, kS1b));
    EXPECT_EQ(Links(), "001:D:002,002:M:002,003:D:002,004:M:004,005:D:004");
    // The master of three leaves: the lowest remaining bill id leads the two others.
    ASSERT_TRUE(UnlinkBill(kS1));
    EXPECT_EQ(Links(), "001:M:001,002:*:,003:D:001,004:M:004,005:D:004");
    // A group of two dissolves whichever bill leaves.
    ASSERT_TRUE(UnlinkBill(kB2));
    EXPECT_EQ(Links(), "001:M:001,002:*:,003:D:001,004:*:,005:*:");

    // A bill settled meanwhile is never linked: nothing is written.
    Exec("update BillInfo set bInRoom = 0 where bID = '" + kB1 + "'");
    EXPECT_FALSE(LinkBills(kB1, kB2));
    EXPECT_FALSE(LinkBills(kB2, kB1));
    EXPECT_FALSE(AttachBillToMaster(kB1, kB2));
    EXPECT_EQ(Text("select bUseUnite from BillInfo where bID = '" + kB2 + "'"), "*");
}

TEST_F(TableLink, TheCopyCountsTheCopiedQuantitiesOnly)
{
    // A2 has G002 x2 pending; a second pending line of G002 at another price makes two.
    Exec("insert into BillDetail (dBillID, dIsTemp, dGoodsID, dGoodsName, dGoodsPrice, dGoodsNum) "
         "values ('"
         + kA2 + "', 1, 'G002', '啤酒', 8, 5)");
    // B2 already holds a pending G002 line moved in from another bill.
    Exec("insert into BillDetail (dBillID, dIsTemp, dGoodsID, dGoodsName, dGoodsPrice, dGoodsNum) "
         "values ('"
         + kB2 + "', 1, 'G002', '啤酒', 10, 4)");
    ASSERT_TRUE(CopyPendingItemsToBill(kA2, kB2));
    EXPECT_EQ(Text("select trim_scale(SaleQty) from SaleOut where GoodsID = 'G002'"), "7");
    EXPECT_EQ(Text("select trim_scale(sum(dGoodsNum)) from BillDetail where dBillID = '" + kB2 + "' and dIsTemp = 1"),
              "11");
    EXPECT_EQ(Int("select bCountAdd from BillInfo where bID = '" + kB2 + "'"), 1);

    // A target another station orders on, or a settled one, is refused and gets nothing.
    QSqlDatabase other = db->database.open("other");
    QSqlQuery q(other);
    ASSERT_TRUE(q.exec("select p_BillSession('" + kB1 + "', 1)"));
    EXPECT_THROW(CopyPendingItemsToBill(kA2, kB1), EBillRefused);
    // Let go on the connection itself: a closed connection's server process may hold its
    // session a moment longer.
    ASSERT_TRUE(q.exec("select p_BillSession('" + kB1 + "', 0)"));
    other.close();
    Exec("update BillInfo set bInRoom = 0 where bID = '" + kS1 + "'");
    EXPECT_THROW(CopyPendingItemsToBill(kA2, kS1), EBillRefused);
    EXPECT_EQ(Int("select count(*) from BillDetail where dBillID in ('" + kB1 + "', '" + kS1 + "') and dIsTemp = 1"),
              0);
    EXPECT_EQ(Text("select trim_scale(SaleQty) from SaleOut where GoodsID = 'G002'"), "7");
}

TEST_F(TableLink, TheConfirmationLeavesOutAClosedLinkedBillAndNamesIt)
{
    Exec("update BillInfo set bUseUnite = 'D', bMDocNo = '" + kB1 + "' where bID = '" + kA2 + "'");
    Exec("update BillInfo set bInRoom = 0 where bID = '" + kB2 + "'");
    AddGoodsToBill(kB1, "G003", QString(), false, Money::FromInt(2), Money::FromInt(-1), false, QString());
    TOrderConfirmation confirmation(kB1);
    confirmation.Send({kB2, kA2});
    EXPECT_EQ(confirmation.SentTo(), QStringList({kA2}));
    EXPECT_EQ(confirmation.Skipped(), QStringList({"账单 " + kB2 + " 已经结账或不存在!"}));
    EXPECT_EQ(Int("select count(*) from BillDetail where dGoodsID = 'G003' and dIsTemp = 0 and dBillID in ('" + kB1
                  + "', '" + kA2 + "')"),
              2);
    EXPECT_EQ(LinkedTablesText({kA2, kB1}), "'A2','B1',");
}

TEST_F(TableLink, MovingLinesAndMovingAllWithTheWithdrawal)
{
    const TMoveTarget b2{kB2, "B2", "芙蓉厅"};
    const int pending = Int("select dID from BillDetail where dBillID = '" + kA2 + "' and dIsTemp = 1");
    // A line that has gone meanwhile stays where it is.
    MoveBillLines(kA2, b2, {pending, Int("select dID from BillDetail where dBillID = '" + kS1 + "' limit 1")});
    EXPECT_EQ(Text("select dBillID || ':' || dIsTemp from BillDetail where dID = " + QString::number(pending)),
              kB2 + ":1");
    EXPECT_EQ(Int("select count(*) from BillDetail where dBillID = '" + kS1 + "'"), 2);

    TWithdrawnBill w = MoveAllLinesAndWithdraw(kA2, b2);
    EXPECT_EQ(w.TableId, "A2");
    EXPECT_EQ(Int("select count(*) from BillInfo where bID = '" + kA2 + "'"), 0);
    EXPECT_EQ(Int("select count(*) from BillDetail where dBillID = '" + kB2 + "'"), 3);
    EXPECT_EQ(Text("select wWhys from WithdrawTableMain"),
              "该餐台菜品全部转入 [B2]芙蓉厅 中! 目标账单号: [" + kB2 + "]");
    EXPECT_EQ(Int("select count(*) from WithdrawTableDetail"), 0);
    EXPECT_EQ(Int("select tState from TableInfo where tID = 'A2'"), 0);

    // A target another station orders on takes nothing.
    QSqlDatabase other = db->database.open("other");
    QSqlQuery q(other);
    ASSERT_TRUE(q.exec("select p_BillSession('" + kB2 + "', 1)"));
    EXPECT_THROW(MoveAllLinesAndWithdraw(kS1, b2), EBillRefused);
    other.close();
    EXPECT_EQ(Int("select count(*) from BillDetail where dBillID = '" + kS1 + "'"), 2);
}
