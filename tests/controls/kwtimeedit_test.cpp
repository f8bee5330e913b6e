// The time field: typed digits fill it from the hours wherever the cursor was, what is not
// typed reads 0, and each leave keeps the whole time shown and says Left once.
#include "controls/kwtimeedit.h"
#include "tests/controls/formfixture.h"

#include <QLineEdit>
#include <QSignalSpy>

namespace {

class TimeEdit : public FormTest {
protected:
    TimeEdit()
    {
        time->setDisplayFormat(QStringLiteral("HH:mm"));
        time->setGeometry(20, 20, 80, 22);
        next->setGeometry(20, 60, 80, 22);
    }
    TKWTimeEdit *time = new TKWTimeEdit(QTime(18, 45), form.get());
    QLineEdit *next = new QLineEdit(form.get());
};

TEST_F(TimeEdit, WhatIsTypedIsKeptAndTheRestReadsZero)
{
    const struct {
        const char *typed;
        QTime kept;
    } cases[] = {{"1930", QTime(19, 30)}, {"19", QTime(19, 0)}, {"193", QTime(19, 3)},
                 {"2", QTime(2, 0)},      {"7", QTime(7, 0)},   {"", QTime(18, 45)}};
    showForm();
    QSignalSpy left(time, &TKWTimeEdit::Left);
    for (const auto &c : cases) {
        time->setTime(QTime(18, 45));
        // Clicked on the minutes: the first digit still starts at the hours.
        QWidget *text = time->findChild<QLineEdit *>();
        ASSERT_NE(text, nullptr);
        QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(text->width() - 8, text->height() / 2));
        left.clear();
        QTest::keyClicks(time, QString::fromLatin1(c.typed));
        EXPECT_EQ(left.count(), 0) << c.typed;
        // Left by a click elsewhere (Tab would walk on to the minutes while the hours are open).
        QTest::mouseClick(next, Qt::LeftButton);
        ASSERT_TRUE(next->hasFocus()) << c.typed;
        EXPECT_EQ(time->time(), c.kept) << c.typed;
        EXPECT_EQ(time->text(), c.kept.toString(QStringLiteral("HH:mm"))) << c.typed;
        EXPECT_EQ(left.count(), 1) << c.typed;
    }
}

TEST_F(TimeEdit, DigitsAfterASecondClickIntoTheEditStartTheTimeAgain)
{
    showForm();
    QWidget *text = time->findChild<QLineEdit *>();
    ASSERT_NE(text, nullptr);
    const QPoint minutes(text->width() - 8, text->height() / 2);
    QTest::mouseClick(text, Qt::LeftButton, {}, minutes);
    QTest::keyClicks(time, "1930");
    EXPECT_EQ(time->time(), QTime(19, 30));
    // Clicked again without leaving: the cursor stands after the minutes.
    QTest::mouseClick(text, Qt::LeftButton, {}, minutes);
    QTest::keyClicks(time, "2015");
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(time->time(), QTime(20, 15));
    EXPECT_EQ(time->text(), "20:15");
}

TEST_F(TimeEdit, UpAndDownStepTheSectionAfterTyping)
{
    showForm();
    time->setFocus();
    QTest::keyClicks(time, "1930");
    QTest::keyClick(time, Qt::Key_Up);
    EXPECT_EQ(time->time(), QTime(19, 31));
    QTest::keyClick(time, Qt::Key_Down);
    QTest::keyClick(time, Qt::Key_Down);
    EXPECT_EQ(time->time(), QTime(19, 29));
}

} // namespace
