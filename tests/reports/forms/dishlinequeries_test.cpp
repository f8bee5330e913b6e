// "加单查询", "项目反查", "赠菜查询", "退台查询": open and settled lines, equal lines once, a linked
// group's line once under its own bill, gifts at the line's time and then at the settlement's, typed
// places, whole days cut at the end minute.
#include "tests/reports/forms/settlementfixture.h"

#include "controls/kwcombobox.h"
#include "controls/kwdateedit.h"
#include "controls/kwedit.h"
#include "reports/forms/addeddishquery.h"
#include "reports/forms/gifteddishquery.h"
#include "reports/forms/itemreversequery.h"
#include "reports/forms/tablecancelquery.h"

#include <QLineEdit>
#include <QTimeEdit>

namespace {

class BillQueries : public ::testing::Test {
protected:
    // An open bill at `table` with its lines: goods, quantity, state, time ordered.
    void OpenBill(const QString &id, const QString &table,
                  const QList<std::tuple<QString, QString, int, QString>> &lines)
    {
        db.Exec(QStringLiteral("insert into BillInfo (bID, bRoomID, bRoomName, bTableID, bTableName, bInTime, bInRoom)"
                               " select '%1', rID, rName, tID, tName, '2024-05-15 10:00:00', 1"
                               " from TableInfo join RoomInfo on rID = tRoomID where tID = '%2'")
                    .arg(id, table));
        for (const auto &[goods, quantity, state, time] : lines)
            db.Exec(QStringLiteral("insert into BillDetail (dBillID, dGoodsID, dGoodsName, dGoodsNum, dGoodsPrice,"
                                   " dAgioPrice, dState, dBeginTime, dAddMan) values ('%1', '%2', '菜' || '%2', %3, 10,"
                                   " 10, %4, '%5', '[0001]张三')")
                        .arg(id, goods, quantity)
                        .arg(state)
                        .arg(time));
    }
    void TypeInto(TKWComboBox *box, const QString &text)
    {
        box->lineEdit()->clear();
        TypeText(box->lineEdit(), text);
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        QApplication::processEvents();
    }

    SettlementDatabase db;
};

TEST_F(BillQueries, OpenAndSettledBillsWithTheirOwnLines)
{
    // Two equal lines on the open bill, one other.
    OpenBill("K9", "A2",
             {{"G01", "1", 0, "2024-05-15 10:01:00"},
              {"G01", "1", 0, "2024-05-15 10:01:00"},
              {"G02", "2", 0, "2024-05-15 10:02:00"}});
    TSettlementRow settled = Row("ZD01", "2024-05-14 13:00:00");
    settled.Lines = {Line("G03", "3", "8")};
    db.Settle(settled);
    TAddedDishQuery form;
    form.show();
    Click(form.BitBtn1);
    ASSERT_EQ(form.cxGrid1->Model()->TotalCount(), 2);
    EXPECT_EQ(form.cxGrid2->Model()->TotalCount(), 0); // lines follow a click

    ClickRow(form.cxGrid1, "bID", "K9");
    EXPECT_EQ(form.cxGrid1->CurrentValue("bDocNo").toString(), "");
    EXPECT_EQ(GridValues(form.cxGrid2, "dGoodsID"), (QStringList{"G01", "G02"}));
    EXPECT_EQ(form.cxGrid2->FooterText(6), "30.00");

    ClickRow(form.cxGrid1, "bID", "KZD01");
    EXPECT_EQ(form.cxGrid1->CurrentValue("bDocNo").toString(), "ZD01");
    EXPECT_EQ(GridValues(form.cxGrid2, "dGoodsMoney"), QStringList{"24.00"});

    // A new query keeps the clicked bill's lines; the print has a row per line.
    Click(form.BitBtn1);
    EXPECT_EQ(GridValues(form.cxGrid2, "dGoodsID"), QStringList{"G03"});
    TQuery print;
    form.Connection().Open(print, form.PrintSql());
    EXPECT_EQ(print.RecordCount(), 3);

    // The waiter by the "[number]" the stored waiter text begins with: a longer number holding
    // it is another waiter.
    db.Exec("update BillInfo set bWaiter = '[0002]李四' where bID = 'K9'");
    db.Exec("update BillInfo set bWaiter = '[00020]王五' where bID = 'KZD01'");
    Choose(form.Combo("KWCmbWaiter"), form.Combo("KWCmbWaiter")->findText("李四"));
    Click(form.BitBtn1);
    EXPECT_EQ(GridValues(form.cxGrid1, "bID"), QStringList{"K9"});
}

TEST_F(BillQueries, AGoodsSoldByALinkedGroupIsListedOnceUnderItsOwnBill)
{
    db.Exec(
        "insert into GoodsInfo (gID, gName, gJM, gSellM) values ('G01', '宫保鸡丁', 'gbjd', 10), ('G02', '鱼', 'y', 20)");
    // G01 ordered on the master M1 at B1, G02 on D1 at A1.
    TSettlementRow group = Row("ZD01", "2024-05-10 11:00:00");
    group.Bills = {Bill("M1", "02", "B1", "M1"), Bill("D1", "01", "A1", "M1")};
    group.Lines = {Line("G01", "2", "10"), Line("G02")};
    group.Lines[1].Bill = "D1";
    db.Settle(group);
    TSettlementRow today = Row("ZD02", "2024-05-15 11:00:00");
    today.Lines = {Line("G02")};
    db.Settle(today);
    TItemReverseQuery form;
    form.show();
    Click(form.BitBtn1);
    // The goods of the past days from the summary, today's from the lines.
    EXPECT_EQ(GridValues(form.cxGrid1, "gID"), (QStringList{"G01", "G02"}));
    EXPECT_EQ(GridValues(form.cxGrid2, "tName"), QStringList{"B1台"});
    EXPECT_EQ(GridValues(form.cxGrid2, "bID"), QStringList{"M1"});
    EXPECT_EQ(form.cxGrid2->FooterText(3), "20.00");
    // The print takes the lines of the goods whose number is the text exactly, else of all:
    // the group's two and today's one.
    const struct {
        const char *text;
        int goods;
        int lines;
    } prints[] = {{"", 2, 3}, {"G01", 1, 1}, {"G0", 2, 0}};
    for (const auto &p : prints) {
        SCOPED_TRACE(p.text);
        form.TextFilter("edtGoodsID")->clear();
        TypeText(form.TextFilter("edtGoodsID"), p.text);
        Click(form.BitBtn1);
        EXPECT_EQ(form.cxGrid1->Model()->TotalCount(), p.goods);
        TQuery print;
        form.Connection().Open(print, form.PrintSql());
        EXPECT_EQ(print.RecordCount(), p.lines);
    }
    form.TextFilter("edtGoodsID")->clear();
    // The goods follow the times; their sales take whole days.
    TypeDate(form.dtpBegin, QDate(2024, 5, 10));
    TypeTime(form.dtpBeginTime, "1200");
    Click(form.BitBtn1);
    EXPECT_EQ(GridValues(form.cxGrid1, "gID"), QStringList{"G02"});
    EXPECT_EQ(form.cxGrid2->Model()->TotalCount(), 2); // D1's of the 10th and today's
}

TEST_F(BillQueries, AGiftIsListedAtItsLineTimeWhileOpenAndAtTheSettlementAfter)
{
    OpenBill("K9", "B1", {{"G01", "1", 2, "2024-05-15 10:05:00"}, {"G02", "1", 0, "2024-05-15 10:06:00"}});
    TGiftedDishQuery form;
    form.show();
    Click(form.BitBtn1);
    // A single room and table: its gift lines at once.
    EXPECT_EQ(GridValues(form.cxGrid1, "bTableName"), QStringList{"B1台"});
    EXPECT_EQ(GridValues(form.cxGrid2, "dDate"), QStringList{"2024-05-15 10:05:00"});

    db.Exec("delete from BillDetail; delete from BillInfo");
    TSettlementRow settled = Row("ZD09", "2024-05-15 11:30:00");
    settled.Bills = {Bill("K9", "02", "B1")};
    settled.Lines = {Line("G01"), Line("G02")};
    settled.Lines[0].State = 2;
    db.Settle(settled);
    Click(form.BitBtn1);
    EXPECT_EQ(GridValues(form.cxGrid2, "dDate"), QStringList{"2024-05-15 11:30:00"});
    EXPECT_EQ(GridValues(form.cxGrid2, "dGoodsID"), QStringList{"G01"});
}

TEST_F(BillQueries, ATypedRoomOrTableMatchesItsNumberOrNameExactly)
{
    OpenBill("K8", "A1", {{"G01", "1", 2, "2024-05-15 10:05:00"}});
    OpenBill("K9", "B1", {{"G02", "1", 2, "2024-05-15 10:05:00"}});
    TGiftedDishQuery form;
    form.show();
    const struct {
        const char *room;
        const char *table;
        QStringList tables;
    } cases[] = {
        {"", "A1台", {"A1台"}}, {"", "B1", {"B1台"}}, {"", "B1台x", {}},
        {"包间", "", {"B1台"}}, {"01", "", {"A1台"}}, {"包", "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        TypeInto(form.Combo("KWCmbRoomInfo"), c.room);
        // Enter in the table combo runs the query.
        TypeInto(form.Combo("KWCmbTableInfo"), c.table);
        QStringList tables = GridValues(form.cxGrid1, "bTableName");
        tables.sort();
        EXPECT_EQ(tables, c.tables);
    }
}

TEST_F(BillQueries, WithdrawalsTakeWholeDaysCutAtTheEndMinute)
{
    db.Exec("insert into WithdrawTableMain (wID, wInTime, wRoomID, wTableID, wManNum) values"
            " ('W1', '2024-05-15 23:59:30', '01', 'A1', 2), ('W2', '2024-05-15 23:58:59', '01', 'A1', 3),"
            " ('W3', '2024-05-15 12:00:00', '01', 'Z9', 4), ('W4', '2024-05-01 00:00:00', '02', 'B1', 1);"
            "insert into WithdrawTableDetail (wBillID, wGoodsID, wGoodsName, wGoodsPrice, wGoodsNum) values"
            " ('W2', 'G01', '宫保鸡丁', 12, 2)");
    TTableCancelQuery form;
    form.show();
    // The times shown do not narrow the days.
    TypeTime(form.dtpBeginTime, "1000");
    TypeTime(form.dtpEndTime, "1100");
    Click(form.BitBtn1);
    QStringList ids = GridValues(form.cxGrid1, "wID");
    ids.sort();
    // 23:59:30 sorts after the end bound; a withdrawal at a deleted table drops out.
    EXPECT_EQ(ids, (QStringList{"W2", "W4"}));
    ClickRow(form.cxGrid1, "wID", "W2");
    EXPECT_EQ(GridValues(form.cxGrid2, "wGoodsMoney"), QStringList{"24.00"});
}

} // namespace
