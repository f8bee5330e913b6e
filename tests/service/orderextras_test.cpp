// Custom dishes, cooking notes and set meals without a window: custom lines stand alone,
// notes keep bracketed text whole and reach the ticked dishes, set meals get consecutive
// numbers and count their portions times the meal count.
#include "service/billguard.h"
#include "service/customdishes.h"
#include "service/foodnotes.h"
#include "service/orderlines.h"
#include "service/setmealorder.h"
#include "tests/desk/tableservice.h"

namespace {

const QString kA2 = QStringLiteral("BI01261214001");

} // namespace

class OrderExtras : public TableService {
protected:
    // A2's lines as goods:quantity:meal number:meal flag, by id.
    QString Lines() const
    {
        return Text("select string_agg(dGoodsID || ':' || trim_scale(dGoodsNum) || ':' || dMealAutoID || ':' || "
                    "dIsAttributeMeal, ' ' order by dID) from BillDetail where dBillID = '"
                    + kA2 + "'");
    }
    QString Sold(const char *goods) const
    {
        return Text(QStringLiteral("select trim_scale(SaleQty) from SaleOut where GoodsID = '%1'").arg(goods));
    }
};

TEST_F(OrderExtras, ACustomLineStandsAloneOutsideSaleOut)
{
    Exec("delete from BillDetail where dBillID = '" + kA2 + "'");
    const TCustomDish dish{"G001", "宫保鸡丁+米饭", "份", Money::FromInt(20), Money::FromInt(1)};
    EXPECT_TRUE(AddCustomLine(kA2, "[0001]张三", dish));
    EXPECT_FALSE(AddCustomLine(kA2, "[0001]张三", TCustomDish{"G001", "", "份", Money::FromInt(1), Money::FromInt(1)}));
    AddGoodsToBill(kA2, "G001", "[0001]张三", true, Money::FromInt(1), Money::FromInt(20), false, QString());
    EXPECT_EQ(
        Text(
            "select string_agg(dGoodsName || '/' || trim_scale(dGoodsPrice) || '/' || trim_scale(dAgioPrice) || '/' || "
            "dGoodsJM || '/' || dWaiter || '/' || dAddMan || '/' || dIsTemp, ' ' order by dID) from BillDetail"
            " where dBillID = '"
            + kA2 + "'"),
        "宫保鸡丁+米饭/20/20//[0001]张三/[0000]admin/1 宫保鸡丁/20/20/GBJD/[0001]张三/[0000]admin/1");
    EXPECT_EQ(Sold("G001"), "1"); // the plain order only
    Exec("update BillInfo set bInRoom = 0 where bID = '" + kA2 + "'");
    try {
        AddCustomLine(kA2, "", dish);
        ADD_FAILURE();
    } catch (const EHallError &e) {
        EXPECT_EQ(e.Text(), "添加项目 [G001]宫保鸡丁+米饭 时发生错误!原因:账单已不是未结账单!");
    }
}

TEST_F(OrderExtras, NotesSplitOutsideBracketsAndReachTheTickedDishes)
{
    const struct {
        const char *note;
        QStringList entries;
    } cases[] = {
        {"", {}},
        {"少辣,[不要葱,不要蒜],加饭", {"少辣", "[不要葱,不要蒜]", "加饭"}},
        {"[a[b,c]d],e", {"[a[b,c]d]", "e"}},
        {"x,,y", {"x", "y"}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SplitLineNote(QString::fromUtf8(c.note)), c.entries) << c.note;
        if (!c.entries.isEmpty() && !QString::fromUtf8(c.note).contains(",,")) {
            EXPECT_EQ(JoinLineNote(c.entries), QString::fromUtf8(c.note));
        }
    }

    // Pending: 啤酒 (current), 宫保鸡丁 with a note of its own, 米饭 twice, and a sent 宫保鸡丁;
    // then a 米饭 whose ticket may have printed, which no new note reaches.
    Exec("insert into BillDetail (dBillID, dIsTemp, dGoodsID, dGoodsName, dGoodsNum, dMemo) values "
         "('"
         + kA2 + "', 1, 'G001', '宫保鸡丁', 1, '少辣'), ('" + kA2
         + "', 1, 'G003', '米饭', 1, ''), "
           "('"
         + kA2 + "', 1, 'G003', '米饭', 2, ''), ('BI01261214002', 1, 'G003', '米饭', 1, '')");
    Exec("insert into BillDetail (dBillID, dIsTemp, dGoodsID, dGoodsName, dGoodsNum, dMemo, dKitchenPrint) values "
         "('"
         + kA2 + "', 1, 'G003', '米饭', 1, '', 3)");
    const int current = Int("select dID from BillDetail where dBillID = '" + kA2 + "' and dGoodsID = 'G002'");
    Exec("update BillDetail set dMemo = '旧' where dID = " + QString::number(current));
    SetLineNote(kA2, current, "啤酒", "[冰的,快],加冰", {"宫保鸡丁", "米饭", "啤酒"});
    EXPECT_EQ(
        Text("select string_agg(dGoodsName || '=' || dMemo, ' ' order by dID) from BillDetail "
             "where dBillID = '"
             + kA2 + "'"),
        "宫保鸡丁= 啤酒=[冰的,快],加冰 宫保鸡丁=少辣,[冰的,快],加冰 米饭=[冰的,快],加冰 米饭=[冰的,快],加冰 米饭=");
    EXPECT_EQ(Int("select count(*) from BillDetail where dBillID <> '" + kA2 + "' and dMemo <> ''"), 0);
    EXPECT_EQ(Text("select sContent from SysLog"),
              "修改项目 [" + QString::number(current) + "]啤酒 的备注为 [[冰的,快],加冰],单据号 [" + kA2 + "]");
    const int mayHavePrinted = Int("select dID from BillDetail where dKitchenPrint = 3");
    try {
        SetLineNote(kA2, mayHavePrinted, "米饭", "少放", {});
        ADD_FAILURE() << "not refused";
    } catch (const EBillRefused &e) {
        EXPECT_EQ(e.Text(),
                  "更新 [米饭] 的菜品备注时发生错误!原因:<br>该菜品的厨房单可能已经打印，不能修改备注；请退菜后另点。");
    }
    EXPECT_EQ(Text("select dMemo from BillDetail where dID = " + QString::number(mayHavePrinted)), "");
}

class SetMealOrders : public OrderExtras {
protected:
    void SetUp() override
    {
        OrderExtras::SetUp();
        Exec("delete from BillDetail where dBillID = '" + kA2 + "'");
        Exec("insert into SetMeal (sMealID, sMealName, sPrice) values ('M1', '双人餐', 50)");
        Exec("insert into SetMealDetail (DMealID, dGoodsID, dGoodsName, dUnit, dNum, dPrice) values "
             "('M1', 'G001', ' 宫保鸡丁 ', '份', 1, 30.5), ('M1', 'G003', '米饭', '碗', 2, 1.25), "
             "('M1', 'G999', '已删除', '份', 1, 9)");
        order.BillId = kA2;
        order.Waiter = "[0001]张三";
        order.OperatorText = gOperator;
        order.MealId = "M1";
        order.MealName = "双人餐";
    }
    TSetMealOrder order;
};

TEST_F(SetMealOrders, TwoMealsGetConsecutiveNumbersAndTheCountMultiplies)
{
    const QList<TMealItem> items = LoadMealItems("M1");
    ASSERT_EQ(items.size(), 2); // the item of a deleted goods is left out
    EXPECT_EQ(items[0].Name, "宫保鸡丁");
    EXPECT_EQ(items[0].Jm, "GBJD");
    EXPECT_EQ(AddSetMealToBill(order, items, 1, false).Number, 1);
    EXPECT_EQ(AddSetMealToBill(order, items, 3, true).Number, 2);
    EXPECT_EQ(Lines(), "G001:1:1:1 G003:2:1:1 G001:3:2:1 G003:6:2:1");
    EXPECT_EQ(Sold("G001"), "4");
    EXPECT_EQ(Sold("G003"), "8");
    EXPECT_EQ(
        Text("select string_agg(trim_scale(dGoodsPrice) || '/' || trim_scale(dAgioPrice) || '/' || dMealId || '/' || "
             "dMealName || '/' || dWaiter || '/' || dUser || '/' || dAddMan || '/' || dIsTemp, ' ' order by dID) "
             "from BillDetail where dMealAutoID = 1"),
        "30.5/30.5/M1/双人餐/[0001]张三/[0000]admin/[0000]admin/1 1.25/1.25/M1/双人餐/[0001]张三/[0000]admin/[0000]admin/1");
    EXPECT_EQ(Text("select string_agg(sType || ':' || sContent, '|' order by id) from SysLog"),
              "添加:操作员：[[0000]admin]加单[" + kA2 + "]时，加套餐[双人餐]|修改:操作员：[[0000]admin]加单[" + kA2
                  + "]时，加套餐[双人餐]并修改");

    // A plain order of an item stays a line of its own.
    AddGoodsToBill(kA2, "G003", "", false, Money::FromInt(1), Money::FromString("1.25"), false, QString());
    EXPECT_EQ(Lines(), "G001:1:1:1 G003:2:1:1 G001:3:2:1 G003:6:2:1 G003:1:0:0");
}

TEST_F(SetMealOrders, AFailedMealWritesNothing)
{
    Exec("update BillInfo set bInRoom = 0 where bID = '" + kA2 + "'");
    EXPECT_THROW(AddSetMealToBill(order, LoadMealItems("M1"), 1, false),
                 EBillRefused); // refused, not a database failure
    Exec("update BillInfo set bInRoom = 1 where bID = '" + kA2 + "'");
    // The second item breaks the statement: the first is rolled back with it.
    QList<TMealItem> items = LoadMealItems("M1");
    items[1].GoodsId = QString(60, QLatin1Char('X'));
    EXPECT_THROW(AddSetMealToBill(order, items, 1, false), EDatabaseError);
    EXPECT_EQ(Int("select count(*) from BillDetail where dBillID = '" + kA2 + "'"), 0);
    EXPECT_EQ(Sold("G001"), "0");
    EXPECT_EQ(Int("select count(*) from SysLog"), 0);
}
