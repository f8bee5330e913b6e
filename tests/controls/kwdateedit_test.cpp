/*
 * Drives a date edit by keyboard, by its button and through its drop-down calendar, with a plain
 * edit beside it to take the focus away. Date() is read after the focus has moved, because leaving
 * the field is what turns the typed text into a date. The calendar does not exist until it is
 * first opened, and a picked day is written back to the edit and closes it.
 */
#include "controls/kwcalendar.h"
#include "controls/kwdateedit.h"
#include "tests/controls/formfixture.h"
#include "tests/support/gtestqt.h"

#include <QScreen>

namespace {

class DateEdit : public FormTest {
protected:
    DateEdit()
    {
        edit->setGeometry(100, 20, 120, 20);
        other->setGeometry(100, 60, 120, 20);
    }

    TKWDateEdit *edit = new TKWDateEdit(form.get());
    TKWEdit *other = new TKWEdit(form.get());
};

TEST_F(DateEdit, ShowsTodayUntilWrittenAndReadsItsTextWhenLeft)
{
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    EXPECT_EQ(edit->Text(), today);
    // The text already shows today, but no date is stored yet, so callers cannot take the display
    // for a value.
    EXPECT_FALSE(edit->Date().isValid());
    edit->SetDate(QDateTime(QDate(2024, 2, 29), QTime(8, 0)));
    EXPECT_EQ(edit->Text(), "2024-02-29");

    showForm();
    edit->setFocus();
    edit->selectAll();
    // Typing replaces the selected text, and eight digits are enough because the edit supplies the
    // hyphens.
    QTest::keyClicks(edit, "20230322");
    EXPECT_EQ(edit->Text(), "2023-03-22");
    other->setFocus();
    EXPECT_EQ(edit->Date().date(), QDate(2023, 3, 22));

    // An emptied field reads as today.
    edit->setFocus();
    edit->clear();
    other->setFocus();
    EXPECT_EQ(edit->Date().date(), QDate::currentDate());
    EXPECT_EQ(edit->Text(), today);
}

TEST_F(DateEdit, CalendarOpensOnTheEditsDateAndWritesThePickedDay)
{
    edit->SetDate(QDateTime(QDate(2024, 1, 10), QTime(0, 0)));
    showForm();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_PageDown);
    TKWPopCalendar *pop = edit->PopCalendar();
    ASSERT_NE(pop, nullptr);
    ASSERT_TRUE(pop->isVisible());
    EXPECT_EQ(pop->Calendar()->Date().date(), QDate(2024, 1, 10));
    EXPECT_EQ(pop->pos(), edit->mapToGlobal(QPoint(-2, edit->height() - 1)));

    // Down moves the day in the calendar only. Escape then closes it without writing, so the edit
    // still shows 10 January.
    QTest::keyClick(pop->Calendar(), Qt::Key_Down);
    QTest::keyClick(pop->Calendar(), Qt::Key_Escape);
    EXPECT_FALSE(pop->isVisible());
    EXPECT_EQ(edit->Text(), "2024-01-10");

    edit->ExtraButton()->click();
    EXPECT_EQ(edit->PopCalendar(), pop); // made once, then reused
    TKWCalendar *calendar = pop->Calendar();
    // Cells count from 0. 1 January 2024 is a Monday and sits in cell 0, so cell 20 is the 21st.
    QTest::mouseClick(calendar, Qt::LeftButton, {}, calendar->CellRect(20).center());
    EXPECT_FALSE(pop->isVisible());
    EXPECT_EQ(edit->Date().date(), QDate(2024, 1, 21));
    EXPECT_EQ(edit->Text(), "2024-01-21");
}

TEST_F(DateEdit, CalendarOpensAboveAnEditAtTheBottomOfTheScreen)
{
    const QRect screen = form->screen()->geometry();
    form->move(0, screen.height() - form->height());
    // This leaves 30 pixels between the top of the edit and the bottom of the screen, too few for
    // a calendar 132 pixels high.
    edit->move(100, form->height() - 30);
    showForm();
    edit->DropDownCalendar();
    const QRect popped = edit->PopCalendar()->geometry();
    EXPECT_LE(popped.bottom(), edit->mapToGlobal(QPoint(0, 0)).y());
    EXPECT_EQ(popped.height(), 132);
}

TEST_F(DateEdit, AReadOnlyEditKeepsItsCalendarShut)
{
    edit->setReadOnly(true);
    showForm();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_PageDown);
    edit->ExtraButton()->click();
    EXPECT_EQ(edit->PopCalendar(), nullptr);
}

} // namespace
