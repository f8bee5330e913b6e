// The integer and decimal edits: Value, the bounds, the character filter, stepping and leaving.
#include "controls/kwnumericedit.h"
#include "tests/controls/formfixture.h"
#include "tests/support/gtestqt.h"

#include <QClipboard>

#include <gtest/gtest.h>

namespace {

// The form is shown before each test because typing and leaving need real focus. Tab from either
// number edit has another control to go to.
class NumberEdit : public FormTest {
protected:
    NumberEdit()
    {
        integer->setGeometry(80, 10, 120, 20);
        decimal->setGeometry(80, 50, 120, 20);
        next->setGeometry(80, 90, 120, 20);
        showForm();
    }
    // Types into the edit and leaves it with Tab.
    void typeAndLeave(TKWCustomEdit *edit, const QString &text)
    {
        edit->setFocus();
        // With everything selected, the typed text replaces the old one instead of being added to
        // it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // keyClicks() sends nothing for an empty text, so the selection has to be deleted with a
        // key of its own.
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    TKWIntEdit *integer = new TKWIntEdit(form.get());
    TKWFloatEdit *decimal = new TKWFloatEdit(form.get());
    TKWEdit *next = new TKWEdit(form.get());
};

TEST_F(NumberEdit, StartWithTheirDefaults)
{
    EXPECT_EQ(integer->text(), QStringLiteral("0"));
    EXPECT_EQ(integer->Increment(), 1);
    EXPECT_TRUE(integer->ShowButton());
    EXPECT_FALSE(integer->ButtonVisible(1));
    EXPECT_EQ(decimal->text(), QStringLiteral("0.00"));
    EXPECT_EQ(decimal->Increment(), 0.5);
    EXPECT_EQ(decimal->Digits(), 2);
    EXPECT_EQ(decimal->Precision(), 9);
    EXPECT_EQ(decimal->FloatFormat(), ffFixed);
}

TEST_F(NumberEdit, WritingAValueClampsOnlyWhenMinAndMaxDiffer)
{
    // Equal bounds mean no bounds: with 0 and 0 both 15 and -3 are kept. With 1 and 10, 15 becomes
    // 10 and -3 becomes 1.
    const struct {
        int min, max, written;
        const char *shown;
    } cases[] = {
        {0, 0, 15, "15"}, {0, 0, -3, "-3"}, {1, 10, 15, "10"}, {1, 10, -3, "1"}, {1, 10, 5, "5"},
    };
    for (const auto &c : cases) {
        integer->SetMinValue(c.min);
        integer->SetMaxValue(c.max);
        integer->SetValue(c.written);
        EXPECT_EQ(integer->text(), QString::fromLatin1(c.shown)) << c.min << ".." << c.max << " " << c.written;
    }
    decimal->SetMinValue(0);
    decimal->SetMaxValue(100);
    // The value is clamped to 100 and then written with the edit's two decimals, hence "100.00".
    decimal->SetValue(123.456);
    EXPECT_EQ(decimal->text(), QStringLiteral("100.00"));
    decimal->SetValue(-1);
    EXPECT_EQ(decimal->text(), QStringLiteral("0.00"));
}

TEST_F(NumberEdit, ATextThatIsNoNumberReadsAsMinValue)
{
    // MinValue doubles as the answer for an unreadable text. A number too large for an int counts
    // as unreadable too, so 99999999999 reads as 1 here.
    const struct {
        const char *text;
        int minValue, value;
    } integers[] = {{"42", 0, 42}, {"abc", 0, 0}, {"abc", 3, 3}, {"", 5, 5}, {"99999999999", 1, 1}};
    for (const auto &c : integers) {
        integer->SetMinValue(c.minValue);
        integer->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(integer->Value(), c.value) << c.text;
    }
    const struct {
        const char *text;
        double value;
    } decimals[] = {{"(1,234.50)", -1234.5}, {"1,234.50", 1234.5}, {"¥88.00", 88}, {"x", 0.25}};
    // 0.25 is exact in binary, so the values can be compared with EXPECT_EQ. It also shows that
    // reading does not apply the lower bound: "(1,234.50)" still gives -1234.5.
    decimal->SetMinValue(0.25);
    for (const auto &c : decimals) {
        decimal->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(decimal->Value(), c.value) << c.text;
    }
}

TEST_F(NumberEdit, OnlyNumberCharactersCanBeTyped)
{
    // Each refused character beeps once, so refused is also the number of beeps. The filter looks
    // at characters and not at the shape of the number: of "12a-+.x3" only a and x are refused,
    // and "12-+.3" stays although it is no number. A typed comma is refused, even though formatted
    // texts may contain one.
    const struct {
        const char *typed, *kept;
        int refused;
    } cases[] = {
        {"12a-+.x3", "12-+.3", 2},
        {"1,5", "15", 1},
        {"abc", "", 3},
        {"1.2.3", "1.23", 1}, // a number holds one decimal point
    };
    for (const auto &c : cases) {
        integer->setFocus();
        integer->clear();
        beeps = 0;
        QTest::keyClicks(integer, QString::fromUtf8(c.typed));
        EXPECT_EQ(integer->text(), QString::fromUtf8(c.kept)) << c.typed;
        EXPECT_EQ(beeps, c.refused) << c.typed;
    }
    // Text from an input method passes the same filter.
    integer->clear();
    beeps = 0;
    QInputMethodEvent composed;
    // Only the plain 5 gets through. The Chinese character and the full-width 7 are refused one by
    // one, which gives two beeps.
    composed.setCommitString(QStringLiteral("中5７"));
    QApplication::sendEvent(integer, &composed);
    EXPECT_EQ(integer->text(), QStringLiteral("5"));
    EXPECT_EQ(beeps, 2);

    decimal->setFocus();
    decimal->clear();
    QTest::keyClicks(decimal, QStringLiteral("3.5x"));
    // The x was refused, so Backspace removes the 5 and leaves "3.", an unfinished number that the
    // edit accepts while typing.
    QTest::keyClick(decimal, Qt::Key_Backspace);
    EXPECT_EQ(decimal->text(), QStringLiteral("3."));
    // A point typed over the selected one takes its place.
    decimal->selectAll();
    QTest::keyClicks(decimal, QStringLiteral(".5"));
    EXPECT_EQ(decimal->text(), QStringLiteral(".5"));
}

TEST_F(NumberEdit, PastedLettersAreTakenAndReadAsMinValue)
{
    integer->SetMinValue(1);
    integer->SetMaxValue(10);
    QApplication::clipboard()->setText(QStringLiteral("abc"));
    integer->setFocus();
    integer->selectAll();
    // Pasting goes round the character filter, so the letters arrive without a beep. Code that
    // uses the edit therefore has to expect a text that is no number, and Value() answers with the
    // lower bound.
    QTest::keyClick(integer, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(integer->text(), QStringLiteral("abc"));
    EXPECT_EQ(integer->Value(), 1);
    EXPECT_EQ(beeps, 0);
}

TEST_F(NumberEdit, LeavingAppliesTheBounds)
{
    // Leaving clamps as writing a value does: with 1 and 10, "15" becomes "10" and "-3" becomes
    // "1", and with equal bounds "-99" stays. Letters also stay as they are when there are no
    // bounds.
    const struct {
        int min, max;
        const char *typed, *after;
    } cases[] = {
        {0, 0, "", "0"},     {1, 10, "", "1"},     {1, 10, "15", "10"},  {1, 10, "-3", "1"},
        {0, 10, "15", "10"}, {0, 0, "-99", "-99"}, {0, 0, "abc", "abc"}, {1, 10, "7", "7"},
    };
    for (const auto &c : cases) {
        integer->SetMinValue(c.min);
        integer->SetMaxValue(c.max);
        // Starts each case from an empty field, so that nothing is left over from the one before.
        integer->setText(QString());
        // Typed letters would be refused by the filter, so this case has to set the text directly.
        if (QString::fromLatin1(c.typed) == QStringLiteral("abc")) {
            integer->setFocus();
            integer->setText(QStringLiteral("abc")); // as pasted
            QTest::keyClick(integer, Qt::Key_Tab);
        } else {
            typeAndLeave(integer, QString::fromLatin1(c.typed));
        }
        EXPECT_FALSE(integer->hasFocus());
        EXPECT_EQ(integer->text(), QString::fromLatin1(c.after)) << c.min << ".." << c.max << " '" << c.typed << "'";
    }
    decimal->SetMaxValue(100);
    typeAndLeave(decimal, QStringLiteral("150"));
    EXPECT_EQ(decimal->text(), QStringLiteral("100.00"));
    typeAndLeave(decimal, QString());
    EXPECT_EQ(decimal->text(), QStringLiteral("0.00"));
}

TEST_F(NumberEdit, OnExitSeesTheBoundedValue)
{
    integer->SetMaxValue(10);
    int seen = -1;
    // The handler reads Value() while the signal is being raised, so the bounds must be applied
    // before OnExit. If the order were reversed it would see 15. The starting value of -1 would
    // show that it never ran.
    QObject::connect(integer, &TKWIntEdit::OnExit, [&] { seen = integer->Value(); });
    typeAndLeave(integer, QStringLiteral("15"));
    EXPECT_EQ(seen, 10);
}

TEST_F(NumberEdit, StepsBySpinButtonsAndCtrlArrowsButNotWhileReadOnly)
{
    decimal->SetValue(1);
    // Stepping adds the default increment of 0.5 and rewrites the text with two decimals;
    // Ctrl+Down takes it off again.
    decimal->StepUp();
    EXPECT_EQ(decimal->text(), QStringLiteral("1.50"));
    decimal->setFocus();
    QTest::keyClick(decimal, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(decimal->text(), QStringLiteral("1.00"));

    integer->SetIncrement(5);
    // Clicking the button steps from 0 by the new increment to 5 and also moves the focus here
    // from the decimal edit.
    QTest::mouseClick(integer->SpinButtons()->UpRightButton(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(integer->Value(), 5);
    EXPECT_TRUE(integer->hasFocus()) << "the spin buttons give the focus to their edit";
    QTest::keyClick(integer, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(integer->Value(), 10);

    integer->setReadOnly(true);
    QTest::mouseClick(integer->SpinButtons()->DownLeftButton(), Qt::LeftButton, {}, QPoint(3, 3));
    decimal->setReadOnly(true);
    decimal->StepUp();
    EXPECT_EQ(integer->Value(), 10);
    EXPECT_EQ(decimal->text(), QStringLiteral("1.00"));
    // A refused step beeps: once for the click on the integer edit and once for StepUp() on the
    // decimal one. The call from code is refused just like the user's click.
    EXPECT_EQ(beeps, 2);

    integer->setReadOnly(false);
    // The bounds are equal here, so nothing but the range of int limits the value. INT_MAX + 5
    // does not fit, and the step is refused with a third beep instead of wrapping to a negative
    // number.
    integer->SetValue(INT_MAX);
    integer->StepUp();
    EXPECT_EQ(integer->Value(), INT_MAX) << "a step past the range is refused";
    EXPECT_EQ(beeps, 3);
}

TEST_F(NumberEdit, ChangingTheFormatRewritesTheText)
{
    // Each setter below formats the current value again at once, without the edit being left.
    decimal->SetValue(1234.5);
    decimal->SetDigits(3);
    EXPECT_EQ(decimal->text(), QStringLiteral("1234.500"));
    decimal->SetFloatFormat(ffNumber);
    EXPECT_EQ(decimal->text(), QStringLiteral("1,234.500"));
    decimal->SetFloatFormat(ffCurrency);
    EXPECT_EQ(decimal->text(), QStringLiteral("¥1,234.500"));
    // The sign and the comma are ignored when the text is read back, so the value survives the
    // change of format.
    EXPECT_EQ(decimal->Value(), 1234.5);
    EXPECT_TRUE(decimal->font().bold());
    EXPECT_EQ(decimal->palette().color(QPalette::Text), QColor(Qt::red));
}

} // namespace
