// Edit masks: our notation (0 required, 9 optional digit) carried into QLineEdit's, the text a
// form reads, and a masked edit that keeps the user in until the mask is satisfied.
#include "controls/kwedit.h"
#include "tests/controls/formfixture.h"
#include "tests/support/gtestqt.h"

#include <gtest/gtest.h>

namespace {

TEST(TKWEditMask, TranslatesToQtNotation)
{
    // The digits change places between the notations: our required 0 is Qt's 9, and our optional 9
    // is Qt's 0. A leading ! is dropped, / becomes -, and <> becomes Qt's !. A literal N is
    // escaped because Qt would read it as a mask character, and an unescaped _ stands for a space.
    const struct {
        const char *mask, *inputMask;
    } cases[] = {
        {"!0000/00/00;1;_", "9999-99-99;_"}, {"(999)000-0000;0;_", "(000)999-9999;_"},
        {">LL-ll;1;*", ">AA-aa;*"},          {"<>Aa-Cc:#;1;_", "!Nn-Xx:#;_"},
        {"\\A\\0_0", "\\A\\0 9;_"},          {"N9", "\\N0;_"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TKWEditMask(QString::fromUtf8(c.mask)).InputMask(), QString::fromUtf8(c.inputMask)) << c.mask;
}

TEST(TKWEditMask, TextHasBlanksAsSpacesAndLiteralsAsTheMaskSays)
{
    const TKWEditMask date(QStringLiteral("!0000/00/00;1;_"));
    EXPECT_EQ(date.TextOf(QStringLiteral("____-__-__")), QStringLiteral("    -  -  "));
    EXPECT_EQ(date.TextOf(QStringLiteral("2024-03-05")), QStringLiteral("2024-03-05"));
    // Positions count from 0 and include the literals, so the first blank in "2024-0_-__" is at 6.
    // A complete text gives -1.
    EXPECT_EQ(date.FirstMissing(QStringLiteral("2024-0_-__")), 6);
    EXPECT_EQ(date.FirstMissing(QStringLiteral("2024-03-05")), -1);

    const TKWEditMask phone(QStringLiteral("(999)000-0000;0;_"));
    // The 0 in the mask's second field leaves out the brackets and the hyphen. The unfilled
    // position still comes back as a space, so the digits after it keep their places.
    EXPECT_EQ(phone.TextOf(QStringLiteral("(12_)345-6789")), QStringLiteral("12 3456789"));
    EXPECT_EQ(phone.FirstMissing(QStringLiteral("(___)345-6789")), -1) << "9 is optional";
}

class MaskedEdit : public FormTest {
protected:
    MaskedEdit()
    {
        edit->setGeometry(80, 10, 150, 20);
        edit->SetEditMask(QStringLiteral("!0000/00/00;1;_"));
        next->setGeometry(80, 40, 150, 20);
        showForm();
        edit->setFocus();
    }
    TKWEdit *edit = new TKWEdit(form.get());
    TKWEdit *next = new TKWEdit(form.get());
};

TEST_F(MaskedEdit, TypedDigitsFillThePositions)
{
    // The letter a is skipped without a beep and uses up no position, so the eight digits still
    // fill the date.
    QTest::keyClicks(edit, QStringLiteral("2024a0305"));
    EXPECT_EQ(edit->Text(), QStringLiteral("2024-03-05"));
    EXPECT_EQ(MaskTextToDate(edit->Text()), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_TRUE(next->hasFocus());
    EXPECT_EQ(beeps, 0);
}

TEST_F(MaskedEdit, AnUnfinishedTextBeepsAndKeepsTheUserIn)
{
    QTest::keyClicks(edit, QStringLiteral("2024"));
    QTest::keyClick(edit, Qt::Key_Tab);
    // The focus may come back only after the key has been handled, so the check is repeated while
    // events run. The cursor then waits at position 5, the first missing digit after "2024-".
    QTRY_VERIFY(edit->hasFocus());
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(edit->cursorPosition(), 5);
}

TEST_F(MaskedEdit, AnUntouchedEmptyFieldCanBeLeft)
{
    EXPECT_EQ(edit->Text(), QStringLiteral("    -  -  "));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(next->hasFocus());
    // Gives a delayed return of the focus time to happen; the check before it alone could pass too
    // early.
    QTest::qWait(10);
    EXPECT_TRUE(next->hasFocus());
    EXPECT_EQ(beeps, 0);
}

} // namespace
