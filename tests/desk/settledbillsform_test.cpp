// "账单查询": the operator's settlements of the period to the minute, the number typed, the bills
// and lines following the selection, and the undo refused for an older settlement, done for
// today's through the form's button.
#include "desk/checkout/settledbillsform.h"
#include "core/datamodule.h"
#include "foundation/housegrid.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"
#include "core/globals.h"
#include "tests/support/formkeys.h"
#include "tests/support/gridtexts.h"
#include "tests/support/modal.h"
#include "tests/desk/tableservice.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>

namespace {

// Drives the settled-bills form against a seeded database with the clock held at noon on 14
// December 2026. A test queries with the button or a typed number, and the form's three grids then
// cascade: the current settlement decides the bills, and the current bill decides the lines. Undo
// is judged by the recorded prompts, by the grids and by the tables underneath. Row choice matters
// throughout, because the undo button acts on whichever settlement is current at that moment.
const QString kToday = QStringLiteral("BI01261214000"); // settled today on A1

// The four seeded settlements sit on the edges of the filter: ZD0A at the month's first minute,
// ZD0D one minute before it, ZD0B one minute before the pinned noon, and ZD0C under another
// operator.
class SettledBills : public TableService {
protected:
    void SetUp() override
    {
        // Must come first: the statements below delete and change rows of the sample that the base
        // class sets up.
        TableService::SetUp();
        SetCurrentDateTimeForTests(QDateTime(QDate(2026, 12, 14), QTime(12, 0)));
        // The totals match the lines added further down: 2 × 38 = 76 for ZD0B and 5 × 2 = 10 for
        // ZD0A.
        Exec("insert into ReckonBF (bDocNo, bDate, bUser, bConsumeM, bIncomeM) values "
             "('ZD0A', '2026-12-01 00:00', '0000', 10, 10), ('ZD0B', '2026-12-14 11:59', '0000', 76, 76), "
             "('ZD0C', '2026-12-14 11:00', '0001', 5, 5), ('ZD0D', '2026-11-30 23:59', '0000', 7, 7)");
        Exec(
            "insert into PersonnelInfo (pID, pName, pPassWord, pPowerGroupID, pState) values ('0000', 'admin', '', '002', 1) "
            "on conflict do nothing");
        // The sample's settlement of A1's bill becomes ZD0B, with this test's line.
        Exec("delete from ReckonDT where dBillID = '" + kToday + "'");
        Exec("delete from ReckonBF where bDocNo = '" + kSampleSettlement + "'");
        // A bill belongs to a settlement through bDocNo, so this moves the A1 bill under ZD0B.
        Exec("update BillInfo set bDocNo = 'ZD0B' where bID = '" + kToday + "'");
        Exec("insert into BillInfo (bID, bRoomID, bRoomName, bTableID, bTableName, bInRoom, bDocNo) values "
             "('BI01261201000', '001', '大厅', 'A3', '三号桌', 0, 'ZD0A')");
        Exec("insert into ReckonDT (dDocNo, dBillID, dGoodsID, dGoodsName, dGoodsPrice, dAgioPrice, dGoodsNum) values "
             "('ZD0B', '"
             + kToday + "', 'G001', '宫保鸡丁', 38, 38, 2), ('ZD0A', 'BI01261201000', 'G003', '米饭', 2, 2, 5)");
        // An undo needs the bill's table to be free, so both tables start in state 0.
        Exec("update TableInfo set tState = 0 where tID in ('A1', 'A3')");
    }
    void TearDown() override
    {
        // The pinned time is shared by the whole program and must not reach the next test.
        SetCurrentDateTimeForTests(QDateTime());
        TableService::TearDown();
    }
    // Reads a field by making each row current in turn, so the linked grids follow along and the
    // last row stays chosen. An empty grid gives an empty list.
    static QStringList Column(THouseGrid *grid, const QString &field)
    {
        QStringList values;
        for (int r = 0; r < grid->Proxy()->rowCount(); ++r) {
            // The index comes from the proxy, so the values arrive in the order the view shows
            // them.
            grid->View()->setCurrentIndex(grid->Proxy()->index(r, 0));
            values << grid->CurrentValue(field).toString();
        }
        return values;
    }
    // Leaves the first matching row current. Without a match it records a failure but the test
    // runs on with the last row chosen.
    static void SelectRow(THouseGrid *grid, const QString &field, const QString &value)
    {
        for (int r = 0; r < grid->Proxy()->rowCount(); ++r) {
            grid->View()->setCurrentIndex(grid->Proxy()->index(r, 0));
            if (grid->CurrentValue(field).toString() == value)
                return;
        }
        ADD_FAILURE() << value.toStdString();
    }
};

// The period is never set here, so the rows found also pin the form's own starting period.
TEST_F(SettledBills, ListsTheOperatorsSettlementsToTheMinute)
{
    TSettledBillsForm form;
    form.show();
    QTest::mouseClick(form.QueryButton, Qt::LeftButton);
    // The month's first minute counts; another operator's and last month's do not.
    EXPECT_EQ(Column(form.QReckonInfo, "bDocNo"), (QStringList{"ZD0A", "ZD0B"}));
    // Part of a number, typed, then Enter.
    QTest::keyClicks(form.BillNoEdit, "0B");
    QTest::keyClick(form.BillNoEdit, Qt::Key_Return);
    ASSERT_EQ(Column(form.QReckonInfo, "bDocNo"), QStringList{"ZD0B"});
    // Rows are focused from the top grid down, since each lower grid is filled from the row chosen
    // above it.
    form.QReckonInfo->FocusFirstRow();
    EXPECT_EQ(Column(form.Qtablei, "bTableName"), QStringList{"一号桌"});
    form.Qtablei->FocusFirstRow();
    EXPECT_EQ(Column(form.QDetail, "dGoodsName"), QStringList{"宫保鸡丁"});
    KeepPicture(form, "settled-bills.png");
}

// Presses undo three times: refused for its date, refused for its table's state, then carried out.
// Prompts are cleared before each press so that the texts compared belong to that press alone.
TEST_F(SettledBills, UndoOnlyToday)
{
    TSettledBillsForm form;
    form.show();
    QTest::mouseClick(form.QueryButton, Qt::LeftButton);
    SelectRow(form.QReckonInfo, "bDocNo", "ZD0A");
    db->prompts.Clear();
    QTest::mouseClick(form.UndoButton, Qt::LeftButton);
    EXPECT_EQ(db->prompts.Texts(), QStringList{"反结账只能操作当天的账单！"});
    // The refused undo has left the settlement in the database.
    EXPECT_EQ(Int("select count(*) from ReckonBF where bDocNo = 'ZD0A'"), 1);

    // Today's, its table opened meanwhile: refused, naming it.
    Exec("update TableInfo set tState = 1 where tID = 'A1'");
    SelectRow(form.QReckonInfo, "bDocNo", "ZD0B");
    db->prompts.Clear();
    QTest::mouseClick(form.UndoButton, Qt::LeftButton);
    EXPECT_EQ(db->prompts.Texts(), QStringList{"餐台[大厅--一号桌]当前处于非空闲状态，不能反结账！"});

    Exec("update TableInfo set tState = 0 where tID = 'A1'");
    SelectRow(form.QReckonInfo, "bDocNo", "ZD0B");
    db->prompts.Clear();
    // No answer is queued for the question, so going on to the success message relies on the
    // prompt recorder accepting by default.
    QTest::mouseClick(form.UndoButton, Qt::LeftButton);
    EXPECT_EQ(db->prompts.Texts(),
              QStringList({"确认要对结账单[ZD0B]（餐台[大厅--一号桌]）进行反结账吗？", "反结账成功！"}));
    EXPECT_EQ(Column(form.QReckonInfo, "bDocNo"), QStringList{"ZD0A"});
    // Read as bill open again, table occupied again, and one line back in BillDetail, matching the
    // single line seeded for the settlement.
    EXPECT_EQ(
        Text("select concat_ws('/', b.bInRoom, t.tState, (select count(*) from BillDetail where dBillID = b.bID)) "
             "from BillInfo b join TableInfo t on t.tID = b.bTableID where b.bID = '"
             + kToday + "'"),
        "1/1/1");
}

// After an undo the bills follow the settlement chosen: none chosen, none listed (the open bills,
// the undone one among them, have no settlement number).
TEST_F(SettledBills, AfterAnUndoTheBillsAreThoseOfTheChosenSettlement)
{
    TSettledBillsForm form;
    form.show();
    QTest::keyClicks(form.BillNoEdit, "0B");
    QTest::keyClick(form.BillNoEdit, Qt::Key_Return);
    ASSERT_EQ(GridValues(form.Qtablei, "bTableName"), QStringList{"一号桌"});
    db->prompts.Clear();
    QTest::mouseClick(form.UndoButton, Qt::LeftButton);
    ASSERT_EQ(db->prompts.Texts(),
              QStringList({"确认要对结账单[ZD0B]（餐台[大厅--一号桌]）进行反结账吗？", "反结账成功！"}));
    // Guards the checks below: with several open bills lacking a number, a bill query run with an
    // empty settlement number would list them and be noticed.
    ASSERT_GT(Int("select count(*) from BillInfo where bInRoom = 1 and coalesce(bDocNo, '') = ''"), 1);
    EXPECT_EQ(form.QReckonInfo->Proxy()->rowCount(), 0);
    EXPECT_EQ(GridValues(form.Qtablei, "bTableName"), QStringList());
    EXPECT_EQ(GridValues(form.QDetail, "dGoodsName"), QStringList());

    // Emptying the number box and pressing Enter lifts the filter, leaving ZD0A as the period's
    // one remaining settlement.
    QTest::keyClick(form.BillNoEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form.BillNoEdit, Qt::Key_Delete);
    QTest::keyClick(form.BillNoEdit, Qt::Key_Return);
    EXPECT_EQ(GridValues(form.QReckonInfo, "bDocNo"), QStringList{"ZD0A"});
    EXPECT_EQ(GridValues(form.Qtablei, "bTableName"), QStringList{"三号桌"});
}

// Each grid's menu chooses its columns; the layout outlives the form (Grid.ini in this test's
// own program folder). The settlements' menu also undoes.
TEST_F(SettledBills, GridMenusChooseColumnsAndTheLayoutsAreKept)
{
    QTemporaryDir folder;
    const QString savedPath = gAppPath;
    gAppPath = folder.path() + u'/';
    // Looks the column up by field name and uses its position in the model as the view's column.
    // An unknown field counts as not hidden.
    const auto hidden = [](THouseGrid *grid, const QString &field) {
        const auto &columns = grid->Model()->Columns();
        for (int c = 0; c < columns.size(); ++c)
            if (columns[c].FieldName == field)
                return grid->View()->isColumnHidden(c);
        return false;
    };
    // Only arms a handler for the chooser. It has to be called before the menu entry is chosen,
    // because the chooser is modal and holds up the test until it closes.
    const auto untick = [](const QString &caption) {
        OnModal<TColumnChooser>([caption](TColumnChooser &chooser) {
            const QList<QListWidgetItem *> items = chooser.lstColumns->findItems(caption, Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1);
            chooser.lstColumns->setFocus();
            chooser.lstColumns->setCurrentItem(items[0]);
            // Space toggles the tick, so this hides a column only if it was shown before.
            QTest::keyClick(chooser.lstColumns, Qt::Key_Space);
            QTest::mouseClick(chooser.btnSave, Qt::LeftButton);
        });
    };
    {
        // The inner block destroys the first form before the second is built, so the second can
        // know the layout only from what was saved.
        TSettledBillsForm form;
        form.show();
        QTest::mouseClick(form.QueryButton, Qt::LeftButton);
        untick("现金");
        ChooseFromPopUp(form.QReckonInfo->View(), "设置显示列");
        EXPECT_TRUE(hidden(form.QReckonInfo, "bCash"));
        untick("单位");
        ChooseFromPopUp(form.QDetail->View(), "设置显示列");
        EXPECT_TRUE(hidden(form.QDetail, "dGoodsUnit"));
        SelectRow(form.QReckonInfo, "bDocNo", "ZD0A");
        db->prompts.Clear();
        ChooseFromPopUp(form.QReckonInfo->View(), "反   结   账");
        EXPECT_EQ(db->prompts.Texts(), QStringList{"反结账只能操作当天的账单！"});
        QTest::mouseClick(form.btnClose, Qt::LeftButton);
    }
    TSettledBillsForm again;
    again.show();
    EXPECT_TRUE(hidden(again.QReckonInfo, "bCash"));
    // A column nobody unticked stays visible, so the hidden state is kept per column.
    EXPECT_FALSE(hidden(again.QReckonInfo, "bICCard"));
    EXPECT_TRUE(hidden(again.QDetail, "dGoodsUnit"));
    again.close();
    gAppPath = savedPath;
}

} // namespace
