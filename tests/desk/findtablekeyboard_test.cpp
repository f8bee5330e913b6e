// The table finder driven from the main window's keys, and the cleaning timers.
#include "desk/map/findtablekeyboard.h"
#include "desk/mytimers.h"
#include "core/sqlhelper.h"
#include "tests/desk/deskwindow.h"
#include "tests/support/keys.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace {

int KeyOf(QChar c)
{
    if (c.isDigit())
        return Qt::Key_0 + c.digitValue();
    return Qt::Key_A + (c.toUpper().unicode() - 'A');
}

void Type(QWidget *target, const QString &text)
{
    for (const QChar c : text)
        PressKey(target, KeyOf(c), Qt::NoModifier, QString(c));
}

int StateOf(const QString &tableId)
{
    TQuery q;
    TSqlHelper().OpenQueryParams(q, "select tState from TableInfo where tID = :id", {TParameterMap("id", tableId)});
    return q.FieldByName("tState").AsInteger();
}

} // namespace

TEST(FindTables, IdOrNameContainsTheText)
{
    DeskDatabase db;
    QList<TFoundTable> found = FindTables("1", false);
    QStringList ids;
    for (const TFoundTable &t : found)
        ids << t.Id;
    EXPECT_EQ(ids, QStringList({"A1", "A10", "B1", "S1"}));
    EXPECT_EQ(FindTables("芙蓉", false).first().Line, "B2             芙蓉厅");
    EXPECT_EQ(FindTables("A", true).size(), 1); // only A2 is occupied
}

TEST_F(DeskWindow, TypingOnTheMapOpensTheFinder)
{
    TFindTableKeyboard *finder = window->FindTable;
    Type(window.get(), "A");
    ASSERT_TRUE(finder->isVisible());
    EXPECT_EQ(finder->ed_Find->text(), "A");
    EXPECT_TRUE(finder->lb_sign->text().isEmpty());
    ASSERT_EQ(finder->lb_Table->count(), 6);
    EXPECT_EQ(finder->lb_Table->currentRow(), 0);
    PressKey(finder->ed_Find, Qt::Key_Up);
    EXPECT_EQ(finder->lb_Table->currentRow(), 5); // wraps to the last line
    PressKey(finder->ed_Find, Qt::Key_Down);
    EXPECT_EQ(finder->lb_Table->currentRow(), 0); // and back to the first

    // A code without a sign runs the table's default action: add dishes to B1's bill.
    Record(2);
    finder->ed_Find->setText("B1");
    PressKey(finder->ed_Find, Qt::Key_Return);
    EXPECT_EQ(calls, QStringList({"2:BI01261214004"}));
    EXPECT_FALSE(finder->isVisible());
    EXPECT_EQ(gSelectedTile, IndexOf("B1"));

    // "+" then a code checks the table out; the sign stays for later uses of the finder.
    Record(3);
    PressKey(window.get(), Qt::Key_Plus, Qt::NoModifier, "+");
    EXPECT_EQ(finder->lb_sign->text(), "+");
    EXPECT_TRUE(finder->ed_Find->text().isEmpty());
    finder->ed_Find->setText("A2");
    PressKey(finder->ed_Find, Qt::Key_Return);
    EXPECT_EQ(calls.last(), "3:A2");
    finder->show();
    finder->ed_Find->setText("A2");
    PressKey(finder->ed_Find, Qt::Key_Return);
    EXPECT_EQ(calls.size(), 3);
    EXPECT_EQ(calls.last(), "3:A2");

    // "/" links, "*" transfers.
    Record(4, 0);
    Record(5, 0);
    PressKey(window.get(), Qt::Key_Slash, Qt::NoModifier, "/");
    finder->ed_Find->setText("B2");
    PressKey(finder->ed_Find, Qt::Key_Return);
    EXPECT_EQ(calls.last(), "4:");
    EXPECT_EQ(gSelectedTile, IndexOf("B2"));
    PressKey(window.get(), Qt::Key_Asterisk, Qt::NoModifier, "*");
    finder->ed_Find->setText("A2");
    PressKey(finder->ed_Find, Qt::Key_Return);
    EXPECT_EQ(calls.last(), "5:A2");

    // Enter with nothing found empties the text.
    Type(window.get(), "Z");
    PressKey(finder->ed_Find, Qt::Key_Return);
    EXPECT_TRUE(finder->ed_Find->text().isEmpty());
    EXPECT_EQ(calls.size(), 5);
    finder->hide();
}

TEST_F(DeskWindow, TheTypedCodeComesFirstInEitherCase)
{
    TFindTableKeyboard *finder = window->FindTable;
    struct Case {
        QString onWindow; // the first key, typed on the map
        QString inFinder; // the rest, typed into the finder
        QStringList ids;  // the lines, top down
    };
    const Case cases[] = {
        {"A", "1", {"A1", "A10"}},
        {"a", "1", {"A1", "A10"}},
        {"a", "10", {"A10"}},
        {"b", "1", {"B1"}},
        {"1", "", {"A1", "A10", "B1", "S1"}},
    };
    for (const Case &c : cases) {
        Type(window.get(), c.onWindow);
        ASSERT_TRUE(finder->isVisible());
        Type(finder->ed_Find, c.inFinder);
        EXPECT_EQ(finder->ed_Find->text(), c.onWindow + c.inFinder);
        EXPECT_EQ(finder->TableIds, c.ids) << (c.onWindow + c.inFinder).toStdString();
        EXPECT_EQ(finder->lb_Table->currentRow(), 0);
        PressKey(finder->ed_Find, Qt::Key_Escape);
        EXPECT_FALSE(finder->isVisible());
    }

    // Enter acts on the table typed, not on A10 that also holds the code.
    Record(1, 0);
    Type(window.get(), "a");
    Type(finder->ed_Find, "1");
    PressKey(finder->ed_Find, Qt::Key_Return);
    EXPECT_EQ(calls, QStringList({"1:A1"}));
    EXPECT_EQ(gSelectedTile, IndexOf("A1"));
}

TEST_F(DeskWindow, TheFinderLinesKeepTheirNamesInOneColumn)
{
    TFindTableKeyboard *finder = window->FindTable;
    Type(window.get(), "1");
    ASSERT_GE(finder->lb_Table->count(), 2);
    // Each line is the id padded to 15 bytes, then the name: the name starts 15 Latin
    // characters in, and a Chinese character takes two.
    const QFontMetrics fm(finder->lb_Table->font());
    const int latin = fm.horizontalAdvance(QLatin1Char('A'));
    EXPECT_EQ(fm.horizontalAdvance(QStringLiteral("十")), 2 * latin);
    for (int row = 0; row < finder->lb_Table->count(); ++row) {
        const QString line = finder->lb_Table->item(row)->text();
        EXPECT_EQ(fm.horizontalAdvance(line.left(15)), 15 * latin) << line.toStdString();
    }
    PressKey(finder->ed_Find, Qt::Key_Escape);
}

TEST_F(DeskWindow, LocateTableSwitchesToItsRoom)
{
    window->tc_Table->setCurrentIndex(2); // 包间
    window->LocateTable(" a1 ");
    EXPECT_EQ(window->tc_Table->currentIndex(), 1);
    ASSERT_GE(gSelectedTile, 0);
    EXPECT_EQ(window->Tiles[gSelectedTile].TableId, "A1"); // not A10
    window->LocateTable("NOPE");
    EXPECT_EQ(window->Tiles[gSelectedTile].TableId, "A1");
}

TEST_F(DeskWindow, CleaningTimersReleaseTheirOwnTables)
{
    TMyTimers timers;
    QSqlDatabase other = db->database.open();
    execOrFail(other, "update TableInfo set tState = 3 where tID in ('A10', 'B3')");
    window->RedrawTableMap();

    timers.TableIds = QStringList({"A10", "A2"}); // A2 was opened again meanwhile (state 1)
    timers.AddTimer(50);
    timers.TableIds = QStringList({"B3"});
    timers.AddTimer(60000);
    timers.TableIds = QStringList({"A4"});
    timers.AddTimer(0); // no delay set: waits to be cleaned by hand
    EXPECT_TRUE(timers.TableIds.isEmpty());
    EXPECT_EQ(timers.RunningCount(), 2);

    ASSERT_TRUE(QTest::qWaitFor([&] { return timers.RunningCount() == 1; }, 3000));
    EXPECT_EQ(StateOf("A10"), 0);
    EXPECT_EQ(StateOf("A2"), 1);
    EXPECT_EQ(StateOf("B3"), 3);
    EXPECT_EQ(StateOf("A4"), 3);
    EXPECT_EQ(Tile("A10").State, 0); // redrawn on the map
    EXPECT_EQ(Tile("B3").State, 3);
}
