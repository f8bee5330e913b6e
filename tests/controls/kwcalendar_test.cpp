/*
 * Drives the month calendar and its pop-up form with real key, mouse and tool tip events and
 * compares dates, pages and hint texts. A page is 42 cells, six weeks from a Monday, and cell
 * numbers count from 0 at the upper left. The shown month and the picked date are separate state:
 * keys change both, while the header arrows turn the page and leave the date alone. OnChange
 * reports the end of a choice with true for confirmed and false for cancelled, and the pop-up form
 * relies on that difference to keep or drop the new day.
 */
#include "controls/kwcalendar.h"
#include "tests/controls/formfixture.h"
#include "tests/support/gtestqt.h"
#include "tests/support/pointer.h"

#include <QHelpEvent>
#include <QSignalSpy>
#include <QToolTip>

namespace {

// The time of 10:30 is not midnight, so comparing a whole QDateTime also shows whether the time of
// day was kept.
QDateTime at(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(10, 30));
}

// The calendar is created on a form that is not shown yet. Tests that need focus or a pointer call
// showForm themselves.
class Calendar : public FormTest {
protected:
    Calendar() { calendar->move(10, 10); }

    // Moves the mouse over a cell and returns the hint stored for it.
    QString hintOver(int cell)
    {
        // The hint is updated by the mouse move, so it has to be read after the pointer has
        // reached the cell.
        MoveAtPointer(calendar, calendar->CellRect(cell).center());
        return calendar->Hint();
    }

    TKWCalendar *calendar = new TKWCalendar(form.get());
};

TEST_F(Calendar, PagesStartOnTheMondayOfTheFirstWeekAndSelectTheDay)
{
    calendar->SetDate(at(2024, 2, 14)); // 1 February 2024 is a Thursday
    EXPECT_EQ(calendar->ShownMonth(), QDate(2024, 2, 1));
    EXPECT_EQ(calendar->CellDate(0), QDate(2024, 1, 29));
    // Thursday is column 3 of a week that starts on Monday, so 1 February is cell 3 and the 14th
    // is 13 cells later, cell 16. Cell 41 is the last one, 41 days after 29 January.
    EXPECT_EQ(calendar->SelectedCell(), 3 + 13);
    EXPECT_EQ(calendar->CellDate(41), QDate(2024, 3, 10));
    EXPECT_EQ(calendar->CellAt(calendar->CellRect(16).center()), 16);
    // Points that lie on no day cell give -1.
    EXPECT_EQ(calendar->CellAt(QPoint(7, 50)), -1);
    EXPECT_EQ(calendar->CellAt(QPoint(100, 114)), -1);

    // A null date is replaced by midnight on 1 January 2000, so the calendar has a page to show.
    calendar->SetDate(QDateTime());
    EXPECT_EQ(calendar->Date(), QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    EXPECT_EQ(calendar->ShownMonth(), QDate(2000, 1, 1));
}

// A step off the page keeps its column. 3 January 2024 is cell 2, and Up gives 2 - 7 + 42 = 37 on
// December's page, which starts on 27 November, so the same day is picked again. Down from cell 35
// gives 35 + 7 - 42 = 0 on October's page, which starts on 30 September.
TEST_F(Calendar, KeysMoveTheSelectionAndTurnThePageAtItsEdges)
{
    struct Case {
        QDate start;
        QList<QKeyCombination> keys;
        QDate shown;
        QDate picked;
    };
    const QKeyCombination ctrlPageDown(Qt::ControlModifier, Qt::Key_PageDown);
    const Case cases[] = {
        {{2024, 1, 10}, {Qt::Key_Right}, {2024, 1, 1}, {2024, 1, 11}},
        {{2024, 1, 10}, {Qt::Key_Down}, {2024, 1, 1}, {2024, 1, 17}},
        {{2024, 1, 10}, {Qt::Key_Home}, {2024, 1, 1}, {2024, 1, 8}},
        {{2024, 1, 10}, {Qt::Key_End}, {2024, 1, 1}, {2024, 1, 14}},
        // Paging keeps the cell: cell 9 of December 2023's page is 6 December.
        {{2024, 1, 10}, {Qt::Key_PageUp}, {2023, 12, 1}, {2023, 12, 6}},
        {{2024, 1, 10}, {ctrlPageDown}, {2025, 1, 1}, {2025, 1, 8}},
        // Off the page: left from the first cell selects the last cell of the month before.
        {{2024, 1, 1}, {Qt::Key_Left}, {2023, 12, 1}, {2024, 1, 7}},
        {{2024, 1, 3}, {Qt::Key_Up}, {2023, 12, 1}, {2024, 1, 3}},
        // 30 September 2024 sits in cell 35, the first of the last row.
        {{2024, 9, 30}, {Qt::Key_Down}, {2024, 10, 1}, {2024, 9, 30}},
        {{2024, 9, 30}, {Qt::Key_End, Qt::Key_Right}, {2024, 10, 1}, {2024, 9, 30}},
    };
    showForm();
    calendar->setFocus();
    for (const Case &c : cases) {
        // Setting the date also resets the page and the selected cell, so no case depends on where
        // the one before ended.
        calendar->SetDate(QDateTime(c.start, QTime(9, 0)));
        for (QKeyCombination key : c.keys)
            QTest::keyClick(calendar, key.key(), key.keyboardModifiers());
        EXPECT_EQ(calendar->ShownMonth(), c.shown) << c.start.toString().toStdString();
        EXPECT_EQ(calendar->Date().date(), c.picked) << c.start.toString().toStdString();
    }
}

TEST_F(Calendar, EnterConfirmsAndEscCancels)
{
    showForm();
    calendar->setFocus();
    // Both keys raise the same signal, and only its argument tells them apart.
    QSignalSpy changes(calendar, &TKWCalendar::OnChange);
    QTest::keyClick(calendar, Qt::Key_Return);
    QTest::keyClick(calendar, Qt::Key_Escape);
    ASSERT_EQ(changes.count(), 2);
    EXPECT_TRUE(changes[0][0].toBool());
    EXPECT_FALSE(changes[1][0].toBool());
}

TEST_F(Calendar, PickingWithTheMouseCommitsOnPressAndConfirmsOnRelease)
{
    calendar->SetDate(at(2024, 1, 10));
    showForm();
    QSignalSpy changes(calendar, &TKWCalendar::OnChange);
    // January 2024 starts on a Monday, so cell 20 is the 21st. The date is already set while the
    // button is down, but listeners hear of it only on release.
    QTest::mousePress(calendar, Qt::LeftButton, {}, calendar->CellRect(20).center());
    EXPECT_EQ(calendar->Date().date(), QDate(2024, 1, 21));
    EXPECT_EQ(changes.count(), 0);
    QTest::mouseRelease(calendar, Qt::LeftButton, {}, calendar->CellRect(20).center());
    ASSERT_EQ(changes.count(), 1);
    EXPECT_TRUE(changes[0][0].toBool());

    // The header arrows page by a year and by a month.
    QTest::mouseClick(calendar, Qt::LeftButton, {}, QPoint(195, 8));
    EXPECT_EQ(calendar->ShownMonth(), QDate(2025, 1, 1));
    QTest::mouseClick(calendar, Qt::LeftButton, {}, QPoint(22, 8));
    // One month back from January 2025 crosses into the year before.
    EXPECT_EQ(calendar->ShownMonth(), QDate(2024, 12, 1));
    EXPECT_EQ(calendar->Date().date(), QDate(2024, 1, 21)); // paging picks nothing
}

TEST_F(Calendar, HintsShowLunarDaySolarTermAndYear)
{
    calendar->SetDate(at(2024, 1, 10)); // the page starts on Monday 1 January
    showForm();
    // Cell 5 is 6 January, which has a solar term. The term stands directly before the year text
    // with no line break, and on the next day, which has none, the year follows alone.
    EXPECT_EQ(hintOver(5), "十一月\r\n廿五\r\n小寒甲辰 龙年");
    EXPECT_EQ(hintOver(6), "十一月\r\n廿六\r\n甲辰 龙年");
    // The stored hint breaks lines with a carriage return and line feed, the tool tip with a line
    // feed only.
    EXPECT_EQ(calendar->toolTip(), "十一月\n廿六\n甲辰 龙年");
    MoveAtPointer(calendar, QPoint(8, 8));
    EXPECT_EQ(calendar->Hint(), "上一年(Ctrl+PageUp)");
    // This point is on neither a day nor an arrow, so the hint of the arrow before must be
    // cleared.
    MoveAtPointer(calendar, QPoint(100, 122));
    EXPECT_EQ(calendar->Hint(), "");

    // The first cell of January 1901's page is 31 December 1900, before the lunar data.
    calendar->SetDate(at(1901, 1, 5));
    // Without lunar data the month and day are left out, but one line break and the year text
    // remain. The year text is the same as that of the next cell, 1 January 1901.
    EXPECT_EQ(hintOver(0), "\r\n辛丑 牛年");
    EXPECT_EQ(hintOver(1), "十一月\r\n十一\r\n辛丑 牛年");
}

// 2034 opens in leap month 11 of 2033, which runs from 22 December 2033 to 19 January 2034.
TEST_F(Calendar, TipsOfTheDaysOfALeapMonthThatOpensTheYearSayLeap)
{
    // The leap month is reached by paging, as a person would. January 2034 starts on a Sunday, so
    // its page starts on 26 December 2033 and cell 24 is 19 January, the last day of the leap
    // month. Cell 25 is the first day of month 12 and must not say leap.
    calendar->SetDate(at(2033, 12, 22));
    showForm();
    calendar->setFocus();
    QTest::keyClick(calendar, Qt::Key_PageDown);
    ASSERT_EQ(calendar->ShownMonth(), QDate(2034, 1, 1));
    const struct {
        int cell;
        const char16_t *tip;
    } cases[] = {
        {5, u"闰十一月\n初十\n甲寅 虎年"}, // 31 December 2033
        {6, u"闰十一月\n十一\n甲寅 虎年"}, // 1 January, a Sunday
        {24, u"闰十一月\n廿九\n甲寅 虎年"},
        {25, u"十二月\n初一\n大寒甲寅 虎年"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(calendar->CellDate(c.cell).toString(Qt::ISODate).toStdString());
        // The pointer rests on the day and the platform asks for its tip.
        const QPoint at = calendar->CellRect(c.cell).center();
        MoveAtPointer(calendar, at);
        // Sends the tip request directly instead of waiting for the hover delay. The event needs
        // the position both within the widget and on the screen.
        QHelpEvent rest(QEvent::ToolTip, at, calendar->mapToGlobal(at));
        QApplication::sendEvent(calendar, &rest);
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), QString::fromUtf16(c.tip));
    }
}

TEST_F(Calendar, PopUpHandsBackThePickedDayOnlyWhenConfirmed)
{
    TKWPopCalendar pop(form.get());
    EXPECT_EQ(pop.size(), QSize(204, 132));
    pop.SetDate(at(2024, 5, 1));
    pop.ShowAt(QPoint(20, 20));
    QTest::keyClick(pop.Calendar(), Qt::Key_Right);
    QTest::keyClick(pop.Calendar(), Qt::Key_Escape);
    EXPECT_FALSE(pop.isVisible());
    EXPECT_EQ(pop.Date(), at(2024, 5, 1));

    // The cancelled round left the inner calendar on 2 May although the form's own date stayed on
    // the 1st. ShowAt does not set it back, so one more Right reaches 3 May.
    pop.ShowAt(QPoint(20, 20));
    QTest::keyClick(pop.Calendar(), Qt::Key_Right);
    QTest::keyClick(pop.Calendar(), Qt::Key_Return);
    EXPECT_FALSE(pop.isVisible());
    EXPECT_EQ(pop.Date().date(), QDate(2024, 5, 3));
}

} // namespace
