// The line operations without a window: a promotional line's counts follow its quantity, and
// a line that is no longer pending is left alone.
#include "service/orderlines.h"
#include "service/orderops.h"
#include "tests/desk/tableservice.h"

namespace {

const QString kB1 = QStringLiteral("BI01261214004");

} // namespace

class OrderOps : public TableService {
protected:
    void SetUp() override
    {
        TableService::SetUp();
        Exec("delete from BillDetail");
        // A promotional pending line of 2 portions, counted in SaleOut and in the promotion.
        Exec("insert into GoodsAgioTimeBillInfo (BillID, Gid, GPrice, GNum, GNumOnlyBill, GSaleNum) "
             "values ('AG1', 'G001', 0.5, 0, 0, 2)");
        Exec("insert into BillDetail (dBillID, dIsTemp, dGoodsID, dGoodsName, dGoodsUnit, dGoodsPrice, dRateAgio, "
             "dAgioPrice, dGoodsNum, dIsSaleAgio, dSaleAgioBillID) "
             "values ('"
             + kB1 + "', 1, 'G001', '宫保鸡丁(促销)', '份', 38, 0.5, 19, 2, 1, 'AG1')");
        Exec("update SaleOut set SaleQty = 2 where GoodsID = 'G001'");
        line.Id = Int("select dID from BillDetail");
        line.GoodsId = "G001";
        line.GoodsName = "宫保鸡丁(促销)";
    }
    QString Counts() const
    {
        return Text(
            "select trim_scale(SaleQty) || '/' || (select trim_scale(GSaleNum) from GoodsAgioTimeBillInfo) || '/' || "
            "coalesce((select trim_scale(dGoodsNum)::text from BillDetail), 'gone') from SaleOut where GoodsID = 'G001'");
    }
    TOrderLine line;
};

TEST_F(OrderOps, APromotionalLineCarriesItsCountsAlong)
{
    SetLineQuantity(line, Money::FromInt(5));
    EXPECT_EQ(Counts(), "5/5/5");
    SetLineQuantity(line, Money::FromString("1.5"), true);
    EXPECT_EQ(Counts(), "1.5/1.5/1.5");
    EXPECT_EQ(Int("select dFoodCzzt from BillDetail"), 1);
    DeletePendingLine(line);
    EXPECT_EQ(Counts(), "0/0/gone");
}

TEST_F(OrderOps, ASentLineIsNotDeletedAsPending)
{
    CommitBillItems(kB1, false);
    DeletePendingLine(line);
    EXPECT_EQ(Counts(), "2/2/2");
    try {
        SetLineQuantity(line, Money::FromInt(-1), true);
        ADD_FAILURE();
    } catch (const EHallError &e) {
        EXPECT_EQ(e.Text(), "称重项目 [G001]<red>宫保鸡丁(促销)</c> 数量时发生错误!原因:<br><RED>数量必须大于0!</C>");
    }
    EXPECT_EQ(Counts(), "2/2/2");
}

TEST_F(OrderOps, AQuantityBeyondTheBoundIsRefusedAndTheCountsStay)
{
    // 1e14 portions: the line's amount would wrap, and the counts with it.
    for (const char *quantity : {"100000000000000", "100000"}) {
        try {
            SetLineQuantity(line, Money::FromString(quantity));
            ADD_FAILURE() << quantity;
        } catch (const EHallError &e) {
            EXPECT_EQ(e.Text(),
                      "修改项目 [G001]<red>宫保鸡丁(促销)</c> 数量时发生错误!原因:<br><RED>数量不能大于99999!</C>");
        }
    }
    EXPECT_EQ(Counts(), "2/2/2");
}
