// "预订查询", "人均消费查询", "客户消费查询", "翻台率统计", "餐台营业分析", "餐厅营业分析": valid
// reservations on and off, a day and room without guests, a linked group's money once on its
// master bill,
// turns of withdrawn openings and bills, typed places matched exactly.
#include "tests/reports/forms/settlementfixture.h"

#include "controls/kwcombobox.h"
#include "controls/kwdateedit.h"
#include "controls/kwedit.h"
#include "reports/forms/customerspendquery.h"
#include "reports/forms/perguestspendquery.h"
#include "reports/forms/reservationquery.h"
#include "reports/forms/roombusinessreport.h"
#include "reports/forms/tablebusinessreport.h"
#include "reports/forms/tableturnoverreport.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

class PlaceQueries : public ::testing::Test {
protected:
    void TypeInto(TKWComboBox *box, const QString &text)
    {
        box->lineEdit()->clear();
        TypeText(box->lineEdit(), text);
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        QApplication::processEvents();
    }
    // A linked group at 包间 B1 (master) and 大厅 A1, settled on a past day, and a bill of today
    // at 大厅 A2 without guests.
    void SettleGroupAndToday()
    {
        TSettlementRow group = Row("ZD01", "2024-05-10 11:00:00");
        group.Consume = "100";
        group.Income = "90";
        group.Bills = {Bill("M1", "02", "B1", "M1"), Bill("D1", "01", "A1", "M1")};
        db.Settle(group);
        db.Settle(Row("ZD02", "2024-05-15 11:00:00"));
        db.Exec("update BillInfo set bManNum = 3 where bID = 'M1'; update BillInfo set bManNum = 1 where bID = 'D1';"
                "update BillInfo set bTableID = 'A2', bTableName = 'A2台' where bID = 'KZD02';"
                "update ReckonBF set bDeductM = 10 where bDocNo = 'ZD01'");
    }

    SettlementDatabase db;
};

TEST_F(PlaceQueries, ReservationsValidOnlyOrAllWithTheirTablesAndDishes)
{
    db.Exec("insert into GoodsInfo (gID, gName, gUnit, gSpec) values ('G01', '宫保鸡丁', '份', '大')");
    db.Exec("insert into DestineInfo (dID, dName, dTel, dState, dArriveTime, dMoney, dPersonNum, dCriterion) values"
            " ('Y1', '王', '138', 0, '2024-05-10 18:00:00', 100, '8.5', '10'),"
            " ('Y2', '李', '139', 1, '2024-05-11 18:00:00', 50, '4', '4'),"
            " ('Y3', '赵', '137', 3, '2024-05-12 18:00:00', 0, '2', '2'),"
            " ('Y4', '钱', '136', 0, '2024-04-10 18:00:00', 0, '2', '2');"
            "insert into DestineTable (tID, tBillID, tTabelID, tRoomID) values ('Y1-1', 'Y1', 'A1', '01'),"
            " ('Y1-2', 'Y1', 'A2', '01');"
            "insert into DestineGoods (gBillTableID, gBillID, gGoodsID, gGoodsPrice, gGoodsNum, gGoodsMoney) values"
            " ('Y1-1', 'Y1', 'G01', 20, 1, 20), ('Y1-2', 'Y1', 'G01', 20, 2, 40)");
    TReservationQuery form;
    form.show();
    // The last 30 days, to the last second of today.
    EXPECT_EQ(form.BeginText(), "2024-04-15 00:00");
    EXPECT_EQ(form.EndText(), "2024-05-15 23:59");
    Click(form.BitBtn1);
    EXPECT_EQ(GridValues(form.cxGrid1, "dID"), QStringList{"Y1"});
    EXPECT_EQ(GridValues(form.cxGrid1, "dPersonNum"), QStringList{"8.5"});
    Click(form.chkValid);
    Click(form.BitBtn1);
    QStringList states = GridValues(form.cxGrid1, "dState");
    states.sort();
    EXPECT_EQ(states, (QStringList{"取消", "已经开单", "已订"}));
    EXPECT_EQ(form.cxGrid1->FooterText(0), "共有3条记录");
    EXPECT_EQ(form.cxGrid1->FooterText(6), "150.00");

    ClickRow(form.cxGrid1, "dID", "Y1");
    EXPECT_EQ(GridValues(form.cxGrid2, "tTabelID").size(), 2);
    EXPECT_EQ(form.DishesGrid->FooterText(6), "60.00");
    ClickRow(form.cxGrid2, "tTabelID", "A2");
    EXPECT_EQ(form.DishesGrid->FooterText(0), "共有1条记录");
    EXPECT_EQ(GridValues(form.DishesGrid, "gGoodsMoney"), QStringList{"40.00"});

    // The range is the form's own and stays when it shows again.
    TypeDate(form.dtpBegin, QDate(2024, 1, 1));
    form.hide();
    form.show();
    EXPECT_EQ(form.BeginText(), "2024-01-01 00:00");
}

TEST_F(PlaceQueries, AverageSpendPerDayAndRoomWithoutGuestsIsZero)
{
    SettleGroupAndToday();
    TPerGuestSpendQuery form;
    form.show();
    Click(form.BitBtn1);
    // The past day from the summary, today from the rows; the group's money once, in the room of
    // its master bill (包间, 3 guests), its other bill's guest in 大厅 with none.
    EXPECT_EQ(GridValues(form.cxGrid1, "bDate"), (QStringList{"2024-05-10", "2024-05-10", "2024-05-15"}));
    EXPECT_EQ(GridValues(form.cxGrid1, "bSumMoney"), (QStringList{"0.00", "100.00", "10.00"}));
    EXPECT_EQ(GridValues(form.cxGrid1, "bAverConsu"), (QStringList{"0.00", "33.33", "0.00"}));
    EXPECT_EQ(form.cxGrid1->FooterText(3), "3");
    EXPECT_EQ(form.cxGrid1->FooterText(2), "110.00");
}

TEST_F(PlaceQueries, TableAndRoomBusinessCountAGroupsMoneyOnceOnItsMasterBill)
{
    SettleGroupAndToday();
    TTableBusinessReport tables;
    tables.show();
    Click(tables.BitBtn1);
    QStringList rows;
    for (int r = 0; r < tables.cxGrid1->Proxy()->rowCount(); ++r)
        rows << GridValues(tables.cxGrid1, "TableName")[r] + " " + GridValues(tables.cxGrid1, "OpenBillNum")[r] + " "
                    + GridValues(tables.cxGrid1, "ManNumSum")[r] + " "
                    + GridValues(tables.cxGrid1, "ConsumeMoneySum")[r] + " "
                    + GridValues(tables.cxGrid1, "DeductMoneySum")[r];
    rows.sort();
    // Each bill and its guests at its table, the group's money at the master's B1 only.
    EXPECT_EQ(rows, (QStringList{"A1台 1 1 0.00 0.00", "A2台 1 0 10.00 0.00", "B1台 1 3 100.00 10.00"}));
    // A typed text matches a number or a name exactly.
    const struct {
        const char *room;
        const char *table;
        QStringList tables;
    } cases[] = {{"大厅", "", {"A1台", "A2台"}}, {"", "A2", {"A2台"}}, {"", "B1台", {"B1台"}}, {"大", "", {}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.room) + "/" + c.table);
        TypeInto(tables.Combo("cmbRoom"), c.room);
        TypeInto(tables.Combo("cmbTable"), c.table);
        QStringList found = GridValues(tables.cxGrid1, "TableName");
        found.sort();
        EXPECT_EQ(found, c.tables);
    }

    TRoomBusinessReport rooms;
    rooms.show();
    TypeInto(rooms.Combo("cmbRoom"), "01");
    EXPECT_EQ(GridValues(rooms.cxGrid1, "OpenBillNum"), QStringList{"2"});
    EXPECT_EQ(GridValues(rooms.cxGrid1, "IncomeMoneySum"), QStringList{"10.00"}); // A2's; the group's is 包间's
}

TEST_F(PlaceQueries, ATableWithAWithdrawalAndABillTurnedTwice)
{
    db.Exec("insert into WithdrawTableMain (wID, wInTime, wRoomID, wTableID, wManNum) values"
            " ('W1', '2024-05-14 12:00:00', '01', 'A1', 2), ('W2', '2024-05-14 12:00:00', '01', 'Z9', 5);"
            "insert into BillInfo (bID, bRoomID, bTableID, bManNum, bInTime) values"
            " ('K1', '01', 'A1', 2, '2024-05-14 18:00:00'), ('K2', '02', 'B1', 6, '2024-05-15 11:00:00')");
    TTableTurnoverReport form;
    form.show();
    Click(form.BitBtn1);
    // A deleted table is left out; the rows in room and table order.
    EXPECT_EQ(GridValues(form.cxGrid1, "tID"), (QStringList{"A1", "B1"}));
    EXPECT_EQ(GridValues(form.cxGrid1, "ManNumSum"), (QStringList{"4", "6"}));
    EXPECT_EQ(GridValues(form.cxGrid1, "RollbackTableNum"), (QStringList{"2", "1"}));
    TypeInto(form.Combo("KWCmbTableInfo"), "B1台");
    EXPECT_EQ(GridValues(form.cxGrid1, "tID"), QStringList{"B1"});
    // Choosing a room lists its tables; "全部" again lists them all.
    TKWComboBox *room = form.Combo("KWCmbRoomInfo");
    Choose(room, 2);
    EXPECT_EQ(form.Combo("KWCmbTableInfo")->Items(), (QStringList{"全部", "B1台"}));
    Choose(room, 0);
    EXPECT_EQ(form.Combo("KWCmbTableInfo")->count(), 4);
}

TEST_F(PlaceQueries, CustomerConsumptionListsBillsWithAndWithoutMember)
{
    db.Exec("insert into Custom (cId, cName, cjm) values ('M01', '周先生', 'zxs')");
    TSettlementRow member = Row("ZD01", "2024-05-10 11:00:00");
    member.Consume = "100";
    member.Income = "80";
    db.Settle(member);
    db.Settle(Row("ZD02", "2024-05-11 11:00:00"));
    db.Exec(
        "update BillInfo set bMebID = 'M01' where bDocNo = 'ZD01'; update ReckonBF set bMebID = 'M01', bDeductM = 5 where bDocNo = 'ZD01'");
    TCustomerSpendQuery form;
    form.show();
    Click(form.BitBtn1);
    QStringList rows;
    for (int r = 0; r < form.cxGrid1->Proxy()->rowCount(); ++r)
        rows << GridValues(form.cxGrid1, "bName")[r] + "|" + GridValues(form.cxGrid1, "bOweMoney")[r];
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"|0.00", "周先生|15.00"}));
    TypeText(form.TextFilter("KWEdtClientName"), "zx");
    QTest::keyClick(form.TextFilter("KWEdtClientName"), Qt::Key_Return);
    EXPECT_EQ(GridValues(form.cxGrid1, "bID"), QStringList{"KZD01"});
}

} // namespace
