// The back office's live table view: what another station changes shows after the table
// message, a closed view no longer receives it, the shared-table badge, the time used and the
// figures with nothing to divide by.
#include "tests/office/officefixture.h"

#include "foundation/formtabs.h"
#include "core/lookups.h"
#include "core/textutil.h"
#include "office/officeentries.h"
#include "controls/kwroomview.h"
#include "office/tableviewform.h"
#include "tablemap/mapimage.h"
#include "tests/support/ownserver.h"

#include <QLabel>
#include <QTabBar>
#include <QTabWidget>

namespace {

class TableView : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCurrentDateTimeForTests(QDateTime(QDate(2024, 5, 15), QTime(12, 5)));
        db.Exec("insert into RoomInfo (rID, rName) values ('01', '大厅'), ('02', '包间');"
                "insert into TableInfo (tID, tName, tRoomID, tSeatQty, tCanJoin) values ('A1', 'A1台', '01', 4, 0),"
                " ('A2', 'A2台', '01', 6, 1), ('A3', 'A3台', '01', 2, 0);"
                "update TableInfo set tState = 4 where tID = 'A3'");
        gRightsReport = "11";
        pages.addTab(new QWidget, QStringLiteral("导航"));
        pages.resize(900, 600);
        pages.show();
    }
    void TearDown() override { SetCurrentDateTimeForTests(QDateTime()); }

    TTableViewForm *Open()
    {
        for (const TOfficeEntry &entry : TopBarEntries())
            if (entry.ClassName == QLatin1String("Tfrm_TableInfo"))
                RunOfficeEntry(entry, tabs);
        QApplication::processEvents();
        return qobject_cast<TTableViewForm *>(tabs.ActiveForm());
    }
    static const TTableInfo *Tile(TTableViewForm *view, const QString &id)
    {
        for (const TTableInfo &t : view->Tiles)
            if (t.TableId == id)
                return &t;
        return nullptr;
    }
    // Another station opens bill `bill` on `table` (sub-table `sub`) at `time`.
    void OpenBill(const QString &bill, const QString &table, int sub, const QString &time, int guests = 2)
    {
        db.Exec(
            QStringLiteral("insert into BillInfo (bID, bRoomID, bTableID, bTableName, bSubTableID, bInRoom, bInTime,"
                           " bManNum) values ('%1', '01', '%2', '%2台', %3, 1, '%4', %5);"
                           "update TableInfo set tState = 1 where tID = '%2'")
                .arg(bill, table)
                .arg(sub)
                .arg(time)
                .arg(guests));
    }

    OfficeDatabase db;
    QTabWidget pages;
    TFormTabs tabs{&pages};
};

TEST_F(TableView, ShowsAnotherStationsTableAfterTheMessageAndNothingOnceClosed)
{
    TTableViewForm *view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(gMainWindow, view);
    EXPECT_EQ(view->tc_Table->count(), 4); // two rooms, the linked and the shared tabs
    EXPECT_EQ(view->tc_Table->tabText(0), "  大厅  ");
    ASSERT_NE(Tile(view, "A1"), nullptr);
    EXPECT_EQ(Tile(view, "A1")->State, 0);

    OpenBill("K1", "A1", 0, "2024-05-15 10:00:00");
    EXPECT_EQ(Tile(view, "A1")->State, 0); // not before the message
    NotifyTablesChanged("'A1',");
    ASSERT_NE(Tile(view, "A1"), nullptr);
    EXPECT_EQ(Tile(view, "A1")->State, 1);
    EXPECT_EQ(view->Value("当前开台")->text(), "1");

    // A click on the tile shows its details, the time used from the opening time.
    const TTableInfo *a1 = Tile(view, "A1");
    QTest::mouseClick(view->img_Table, Qt::LeftButton, Qt::NoModifier, a1->Rect.ToQRect().center());
    EXPECT_EQ(view->Value("餐    台")->text(), "[A1] A1台");
    EXPECT_EQ(view->Value("餐台人数")->text(), "2/4");
    EXPECT_EQ(view->Value("状    态")->text(), "占用");
    EXPECT_EQ(view->Value("已用时间")->text(), "02小时05分");

    // The tab's close button frees the view; a later change in the back office reaches nothing.
    QTabBar *bar = pages.tabBar();
    QWidget *close = bar->tabButton(pages.currentIndex(), QTabBar::RightSide);
    ASSERT_NE(close, nullptr);
    Click(close);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(pages.count(), 1);
    EXPECT_EQ(gMainWindow, nullptr);
    NotifyTablesChanged("'A1',");
}

TEST_F(TableView, AnotherProgramsNoticeReachesTheViewWhileItShows)
{
    TTableViewForm *view = Open();
    ASSERT_NE(view, nullptr);
    // A front desk opens A2 and tells every program; this one has no window of its own then.
    gMainWindow = nullptr;
    OpenBill("K2", "A2", 0, "2024-05-15 11:00:00");
    NotifyTablesChanged("'A2',");
    gMainWindow = view;
    EXPECT_TRUE(QTest::qWaitFor([&] { return Tile(view, "A2") && Tile(view, "A2")->State == 1; }, 2000));
}

// The view on a server of the case's own, which the case stops and starts again as the engine
// manager does.
class TableViewOnItsOwnServer : protected TOwnServerFirst, public TableView {};

// The server is stopped under the live view and started again a few seconds later: a table a
// front desk opens after the restart shows at once, as does the next one, and nothing is shown.
TEST_F(TableViewOnItsOwnServer, FollowsOnceTheServerIsBack)
{
    ASSERT_TRUE(own.ready());
    const TRecordedPrompts prompts;
    TTableViewForm *view = Open();
    ASSERT_NE(view, nullptr);
    const auto state = [&](const QString &id) { return Tile(view, id) ? Tile(view, id)->State : -1; };
    ASSERT_EQ(state("A1"), 0);
    // The view's listener is its own; it is deaf once the server's sessions are ended.
    ASSERT_TRUE(own.Restart([] { return true; }, 3000));
    OpenBill("K1", "A1", 0, "2024-05-15 11:00:00");
    EXPECT_TRUE(QTest::qWaitFor([&] { return state("A1") == 1; }, 2000));
    OpenBill("K2", "A2", 0, "2024-05-15 11:30:00");
    EXPECT_TRUE(QTest::qWaitFor([&] { return state("A2") == 1; }, 2000));
    EXPECT_TRUE(prompts.Texts().isEmpty()) << qPrintable(prompts.Texts().join('\n'));
}

TEST_F(TableView, ASharedTableWithThreeBillsCountsThem)
{
    OpenBill("K1", "A2", 1, "2024-05-15 11:00:00");
    OpenBill("K2", "A2", 2, "2024-05-15 11:10:00");
    OpenBill("K3", "A2", 3, "2024-05-15 11:20:00");
    TTableViewForm *view = Open();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(Tile(view, "A2"), nullptr);
    EXPECT_EQ(Tile(view, "A2")->SubBillCount, 3);

    view->tc_Table->setCurrentIndex(view->tc_Table->count() - 1); // "拼桌 | 搭台": one tile per bill
    EXPECT_EQ(view->Tiles.size(), 3);
    EXPECT_EQ(view->Groups.size(), 1);
}

TEST_F(TableView, ASharedTablesBillsShowInAPanelWalkedWithTheArrowKeys)
{
    OpenBill("K1", "A2", 1, "2024-05-15 11:00:00");
    OpenBill("K2", "A2", 2, "2024-05-15 11:10:00", 3);
    OpenBill("K3", "A2", 3, "2024-05-15 11:20:00");
    TTableViewForm *view = Open();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(Tile(view, "A2"), nullptr);
    EXPECT_EQ(Tile(view, "A2")->SubBillCount, 3); // the badge
    QTest::mouseClick(view->img_Table, Qt::LeftButton, Qt::NoModifier, Tile(view, "A2")->Rect.ToQRect().center());
    ASSERT_TRUE(view->PanelShown());
    QStringList names;
    for (const TTableInfo &t : view->Strip.Tiles)
        names << t.TableName;
    EXPECT_EQ(names, (QStringList{"A2台", "A2台", "A2台", "A2台+4"})); // three bills and the next sub-table
    EXPECT_TRUE(view->sb_Table->viewport()->rect().contains(view->img_Join->geometry()));

    // The first bill is selected; the keys move within the panel and stop at its ends.
    const struct {
        int key;
        int index;
        const char *used;
        const char *guests;
    } steps[] = {
        {0, 0, "01小时05分", "2/6"},
        {Qt::Key_Right, 1, "00小时55分", "3/6"},
        {Qt::Key_Right, 2, "00小时45分", "2/6"},
        {Qt::Key_Right, 3, "", "0/6"},
        {Qt::Key_Right, 3, "", "0/6"},
        {Qt::Key_Up, 3, "", "0/6"},
        {Qt::Key_Left, 2, "00小时45分", "2/6"},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.index);
        if (step.key)
            QTest::keyClick(view->sb_Table, Qt::Key(step.key));
        EXPECT_EQ(view->Strip.Index, step.index);
        EXPECT_EQ(view->Value("已用时间")->text(), step.used);
        EXPECT_EQ(view->Value("餐台人数")->text(), step.guests);
    }
    EXPECT_EQ(view->Value("状    态")->text(), "占用");

    // Esc closes the panel, not the view; the keys then walk the map, and page down closes
    // the panel of the shared table reached.
    QTest::keyClick(view->sb_Table, Qt::Key_Escape);
    EXPECT_FALSE(view->PanelShown());
    EXPECT_TRUE(view->isVisible());
    QTest::keyClick(view->sb_Table, Qt::Key_Right);
    EXPECT_EQ(view->Tiles.value(view->SelectedTile).TableId, "A3");
    EXPECT_EQ(view->Value("状    态")->text(), "停用");
    QTest::keyClick(view->sb_Table, Qt::Key_Left);
    EXPECT_TRUE(view->PanelShown());
    QTest::keyClick(view->sb_Table, Qt::Key_PageDown);
    EXPECT_FALSE(view->PanelShown());
}

TEST_F(TableView, TheMessageReadsOnlyTheListedTablesAndKeepsThePanel)
{
    OpenBill("K1", "A2", 1, "2024-05-15 11:00:00");
    TTableViewForm *view = Open();
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(view->img_Table, Qt::LeftButton, Qt::NoModifier, Tile(view, "A2")->Rect.ToQRect().center());
    ASSERT_TRUE(view->PanelShown());
    QTest::keyClick(view->sb_Table, Qt::Key_Right);
    EXPECT_EQ(view->Strip.Index, 1);

    // Another station opens A1 and a second bill on A2 and enables A3; only A1 and A2 are listed.
    OpenBill("K2", "A1", 0, "2024-05-15 11:30:00");
    OpenBill("K3", "A2", 2, "2024-05-15 11:40:00");
    db.Exec("update TableInfo set tState = 0 where tID = 'A3'");
    NotifyTablesChanged("'A1','A2',");
    EXPECT_EQ(Tile(view, "A1")->State, 1);
    EXPECT_EQ(Tile(view, "A2")->SubBillCount, 2);
    EXPECT_EQ(Tile(view, "A3")->State, 4);
    ASSERT_TRUE(view->PanelShown());
    EXPECT_EQ(view->Strip.Tiles.size(), 3);
    EXPECT_EQ(view->Strip.Index, 1);
    EXPECT_EQ(view->Value("开台时间")->text(), "24-05-15 11:40:00");
    NotifyTablesChanged("'A3',");
    EXPECT_EQ(Tile(view, "A3")->State, 0);
    EXPECT_EQ(view->Value("当前停用")->text(), "0");
    EXPECT_EQ(view->Value("人均消费")->text(), "0.00"); // a money figure, even without guests
}

TEST_F(TableView, FiguresCountTodayAgainstTheTablesInUse)
{
    QMap<QString, QString> f = ReadTableFigures(CurrentDateTime());
    EXPECT_EQ(f.value("餐台总数"), "3");
    EXPECT_EQ(f.value("当前停用"), "1");
    EXPECT_EQ(f.value("翻 台 率"), "0%");
    EXPECT_EQ(f.value("人均消费"), "0.00"); // no guests today: still money

    OpenBill("K1", "A1", 0, "2024-05-15 10:00:00", 3);
    db.Exec("insert into ReckonBF (bDocNo, bDate, bIncomeM) values ('ZD1', '2024-05-15 11:00:00', 90),"
            " ('ZD0', '2024-05-14 11:00:00', 500);"
            "insert into BillInfo (bID, bTableID, bInRoom, bManNum, bDocNo) values ('S1', 'A2', 0, 3, 'ZD1')");
    f = ReadTableFigures(CurrentDateTime());
    EXPECT_EQ(f.value("翻 台 率"), "100%"); // one settled and one open bill on two tables in use
    EXPECT_EQ(f.value("上 座 率"), "33%");
    EXPECT_EQ(f.value("人均消费"), "30.00");
    EXPECT_EQ(f.value("最高消费"), "90.00");
    EXPECT_EQ(f.value("已结人数"), "3");
    EXPECT_EQ(f.value("未结人数"), "3");

    db.Exec("delete from TableInfo");
    EXPECT_EQ(ReadTableFigures(CurrentDateTime()).value("上 座 率"), "0%");
}

} // namespace
