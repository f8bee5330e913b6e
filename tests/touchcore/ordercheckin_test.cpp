// The order service's frame and check-in: the refusals by table state and sharing, the bill
// and its room defaults as the terminal writes them, the numbers, the log rows on its own
// connection, the operator checks and the lookups.
#include "tests/touchcore/orderfixture.h"

#include "core/operatorpassword.h"
#include "touchcore/posoptions.h"
#include "touchcore/touchoperator.h"

TEST_F(OrderTest, CheckInRefusalsAndTableNames)
{
    Exec("update TableInfo set tState = 6 where tID = 'A10'");
    struct Case {
        const char *table;
        int sub;
        QString error;     // LastError when refused, "" when it opens
        QString tableName; // bTableName of the new bill
    };
    const Case cases[] = {
        {"A4", 0, "餐台处于[脏台]状态!<BR>不能进行[开单]!", ""},
        {"A10", 0, "餐台处于[]状态!<BR>不能进行[开单]!", ""},
        {"ZZ", 0, "餐台[ZZ]不存在!", ""},
        {"A1", 2, "餐台[一号桌]不能搭台!", ""},
        // A second sub-0 bill on an occupied table: refused under the lock (and by the
        // open-bill index behind it).
        {"A2", 0, "餐台 二号桌 已被其他操作员开台!", ""},
        {"S1", 0, "餐台 散座 已被其他操作员开台!", ""},
        {"S1", 2, "", "散座+2"},
        {"A3", 0, "", "三号桌"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        const int before = Int("select count(*) from BillInfo");
        order->ClearLastError();
        const bool ok = order->CheckIn(c.table, 4, "[0001]张三", "", "", c.sub);
        EXPECT_EQ(ok, c.error.isEmpty());
        EXPECT_EQ(order->GetLastError(), c.error);
        if (ok) {
            EXPECT_EQ(Text("select bTableName from BillInfo where bTableID = '" + QString(c.table)
                           + "' and bSubTableID = " + QString::number(c.sub) + " and bInRoom = 1"),
                      c.tableName);
            EXPECT_EQ(Int("select tState from TableInfo where tID = '" + QString(c.table) + "'"), 1);
        } else {
            EXPECT_EQ(Int("select count(*) from BillInfo"), before);
        }
    }
}

// The bill as the terminal writes it, its room's defaults added one order at a time (a goods
// of GoodsQTY 0 once per guest), the log row on the service's connection and the notice.
TEST_F(OrderTest, CheckInWritesTheBillAndTheRoomDefaults)
{
    QStringList notified;
    order->OnTablesChanged = [&](const QString &list) { notified << list; };
    Exec("insert into DestineInfo (dID, dArriveTime) values ('YD1', '2026-12-12 12:30')");
    Exec("insert into DestineTable (tID, tBillID, tTabelID, tState) values ('D1', 'YD1', 'B3', 0)");
    ASSERT_TRUE(order->CheckIn("B3", 5, "[0002]李四", "生日", "YD1", 0)) << order->GetLastError().toStdString();
    const QString bill = Text("select bID from BillInfo where bTableID = 'B3' and bInRoom = 1");
    EXPECT_EQ(bill, "BI01261212001");
    EXPECT_EQ(Text("select concat_ws('|', bPosID, bRoomID, bRoomName, bTableName, bManNum, bUser, bWaiter, bDestID, "
                   "bMemo, PreNo, SufNo, bUseUnite) from BillInfo where bID = '"
                   + bill + "'"),
              "01|002|包间|兰花厅|5|[0001]张三|[0002]李四|YD1|生日|01001|01001|*");
    EXPECT_EQ(Int("select tState from DestineTable where tBillID = 'YD1'"), 3);
    // G003 has GoodsQTY 0: one per guest; G002 three; both pending, automatic, dish 1 and 2.
    EXPECT_EQ(Lines(bill), "G003/米饭/5/2/0/1 G002/啤酒/3/8/0/2");
    EXPECT_EQ(Text("select string_agg(dIsTemp || '' || dAutoInsert || dAddMan, ',' order by dID) from BillDetail "
                   "where dBillID = '"
                   + bill + "'"),
              "11[0001]张三,11[0001]张三");
    EXPECT_EQ(Text("select string_agg(trim_scale(SaleQty)::text, ',' order by GoodsID) from SaleOut"), "0,3,5");
    EXPECT_EQ(notified, QStringList{"'B3'"});
    EXPECT_EQ(Text("select sType || '|' || sAdmin || '|' || sHost || '|' || sContent from SysLog order by id limit 1"),
              "触摸屏|0001|一号机|餐台[B3]开台,账单号[" + bill + "]");
}

// Bill ids follow the stem's counter, which the front desk shares; serial numbers follow the
// site's highest SufNo, start again after the day close's "." marks and stay per site.
TEST_F(OrderTest, BillIdsAndSerialNumbers)
{
    struct Case {
        const char *what;
        const char *setup;
        QString serial;
    };
    const Case cases[] = {
        {"first of the site", "", "01001"},
        {"after 01005", "update BillInfo set SufNo = '01005' where bID = 'BI01261214000'", "01006"},
        {"all marked by the day close", "update BillInfo set SufNo = '.'", "01001"},
        {"another site's numbers", "update BillInfo set SufNo = '02007', bPosID = '02' where bID = 'BI01261214000'",
         "01001"},
        {"past 999", "update BillInfo set SufNo = '01999' where bID = 'BI01261214000'", "011000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Exec(
            "delete from BillDetail where dBillID in (select bID from BillInfo where bTableID = 'A1' and bInRoom = 1)");
        Exec("delete from BillInfo where bTableID = 'A1' and bInRoom = 1");
        Exec("update TableInfo set tState = 0 where tID = 'A1'");
        Exec("update BillInfo set SufNo = '', bPosID = '01'");
        if (*c.setup)
            Exec(c.setup);
        ASSERT_TRUE(order->CheckIn("A1", 2, "", "", "", 0)) << order->GetLastError().toStdString();
        EXPECT_EQ(Text("select SufNo from BillInfo where bTableID = 'A1' and bInRoom = 1"), c.serial);
    }
    // Five check-ins drew five numbers of today's stem; a deleted one is not handed out again.
    EXPECT_EQ(Text("select string_agg(bID, ',' order by bID) from BillInfo where bID like 'BI01261212%'"),
              "BI01261212005");
    EXPECT_EQ(order->NewBillID("bID", "BillInfo", "BI"), "BI01261212006");
}

TEST_F(OrderTest, GuestCountIsLoggedEvenWhenRefused)
{
    EXPECT_TRUE(order->EditGuestQty("BI01261214001", 3, 6));
    EXPECT_EQ(Int("select bManNum from BillInfo where bID = 'BI01261214001'"), 6);
    EXPECT_FALSE(order->EditGuestQty("BI01261214000", 2, 9)); // settled
    EXPECT_EQ(Int("select bManNum from BillInfo where bID = 'BI01261214000'"), 2);
    EXPECT_EQ(order->GetLastError(), "修改餐台人数失败!原因:<br>餐台 [一号桌] 已经结账！");
    EXPECT_EQ(Logs(),
              "触摸屏|0001|一号机|修改餐台[A2]的人数由[3]改为[6] ; 触摸屏|0001|一号机|修改餐台[A1]的人数由[2]改为[9]");
}

TEST_F(OrderTest, OperatorChecks)
{
    Exec("update PersonnelInfo set pPassWord = '" + OperatorPasswordHash("123") + "'");
    struct Case {
        const char *id;
        const char *password;
        bool ok;
        QString error;
    };
    const Case cases[] = {
        {"0001", "123", true, ""},
        {"0001", "124", false, "密码错误!"},
        {"0002", "123", false, "用户账号被停用!"},
        {"9999", "123", false, "用户不存在!"},
    };
    for (const Case &c : cases) {
        order->ClearLastError();
        EXPECT_EQ(order->CheckLogin(c.id, c.password), c.ok) << c.id << c.password;
        EXPECT_EQ(order->GetLastError(), c.error) << c.id << c.password;
    }
    EXPECT_TRUE(order->CheckWaiter("0001"));
    EXPECT_FALSE(order->CheckWaiter("0002"));
    EXPECT_EQ(order->GetLastError(), "用户账号被停用!");
    QString name, rights;
    int maxAgio = -1;
    Money maxRound;
    EXPECT_TRUE(order->GetUserInfo("0002", name, rights, maxAgio, maxRound));
    EXPECT_EQ(name, "李四");
    EXPECT_FALSE(order->GetUserInfo("9999", name, rights, maxAgio, maxRound));
    EXPECT_EQ(order->GetUserName("0001"), "张三");
    EXPECT_EQ(order->GetUserName("9999"), "");
}

TEST_F(OrderTest, TableAndBillLookups)
{
    EXPECT_EQ(order->GetTableState("A4"), 3);
    EXPECT_EQ(order->GetTableState("ZZ"), -1);
    EXPECT_EQ(order->GetTableStateName(4), "停用");
    EXPECT_EQ(order->GetTableStateName(6), "");
    EXPECT_EQ(order->GetOpenBillCount("S1"), 2);
    QString bill;
    EXPECT_TRUE(order->GetOpenBillID("A2", bill, 0));
    EXPECT_EQ(bill, "BI01261214001");
    order->ClearLastError();
    EXPECT_FALSE(order->GetOpenBillID("A2", bill, 1));
    EXPECT_EQ(order->GetLastError(), "");
    EXPECT_FALSE(order->GetOpenBillID("A1", bill, 0));
    EXPECT_EQ(order->GetLastError(), "账单号未找到!");
    EXPECT_EQ(order->GetBillTableID("BI01261214003"), "S1");
    TQuery info;
    EXPECT_TRUE(order->GetTableInfo(info, "B1"));
    EXPECT_EQ(info.FieldByName("RoomName").AsString(), "包间");
    EXPECT_EQ(info.FieldByName("TableName").AsString(), "牡丹厅");
    EXPECT_FALSE(order->GetTableInfo(info, "ZZ"));
    QString type;
    EXPECT_TRUE(order->GetMenuTypeName("3", type));
    EXPECT_EQ(type, "酒水");
    EXPECT_FALSE(order->GetMenuTypeName("99", type));
    EXPECT_EQ(order->GetLastError(), "菜品类别[99]没有找到!");
    bool qtyNotSure = true, modPrice = true;
    EXPECT_TRUE(order->GetDishInfo("G001", qtyNotSure, modPrice));
    EXPECT_FALSE(qtyNotSure);
    EXPECT_FALSE(order->GetDishInfo("G999", qtyNotSure, modPrice));
}

// The one service follows the operator of the moment and this station's site.
TEST_F(OrderTest, TheServiceFollowsTheOperator)
{
    order.reset(); // the program's own service takes "act_Order"
    auto options = std::make_unique<TPosOptions>(db->folder.path() + "/");
    options->SiteID = "07";
    options->SiteName = "吧台";
    ResetPosOptions(std::move(options));
    TOperator &op = CurrentOperator();
    op.ID = "0001";
    op.SetName("张三");
    TOrder &service = OrderService();
    EXPECT_EQ(QStringList({service.LogType, service.SiteID, service.SiteName, service.OperatorID, service.OperatorName})
                  .join('|'),
              "触摸屏|07|吧台|0001|张三");
    op.Logout();
    EXPECT_EQ(service.OperatorID, "");
    service.WriteSysLog("交班");
    EXPECT_EQ(Logs(), "触摸屏||吧台|交班");
    ResetOrderService();
    ResetPosOptions(nullptr);
}
