// The main window's page "最近账单": loaded when the page is shown, the undo from its pop-up menu
// empties it and opens the table again, the details with nothing listed say so.
#include "desk/checkout/recentbills.h"
#include "desk/checkout/settledbillsform.h"
#include "core/lookups.h"
#include "foundation/housegrid.h"
#include "tests/desk/deskwindow.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QSortFilterProxyModel>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>

namespace {

class RecentBills : public DeskWindow {
protected:
    void Exec(const QString &sql)
    {
        QSqlDatabase g = QSqlDatabase::database(kGlobalConnectionName);
        execOrFail(g, sql);
    }
    void ShowPage()
    {
        QTabBar *tabs = window->DetailPages->tabBar();
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == "最近账单")
                QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(i).center());
        ASSERT_EQ(window->DetailPages->currentWidget(), window->RecentBillsGrid);
    }
    void Choose(const QString &caption)
    {
        for (QAction *a : window->RecentBills->pop_Bill->actions())
            if (a->text() == caption)
                a->trigger();
    }
};

TEST_F(RecentBills, UndoFromThePageMenu)
{
    // The sample's settlement of A1 today is this operator's; another operator's is not listed.
    Exec("insert into ReckonBF (bDocNo, bDate, bUser, bConsumeM, bIncomeM) values "
         "('ZD0C', to_char(now(), 'YYYY-MM-DD HH24:MI'), '0001', 5, 5)");
    Exec(
        "insert into PersonnelInfo (pID, pName, pPassWord, pPowerGroupID, pState) values ('0000', 'admin', '', '002', 1) "
        "on conflict do nothing");
    ShowPage();
    ASSERT_EQ(window->RecentBillsGrid->Proxy()->rowCount(), 1);
    EXPECT_EQ(window->RecentBillsGrid->CurrentValue("bDocNo").toString(), kSampleSettlement);

    // Asked first, naming the settlement and its table: "no" leaves it settled.
    const QString question = "确认要对结账单[" + kSampleSettlement + "]（餐台[大厅--一号桌]）进行反结账吗？";
    db->prompts.Clear();
    db->prompts.QueueResult(prCancel);
    Choose("反结账");
    EXPECT_EQ(db->prompts.Texts(), QStringList{question});
    EXPECT_EQ(window->RecentBillsGrid->Proxy()->rowCount(), 1);
    {
        QSqlQuery settled(QSqlDatabase::database(kGlobalConnectionName));
        ASSERT_TRUE(settled.exec("select count(*) from ReckonBF where bDocNo = '" + kSampleSettlement + "'")
                    && settled.next());
        EXPECT_EQ(settled.value(0).toInt(), 1);
    }

    db->prompts.Clear();
    Choose("反结账");
    EXPECT_EQ(db->prompts.Texts(), QStringList({question, "反结账成功！"}));
    EXPECT_EQ(window->RecentBillsGrid->Proxy()->rowCount(), 0);
    QSqlQuery q(QSqlDatabase::database(kGlobalConnectionName));
    ASSERT_TRUE(q.exec("select tState from TableInfo where tID = 'A1'") && q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);

    db->prompts.Clear();
    Choose("详细情况");
    EXPECT_EQ(db->prompts.Texts(), QStringList{"无可以查看的账单信息！"});
}

// On the smallest screen the page beside the map shows both sums and the cashier whole, none of
// them off to the right; the settlement's number gives way where it must, keeping its last digits,
// which tell the day's settlements apart.
TEST_F(RecentBills, TheNumberSumsAndCashierShowWholeAt1024x768)
{
    Exec("update ReckonBF set bConsumeM = 12345.6, bIncomeM = 12345.6 where bDocNo = '" + kSampleSettlement + "'");
    window->resize(1024, 768);
    QApplication::processEvents();
    ShowPage();
    THouseGrid *grid = window->RecentBillsGrid;
    ASSERT_EQ(grid->Proxy()->rowCount(), 1);
    QApplication::processEvents();
    const QHeaderView *h = grid->View()->horizontalHeader();
    const QFontMetrics cells(grid->View()->font());
    const QStringList shown{kSampleSettlement, "12345.60", "12345.60", "admin"};
    const QList<int> columns = grid->VisibleColumnsInOrder();
    ASSERT_EQ(columns.size(), shown.size());
    for (int i = 0; i < columns.size(); ++i) {
        const int c = columns[i];
        EXPECT_EQ(grid->Proxy()->index(0, c).data().toString(), shown[i]);
        EXPECT_LE(h->sectionViewportPosition(c) + h->sectionSize(c), grid->View()->viewport()->width())
            << shown[i].toStdString();
        if (i > 0)
            EXPECT_LT(cells.horizontalAdvance(shown[i]), h->sectionSize(c)) << shown[i].toStdString();
    }
    const QString number =
        cells.elidedText(kSampleSettlement, grid->View()->textElideMode(), h->sectionSize(columns[0]) - 8);
    EXPECT_TRUE(number.endsWith(kSampleSettlement.right(4))) << number.toStdString();
}

// A fast-food sale settles no bill: refused with the reason before any question, nothing changed.
TEST_F(RecentBills, AFastFoodSaleIsRefusedBeforeTheQuestion)
{
    Exec("insert into ReckonBF (bDocNo, bDate, bUser, bConsumeM, bIncomeM) values "
         "('ZD0Q', to_char(now(), 'YYYY-MM-DD') || ' 23:59', '"
         + gOperatorId + "', 12, 12)");
    Exec("insert into ReckonDT (dDocNo, dBillID, dGoodsID, dGoodsName, dGoodsNum, dGoodsPrice, dAgioPrice) "
         "values ('ZD0Q', '', 'G003', '米饭', 6, 2, 2)");
    ShowPage();
    ASSERT_EQ(window->RecentBillsGrid->CurrentValue("bDocNo").toString(), "ZD0Q");
    db->prompts.Clear();
    Choose("反结账");
    EXPECT_EQ(db->prompts.Texts(), QStringList{"结账单[ZD0Q]是快餐销售，没有可以反结账的餐台账单！"});
    QSqlQuery q(QSqlDatabase::database(kGlobalConnectionName));
    ASSERT_TRUE(q.exec("select count(*) from ReckonDT where dDocNo = 'ZD0Q'") && q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(window->RecentBillsGrid->Proxy()->rowCount(), 2);
}

TEST_F(RecentBills, TheShownPageFollowsSettlementsMadeAndUndoneMeanwhile)
{
    ShowPage();
    ASSERT_EQ(window->RecentBillsGrid->Proxy()->rowCount(), 1);

    // Undone in "账单查询" while the page shows.
    {
        TSettledBillsForm query(window.get());
        query.show();
        QTest::keyClicks(query.BillNoEdit, kSampleSettlement);
        QTest::keyClick(query.BillNoEdit, Qt::Key_Return);
        QTest::mouseClick(query.UndoButton, Qt::LeftButton);
    }
    EXPECT_EQ(window->RecentBillsGrid->Proxy()->rowCount(), 0);

    // Settled again at the checkout, which tells the main window the table changed.
    Exec("insert into ReckonBF (bDocNo, bDate, bUser, bConsumeM, bIncomeM) values "
         "('ZD0N', to_char(now(), 'YYYY-MM-DD HH24:MI'), '"
         + gOperatorId + "', 42, 42)");
    NotifyTablesChanged("'A1',");
    ASSERT_EQ(window->RecentBillsGrid->Proxy()->rowCount(), 1);
    EXPECT_EQ(window->RecentBillsGrid->CurrentValue("bDocNo").toString(), "ZD0N");
}

} // namespace
