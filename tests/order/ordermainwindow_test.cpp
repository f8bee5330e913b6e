// The table map of the main window over the sample restaurant: tiles, filters, areas, counts,
// the search, the bottom bar and leaving the program.
#include "core/bounds.h"
#include "core/inifile.h"
#include "core/linktexts.h"
#include "core/lookups.h"
#include "core/reconnect.h"
#include "order/touchbillform.h"
#include "order/pfunction.h"
#include "order/terminalsettingsform.h"
#include "order/tableactions.h"
#include "service/checkout.h"
#include "service/linedisposal.h"
#include "service/openbill.h"
#include "service/settle.h"
#include "service/tabletransfer.h"
#include "tests/order/mapfixture.h"
#include "tests/support/loggedlines.h"
#include "tests/support/faultproxy.h"
#include "tests/support/keys.h"
#include "tests/support/modal.h"
#include "tests/support/ownserver.h"
#include "tests/support/pointer.h"
#include "touch/kwtouchgrid.h"
#include "touch/operatorcheckform.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace {

// Starts this test program's case `filter` as a station of its own (another process), with
// `names` added to its environment (the database it works on among them).
void StartStation(QProcess &station, const QString &filter, const QList<QPair<QString, QString>> &names)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto &[name, value] : names)
        env.insert(name, value);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("GTEST_TOTAL_SHARDS");
    env.remove("GTEST_SHARD_INDEX");
    station.setProcessEnvironment(env);
    station.setProcessChannelMode(QProcess::MergedChannels);
    station.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + filter});
}

// The front desk as a program of its own on the test's database: one change of a table through
// its own routines (DeskStation.ChangesATable, "open", "transfer", "guests", "settle" or "return"
// of the first line of `goods`), telling no map but through the database's notices.
void RunDeskStation(DeskDatabase &db, const char *action, const char *goods = "")
{
    QProcess station;
    StartStation(station, "DeskStation.ChangesATable",
                 {{"HALL_DESK_STATION_DB", db.database.name()},
                  {"HALL_DESK_STATION_ACTION", QString::fromLatin1(action)},
                  {"HALL_DESK_STATION_GOODS", QString::fromLatin1(goods)}});
    ASSERT_TRUE(station.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(station.readAll());
    ASSERT_EQ(station.exitCode(), 0) << qPrintable(output);
    ASSERT_TRUE(output.contains("[       OK ] DeskStation.ChangesATable")) << qPrintable(output);
}

TEST_F(TableMap, EveryTableByAreaWithTheCountsOfAll)
{
    EXPECT_EQ(Tiles(), QStringList({"A1:0", "A10:0", "A2:1", "A3:2", "A4:3", "A5:4", "S1:1", "B1:1", "B2:1", "B3:0"}));
    EXPECT_EQ(Counts(), QStringList({"  全部:10", "  空台:3", "  占用:4", "  预订:1"}));
    QStringList areas;
    for (int i = 0; i < window.tv_Area->Items().Count(); ++i)
        areas << window.tv_Area->Items()[i]->Caption();
    EXPECT_EQ(areas, QStringList({"全部", "大厅", "包间"}));
}

TEST_F(TableMap, FilterAndAreaNarrowTheTilesNotTheCounts)
{
    // Another station opens B3 meanwhile: the next touch shows it.
    QSqlDatabase other = db.database.open();
    execOrFail(other, QStringLiteral("update TableInfo set tState = 1 where tID = 'B3'"));
    window.bt_Null->Click();
    EXPECT_EQ(Tiles(), QStringList({"A1:0", "A10:0"}));
    EXPECT_EQ(Counts(), QStringList({"  全部:10", "  空台:2", "  占用:5", "  预订:1"}));
    // The filter in force stands out: its button alone has a colour of its own.
    const auto filterOn = [&] {
        const QList<TKWTouchButton *> filters{window.bt_ShowAll, window.bt_Null, window.bt_Use, window.bt_Destine};
        QStringList alone;
        for (TKWTouchButton *b : filters)
            if (std::count_if(filters.begin(), filters.end(),
                              [b](TKWTouchButton *o) { return o->Color() == b->Color(); })
                == 1)
                alone << b->objectName();
        return alone;
    };
    EXPECT_EQ(filterOn(), QStringList({"bt_Null"}));

    // The filter stays when the area changes.
    window.bt_Use->Click();
    TouchArea(2);
    EXPECT_EQ(Tiles(), QStringList({"B1:1", "B2:1", "B3:1"}));
    EXPECT_EQ(filterOn(), QStringList({"bt_Use"}));
    window.bt_ShowAll->Click();
    TouchArea(0);
    EXPECT_EQ(Tiles().size(), 10);
    EXPECT_EQ(filterOn(), QStringList({"bt_ShowAll"}));
}

TEST_F(TableMap, AChangeNoticeRepaintsTheListedTilesOnly)
{
    gMainWindow = &window;
    window.bt_Null->Click(); // A1, A10, B3
    QSqlDatabase other = db.database.open();
    execOrFail(other, QStringLiteral("update TableInfo set tState = 1 where tID in ('A10', 'B3', 'A4')"));
    NotifyTablesChanged(QStringLiteral("'A10','B3','A4','ZZ',"));
    EXPECT_EQ(Tiles(), QStringList({"A1:0", "A10:1", "B3:1"}));
    // The counts describe the tables as the tiles now show them: A1 alone is free.
    EXPECT_EQ(Counts(), QStringList({"  全部:10", "  空台:1", "  占用:7", "  预订:1"}));
    NotifyTablesChanged(QString());
    EXPECT_EQ(Tiles().size(), 3);
}

TEST_F(TableMap, AnotherProgramsChangeShowsAtOnceAndATouchActsOnTheTableAsItIsNow)
{
    const TTablesListener listener;
    ASSERT_TRUE(listener.Listening());
    EXPECT_EQ(Tiles()[2], "A2:1");
    // The front desk moves A2's bill to A10 with its own routine; it has none of this map to
    // tell directly.
    gMainWindow = nullptr;
    TTransferredBill moved;
    ASSERT_TRUE(TransferBillTo(QStringLiteral("BI01261214001"), QStringLiteral("A10"), moved));
    NotifyTablesChanged(QStringLiteral("'A2','A10',"));
    gMainWindow = &window;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return Tiles().mid(0, 3) == QStringList({"A1:0", "A10:1", "A2:0"});
        },
        2000))
        << qPrintable(Tiles().join(' '));

    // A station that sends no notice moves the bill on to A1: the touch on A10's tile (drawn
    // occupied) finds it free and opens it, not "没有找到该餐台信息!".
    gMainWindow = nullptr;
    ASSERT_TRUE(TransferBillTo(QStringLiteral("BI01261214001"), QStringLiteral("A1"), moved));
    gMainWindow = &window;
    ConnectOrderService();
    LoginAs(QStringLiteral("0000"));
    db.prompts.QueueInput(QStringLiteral("2"));
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto *screen = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            screen->reject();
    });
    closer.start();
    TouchTable(QStringLiteral("A10"));
    closer.stop();
    EXPECT_EQ(db.prompts.Texts(), QStringList({"请输入人数:"}));
    QSqlDatabase other = db.database.open();
    QSqlQuery bill(other);
    ASSERT_TRUE(bill.exec(QStringLiteral("select bManNum from BillInfo where bInRoom = 1 and bTableID = 'A10'")));
    ASSERT_TRUE(bill.next());
    EXPECT_EQ(bill.value(0).toInt(), 2);
    CurrentOperator().Logout();
    ResetOrderService();
}

// A station case's program: its globals in a folder of its own and con_Global on `database` of
// the server the environment names.
struct TStationProgram {
    explicit TStationProgram(const QString &database)
    {
        InitGlobals(folder.path());
        dm.ConnectGlobal(SettingsOn(TestServer::fromEnvironment(), database));
        DM = &dm;
    }
    ~TStationProgram() { DM = nullptr; }
    QTemporaryDir folder;
    TDM dm;
};

// The front desk is another program on the database: it opens A1, moves A2's bill to A10 and
// settles it there with its own routines and no map of its own to tell. Each change shows on
// this map with the counts of the tables as they are now, while the map waits for nothing.
TEST_F(TableMap, AnotherProgramsOpeningMoveAndSettlementShowWithTheirCounts)
{
    gMainWindow = &window;
    const TTablesListener listener;
    ASSERT_TRUE(listener.Listening());
    const struct {
        const char *action;
        QStringList tiles, counts;
    } steps[] = {
        {"open", {"A1:1", "A10:0", "A2:1"}, {"  全部:10", "  空台:2", "  占用:5", "  预订:1"}},
        {"transfer", {"A1:1", "A10:1", "A2:0"}, {"  全部:10", "  空台:2", "  占用:5", "  预订:1"}},
        {"settle", {"A1:1", "A10:0", "A2:0"}, {"  全部:10", "  空台:3", "  占用:4", "  预订:1"}},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.action);
        RunDeskStation(db, step.action);
        EXPECT_TRUE(QTest::qWaitFor([&] { return Tiles().mid(0, 3) == step.tiles && Counts() == step.counts; }, 2000))
            << qPrintable(Tiles().join(' ') + " / " + Counts().join(' '));
    }
}

// A2's order screen is open at this terminal while the front desk, another program, moves its
// bill to A10, changes its guests from 3 to 5 (修改登记) and then settles it there: the screen
// names A10 and shows 5 guests as soon as each change is heard, and the settlement closes it
// with the word that the table was settled elsewhere.
TEST_F(TableMap, AnOpenOrderScreenFollowsTheFrontDesksMoveAndSettlement)
{
    gMainWindow = &window;
    const TTablesListener listener;
    ASSERT_TRUE(listener.Listening());
    ConnectOrderService();
    LoginAs(QStringLiteral("0000"));
    TTouchBillForm screen;
    screen.LoadBill(QStringLiteral("BI01261214001"));
    ASSERT_EQ(screen.grd_DishList->Columns()[0]->Caption(), "A2");
    bool moved = false;
    OnModal<TTouchBillForm>([&](TTouchBillForm &shown) {
        const int rows = shown.grd_DishList->Items().Count();
        RunDeskStation(db, "transfer");
        moved = QTest::qWaitFor([&] { return shown.grd_DishList->Columns()[0]->Caption() == "A10"; }, 2000);
        EXPECT_TRUE(shown.bt_Dot->Caption().startsWith("A10\n")) << qPrintable(shown.bt_Dot->Caption());
        EXPECT_EQ(shown.grd_DishList->Items().Count(), rows);
        EXPECT_TRUE(shown.isVisible());
        EXPECT_TRUE(db.prompts.Texts().isEmpty()) << qPrintable(db.prompts.Texts().join(' '));
        const auto guests = [&] { return shown.grd_DishList->Columns()[1]->Caption().section(QLatin1Char(' '), 0, 0); };
        ASSERT_EQ(guests(), "3人");
        RunDeskStation(db, "guests");
        EXPECT_TRUE(QTest::qWaitFor([&] { return guests() == "5人"; }, 5000)) << qPrintable(guests());
        EXPECT_TRUE(shown.isVisible());
        RunDeskStation(db, "settle");
        // The screen's own loop ends when the settlement is heard; nothing more runs here.
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &screen, [&] { screen.reject(); });
    guard.start(20000);
    screen.exec();
    EXPECT_TRUE(guard.isActive()) << "the settlement never closed the screen";
    EXPECT_TRUE(moved) << qPrintable(screen.grd_DishList->Columns()[0]->Caption());
    EXPECT_EQ(db.prompts.Texts(), QStringList({"餐台 [A10] 已经结账！"}));
    CurrentOperator().Logout();
    ResetOrderService();
}

// A2's order screen is open at this terminal with a line chosen while the front desk, another
// program, returns a line of the bill whole: the screen follows the bill and the chosen line
// stays chosen where it now stands, so 赠菜 gives that line away; the chosen line itself
// returned leaves none chosen, the waiter is told, and 赠菜 gives nothing away.
TEST_F(TableMap, AnOpenOrderScreenKeepsTheChosenLineWhenTheFrontDeskReturnsALine)
{
    const QString bill = QStringLiteral("BI01261214001");
    gMainWindow = &window;
    const TTablesListener listener;
    ASSERT_TRUE(listener.Listening());
    ConnectOrderService();
    LoginAs(QStringLiteral("0000"));
    // A2: 宫保鸡丁 2, 啤酒 2 and two lines of 米饭 1, all in the kitchen's hands (each sent before
    // the next is ordered, so the second is a line of its own).
    QSqlDatabase other = db.database.open();
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(OrderService().AddDish(bill, QStringLiteral("G003"), QString(), QString(), Money::FromInt(1),
                                           Money::FromInt(-1), QString(), false, QString(), 0));
        execOrFail(other, "update BillDetail set dIsTemp = 0 where dBillID = '" + bill + "'");
    }
    const auto lineIds = [&](const QString &goods) {
        QSqlQuery q(other);
        q.exec("select dID from BillDetail where dBillID = '" + bill + "' and dGoodsID = '" + goods + "' order by dID");
        QList<int> ids;
        while (q.next())
            ids << q.value(0).toInt();
        return ids;
    };
    const QList<int> rice = lineIds("G003");
    ASSERT_EQ(rice.size(), 2);
    const struct {
        const char *what;
        int chosenRow;        // the waiter's touch
        const char *returned; // the goods whose first line the front desk returns
        int rowAfter;         // chosen after the screen followed (-1: none)
        QStringList prompts;
        int given; // the line 赠菜 gave away (0: none)
    } cases[] = {
        {"the chosen line returned",
         0, // 宫保鸡丁
         "G001",
         -1,
         {"您选中的[宫保鸡丁]已在其他站点退掉或转走，请重新选择菜品!", "请先选择菜品!"},
         0},
        {"a line above the chosen one returned",
         1, // the first 米饭, under 啤酒
         "G002",
         0,
         {"确认赠送该菜品?<br>[二号桌] 米饭 1碗"},
         rice[0]},
    };
    TTouchBillForm screen;
    screen.LoadBill(bill);
    OnModal<TTouchBillForm>([&](TTouchBillForm &shown) {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.what);
            TKWTouchGrid *grid = shown.grd_DishList;
            const int rows = grid->Items().Count();
            ClickAtPointer(grid, grid->RowRect(c.chosenRow).center());
            ASSERT_EQ(grid->GetSelectedIndex(), c.chosenRow);
            db.prompts.Clear();
            RunDeskStation(db, "return", c.returned);
            EXPECT_TRUE(QTest::qWaitFor([&] { return grid->Items().Count() == rows - 1; }, 5000));
            EXPECT_EQ(grid->GetSelectedIndex(), c.rowAfter);
            ClickAtPointer(shown.bt_[1]); // 修改
            ClickAtPointer(shown.bt_[2]); // 赠菜
            EXPECT_EQ(db.prompts.Texts(), c.prompts);
            QSqlQuery given(other);
            ASSERT_TRUE(
                given.exec("select coalesce(max(dID), 0) from BillDetail where dState = 2 and dBillID = '" + bill + "'")
                && given.next());
            EXPECT_EQ(given.value(0).toInt(), c.given);
            ClickAtPointer(shown.bt_[0]); // back to the first level
        }
        shown.reject();
    });
    screen.exec();
    CurrentOperator().Logout();
    ResetOrderService();
}

// The station AnotherProgramsOpeningMoveAndSettlementShowWithTheirCounts starts: one change of
// the front desk's, through the routines it uses, and nothing told to any map.
TEST(DeskStation, ChangesATable)
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains("HALL_DESK_STATION_DB"))
        GTEST_SKIP() << "started by AnotherProgramsOpeningMoveAndSettlementShowWithTheirCounts only";
    const TStationProgram program(env.value("HALL_DESK_STATION_DB"));
    gMachineNo = gOperatorId = QStringLiteral("01");
    gDepotId = QStringLiteral("01");
    const QString action = env.value("HALL_DESK_STATION_ACTION");
    const QString moved = QStringLiteral("BI01261214001"); // A2's bill
    if (action == "open") {
        QString bill;
        ASSERT_TRUE(CreateBill(QStringLiteral("A1"), 0, 2, QString(), QString(), bill, QString(), false));
    } else if (action == "guests") {
        SaveRegistration(moved, 5, QString(), QString(), false);
    } else if (action == "transfer") {
        TTransferredBill result;
        ASSERT_TRUE(TransferBillTo(moved, QStringLiteral("A10"), result));
    } else if (action == "return") {
        // The whole of the goods' first line returned in the ordering form, whose closing tells
        // the table.
        const TQuery first = OpenSqlOn(
            QSqlDatabase(),
            QStringLiteral("select dID, dGoodsName, dGoodsNum from BillDetail where dBillID = "
                           ":bill and dGoodsID = :goods order by dID limit 1"),
            {{QStringLiteral("bill"), moved}, {QStringLiteral("goods"), env.value("HALL_DESK_STATION_GOODS")}});
        ASSERT_FALSE(first.IsEmpty());
        TOrderLine line;
        line.Id = first.Fields(0).AsInteger();
        line.GoodsId = env.value("HALL_DESK_STATION_GOODS");
        line.GoodsName = first.Fields(1).AsString();
        ReturnLine(moved, line, TDisposal{first.Fields(2).AsMoney(), QStringLiteral("客人不要")});
        NotifyTablesChanged(QStringLiteral("'A2',"));
    } else {
        TCheckoutModel model;
        QString error;
        ASSERT_TRUE(LoadCheckoutBill(model, moved, error)) << error.toStdString();
        ChoosePaymentType(model, ptCash);
        model.Tendered = std::max(model.StillToPay, Money());
        UpdateChange(model);
        CollectTenders(model);
        ASSERT_TRUE(SettleBillsOn(model).Outcome.IsDone());
    }
}

// The server ends the listening connection (as a restart or an administrator would): the
// listener says so in the log, makes it again while the window goes on, draws every table once
// more (a table changed while it was deaf shows), and the next program's notice is heard.
TEST_F(TableMap, TheNoticesAreHeardAgainAfterTheListenersConnectionEnded)
{
    const TLoggedLines logged;
    gMainWindow = &window;
    {
        const TTablesListener listener;
        ASSERT_TRUE(listener.Listening());
        ASSERT_EQ(Tiles()[1], "A10:0");
        QSqlDatabase other = db.database.open();
        // Opened by a station that sends no notice, then the listener's connection is ended.
        execOrFail(other, QStringLiteral("update TableInfo set tState = 1 where tID = 'A10'"));
        QSqlQuery ended(other);
        ASSERT_TRUE(ended.exec(QStringLiteral("select count(pg_terminate_backend(pid, 5000)) from pg_stat_activity "
                                              "where application_name = '%1' and datname = current_database()")
                                   .arg(TTablesListener::kApplicationName)));
        ASSERT_TRUE(ended.next());
        ASSERT_EQ(ended.value(0).toInt(), 1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return listener.Reconnects() == 1 && Tiles()[1] == "A10:1"; }, 20000))
            << qPrintable(Tiles().join(' '));
        EXPECT_TRUE(listener.Listening());
        // Another program's notice reaches the map again.
        execOrFail(other, QStringLiteral("update TableInfo set tState = 0 where tID = 'A10'"));
        execOrFail(other, QStringLiteral("select pg_notify('hall_tables', '''A10'',')"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return Tiles()[1] == "A10:0"; }, 20000)) << qPrintable(Tiles().join(' '));
    }
    EXPECT_EQ(logged.With(QStringLiteral("Table notices")),
              QStringList({"Table notices: the connection to the database server was lost; making it again",
                           "Table notices: listening again; every table is drawn once more"}));
}

// The program's link changes while it runs (another database, as a restore that swaps them or a
// new link leaves it): the listener follows con_Global there and says so.
TEST_F(TableMap, TheListenerFollowsALinkChangedWhileTheProgramRuns)
{
    const TLoggedLines logged;
    TestDatabase second;
    QSqlDatabase global = GlobalConnection();
    const QString first = global.databaseName();
    const QString where =
        QStringLiteral("select string_agg(datname, ',') from pg_stat_activity where application_name = '%1' "
                       "and datname in ('%2', '%3')")
            .arg(TTablesListener::kApplicationName, first, second.name());
    QSqlDatabase watcher = db.database.open();
    const auto listeningOn = [&] {
        QSqlQuery q(watcher);
        return q.exec(where) && q.next() ? q.value(0).toString() : QString();
    };
    {
        const TTablesListener listener;
        ASSERT_TRUE(listener.Listening());
        EXPECT_EQ(listeningOn(), first);
        global.close();
        global.setDatabaseName(second.name());
        ASSERT_TRUE(global.open());
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return listener.Reconnects() == 1 && listeningOn() == second.name(); }, 20000))
            << qPrintable(listeningOn());
        EXPECT_TRUE(listener.Listening());
    }
    global.close();
    global.setDatabaseName(first);
    ASSERT_TRUE(global.open());
    EXPECT_EQ(logged.With(QStringLiteral("Table notices")),
              QStringList({"Table notices: the database link changed; listening on the new one",
                           "Table notices: listening again; every table is drawn once more"}));
}

// The network to the server goes away under the listener: the window goes on handling its events
// while the listener waits, and when the program's link is made again (here straight to the
// server) the listener follows it and the other programs' notices are heard again.
TEST_F(TableMap, WhileTheServerIsAwayTheWindowGoesOnAndTheListenerFollowsTheNewLink)
{
    const TLoggedLines logged;
    gMainWindow = &window;
    auto proxy = std::make_unique<TFaultProxy>(db.database.server());
    TConnectionSettings through = db.Settings();
    through.port = proxy->Port();
    db.dm.ConnectGlobal(through);
    {
        const TTablesListener listener;
        ASSERT_TRUE(listener.Listening());
        proxy.reset(); // nothing answers on that port any more
        ASSERT_TRUE(QTest::qWaitFor([&] { return !listener.Listening(); }, 20000));
        bool handled = false;
        QTimer::singleShot(0, [&] { handled = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return handled; }, 20000));
        EXPECT_FALSE(listener.Listening());
        db.dm.ConnectGlobal(db.Settings());
        EXPECT_TRUE(QTest::qWaitFor([&] { return listener.Reconnects() == 1 && listener.Listening(); }, 20000));
        QSqlDatabase other = db.database.open();
        execOrFail(other, QStringLiteral("update TableInfo set tState = 1 where tID = 'A10'"));
        execOrFail(other, QStringLiteral("select pg_notify('hall_tables', '''A10'',')"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return Tiles()[1] == "A10:1"; }, 20000)) << qPrintable(Tiles().join(' '));
    }
    EXPECT_EQ(logged.With(QStringLiteral("Table notices")),
              QStringList({"Table notices: the connection to the database server was lost; making it again",
                           "Table notices: the database link changed; listening on the new one",
                           "Table notices: listening again; every table is drawn once more"}));
}

// HallOrder's map over the sample restaurant on a server of the case's own, which the case stops
// and starts again as the engine manager does.
class TableMapOnItsOwnServer : protected TOwnServerFirst, public TableMap {};

// The tiles of a map: "id:state" each.
QStringList TilesOf(const TOrderMainWindow &window)
{
    QStringList tiles;
    for (int i = 0; i < window.tv_Tables->Items().Count(); ++i)
        tiles << QStringLiteral("%1:%2").arg(window.tv_Tables->Items()[i]->ID).arg(window.tv_Tables->Items()[i]->State);
    return tiles;
}

// The engine manager stops the server under two HallOrder stations and starts it again a few
// seconds later. Neither program is touched: each listener makes its connection again by itself
// once the server is back, a table another station opens after the restart shows on both maps
// at once, as does the next one (heard as a notice then), and no station shows a fault.
TEST_F(TableMapOnItsOwnServer, BothStationsMapsFollowOnceTheServerIsBack)
{
    ASSERT_TRUE(own.ready());
    const TLoggedLines logged;
    gMainWindow = &window;
    const TTablesListener listener;
    ASSERT_TRUE(listener.Listening());

    QProcess station;
    StartStation(station, "OrderStation.FollowsTheMap", {{"HALL_ORDER_STATION_DB", db.database.name()}});
    QString output;
    QString listening;    // the station's last "listening=… reconnects=…"
    QStringList itsTiles; // and its map's tiles
    const auto stationNow = [&] {
        while (station.canReadLine()) {
            const QString line = QString::fromUtf8(station.readLine()).trimmed();
            output += line + '\n';
            const QStringList parts = line.split(" tiles=");
            if (parts.size() == 2 && parts[0].startsWith("listening=")) {
                listening = parts[0];
                itsTiles = parts[1].split(' ');
            }
        }
        return listening;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return stationNow() == "listening=1 reconnects=0"; }, 60000))
        << qPrintable(output);
    ASSERT_EQ(itsTiles, Tiles());

    ASSERT_TRUE(own.Restart([&] { return !listener.Listening() && stationNow() == "listening=0 reconnects=0"; }, 3000));
    QSqlDatabase other = db.database.open();
    execOrFail(other, QStringLiteral("update TableInfo set tState = 1 where tID = 'A10'"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return stationNow() == "listening=1 reconnects=1" && Tiles()[1] == "A10:1" && itsTiles.value(1) == "A10:1";
        },
        2000))
        << qPrintable(Tiles().join(' ') + " / " + listening + " " + itsTiles.join(' '));
    EXPECT_EQ(listener.Reconnects(), 1);
    EXPECT_TRUE(listener.Listening());
    execOrFail(other, QStringLiteral("update TableInfo set tState = 1 where tID = 'A1'"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            stationNow();
            return Tiles()[0] == "A1:1" && itsTiles.value(0) == "A1:1";
        },
        2000))
        << qPrintable(Tiles().join(' ') + " / " + itsTiles.join(' '));
    EXPECT_EQ(itsTiles, Tiles());
    EXPECT_EQ(Counts(), QStringList({"  全部:10", "  空台:1", "  占用:6", "  预订:1"}));

    station.closeWriteChannel();
    ASSERT_TRUE(station.waitForFinished(60000));
    stationNow();
    output += QString::fromUtf8(station.readAll());
    EXPECT_EQ(station.exitCode(), 0) << qPrintable(output);
    EXPECT_TRUE(output.contains("[       OK ] OrderStation.FollowsTheMap")) << qPrintable(output);
    EXPECT_TRUE(db.prompts.Texts().isEmpty()) << qPrintable(db.prompts.Texts().join('\n'));
    EXPECT_EQ(logged.With(QStringLiteral("Table notices")),
              QStringList({"Table notices: the connection to the database server was lost; making it again",
                           "Table notices: listening again; every table is drawn once more"}));
}

// The second station BothStationsMapsFollowOnceTheServerIsBack starts: HallOrder's map and
// listener on the case's database, which tells on its output how they stand whenever that
// changes, until the case closes its input. A fault it would show ends it failed.
TEST(OrderStation, FollowsTheMap)
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains("HALL_ORDER_STATION_DB"))
        GTEST_SKIP() << "started by BothStationsMapsFollowOnceTheServerIsBack only";
    const TStationProgram program(env.value("HALL_ORDER_STATION_DB"));
    TRecordedPrompts prompts;
    ResetPosOptions(std::make_unique<TPosOptions>(program.folder.path() + "/"));
    {
        TOrderMainWindow window;
        window.LoadAreas();
        window.BuildTableMap();
        gMainWindow = &window;
        const TTablesListener listener;
        std::atomic<bool> closed{false};
        std::thread input([&] {
            char byte;
            while (::read(STDIN_FILENO, &byte, 1) > 0) {
            }
            closed = true;
        });
        QString told;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const QString now = QStringLiteral("listening=%1 reconnects=%2 tiles=%3")
                                        .arg(int(listener.Listening()))
                                        .arg(listener.Reconnects())
                                        .arg(TilesOf(window).join(' '));
                if (now != told) {
                    told = now;
                    std::printf("%s\n", qPrintable(now));
                    std::fflush(stdout);
                }
                return closed.load();
            },
            600000));
        input.join();
        gMainWindow = nullptr;
    }
    EXPECT_TRUE(prompts.Texts().isEmpty()) << qPrintable(prompts.Texts().join('\n'));
    ResetOrderService();
    ResetPosOptions(nullptr);
}

// The sample's beer on A2 and on a bill of S1 never reached the kitchen: their tiles say so
// under the name; once the dishes are sent, the change notice takes the mark off.
TEST_F(TableMap, ATableHoldingUnsentDishesSaysSoOnItsTile)
{
    gMainWindow = &window;
    const auto unsent = [&] {
        QStringList ids;
        for (int i = 0; i < window.tv_Tables->Items().Count(); ++i)
            if (window.tv_Tables->Items()[i]->Caption().endsWith(QStringLiteral("\r未送单")))
                ids << window.tv_Tables->Items()[i]->ID;
        return ids;
    };
    EXPECT_EQ(unsent(), QStringList({"A2", "S1"}));
    QSqlDatabase other = db.database.open();
    execOrFail(other, QStringLiteral("update BillDetail set dIsTemp = 0 where dBillID = 'BI01261214001'"));
    NotifyTablesChanged(QStringLiteral("'A2',"));
    EXPECT_EQ(unsent(), QStringList({"S1"}));
}

TEST_F(TableMap, AFreeTableOpensForTheOperatorWithTheGuestsTyped)
{
    gMainWindow = &window;
    window.show();
    ConnectOrderService(); // the operator check asks who touches
    bool checked = false;
    OnModal<TOperatorCheckForm>([&](TOperatorCheckForm &form) {
        checked = true;
        TypeInto(form.ed_UserID, QStringLiteral("0000"));
        PressKey(form.ed_UserID, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));   // on to the password
        PressKey(form.ed_PassWord, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); // empty: confirmed
    });
    db.prompts.QueueInput(QStringLiteral("3"));
    // The bill's screens follow the check-in; each is closed as it shows.
    QStringList screens;
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&screens] {
        auto *screen = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (screen && !qobject_cast<TOperatorCheckForm *>(screen)) {
            screens << QString::fromLatin1(screen->metaObject()->className());
            screen->reject();
        }
    });
    closer.start();
    TouchTable(QStringLiteral("A1"));
    closer.stop();
    EXPECT_TRUE(checked);
    EXPECT_EQ(window.gs_Operator->text(), QStringLiteral(" 操作员: [0000]admin "));
    EXPECT_TRUE(screens.contains(QString::fromLatin1(TTouchBillForm::staticMetaObject.className())))
        << qPrintable(screens.join(' '));

    QSqlDatabase other = db.database.open();
    QSqlQuery bill(other);
    ASSERT_TRUE(bill.exec(QStringLiteral("select bManNum, bWaiter, bSubTableID from BillInfo "
                                         "where bInRoom = 1 and bTableID = 'A1'")));
    ASSERT_TRUE(bill.next());
    EXPECT_EQ(bill.value(0).toInt(), 3);
    EXPECT_TRUE(bill.value(1).toString().contains(QStringLiteral("0000"))) << qPrintable(bill.value(1).toString());
    EXPECT_EQ(bill.value(2).toInt(), 0);
    EXPECT_FALSE(bill.next());
    EXPECT_EQ(Tiles()[0], QStringLiteral("A1:1"));
    ASSERT_EQ(db.prompts.Entries().size(), 1);
    EXPECT_EQ(db.prompts.Entries()[0].text, QStringLiteral("请输入人数:"));
    CurrentOperator().Logout();
    ResetOrderService();
}

// A touch on a free table that opens nothing says why: a guest count beyond the bounds,
// however many digits were typed, or a server that cannot be reached (not a missing table).
TEST_F(TableMap, ATouchThatOpensNothingNamesTheReason)
{
    LoginAs(QStringLiteral("0000"));
    const QString tooMany = GuestsRefusal(kMaxGuests + 1);
    for (const char *typed : {"99999", "9999999999"}) {
        SCOPED_TRACE(typed);
        db.prompts.Clear();
        db.prompts.QueueInput(QString::fromLatin1(typed));
        TouchTable(QStringLiteral("A1"));
        EXPECT_EQ(db.prompts.Texts(), (QStringList{QStringLiteral("请输入人数:"), tooMany}));
    }
    // The terminal's connection runs over a network whose server then stops answering.
    auto proxy = std::make_unique<TFaultProxy>(db.database.server());
    TConnectionSettings through = db.Settings();
    through.port = proxy->Port();
    db.dm.ConnectGlobal(through);
    ResetOrderService();
    ASSERT_EQ(OrderService().GetTableState(QStringLiteral("A1")), 0);
    proxy.reset();
    db.prompts.Clear();
    db.prompts.QueueInput(QStringLiteral("3"));
    TouchTable(QStringLiteral("A1"));
    // The touch reads the table again before it asks anything: the lost server is told at once.
    ASSERT_EQ(db.prompts.Texts().size(), 1);
    EXPECT_TRUE(db.prompts.Texts()[0].contains(
        QStringLiteral("与数据库服务器%1:%2的连接已断开，重新连接没有成功，请确认数据库服务器正在运行后再试。")
            .arg(through.host)
            .arg(through.port)))
        << db.prompts.Texts()[0].toStdString();
    db.dm.ConnectGlobal(db.Settings());
}

TEST_F(TableMap, OtherStatesAnswerWithAMessage)
{
    QSqlDatabase other = db.database.open();
    execOrFail(other, QStringLiteral("update TableInfo set tState = 6 where tID = 'A10'"));
    window.BuildTableMap();
    TouchTable(QStringLiteral("A10"));
    TouchTable(QStringLiteral("A3"));
    TouchTable(QStringLiteral("A4"));
    EXPECT_EQ(db.prompts.Texts(), QStringList({"该餐台已埋单!", "A3", "A4"}));
}

TEST_F(TableMap, TheSearchActsOnTheOneTableTypedInAnyCase)
{
    QSqlDatabase other = db.database.open();
    execOrFail(other, QStringLiteral("update TableInfo set tState = 6 where tID = 'A10'"));
    // A second "B2" but for case: the search cannot tell them apart.
    execOrFail(other,
               QStringLiteral("insert into TableInfo (tID, tName, tRoomID, tState) values ('b2', '小二号', '002', 2)"));
    window.show();
    window.ed_Find->setFocus();
    const struct {
        const char *typed;
        const char *kept; // what the search shows before Enter
        QStringList said;
    } cases[] = {
        {"a3", "a3", {"A3"}},                 // reserved: its id
        {"A-4*", "A4", {"A4"}},               // keys other than letters and digits dropped
        {"a10", "a10", {"该餐台已埋单!"}},    // the state read now, not the tile's
        {"b2", "b2", {}},                     // two tables match: none
        {"zz9", "zz9", {"餐台[zz9]不存在!"}}, // nothing found says so
    };
    for (const auto &c : cases) {
        db.prompts.Clear();
        TypeInto(window.ed_Find, QString::fromUtf8(c.typed));
        EXPECT_EQ(window.ed_Find->text(), QString::fromUtf8(c.kept)) << c.typed;
        PressKey(window.ed_Find, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        EXPECT_EQ(window.ed_Find->text(), QString()) << c.typed;
        EXPECT_EQ(db.prompts.Texts(), c.said) << c.typed;
    }

    // The keypad picture asks for the table number instead.
    db.prompts.Clear();
    db.prompts.QueueInput(QStringLiteral("a5"));
    ClickAtPointer(window.img_KeyBoard);
    EXPECT_EQ(db.prompts.Texts(), QStringList({"请输入餐台号:", "A5"}));
}

TEST_F(TableMap, PagingAndAreaKeysInTheSearchAreConsumed)
{
    QSqlDatabase other = db.database.open();
    execOrFail(other,
               QStringLiteral("insert into TableInfo (tID, tName, tRoomID) "
                              "select 'H' || lpad(n::text, 2, '0'), 'H' || n, '001' from generate_series(1, 45) n"));
    window.resize(1024, 768);
    window.show();
    window.BuildTableMap();
    ASSERT_EQ(window.tv_Tables->Items().Count(), 55);
    EXPECT_EQ(window.tv_Tables->RowCount(), 6);
    EXPECT_EQ(window.tv_Tables->ColCount(), 7);
    const QRect first = window.tv_Tables->ItemRect(0), second = window.tv_Tables->ItemRect(1);
    EXPECT_EQ(second.left() - first.right() - 1, 2);
    EXPECT_EQ(window.tv_Tables->ItemRect(7).top() - first.bottom() - 1, 2);

    TypeInto(window.ed_Find, QStringLiteral("ab"));
    const struct {
        Qt::Key key;
        int page, area;
        int tiles; // on the map after the key
    } keys[] = {
        {Qt::Key_PageDown, 1, 0, 55}, {Qt::Key_Right, 1, 0, 55}, {Qt::Key_PageUp, 0, 0, 55},
        {Qt::Key_Left, 0, 0, 55},     {Qt::Key_Down, 0, 1, 52},  {Qt::Key_Down, 0, 2, 3},
        {Qt::Key_Up, 0, 1, 52},       {Qt::Key_Up, 0, 0, 55},    {Qt::Key_Up, 0, 0, 55},
    };
    for (const auto &k : keys) {
        PressKey(window.ed_Find, k.key);
        QCoreApplication::processEvents(); // the area's click is posted
        EXPECT_EQ(window.tv_Tables->GetPageIndex(), k.page) << k.key;
        EXPECT_EQ(window.tv_Area->GetItemIndex(), k.area) << k.key;
        EXPECT_EQ(window.tv_Tables->Items().Count(), k.tiles) << k.key;
        EXPECT_EQ(window.ed_Find->cursorPosition(), 2) << k.key; // the edit never saw it
    }

    // Esc in the search leaves the map open.
    PressKey(window.ed_Find, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    EXPECT_TRUE(window.isVisible());

    // Without the area column, Up and Down change nothing.
    PosOptions().ShowTableArea = false;
    window.BuildTableMap();
    EXPECT_FALSE(window.tv_Area->isVisible());
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up}) {
        PressKey(window.ed_Find, key);
        QCoreApplication::processEvents();
        EXPECT_EQ(window.tv_Area->GetItemIndex(), 0);
        EXPECT_EQ(window.tv_Tables->Items().Count(), 55);
    }
}

TEST_F(TableMap, ADatabaseErrorInARebuildIsShownAndTheMapKept)
{
    QSqlDatabase other = db.database.open();
    execOrFail(other, QStringLiteral("alter table TableInfo rename to TableInfoGone"));
    window.bt_Null->Click();
    ASSERT_EQ(db.prompts.Entries().size(), 1);
    EXPECT_TRUE(db.prompts.Entries()[0].text.startsWith(QStringLiteral("<RED>")))
        << qPrintable(db.prompts.Entries()[0].text);
    EXPECT_TRUE(db.prompts.Entries()[0].text.contains(QStringLiteral("tableinfo"), Qt::CaseInsensitive));
    EXPECT_EQ(Tiles().size(), 10);
    EXPECT_EQ(Counts()[0], QStringLiteral("  全部:10"));
}

TEST_F(TableMap, RightsRefusedOpenNothing)
{
    // 张三's group holds no touch right; nobody may grant one.
    PosOptions().CheckUser = false;
    LoginAs(QStringLiteral("0001"), QStringLiteral("123"));
    window.show();
    window.ed_Find->setFocus();
    bool formShown = false;
    auto *watch = new QTimer(&window);
    QObject::connect(watch, &QTimer::timeout, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            formShown = true;
            modal->close();
        }
    });
    watch->start(5);
    // The hot keys of 收银, 参数设置, 交班, 日结 and 沽清, typed away from the search.
    window.tv_Tables->setFocusPolicy(Qt::StrongFocus);
    window.tv_Tables->setFocus();
    for (const char *key : {"/", "4", "3", "2", "1"}) {
        db.prompts.Clear();
        TypeInto(window.tv_Tables, QString::fromLatin1(key));
        EXPECT_EQ(db.prompts.Texts(), QStringList({"权限不足!"})) << key;
    }
    // In the search a digit is part of a table number; "/" is no search key and still acts.
    window.ed_Find->setFocus();
    db.prompts.Clear();
    TypeInto(window.ed_Find, QStringLiteral("1234"));
    EXPECT_EQ(window.ed_Find->text(), QStringLiteral("1234"));
    EXPECT_EQ(db.prompts.Texts(), QStringList());
    TypeInto(window.ed_Find, QStringLiteral("/"));
    EXPECT_EQ(db.prompts.Texts(), QStringList({"权限不足!"}));
    watch->stop();
    EXPECT_FALSE(formShown);
    EXPECT_EQ(CurrentOperator().ID, QStringLiteral("0001"));
}

TEST_F(TableMap, TheOptionsButtonOpensTheOptionsFormAndShowsTheAreasAsSet)
{
    LoginAs(QStringLiteral("0000"));
    window.show();
    EXPECT_TRUE(window.tv_Area->isVisible());
    OnModal<TTerminalSettingsForm>([](TTerminalSettingsForm &form) {
        ClickAtPointer(form.OptionButton(QStringLiteral("bt_Sys_02"))); // 是否显示餐台的区域: off
        PressKey(&form, Qt::Key_Escape);
    });
    ClickAtPointer(window.bt_Setup);
    EXPECT_FALSE(window.tv_Area->isVisible());
    EXPECT_EQ(db.prompts.Texts(), QStringList());
}

// "定时刷新餐台" switched on and off in the options form starts and stops the map's rebuild at
// once, without a restart.
TEST_F(TableMap, TheRefreshOptionAppliesWhenTheOptionsFormCloses)
{
    LoginAs(QStringLiteral("0000"));
    window.show();
    ASSERT_FALSE(window.Timer_RefreshTable->isActive());
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        OnModal<TTerminalSettingsForm>([](TTerminalSettingsForm &form) {
            ClickAtPointer(form.KWTouchButton1); // 定时刷新餐台
            PressKey(&form, Qt::Key_Escape);
        });
        ClickAtPointer(window.bt_Setup);
        EXPECT_EQ(window.Timer_RefreshTable->isActive(), on);
    }
    EXPECT_EQ(db.prompts.Texts(), QStringList());
}

TEST_F(TableMap, ExitLogsOutAnOperatorElseAsksOrChecks)
{
    PosOptions().SiteID = QStringLiteral("01");
    PosOptions().SiteName = QStringLiteral("一楼大厅");
    LoginAs(QStringLiteral("0000"));
    ASSERT_TRUE(CurrentOperator().EnsureLogin());
    window.show();
    EXPECT_EQ(window.bt_Exit->Caption(), QStringLiteral("注销"));
    EXPECT_EQ(window.bt_Setup->Title(), QStringLiteral("admin"));
    EXPECT_EQ(window.gs_Site->text(), QStringLiteral(" 站点: [01]一楼大厅 "));
    EXPECT_EQ(window.gs_Operator->text(), QStringLiteral(" 操作员: [0000]admin "));

    // Logged in: only a log-out.
    ClickAtPointer(window.bt_Exit);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(CurrentOperator().ID, QString());
    EXPECT_EQ(window.bt_Exit->Caption(), QStringLiteral("退出"));
    EXPECT_EQ(window.bt_Setup->Title(), QString());
    EXPECT_EQ(window.gs_Operator->text(), QStringLiteral(" 操作员: 未登录 "));
    EXPECT_EQ(db.prompts.Texts(), QStringList());

    // Nobody logged in: the question; Cancel stays.
    db.prompts.QueueResult(prCancel);
    ClickAtPointer(window.bt_Exit);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(db.prompts.Texts(), QStringList({"确认要退出系统吗?"}));

    // With ExitCheckUser the operator check instead: cancelled stays, an operator leaves.
    PosOptions().ExitCheckUser = true;
    for (const char *id : {"", "0000"}) {
        OnModal<TOperatorCheckForm>([id](TOperatorCheckForm &form) {
            if (!*id) {
                ClickAtPointer(form.bt_Cancel);
                return;
            }
            TypeInto(form.ed_UserID, QString::fromLatin1(id));
            ClickAtPointer(form.bt_OK); // on to the password, left empty
            ClickAtPointer(form.bt_OK);
        });
        ClickAtPointer(window.bt_Exit);
        EXPECT_EQ(window.isVisible(), !*id) << id;
    }
    EXPECT_EQ(CurrentOperator().ID, QString()); // the check let the program end, nobody logged in
}

TEST_F(TableMap, ClosingWithExitShutDownPowersOffAndShowsARefusal)
{
    const struct {
        bool shutDown;
        const char *refusal;
        int asked;
        QStringList said;
    } cases[] = {
        {false, "", 0, {"确认要退出系统吗?"}},
        {true, "", 1, {"确认要退出系统吗?"}},
        {true,
         "Interactive authentication required.",
         1,
         {"确认要退出系统吗?", "Interactive authentication required."}},
    };
    for (const auto &c : cases) {
        int asked = 0;
        const QString refusal = QString::fromLatin1(c.refusal);
        const TPowerOff previous = PowerOffSeam([&] {
            ++asked;
            return refusal;
        });
        PosOptions().ExitShutDown = c.shutDown;
        db.prompts.Clear();
        window.show();
        ClickAtPointer(window.bt_Exit); // the question's default answer: OK
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(asked, c.asked) << c.refusal;
        EXPECT_EQ(db.prompts.Texts(), c.said) << c.refusal;
        PowerOffSeam(previous);
    }
}

TEST_F(TableMap, TheRebuildTimerRunsOnlyWhenTheFileSaysSo)
{
    for (const bool on : {false, true}) {
        TIniFile(db.folder.path() + QStringLiteral("/Default.ini"))
            .WriteBool(QStringLiteral("TouchScreen"), QStringLiteral("FRefreshTable"), on);
        window.hide();
        window.show();
        EXPECT_EQ(window.Timer_RefreshTable->isActive(), on);
    }
    EXPECT_EQ(window.Timer_RefreshTable->interval(), 30000);

    // Its tick: another station's change shows, the counts with it.
    QSqlDatabase other = db.database.open();
    execOrFail(other, QStringLiteral("update TableInfo set tState = 1 where tID = 'A1'"));
    window.RefreshTimerTick();
    EXPECT_EQ(Tiles()[0], QStringLiteral("A1:1"));
    EXPECT_EQ(Counts()[1], QStringLiteral("  空台:2"));
    EXPECT_TRUE(window.Timer_RefreshTable->isActive());
}

TEST(ChangeNotice, TheIdsOfTheList)
{
    const struct {
        const char *list;
        QStringList ids;
    } cases[] = {
        {"'A01','A05'", {"A01", "A05"}},
        {"'A01',", {"A01"}},
        {" 'B 1' , 'O''Neil' ", {"B 1", "O'Neil"}},
        {"", {}},
        {"'',", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NoticeTableIds(QString::fromUtf8(c.list)), c.ids) << c.list;
}

} // namespace
