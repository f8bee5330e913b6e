// The group opening "团体开单": command 10 through the main window, the re-test under the
// tables' locks, a second station racing for one of the tables, and a group reservation.
#include "controls/kwcheckbox.h"
#include "desk/tables/groupopenform.h"
#include "service/billguard.h"
#include "desk/tables/opentableform.h"
#include "desk/shiftservices.h"
#include "tests/desk/deskwindow.h"
#include "tests/desk/tableservice.h"
#include "tests/support/keys.h"
#include "tests/support/modal.h"

#include <QDir>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include <atomic>

namespace {

QString Query(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(kGlobalConnectionName));
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("<none>");
    return q.value(0).toString();
}

void Sql(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(kGlobalConnectionName));
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
}

// Moves to the list item with the caption and ticks it with the space bar.
void Tick(QTreeWidget *list, const QString &caption, int column = 0)
{
    const QList<QTreeWidgetItem *> found = list->findItems(caption, Qt::MatchExactly, column);
    ASSERT_EQ(found.size(), 1) << caption.toStdString();
    list->setFocus();
    list->setCurrentItem(found.first());
    PressKey(list, Qt::Key_Space, Qt::NoModifier, " ");
}

QStringList Captions(QTreeWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(0);
    return out;
}

// A reservation of today for A1 and A10, with its own dish on each table and an advance payment.
void BookGroup()
{
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    Sql("insert into DestineInfo (dID, dName, dTel, dArriveTime, dCancelTime, dState, dMoney, dMoney2, dMemo, dPersonNum) "
        "values ('YD001', '王先生', '139', '"
        + today + " 12:00', '" + today + " 12:30', 0, 100, 100, '寿宴', '20')");
    Sql("insert into DestineTable (tID, tBillID, tTabelID, tRoomID, tState) values "
        "('YD001A1', 'YD001', 'A1', '001', 0), ('YD001A10', 'YD001', 'A10', '001', 0)");
    Sql("insert into DestineGoods (gBillTableID, gGoodsID, gGoodsPrice, gGoodsNum, gRateAgio) values "
        "('YD001A1', 'G001', 38, 2, 1), ('YD001A10', 'G002', 10, 6, 0.9)");
    Sql("update TableInfo set tState = 2 where tID in ('A1', 'A10')");
}

QString LinesOf(const QString &table)
{
    return Query(
        "select coalesce(string_agg(dGoodsID || 'x' || dGoodsNum::float8 || ':' || dIsTemp, ',' order by dID), '') "
        "from BillDetail join BillInfo on bID = dBillID where bTableID = '"
        + table + "' and bInRoom = 1");
}

} // namespace

class GroupOpen : public DeskWindow {
protected:
    void SetUp() override
    {
        DeskWindow::SetUp();
        RegisterShiftServices();
        RegisterTableServiceCommands(); // "add dishes now" runs the add-dishes command
        Sql("insert into TableGoods (TableTypeID, GoodsID, GoodsPrice, GoodsQTY) values ('002', 'G003', 2, 0)");
        Sql("update PersonnelInfo set pDuty = '002'");
    }
};

TEST_F(GroupOpen, TablesOfTwoRoomsAndADirtyOneOpenAsOneGroup)
{
    OnModal<TGroupOpenForm>([&](TGroupOpenForm &f) {
        EXPECT_EQ(f.windowTitle(), "团体开单");
        EXPECT_EQ(Captions(f.TV_TableList), QStringList({"A1", "A10", "B3"}));
        Tick(f.TV_TableList, "B3");
        EXPECT_FALSE(f.bt_CheckIn->isEnabled());
        PressKey(&f, Qt::Key_PageDown); // one table is no group
        EXPECT_TRUE(f.isVisible());
        // The guests of the row just ticked, typed into its grid cell.
        QTest::keyClicks(f.dbg_Tables, "5");
        PressKey(f.dbg_Tables, Qt::Key_Return);
        // Its waiter, searched by id and taken with Enter.
        f.ed_Find->setFocus();
        QTest::keyClicks(f.ed_Find, "0001");
        PressKey(f.ed_Find, Qt::Key_Return);
        Tick(f.TV_TableList, "A1");
        QTest::keyClick(f.tc_Table, Qt::Key_Tab, Qt::ControlModifier);
        QTest::keyClick(f.tc_Table, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(Captions(f.KWListView1), QStringList({"A4"}));
        Tick(f.KWListView1, "A4");
        EXPECT_TRUE(f.bt_CheckIn->isEnabled());
        KeepPicture(f, "groupopen.png");
        PressKey(&f, Qt::Key_PageDown);
        EXPECT_FALSE(f.isVisible());
    });
    window->RunTableCommand(10);
    EXPECT_EQ(db->prompts.Texts(), QStringList());
    const QString master = Query("select bID from BillInfo where bTableID = 'B3' and bInRoom = 1");
    EXPECT_EQ(Query("select string_agg(concat_ws('|', bTableID, bUseUnite, bMDocNo = '" + master
                    + "', BGroupSB, bManNum, bWaiter, bTableName), ' ' order by bID) from BillInfo "
                      "where bTableID in ('B3', 'A1', 'A4') and bInRoom = 1"),
              "B3|M|t|1|5|[0001]张三|兰花厅 A1|D|t|1|1|[0000]admin|一号桌 A4|D|t|1|1|[0000]admin|四号桌");
    EXPECT_EQ(Query("select string_agg(tState::text, '' order by tID) from TableInfo where tID in ('A1', 'A4', 'B3')"),
              "111");
    // The room's default goods are sent, so no ordering form's Esc takes them away.
    EXPECT_EQ(LinesOf("B3"), "G003x5:0");
    EXPECT_EQ(Tile("B3").State, 1); // the map was told
    EXPECT_EQ(Tile("A4").State, 1);
}

TEST_F(GroupOpen, AGroupReservationBringsEachTableItsOwnDishes)
{
    BookGroup();
    QString ordered;
    DeskServices().OrderDishes = [&](const QString &billId, bool &, QString &) {
        ordered = billId;
        return false;
    };
    OnModal<TGroupOpenForm>([&](TGroupOpenForm &f) {
        QTest::keyClick(f.tc_Table, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(Captions(f.KWListView2), QStringList({"A1", "A10", "A3"}));
        ASSERT_EQ(f.lv_DestList->topLevelItemCount(), 1);
        Tick(f.lv_DestList, "YD001", 3);
        EXPECT_EQ(f.dbg_Tables->rowCount(), 2);
        EXPECT_EQ(f.KWListView2->findItems("A10", Qt::MatchExactly).first()->checkState(0), Qt::Checked);
        Tick(f.lv_DestList, "YD001", 3); // unticked: both rows go again
        EXPECT_EQ(f.dbg_Tables->rowCount(), 0);
        Tick(f.lv_DestList, "YD001", 3);
        f.cb_AddFood->setChecked(true);
        PressKey(&f, Qt::Key_PageDown);
        EXPECT_FALSE(f.isVisible());
    });
    window->RunTableCommand(10);
    EXPECT_EQ(db->prompts.Texts(), QStringList());
    EXPECT_EQ(LinesOf("A1"), "G001x2:0");
    EXPECT_EQ(LinesOf("A10"), "G002x6:0");
    // The advance payment goes to one bill only; the rows keep their guests and memo.
    EXPECT_EQ(
        Query("select string_agg(concat_ws('|', bTableID, bForegift::float8, bManNum, bMemo, bDestID, bUseUnite), ' ' "
              "order by bID) from BillInfo where bInRoom = 1 and bDestID = 'YD001'"),
        "A1|100|1||YD001|M A10|0|1||YD001|D");
    EXPECT_EQ(Query("select dMoney2::float8 from DestineInfo where dID = 'YD001'"), "0");
    EXPECT_EQ(Query("select string_agg(tState::text, '' order by tID) from DestineTable where tBillID = 'YD001'"),
              "33");
    // With "开单后直接进行加单操作" the ordering form opens on the last table's bill.
    EXPECT_EQ(ordered, Query("select bID from BillInfo where bTableID = 'A10' and bInRoom = 1"));
}

class GroupOpenRace : public TableService {};

// A table opened elsewhere between the list and OK refuses the whole group.
TEST_F(GroupOpenRace, ATakenTableRefusesTheWholeGroup)
{
    struct Case {
        const char *taken;
        const char *how;
    };
    const Case cases[] = {
        {"A10", "update TableInfo set tState = 1 where tID = 'A10'"},
        {"A10", "insert into BillInfo (bID, bTableID, bTableName, bInRoom) values ('X1', 'A10', '十号桌', 1)"},
        {"A5", "select 1"}, // out of service
    };
    for (const Case &c : cases) {
        Exec(c.how);
        const int bills = Int("select count(*) from BillInfo");
        try {
            OpenTablesAsGroup({{"B3", "", 2, ""}, {c.taken, "", 2, ""}});
            ADD_FAILURE() << c.how;
        } catch (const EBillRefused &e) {
            EXPECT_EQ(e.Text(), QString("餐台 [") + c.taken + "] 已被其他操作员开台!");
        }
        EXPECT_EQ(Int("select count(*) from BillInfo"), bills);
        EXPECT_EQ(Int("select tState from TableInfo where tID = 'B3'"), 0);
        EXPECT_EQ(Text("select SaleQty::float8 from SaleOut where GoodsID = 'G003'"), "0");
        Exec("update TableInfo set tState = 0 where tID = 'A10'");
        Exec("delete from BillInfo where bID = 'X1'");
    }
}

// One station opens A1 and B3 as a group while another opens A1 alone, round after round:
// exactly one of them gets A1, and the group is opened whole or not at all.
TEST_F(GroupOpenRace, AGroupAgainstASingleOpening)
{
    std::atomic<int> groups = 0, singles = 0, refused = 0, broken = 0, errors = 0;
    std::barrier round(2);
    TwoStations([&](int station, QSqlDatabase &con) {
        TBillWriter writer;
        writer.MachineNo = station == 0 ? "01" : "02";
        for (int i = 0; i < 200; ++i) {
            round.arrive_and_wait();
            try {
                if (station == 0) {
                    OpenTablesAsGroup({{"B3", "", 2, ""}, {"A1", "", 2, ""}}, con, writer);
                    ++groups;
                } else {
                    QString bill;
                    CreateBill("A1", 0, 2, QString(), QString(), bill, QString(), false, con, writer);
                    ++singles;
                }
            } catch (const EBillRefused &) {
                ++refused;
            } catch (const EHallError &) {
                ++errors;
            }
            round.arrive_and_wait();
            if (station == 0) {
                const TQuery q =
                    OpenSqlOn(con, "select (select count(*) from BillInfo where bTableID = 'A1' and bInRoom = 1), "
                                   "(select count(*) from BillInfo where bTableID = 'B3' and bInRoom = 1), "
                                   "(select count(*) from BillInfo where bTableID = 'A1' and bUseUnite = 'D')");
                const int a1 = q.Fields(0).AsInteger(), b3 = q.Fields(1).AsInteger(), linked = q.Fields(2).AsInteger();
                if (a1 != 1 || b3 != linked)
                    ++broken;
                ExecSqlOn(
                    con,
                    "delete from BillDetail where dBillID in (select bID from BillInfo where bTableID in ('A1', 'B3'))");
                ExecSqlOn(con, "delete from BillInfo where bTableID in ('A1', 'B3')");
                ExecSqlOn(con, "update TableInfo set tState = 0 where tID in ('A1', 'B3')");
                ExecSqlOn(con, "update SaleOut set SaleQty = 0");
            }
            round.arrive_and_wait();
        }
    });
    EXPECT_EQ(groups + singles, 200);
    EXPECT_EQ(refused, 200);
    EXPECT_EQ(broken, 0);
    EXPECT_EQ(errors, 0);
}
