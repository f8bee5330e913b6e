// "结帐单查询": one row per settlement, its lines, the print by opening time, and the undo's
// tests before the undo itself.
#include "tests/reports/forms/settlementfixture.h"

#include "controls/kwcombobox.h"
#include "service/settlementundo.h"
#include "foundation/formregistry.h"
#include "core/rights.h"
#include "core/sqlhelper.h"
#include "reports/forms/settledbillquery.h"
#include "tests/support/screenfit.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>

namespace {

class ReckonBillQuery : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A linked group settled together with a round-off: its master bill M1 at 包间 B1, the
        // member bill D1 at 大厅 A1.
        TSettlementRow group = Row("ZD01", "2024-05-15 11:00:00");
        group.Consume = "99.5";
        group.Income = "99.5";
        group.Cash = "99.5";
        group.Trunc = "0.5";
        group.Bills = {Bill("M1", "02", "B1", "M1"), Bill("D1", "01", "A1", "M1")};
        group.Lines = {Line("G01", "2", "20"), Line("G02", "1", "35.5"), Line("G03", "3", "8")};
        group.Lines[2].Bill = "D1";
        db.Settle(group);
        form = std::make_unique<TSettledBillQuery>();
        form->show();
        Click(form->BitBtn1);
    }
    QString Cell(TReportGrid *grid, int row, const QString &field) const
    {
        for (int c = 0; c < grid->Model()->columnCount(); ++c)
            if (grid->Model()->Columns()[c].FieldName == field)
                return grid->Proxy()->index(row, c).data().toString();
        return QString();
    }

    SettlementDatabase db;
    std::unique_ptr<TSettledBillQuery> form;
};

TEST_F(ReckonBillQuery, ALinkedGroupIsOneRowOnItsMasterBill)
{
    ASSERT_EQ(form->cxGrid1->Model()->TotalCount(), 1);
    EXPECT_EQ(Cell(form->cxGrid1, 0, "bRoomName"), "包间");
    EXPECT_EQ(Cell(form->cxGrid1, 0, "bTableName"), "B1台");
    EXPECT_EQ(Cell(form->cxGrid1, 0, "bConsumeM"), "99.50"); // as stored: the desk's is before its reductions
    EXPECT_EQ(Cell(form->cxGrid1, 0, "bIncomeM"), "99.50");
    // The lines of every bill of the settlement, with their amounts.
    EXPECT_EQ(form->cxGrid2->Model()->TotalCount(), 3);
    EXPECT_EQ(form->cxGrid2->FooterText(6), "99.50");
    EXPECT_EQ(form->cxGrid2->FooterText(5), "6");
}

// On the smallest screen every sum under the settlements reads as the figure it is: whole where
// its column shows whole, and where the window's edge cuts the last column shown, its last digits
// after an ellipsis, never a cut figure that reads as another; the lines' sums all show whole.
TEST_F(ReckonBillQuery, EverySumReadsAsItsFigureAt1024x768)
{
    form->resize(1024, 768 - 60);
    QApplication::processEvents();
    SaveSmallScreenShot(form.get(), "report-reckonbill");
    for (TReportGrid *grid : {form->cxGrid1, form->cxGrid2}) {
        const QHeaderView *h = grid->View()->horizontalHeader();
        const int room = grid->View()->viewport()->width();
        int cut = 0;
        for (int c : grid->VisibleColumnsInOrder()) {
            const QString whole = grid->FooterText(c);
            const QString shown = grid->FooterShownText(c);
            if (whole.isEmpty() || h->sectionViewportPosition(c) >= room)
                continue;
            if (h->sectionViewportPosition(c) + h->sectionSize(c) <= room) {
                EXPECT_EQ(shown, whole) << grid->objectName().toStdString() << " " << c;
                continue;
            }
            ++cut;
            EXPECT_TRUE(shown == whole || (shown.startsWith(QChar(0x2026)) && whole.endsWith(shown.mid(1))))
                << shown.toStdString() << " for " << whole.toStdString();
        }
        EXPECT_LE(cut, 1);
        if (grid == form->cxGrid2)
            EXPECT_EQ(cut, 0);
    }
}

// A group whose master was withdrawn before the withdrawal handed the group on: its bills still
// name the master that is gone. Its row is on its lowest bill, with that bill's room and table.
TEST_F(ReckonBillQuery, AGroupWhoseMasterIsGoneIsListedOnItsLowestBill)
{
    TSettlementRow orphans = Row("ZD02", "2024-05-15 11:30:00");
    orphans.Bills = {Bill("W2", "02", "B1", "W0"), Bill("W1", "01", "A2", "W0")};
    db.Settle(orphans);
    Click(form->BitBtn1);
    ASSERT_EQ(form->cxGrid1->Model()->TotalCount(), 2);
    EXPECT_EQ(Cell(form->cxGrid1, 1, "bDocNo") + "|" + Cell(form->cxGrid1, 1, "bRoomName") + "|"
                  + Cell(form->cxGrid1, 1, "bTableName"),
              "ZD02|大厅|A2台");
}

TEST_F(ReckonBillQuery, ThePrintListsTheLinesOfBillsOpenedInTheRange)
{
    TSettlementRow late = Row("ZD02", "2024-05-01 00:30:00");
    late.Bills = {Bill("K2", "01", "A2")};
    late.Bills[0].InTime = "2024-04-30 23:00:00";
    late.Lines = {Line("G01")};
    db.Settle(late);
    Click(form->BitBtn1);
    EXPECT_EQ(form->cxGrid1->Model()->TotalCount(), 2);
    TQuery rows;
    form->Connection().Open(rows, form->PrintSql());
    QStringList docs;
    for (rows.First(); !rows.Eof(); rows.Next())
        docs << rows.FieldByName("bDocNo").AsString();
    docs.sort();
    // The group's three lines once each, under the bill each was ordered on; the late bill's
    // line not at all.
    EXPECT_EQ(docs, QStringList(3, "ZD01"));
}

// Each line of the group under the bill it was ordered on, the minimum charge (a line of no
// bill) under the master's: the room filter takes a bill's own lines, all rooms every line once.
TEST_F(ReckonBillQuery, ThePrintPutsEachLineUnderItsOwnBill)
{
    db.Exec(
        "insert into ReckonDT (dDocNo, dBillID, dGoodsID, dGoodsName, dGoodsNum, dGoodsPrice, dAgioPrice, dBeginTime)"
        " values ('ZD01', '', 'Z01', '最低消费补差', 1, 12, 12, '2024-05-15 11:00:00')");
    const struct {
        const char *room;
        QStringList lines; // table and amount
        const char *total;
    } cases[] = {{"全部", {"A1台 24.00", "B1台 12.00", "B1台 35.50", "B1台 40.00"}, "111.50"},
                 {"包间", {"B1台 12.00", "B1台 35.50", "B1台 40.00"}, "87.50"},
                 {"大厅", {"A1台 24.00"}, "24.00"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.room);
        Choose(form->Combo("KWCmbRoomInfo"), form->Combo("KWCmbRoomInfo")->findText(c.room));
        Click(form->BitBtn1);
        TQuery rows;
        form->Connection().Open(rows, form->PrintSql());
        QStringList lines;
        Money total;
        for (rows.First(); !rows.Eof(); rows.Next()) {
            lines << rows.FieldByName("bTableName").AsString() + " "
                         + MoneyText(rows.FieldByName("dGoodsMoney").AsMoney());
            total += rows.FieldByName("dGoodsMoney").AsMoney();
        }
        lines.sort();
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(MoneyText(total), c.total);
    }
}

TEST_F(ReckonBillQuery, UndoTestsTheRightTheDayAndEveryTableFirst)
{
    // Asked last, naming the settlement and its tables.
    const QString kQuestion = "确认要对结账单[ZD01]（餐台[包间--B1台,大厅--A1台]）进行反结账吗？";
    struct Case {
        QString name;
        std::function<void()> arrange;
        QStringList prompts;
        bool undone;
    };
    const QList<Case> cases{
        {"no right",
         [] {
             gOperatorName = "clerk";
             gRightsFront = QString(22, '1') + "0";
         },
         {"权限不足，请联系管理员！"},
         false},
        {"another day",
         [] { SetCurrentDateTimeForTests(QDateTime(QDate(2024, 5, 16), QTime(0, 1))); },
         {"反结账只能操作当天的账单！"},
         false},
        {"a table of the group reopened",
         [this] { db.Exec("update TableInfo set tState = 1 where tID = 'A1'"); },
         {"餐台[大厅--A1台]当前处于非空闲状态，不能反结账！"},
         false},
        {"both tables busy",
         [this] { db.Exec("update TableInfo set tState = 3"); },
         {"餐台[包间--B1台,大厅--A1台]当前处于非空闲状态，不能反结账！"},
         false},
        // The back office keeps no drawer that a reversal could go on.
        {"counted by a stored hand-over",
         [this] {
             db.Exec("insert into HandOver (bID, bZt, bPOSID, bUser, bDate) values (7, 0, '01', '0001', "
                     "'2024-05-15 11:30'); update ReckonBF set bHandOver = 7");
         },
         {"该结账单已计入[前台]收银员[张三]于[2024-05-15 11:30]的交班。后台没有收银交班，不能在此冲减其收款，"
          "请在前台的[最近账单]或[账单查询]中反结账。"},
         false},
        {"asked, and not wanted", [this] { db.prompts.QueueResult(prCancel); }, {kQuestion}, false},
        {"undone",
         [] {
             gOperatorName = "clerk";
             gRightsFront = QString(23, '1');
         },
         {kQuestion, "反结账成功！"},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        gOperatorName = "admin";
        SetCurrentDateTimeForTests(QDateTime(QDate(2024, 5, 15), QTime(23, 0)));
        db.Exec("update TableInfo set tState = 0; update ReckonBF set bHandOver = null; delete from HandOver");
        c.arrange();
        db.prompts.Clear();
        Click(form->btnUndo);
        EXPECT_EQ(db.prompts.Texts(), c.prompts);
        TQuery left;
        TSqlHelper().OpenQuery(left, "select count(*) from ReckonBF where bDocNo = 'ZD01'");
        EXPECT_EQ(left.Fields(0).AsInteger(), c.undone ? 0 : 1);
    }
}

// A fast-food sale settles no bill: refused with the reason before any question.
TEST_F(ReckonBillQuery, AFastFoodSaleIsRefusedBeforeTheQuestion)
{
    db.Exec(
        "insert into ReckonBF (bDocNo, bDate, bUser, bConsumeM, bIncomeM) values ('ZD02', '2024-05-15 12:00', '0001', 12, 12)");
    db.Exec("insert into ReckonDT (dDocNo, dBillID, dGoodsID, dGoodsName, dGoodsNum, dGoodsPrice, dAgioPrice) "
            "values ('ZD02', '', 'G01', '米饭', 6, 2, 2)");
    Click(form->BitBtn1);
    ClickRow(form->cxGrid1, "bDocNo", "ZD02");
    gOperatorName = "admin";
    SetCurrentDateTimeForTests(QDateTime(QDate(2024, 5, 15), QTime(23, 0)));
    db.prompts.Clear();
    Click(form->btnUndo);
    EXPECT_EQ(db.prompts.Texts(), QStringList{"结账单[ZD02]是快餐销售，没有可以反结账的餐台账单！"});
    TQuery left;
    TSqlHelper().OpenQuery(left, "select count(*) from ReckonDT where dDocNo = 'ZD02'");
    EXPECT_EQ(left.Fields(0).AsInteger(), 1);
}

TEST_F(ReckonBillQuery, AnUndoneSettlementLeavesTheList)
{
    gOperatorName = "admin";
    SetCurrentDateTimeForTests(QDateTime(QDate(2024, 5, 15), QTime(23, 0)));
    db.Exec("update TableInfo set tState = 0");
    db.prompts.Clear();
    Click(form->btnUndo);
    EXPECT_EQ(db.prompts.Texts(),
              QStringList({"确认要对结账单[ZD01]（餐台[包间--B1台,大厅--A1台]）进行反结账吗？", "反结账成功！"}));
    EXPECT_EQ(form->cxGrid1->Model()->TotalCount(), 0);
    // Both bills of the group open again on their tables with their lines.
    TQuery rows;
    TSqlHelper().OpenQuery(rows, "select string_agg(concat_ws('/', b.bID, b.bInRoom, t.tState, "
                                 "(select count(*) from BillDetail d where d.dBillID = b.bID)), ',' order by b.bID) "
                                 "from BillInfo b join TableInfo t on t.tID = b.bTableID");
    EXPECT_EQ(rows.Fields(0).AsString(), "D1/1/1/1,M1/1/1/2");
    // With nothing listed the undo says so.
    db.prompts.Clear();
    Click(form->btnUndo);
    EXPECT_EQ(db.prompts.Texts(), QStringList{"无可以反结账的账单！"});
}

} // namespace
