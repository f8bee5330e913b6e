// The table map of the main window over the sample restaurant: tiles, filters, areas, counts.
#include "order/ordermain.h"

#include "core/lookups.h"
#include "order/tableactions.h"
#include "order/tablemapdata.h"
#include "touch/touchlogin.h"
#include "touchcore/order.h"
#include "touchcore/touchoperator.h"

#include <QSqlQuery>
#include "quick/kwtouchbutton.h"
#include "quick/kwtouchview.h"
#include "tests/desk/deskfixture.h"
#include "touchcore/posoptions.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class TableMap : public ::testing::Test {
protected:
    TableMap()
    {
        ResetPosOptions(std::make_unique<TPosOptions>(db.folder.path() + "/"));
        window.LoadAreas();
        window.BuildTableMap();
    }
    ~TableMap() override { ResetPosOptions(nullptr); }

    QStringList Tiles() const
    {
        QStringList tiles;
        for (int i = 0; i < window.tv_Tables->Items().Count(); ++i) {
            const TTouchItem *item = window.tv_Tables->Items()[i];
            tiles << QStringLiteral("%1:%2").arg(item->ID).arg(item->State);
            // A wrong colour is reported without stopping the walk, so every use of Tiles also
            // checks the colours.
            EXPECT_EQ(item->Color(), TableStateColor(item->State)) << qPrintable(item->ID);
        }
        return tiles;
    }
    QStringList Counts() const
    {
        return {window.bt_ShowAll->Caption(), window.bt_Null->Caption(), window.bt_Use->Caption(),
                window.bt_Destine->Caption()};
    }
    void TouchArea(int index)
    {
        TTouchItemClickEvent click(index);
        // sendEvent delivers the touch before it returns, so the map can be checked on the next
        // line. Index 0 is 全部, 1 is 大厅 and 2 is 包间.
        QCoreApplication::sendEvent(window.tv_Area, &click);
    }

    // Declared before the window so that the database stands when the window is constructed and is
    // still there while it is destroyed.
    DeskDatabase db;
    Tfrm_Main window;
};

TEST_F(TableMap, EveryTableByAreaWithTheCountsOfAll)
{
    EXPECT_EQ(Tiles(), QStringList({"A1:0", "A10:0", "A2:1", "A3:2", "A4:3", "A5:4", "S1:1", "B1:1", "B2:1", "B3:0"}));
    // Free are A1, A10 and B3 (state 0), occupied A2, S1, B1 and B2 (state 1), reserved A3 (state
    // 2). A4 and A5, in states 3 and 4, count only in the total, so 3 + 4 + 1 is 8 of 10.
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
    // B3 went from free to occupied, so 3 becomes 2 and 4 becomes 5; the counts cover all ten
    // tables though two tiles are shown.
    EXPECT_EQ(Counts(), QStringList({"  全部:10", "  空台:2", "  占用:5", "  预订:1"}));

    // The filter stays when the area changes.
    window.bt_Use->Click();
    TouchArea(2);
    EXPECT_EQ(Tiles(), QStringList({"B1:1", "B2:1", "B3:1"}));
    window.bt_ShowAll->Click();
    TouchArea(0);
    EXPECT_EQ(Tiles().size(), 10);
}

TEST_F(TableMap, AChangeNoticeRepaintsTheListedTilesOnly)
{
    // NotifyTablesChanged is given only the list and finds the map through this global.
    gMainWindow = &window;
    window.bt_Null->Click(); // A1, A10, B3
    QSqlDatabase other = db.database.open();
    execOrFail(other, QStringLiteral("update TableInfo set tState = 1 where tID in ('A10', 'B3', 'A4')"));
    // A10 and B3 are repainted in place although they no longer pass the filter for free tables;
    // A4 is filtered out and ZZ does not exist, so neither gains a tile.
    NotifyTablesChanged(QStringLiteral("'A10','B3','A4','ZZ',"));
    EXPECT_EQ(Tiles(), QStringList({"A1:0", "A10:1", "B3:1"}));
    EXPECT_EQ(Counts()[1], QStringLiteral("  空台:3")); // not recounted
    NotifyTablesChanged(QString());
    EXPECT_EQ(Tiles().size(), 3);
}

// A touch on a tile, as the view reports it.
void TouchTable(Tfrm_Main &window, const QString &id)
{
    for (int i = 0; i < window.tv_Tables->Items().Count(); ++i) {
        if (window.tv_Tables->Items()[i]->ID == id) {
            TTouchItemClickEvent click(i);
            QCoreApplication::sendEvent(window.tv_Tables, &click);
            return;
        }
    }
    // A table that has no tile, for instance one the filter hides, fails the test instead of
    // passing as an untouched one.
    ADD_FAILURE() << qPrintable(id);
}

TEST_F(TableMap, AFreeTableOpensForTheOperatorWithTheGuestsTyped)
{
    gMainWindow = &window;
    ConnectOrderService();
    // Answers the login with operator 0000, so no login form has to be worked.
    CurrentOperator().OnLogin = [] { return CheckTouchLogin(QStringLiteral("0000"), QString()).Login; };
    db.prompts.QueueInput(QStringLiteral("3"));
    // The bill's screens follow the check-in; each is closed as it shows.
    QStringList screens;
    QTimer closer;
    // TouchTable returns only after the screens it opens are closed. The timer fires inside their
    // own event loops and rejects the active one, so it must be started before the touch.
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&screens] {
        if (auto *screen = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            screens << QString::fromLatin1(screen->metaObject()->className());
            screen->reject();
        }
    });
    closer.start();
    TouchTable(window, QStringLiteral("A1"));
    closer.stop();
    EXPECT_TRUE(screens.contains(QStringLiteral("Tfrm_AddFoodMain"))) << qPrintable(screens.join(' '));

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
    ASSERT_EQ(db.prompts.Entries().size(), 2);
    EXPECT_EQ(db.prompts.Entries()[0].text, QStringLiteral("请输入人数:"));
    // The fixture's destructor resets only the options, so the login and the order service are
    // undone here.
    CurrentOperator().Logout();
    ResetOrderService();
}

TEST_F(TableMap, OtherStatesAnswerWithAMessage)
{
    QSqlDatabase other = db.database.open();
    execOrFail(other, QStringLiteral("update TableInfo set tState = 6 where tID = 'A10'"));
    window.BuildTableMap();
    TouchTable(window, QStringLiteral("A10"));
    TouchTable(window, QStringLiteral("A3"));
    TouchTable(window, QStringLiteral("A4"));
    EXPECT_EQ(db.prompts.Texts(), QStringList({"该餐台已埋单!", "A3", "A4"}));
}

TEST(ChangeNotice, TheIdsOfTheList)
{
    // Ids stand in single quotes with a doubled quote for one inside, so 'O''Neil' gives O'Neil.
    // Spaces between the quotes are kept, as in B 1, those outside dropped; an empty id and a
    // trailing comma add nothing.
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
