// The main window against a real database: views, counts, refreshes, the dispatcher and keys.
#include "desk/deskmessages.h"
#include "desk/map/findtablekeyboard.h"
#include "core/lookups.h"
#include "foundation/housegrid.h"
#include "core/rights.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"
#include "tests/desk/deskwindow.h"
#include "tests/support/keys.h"
#include "tests/support/ownserver.h"

#include <gmock/gmock.h>

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSqlQuery>
#include <QTabBar>
#include <QTimer>
#include <functional>
#include "controls/kwpngbutton.h"

namespace {

QStringList Ids(const QList<TTableInfo> &tiles)
{
    QStringList ids;
    for (const TTableInfo &t : tiles)
        ids << t.TableId;
    return ids;
}

QStringList Captions(const QList<QPushButton *> &buttons)
{
    QStringList captions;
    for (QPushButton *b : buttons)
        captions << b->text();
    return captions;
}

int LogRows(const QString &text)
{
    TQuery q;
    TSqlHelper().OpenQueryParams(q, "select 1 from SysLog where sContent = :t", {TParameterMap("t", text)});
    return q.RecordCount();
}

// The one value `sql` reads on `db`.
QString Text(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    return q.exec(sql) && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
}

// Keeps a picture of the window when DESK_PICTURES is set (docs/screens/ pictures).
void Picture(TDeskMainForm &window, const char *name)
{
    const QString folder = qEnvironmentVariable("DESK_PICTURES");
    if (!folder.isEmpty())
        window.grab().save(QDir(folder).filePath(QString::fromUtf8(name)));
}

} // namespace

TEST_F(DeskWindow, ShowsEachViewWithItsStatesAndCounts)
{
    EXPECT_EQ(window->Label_Main_User->text(), "操作员：[0000]admin");
    ASSERT_EQ(window->tc_Table->count(), 5);
    EXPECT_EQ(window->tc_Table->tabText(1), "  大厅  ");
    EXPECT_EQ(window->tc_Table->tabText(3), "  关联 |  团体   ");
    EXPECT_EQ(gRoomTabIds, QStringList({"-1", "001", "002"}));
    EXPECT_EQ(Captions(window->StateButtons).mid(0, 6),
              QStringList({"空闲(3)", "占用(4)", "预订(1)", "脏台(1)", "停用(1)", "全部(10)"}));
    EXPECT_FALSE(window->StateButtons[6]->isEnabled()); // 拼台

    // Plain view, all rooms.
    EXPECT_EQ(window->ViewMode, mvPlain);
    ASSERT_EQ(window->Tiles.size(), 10);
    EXPECT_EQ(Tile("A3").State, 2);
    EXPECT_EQ(Tile("A5").State, 4);
    EXPECT_EQ(Tile("S1").SubBillCount, 2);
    EXPECT_EQ(window->imgView->width(), window->sb_Table->viewport()->width());
    EXPECT_GE(window->imgView->height(), window->sb_Table->viewport()->height());
    Picture(*window, "halldesk-plain.png");
    window->SelectTableTile("S1");
    Picture(*window, "halldesk-strip.png");
    window->SelectTableTile("A2");
    Picture(*window, "halldesk-details.png");

    window->tc_Table->setCurrentIndex(2);
    EXPECT_EQ(Ids(window->Tiles), QStringList({"B1", "B2", "B3"}));

    window->tc_Table->setCurrentIndex(3);
    EXPECT_EQ(window->ViewMode, mvLinkedBills);
    EXPECT_EQ(Ids(window->Tiles), QStringList({"B1", "B2"}));
    ASSERT_EQ(window->Groups.size(), 1);
    EXPECT_EQ(window->Groups[0].Guests, 10);
    Picture(*window, "halldesk-linked.png");

    window->tc_Table->setCurrentIndex(4);
    EXPECT_EQ(window->ViewMode, mvSharedTables);
    EXPECT_EQ(Ids(window->Tiles), QStringList({"S1", "S1"}));
    // The state filter does not apply to the bill views.
    window->StateButtons[0]->click();
    EXPECT_EQ(window->Tiles.size(), 2);
    window->tc_Table->setCurrentIndex(4);
    window->SelectTableTile("S1");
    Picture(*window, "halldesk-shared.png");

    window->tc_Table->setCurrentIndex(0);
    EXPECT_EQ(Ids(window->Tiles), QStringList({"A1", "A10", "B3"}));
    window->StateButtons[1]->click(); // 占用
    EXPECT_EQ(Ids(window->Tiles), QStringList({"A2", "S1", "B1", "B2"}));
    window->StateButtons[5]->click(); // 全部
    EXPECT_EQ(window->Tiles.size(), 10);
}

TEST_F(DeskWindow, ShowsWhatOtherStationsChange)
{
    QSqlDatabase other = db->database.open();
    execOrFail(other, "update TableInfo set tState = 0 where tID = 'A3'");
    execOrFail(other, "update TableInfo set tState = 4 where tID = 'A1'");
    EXPECT_EQ(Tile("A3").State, 2);

    // The periodic rebuild picks the change up and keeps the selected table selected.
    window->SelectTableTile("A2");
    window->Timer_RefreshTable->setInterval(20);
    window->Timer_RefreshTable->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Tile("A3").State == 0; }, 3000));
    EXPECT_EQ(Tile("A1").State, 4);
    EXPECT_EQ(gSelectedTile, IndexOf("A2"));
    window->Timer_RefreshTable->stop();

    // A notified table is redrawn at once, alone.
    execOrFail(other, "update TableInfo set tState = 3 where tID = 'A10'");
    execOrFail(other, "update TableInfo set tState = 3 where tID = 'B3'");
    NotifyTablesChanged("'A10',");
    EXPECT_EQ(Tile("A10").State, 3);
    EXPECT_EQ(Tile("B3").State, 0);
    EXPECT_TRUE(gPendingTables.isEmpty());

    // The counts come from a worker with its own connection.
    window->StartStateCountWorker();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->StateButtons[3]->text() == "脏台(3)"; }, 5000));
    EXPECT_EQ(window->StateButtons[0]->text(), "空闲(1)");
    // Overlapping workers each deliver; the window joins any still running when it goes.
    window->StartStateCountWorker();
    window->StartStateCountWorker();
}

TEST_F(DeskWindow, DispatcherTestsRightsAndRunsRegisteredRoutines)
{
    // Without a selected tile, F4, F5, F6 and F8 bring up the finder over every table.
    for (int key : {Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F8}) {
        window->FindTable->hide();
        PressKey(window.get(), key);
        EXPECT_TRUE(window->FindTable->isVisible()) << key;
        EXPECT_EQ(window->FindTable->lb_Table->count(), 10);
        EXPECT_FALSE(window->FindTable->OccupiedOnly);
    }
    window->FindTable->hide();
    EXPECT_TRUE(db->prompts.Entries().isEmpty());

    // F7 (link) runs without a tile; not built yet, it says so.
    PressKey(window.get(), Qt::Key_F7);
    EXPECT_EQ(db->prompts.Texts(), QStringList({QStringLiteral("[关联餐台] 功能暂未提供！")}));

    // A registered routine gets the table id, and its result 1 redraws the map.
    Record(1);
    Record(8, 0);
    window->SelectTableTile("A1");
    PressKey(window.get(), Qt::Key_F4);
    EXPECT_EQ(calls, QStringList({"1:A1"}));
    EXPECT_EQ(gSelectedTile, -1); // the redraw deselects
    // Alt+F4 is not the open command.
    window->SelectTableTile("A1");
    PressKey(window.get(), Qt::Key_F4, Qt::AltModifier);
    EXPECT_EQ(calls.size(), 1);

    // The default action of a dirty table is the state command.
    window->SelectTableTile("A4");
    PressKey(window->sb_Table, Qt::Key_Return);
    EXPECT_EQ(calls.last(), "8:");

    // In a bill view the open command does nothing.
    window->tc_Table->setCurrentIndex(3);
    window->SelectTableTile("B1");
    window->RunTableCommand(1);
    EXPECT_EQ(calls.size(), 2);
    window->tc_Table->setCurrentIndex(0);

    // A refused right shows the tip and runs nothing.
    db->prompts.Clear();
    gOperatorName = "张三";
    gRightsFront = QString(26, '1');
    gRightsFront[FrontRight::OpenTable - 1] = '0';
    window->SelectTableTile("A1");
    window->RunTableCommand(1);
    EXPECT_EQ(db->prompts.Texts(), QStringList({"权限不足，请联系管理员！"}));
    EXPECT_EQ(calls.size(), 2);
    // The menu functions test theirs too; forms without a right say they are not available.
    db->prompts.Clear();
    gRightsFront[FrontRight::KitchenPass - 1] = '0';
    QTest::mouseClick(window->AdvShapeButtons[0], Qt::LeftButton);
    QTest::mouseClick(window->AdvShapeButtons[4], Qt::LeftButton); // 会员管理: no right of the main window's
    EXPECT_EQ(db->prompts.Texts(),
              QStringList({"权限不足，请联系管理员！", QStringLiteral("[会员管理] 功能暂未提供！")}));
}

TEST_F(DeskWindow, ReservedOpeningAndRegistrationWriteTheirLogRows)
{
    Record(2);
    window->SelectTableTile("A3"); // reserved
    window->RunTableCommand(1);
    EXPECT_EQ(db->prompts.Texts(), QStringList({QStringLiteral("[预订开台] 功能暂未提供！")}));

    bool chooserOk = false;
    DeskServices().ChooseReservation = [&](const QString &, QString &destId) {
        destId = "YD001";
        return chooserOk;
    };
    QString seenDest;
    DeskServices().CheckInReserved = [&](const QString &, const QString &destId, bool &addFood, QString &newBill) {
        seenDest = destId;
        addFood = true;
        newBill = "BI-NEW";
        return true;
    };
    const QString row = "餐台 [A3] 预订开台";
    window->SelectTableTile("A3");
    window->RunTableCommand(1);
    EXPECT_EQ(LogRows(row), 0); // chooser cancelled
    chooserOk = true;
    window->SelectTableTile("A3");
    window->RunTableCommand(1);
    EXPECT_EQ(LogRows(row), 1);
    EXPECT_EQ(seenDest, "YD001");
    EXPECT_EQ(calls, QStringList({"2:BI-NEW"}));
    EXPECT_EQ(gCurTableInfo.BillId, "BI-NEW");

    Record(7);
    window->SelectTableTile("A2");
    window->RunTableCommand(7);
    EXPECT_EQ(gSelectedTile, IndexOf("A2"));
    EXPECT_EQ(LogRows("修改餐台 A2 的登记信息"), 1);
}

TEST_F(DeskWindow, EscAsksBeforeTheProgramEnds)
{
    db->prompts.QueueResult(prCancel);
    PressKey(window.get(), Qt::Key_Escape);
    EXPECT_EQ(db->prompts.Texts(), QStringList({"确认退出系统吗?"}));
    EXPECT_TRUE(window->isVisible());
    db->prompts.QueueResult(prOK);
    PressKey(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(DeskWindow, MapKeysAndMouse)
{
    // Four tiles to a row at this width? Count them from the layout.
    const int columns = TileColumns(window->sb_Table->viewport()->width(), 6);
    ClickTile("A1");
    EXPECT_EQ(gSelectedTile, 0);
    EXPECT_EQ(window->MapPopupMenu(), window->pop_POSItem);
    PressKey(window->sb_Table, Qt::Key_Right);
    EXPECT_EQ(gSelectedTile, 1);
    PressKey(window->sb_Table, Qt::Key_Left);
    PressKey(window->sb_Table, Qt::Key_Left);
    EXPECT_EQ(gSelectedTile, 0);
    PressKey(window->sb_Table, Qt::Key_Down);
    EXPECT_EQ(gSelectedTile, qMin(columns, 9));

    // A click on empty space deselects and clears the current table.
    QTest::mouseClick(window->imgView, Qt::LeftButton, Qt::NoModifier,
                      QPoint(window->imgView->width() - 3, window->imgView->height() - 3));
    EXPECT_EQ(gSelectedTile, -1);
    EXPECT_EQ(window->MapPopupMenu(), window->pop_POSNil);
    EXPECT_TRUE(gCurTableInfo.TableId.isEmpty());
    EXPECT_EQ(gCurTableInfo.LinkMark, "*");
    EXPECT_TRUE(window->TableNameLabel->text().isEmpty());

    // Selecting a linked table in the plain view lights its whole link group, the others
    // purple.
    auto hasPurple = [&](const QString &id) {
        const QRect r = Tile(id).Rect.ToQRect();
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (window->MapBitmap.pixel(x, y) == qRgb(0x80, 0, 0x80))
                    return true;
        return false;
    };
    ClickTile("B1");
    EXPECT_TRUE(hasPurple("B2"));
    EXPECT_FALSE(hasPurple("B1"));
    ClickTile("A1");
    EXPECT_FALSE(hasPurple("B2"));
    window->tc_Table->setCurrentIndex(3);
    window->SelectTableTile("B1");
    EXPECT_FALSE(hasPurple("B2")); // the linked-bill view lights the selected tile alone
}

TEST_F(DeskWindow, TableDetailsAndMenu)
{
    window->SelectTableTile("A2");
    EXPECT_EQ(window->RoomNameLabel->text(), "[001] 大厅");
    EXPECT_EQ(window->TableNameLabel->text(), "[A2] 二号桌");
    EXPECT_EQ(window->MinChargeLabel->text(), "0.00");
    EXPECT_EQ(window->TurnoverLabel->text(), "0");
    EXPECT_EQ(window->GuestsLabel->text(), "3/4");
    EXPECT_EQ(window->StateLabel->text(), "占用");
    EXPECT_EQ(window->OpenTimeLabel->text(), Tile("A2").OpenTime.mid(2));
    // The sample opens A2 65 minutes before it is loaded, to the minute: a minute may turn
    // between loading and looking.
    EXPECT_THAT(window->ElapsedLabel->text(), ::testing::AnyOf("01小时05分", "01小时06分"));
    EXPECT_EQ(window->MemoLabel->text(), "靠窗");
    EXPECT_EQ(window->ConsumeLabel->text(), "76.00");
    EXPECT_EQ(window->DepositLabel->text(), "100");
    EXPECT_EQ(window->grd_ListBill->Model()->rowCount(), 1); // the pending line is not listed
    EXPECT_TRUE(window->TableMenuItem("加　　单")->isEnabled());
    EXPECT_FALSE(window->TableMenuItem("开　　单")->isEnabled());
    EXPECT_FALSE(window->TableMenuItem("餐台状态")->isEnabled());

    window->SelectTableTile("A1");
    EXPECT_EQ(window->TurnoverLabel->text(), "1");
    EXPECT_EQ(window->GuestsLabel->text(), "0/4");
    EXPECT_TRUE(window->OpenTimeLabel->text().isEmpty());
    EXPECT_TRUE(window->ConsumeLabel->text().isEmpty());
    EXPECT_TRUE(window->DepositLabel->text().isEmpty());
    EXPECT_EQ(window->grd_ListBill->Model()->rowCount(), 0);
    EXPECT_TRUE(window->TableMenuItem("开　　单")->isEnabled());
    EXPECT_FALSE(window->TableMenuItem("结　　账")->isEnabled());

    window->SelectTableTile("A4");
    EXPECT_TRUE(window->TableMenuItem("餐台状态")->isEnabled());
    EXPECT_FALSE(window->TableMenuItem("开　　单")->isEnabled());
    EXPECT_TRUE(window->TableMenuItem("团体开单")->isEnabled());
    // A whole map drawn again (as after a settlement) selects nothing: the details and the lines
    // are empty, not those of the table selected before.
    window->SelectTableTile("A2");
    ASSERT_EQ(window->grd_ListBill->Model()->rowCount(), 1);
    window->RedrawTableMap();
    EXPECT_TRUE(window->TableNameLabel->text().isEmpty());
    EXPECT_TRUE(window->ConsumeLabel->text().isEmpty());
    EXPECT_EQ(window->grd_ListBill->Model()->rowCount(), 0);
}

TEST_F(DeskWindow, BillLinesShowEveryColumnWholeInItsFormat)
{
    QSqlDatabase other = db->database.open();
    execOrFail(other, "insert into BillDetail (dBillID, dIsTemp, dGoodsID, dGoodsName, dGoodsUnit, dGoodsPrice,"
                      " dRateAgio, dGoodsNum, dWaiter, dUser) values"
                      " ('BI01261214001', 0, 'G001', '清蒸东星斑', '条', 1200, 0.95, 1.5, '', '[0000]admin')");
    ClickTile("A2");
    THouseGrid *grid = window->grd_ListBill;
    ASSERT_EQ(grid->Model()->rowCount(), 2);
    struct Case {
        QString caption;
        QStringList cells;
        QString footer;
    };
    const Case cases[] = {
        {"单价", {"38.00", "1,200.00"}, ""},
        {"折扣", {"1", "0.95"}, ""},
        {"数量", {"2", "1.5"}, "3.5"},
        {"合计", {"76.00", "1,710.00"}, "1,786.00"},
    };
    QHeaderView *h = grid->View()->horizontalHeader();
    QFont bold = h->font();
    bold.setBold(true);
    const QFontMetrics captionFont(bold);
    const QFontMetrics cellFont(grid->View()->font());
    for (const Case &c : cases) {
        int column = -1;
        for (int i = 0; i < grid->Model()->columnCount(); ++i)
            if (grid->Model()->Columns()[i].Caption == c.caption)
                column = i;
        ASSERT_GE(column, 0) << c.caption.toStdString();
        for (int r = 0; r < 2; ++r)
            EXPECT_EQ(grid->Proxy()->index(r, column).data().toString(), c.cells[r]) << c.caption.toStdString();
        EXPECT_EQ(grid->FooterText(column), c.footer) << c.caption.toStdString();
    }
    EXPECT_EQ(window->ConsumeLabel->text(), "1,786.00");
    // Each shown column's own width holds its caption, its cells and its footer.
    const auto holds = [&](int column, int width) {
        const QString caption = grid->Model()->Columns()[column].Caption;
        EXPECT_LT(captionFont.horizontalAdvance(caption), width) << caption.toStdString();
        EXPECT_LT(cellFont.horizontalAdvance(grid->FooterText(column)), width) << caption.toStdString();
        for (int r = 0; r < 2; ++r)
            EXPECT_LT(cellFont.horizontalAdvance(grid->Proxy()->index(r, column).data().toString()), width)
                << caption.toStdString();
    };
    for (int column : grid->VisibleColumnsInOrder())
        holds(column, grid->ColumnWidth(column));
    // On the smallest screen and a larger one the prices, quantities and the total stand whole in
    // the panel beside the map, no sideways scrolling needed to read them; the larger screen's
    // panel is wider.
    int panel = 0;
    for (const QSize screen : {QSize(1024, 768), QSize(1280, 1024)}) {
        window->resize(screen);
        QApplication::processEvents();
        ClickTile("A2"); // the map is laid out again for the new width
        ASSERT_EQ(grid->Model()->rowCount(), 2);
        EXPECT_GT(window->ViewDetail->width(), panel) << screen.width();
        panel = window->ViewDetail->width();
        const int room = grid->View()->viewport()->width();
        for (const Case &c : cases) {
            int column = -1;
            for (int i = 0; i < grid->Model()->columnCount(); ++i)
                if (grid->Model()->Columns()[i].Caption == c.caption)
                    column = i;
            EXPECT_LE(h->sectionViewportPosition(column) + h->sectionSize(column), room)
                << c.caption.toStdString() << " at " << screen.width();
            holds(column, h->sectionSize(column));
            EXPECT_EQ(grid->FooterShownText(column), c.footer) << c.caption.toStdString() << " at " << screen.width();
        }
        Picture(*window, QStringLiteral("halldesk-bill-%1.png").arg(screen.width()).toUtf8().constData());
    }
}

TEST(MainWindowClock, DateTimeAndWeekday)
{
    EXPECT_EQ(ClockText(QDateTime(QDate(2026, 12, 14), QTime(9, 5, 59))), "2026年12月14日 09:05 周一 ");
}

TEST_F(DeskWindow, ArrowKeysKeepTheSelectionInView)
{
    // Enough tables for the map to be taller than its area.
    QSqlDatabase other = db->database.open();
    execOrFail(other, "insert into TableInfo (tID, tName, tRoomID) select 'X' || lpad(n::text, 2, '0'),"
                      " '加' || n, '002' from generate_series(1, 60) n");
    window->RedrawTableMap();
    const int height = window->sb_Table->viewport()->height();
    const int columns = TileColumns(window->sb_Table->viewport()->width(), 6);
    // The first tile of the last row that is wholly in view (row k ends at 80k + 80).
    const int rowsInView = height / 80;
    const int index = (rowsInView - 1) * columns;
    ASSERT_LT(index + columns, window->Tiles.size());
    window->SelectTileAt(index);
    window->sb_Table->setFocus();
    PressKey(window->sb_Table, Qt::Key_Down);
    ASSERT_EQ(gSelectedTile, index + columns);
    const TRect r = window->Tiles[gSelectedTile].Rect;
    EXPECT_EQ(window->MapTop(), r.Top + 74 + 6 - height);
    EXPECT_LE(r.Bottom - window->MapTop(), height); // fully visible
    // Back up past the top: it scrolls back.
    for (int i = 0; i < rowsInView + 1; ++i)
        PressKey(window->sb_Table, Qt::Key_Up);
    EXPECT_LT(gSelectedTile, columns); // the first row
    EXPECT_EQ(window->MapTop(), 0);
}

TEST_F(DeskWindow, AChangedTableRepaintsItsTileAloneAndAChangeBackRestoresIt)
{
    QSqlDatabase other = db->database.open();
    auto change = [&](const char *sql, const char *table) {
        return [&other, sql, table] {
            execOrFail(other, sql);
            NotifyTablesChanged(QStringLiteral("'%1',").arg(table));
        };
    };
    struct Case {
        const char *what;
        QString table;
        std::function<void()> apply;
        std::function<void()> revert;
        bool textsChange = true;
    };
    const QPoint emptySpace(window->imgView->width() - 3, window->imgView->height() - 3);
    const Case cases[] = {
        {"state", "A1", change("update TableInfo set tState = 3 where tID = 'A1'", "A1"),
         change("update TableInfo set tState = 0 where tID = 'A1'", "A1")},
        {"guests", "A2", change("update BillInfo set bManNum = 7 where bID = 'BI01261214001'", "A2"),
         change("update BillInfo set bManNum = 3 where bID = 'BI01261214001'", "A2")},
        {"bill amount", "A2",
         change("update BillDetail set dGoodsNum = 5 where dBillID = 'BI01261214001' and dIsTemp = 0", "A2"),
         change("update BillDetail set dGoodsNum = 2 where dBillID = 'BI01261214001' and dIsTemp = 0", "A2")},
        {"bills of a shared table", "S1", change("update BillInfo set bInRoom = 0 where bID = 'BI01261214003'", "S1"),
         change("update BillInfo set bInRoom = 1 where bID = 'BI01261214003'", "S1")},
        {"selection", "A10", [&] { ClickTile("A10"); },
         [&] { QTest::mouseClick(window->imgView, Qt::LeftButton, Qt::NoModifier, emptySpace); }, false},
    };
    auto shownTile = [&](int index) { return window->imgView->Picture().copy(window->Tiles[index].Rect.ToQRect()); };
    window->RedrawTableMap(); // the map shown twice: every tile's picture is kept
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QList<QImage> before;
        for (int i = 0; i < window->Tiles.size(); ++i)
            before << shownTile(i);
        const QStringList lines = TileLines(Tile(c.table));
        const int changed = IndexOf(c.table);

        c.apply();
        for (int i = 0; i < window->Tiles.size(); ++i)
            EXPECT_EQ(shownTile(i) == before[i], i != changed) << window->Tiles[i].TableId.toStdString();
        EXPECT_EQ(TileLines(Tile(c.table)) != lines, c.textsChange);

        c.revert();
        for (int i = 0; i < window->Tiles.size(); ++i)
            EXPECT_TRUE(shownTile(i) == before[i]) << window->Tiles[i].TableId.toStdString();
        EXPECT_EQ(TileLines(Tile(c.table)), lines);
    }
}

// The map is read once per refresh: a command that redraws the whole map after it (the
// settlement) also lists its tables for a refresh; that message, arriving after the redraw,
// reads nothing more. A change another station makes after the redraw therefore shows with the
// next refresh, not through a second read of the settled tables.
TEST_F(DeskWindow, ACommandThatRedrawsTheMapReadsItOnce)
{
    ASSERT_TRUE(window->SelectTableTile("A2"));
    RegisterTableCommand(3, [](const QString &) {
        gPendingTables += QStringLiteral("'A2',");
        PostDeskMessage(gMainWindow, WM_REFRESHTABLE);
        return 1;
    });
    window->RunTableCommand(3);
    const int a2 = IndexOf("A2");
    ASSERT_GE(a2, 0);
    const int drawn = window->Tiles[a2].State;
    QSqlDatabase other = db->database.open();
    execOrFail(other, QStringLiteral("update TableInfo set tState = %1 where tID = 'A2'").arg(drawn == 4 ? 3 : 4));
    QApplication::processEvents();
    EXPECT_EQ(window->Tiles[a2].State, drawn);
    EXPECT_TRUE(gPendingTables.isEmpty());
    // A message of its own still reads the table.
    gPendingTables += QStringLiteral("'A2',");
    PostDeskMessage(gMainWindow, WM_REFRESHTABLE);
    QApplication::processEvents();
    EXPECT_NE(window->Tiles[a2].State, drawn);
}

// A change of height alone (the window maximised) keeps the map as read; a new width lays it
// out again.
TEST_F(DeskWindow, AResizeReadsTheMapOnlyForANewWidth)
{
    const int a2 = IndexOf("A2");
    ASSERT_GE(a2, 0);
    const int drawn = window->Tiles[a2].State;
    QSqlDatabase other = db->database.open();
    execOrFail(other, QStringLiteral("update TableInfo set tState = %1 where tID = 'A2'").arg(drawn == 4 ? 3 : 4));
    window->resize(window->width(), window->height() + 40);
    QApplication::processEvents();
    EXPECT_EQ(window->Tiles[a2].State, drawn);
    window->resize(window->width() + 40, window->height());
    QApplication::processEvents();
    EXPECT_NE(window->Tiles[a2].State, drawn);
}

// Another station settles the selected table and opens it again, telling the programs as they
// tell each other; later it changes a table without a word, which the periodic refresh finds
// (read on a connection of its own). Each time the map repaints that table's tile alone, and the
// details beside the map follow the selected tile, as the cashier sees them.
TEST_F(DeskWindow, ATableChangedElsewhereRepaintsItsTileAndTheDetailsFollowIt)
{
    const TTablesListener listener;
    ASSERT_TRUE(listener.Listening());
    QSqlDatabase other = db->database.open();
    ClickTile("A2");
    ASSERT_EQ(window->StateLabel->text(), "占用");
    auto shownTile = [&](int index) { return window->imgView->Picture().copy(window->Tiles[index].Rect.ToQRect()); };
    const int a2 = IndexOf("A2");
    struct Step {
        const char *what;
        QString sql;
        bool notice;
        QString table;
        int state;
        QString detail;
    };
    const Step steps[] = {
        {"settled",
         "update BillInfo set bInRoom = 0 where bID = 'BI01261214001';"
         " update TableInfo set tState = 0 where tID = 'A2'",
         true, "A2", 0, "空闲"},
        {"opened again",
         "update BillInfo set bInRoom = 1 where bID = 'BI01261214001';"
         " update TableInfo set tState = 1 where tID = 'A2'",
         true, "A2", 1, "占用"},
        {"changed without a word", "update TableInfo set tState = 3 where tID = 'A1'", false, "A1", 3, "占用"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        QList<QImage> before;
        for (int i = 0; i < window->Tiles.size(); ++i)
            before << shownTile(i);
        const int changed = IndexOf(step.table);
        execOrFail(other, step.sql);
        if (step.notice) {
            execOrFail(other, "select pg_notify('hall_tables', '''" + step.table + "'',')");
        } else {
            window->Timer_RefreshTable->setInterval(20);
            window->Timer_RefreshTable->start();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return Tile(step.table).State == step.state; }, 5000));
        window->Timer_RefreshTable->stop();
        QApplication::processEvents();
        for (int i = 0; i < window->Tiles.size(); ++i)
            EXPECT_EQ(shownTile(i) == before[i], i != changed) << window->Tiles[i].TableId.toStdString();
        EXPECT_EQ(gSelectedTile, a2);
        EXPECT_EQ(window->TableNameLabel->text(), "[A2] 二号桌");
        EXPECT_EQ(window->StateLabel->text(), step.detail);
        EXPECT_EQ(gCurTableInfo.State, Tile("A2").State);
    }

    // A command that draws the whole map again leaves no table selected: the details, which
    // would tell the table as it was, are empty.
    Record(3);
    window->RunTableCommand(3);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(gSelectedTile, -1);
    EXPECT_TRUE(window->TableNameLabel->text().isEmpty());
    EXPECT_TRUE(window->StateLabel->text().isEmpty());
}

// Another station changes two tables at once and the programs hear of them several times over
// (the trigger's notice of each state, the station's own list, one table once more): the map
// reads them aside once and repaints those two tiles alone. A later change is a read of its own.
TEST_F(DeskWindow, ABurstOfNoticesIsReadOnceAndRepaintsTheNamedTilesAlone)
{
    const TTablesListener listener;
    ASSERT_TRUE(listener.Listening());
    QSqlDatabase other = db->database.open();
    auto shownTile = [&](int index) { return window->imgView->Picture().copy(window->Tiles[index].Rect.ToQRect()); };
    QList<QImage> before;
    for (int i = 0; i < window->Tiles.size(); ++i)
        before << shownTile(i);
    ASSERT_EQ(Tile("A1").State, 0);
    ASSERT_EQ(Tile("A10").State, 0);
    // The client sessions begun from here on that are still there (the server's own workers,
    // autovacuum's among them, come and go): the map's reads keep theirs.
    const QString since = Text(other, "select clock_timestamp()");
    const auto begunSince = [&] {
        return Text(other,
                    "select coalesce(string_agg(pid::text, ',' order by pid), '') from pg_stat_activity "
                    "where datname = current_database() and backend_type = 'client backend' and backend_start > '"
                        + since + "'::timestamptz");
    };
    execOrFail(other, "update TableInfo set tState = 3 where tID in ('A1', 'A10');"
                      " select pg_notify('hall_tables', '''A1'',''A10'',');"
                      " select pg_notify('hall_tables', '''A10'',')");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Tile("A1").State == 3 && Tile("A10").State == 3; }, 5000));
    QApplication::processEvents();
    for (int i = 0; i < window->Tiles.size(); ++i) {
        const QString id = window->Tiles[i].TableId;
        EXPECT_EQ(shownTile(i) == before[i], id != "A1" && id != "A10") << id.toStdString();
    }
    const QString mapSession = begunSince();
    EXPECT_FALSE(mapSession.isEmpty());
    execOrFail(other, "update TableInfo set tState = 3 where tID = 'B3'");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Tile("B3").State == 3; }, 5000));
    EXPECT_EQ(window->HeardReads, 2);
    EXPECT_EQ(begunSince(), mapSession);
}

// The front desk's window on a server of the case's own, which the case stops and starts again
// as the engine manager does.
class DeskWindowOnItsOwnServer : public DeskWindow {
protected:
    void SetUp() override
    {
        own = std::make_unique<TOwnServer>();
        ASSERT_TRUE(own->ready());
        DeskWindow::SetUp();
    }
    void TearDown() override
    {
        DeskWindow::TearDown();
        own.reset();
    }
    std::unique_ptr<TOwnServer> own;
};

// The server is stopped under the map and started again a few seconds later, with the periodic
// refresh off: the listener listens again by itself, as does one made while the server was away
// (a live view opened then), the map's reader (a connection of its own each time) reads a table
// another station changed after the restart at once, as it does the next one, heard as a notice
// then; nothing is shown to the cashier.
TEST_F(DeskWindowOnItsOwnServer, TheMapFollowsOnceTheServerIsBack)
{
    const TTablesListener listener;
    ASSERT_TRUE(listener.Listening());
    window->Timer_RefreshTable->stop();
    ASSERT_EQ(Tile("A1").State, 0);
    ASSERT_EQ(Tile("B3").State, 0);
    ASSERT_TRUE(own->Stop());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !listener.Listening(); }, 20000));
    const TTablesListener late;
    EXPECT_FALSE(late.Listening());
    QTest::qWait(3000);
    ASSERT_TRUE(own->Start());
    QSqlDatabase other = db->database.open();
    execOrFail(other, "update TableInfo set tState = 3 where tID = 'A1'");
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return Tile("A1").State == 3 && listener.Listening() && late.Listening(); }, 2000));
    EXPECT_EQ(listener.Reconnects(), 1);
    EXPECT_EQ(late.Reconnects(), 1);
    execOrFail(other, "update TableInfo set tState = 3 where tID = 'B3'");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Tile("B3").State == 3; }, 2000));
    EXPECT_TRUE(db->prompts.Texts().isEmpty()) << qPrintable(db->prompts.Texts().join('\n'));
}

// The program changes a table itself and draws it at once; the notices of that change that come
// back to its listener (the trigger's and its own) are not read again, another station's is.
TEST_F(DeskWindow, TheProgramsOwnNoticesComingBackAreNotReadAgain)
{
    const TTablesListener listener;
    ASSERT_TRUE(listener.Listening());
    TSqlHelper helper;
    helper.SetSql("update TableInfo set tState = 3 where tID = 'A1'");
    helper.ExecSql();
    NotifyTablesChanged("'A1',");
    EXPECT_EQ(Tile("A1").State, 3);
    // Committed after the program's own, so heard after them or with them.
    QSqlDatabase other = db->database.open();
    execOrFail(other, "update TableInfo set tState = 3 where tID = 'B3'");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Tile("B3").State == 3; }, 5000));
    QApplication::processEvents();
    EXPECT_EQ(window->HeardReads, 1);
    EXPECT_EQ(Tile("A1").State, 3);
}
