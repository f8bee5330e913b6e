// Button edits: the button strip, its events, the typing switch and shortcut, and the pop-up
// edit's panel.
#include "controls/kwbuttonedit.h"
#include "controls/kwnumericedit.h"
#include "tests/controls/formfixture.h"
#include "tests/support/gtestqt.h"

#include <QClipboard>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The form is shown before the focus is set, since a widget takes keyboard focus only in an active
// window. The form owns both edits, and the spy is declared after the edit it connects to because
// members are initialised in order.
class ButtonEdit : public FormTest {
protected:
    ButtonEdit()
    {
        edit->setGeometry(80, 10, 150, 20);
        next->setGeometry(80, 50, 150, 20);
        showForm();
        edit->setFocus();
    }
    TKWButtonEdit *edit = new TKWButtonEdit(form.get());
    TKWEdit *next = new TKWEdit(form.get());
    QSignalSpy clicks{edit, &TKWButtonEdit::OnBtnClick};
};

TEST_F(ButtonEdit, HoldsItsExtraButtonInsideTheRightEdge)
{
    EXPECT_TRUE(edit->FirstBtn()->Visible());
    EXPECT_FALSE(edit->SecondBtn()->Visible());
    // The strip ends 2 pixels before the right edge, so it starts at 150 - 2 - 17 = 131. The text
    // margin of 21 adds 2 pixels on either side of the 17 pixel strip, which keeps text from
    // running under the button.
    EXPECT_EQ(edit->ButtonPair()->geometry(), QRect(150 - 2 - 17, 2, 17, edit->height() - 3));
    EXPECT_EQ(edit->textMargins().right(), 2 + 17 + 2);

    // The second button is the spin pair and goes to the left of the extra button, two widths of
    // 17 making 34. With the extra button at 20 the strip is 37 wide and grows leftwards, its
    // right edge staying in place.
    edit->SecondBtn()->SetVisible(true);
    EXPECT_EQ(edit->ButtonPair()->width(), 34);
    EXPECT_EQ(edit->SpinButtons()->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(edit->ExtraButton()->geometry().topLeft(), QPoint(17, 0));
    edit->FirstBtn()->SetWidth(20);
    EXPECT_EQ(edit->ButtonPair()->geometry().left(), 150 - 2 - 37);
}

TEST_F(ButtonEdit, TheExtraButtonRaisesOnBtnClickUnlessReadOnly)
{
    QTest::mouseClick(edit->ExtraButton(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks.count(), 1);
    // The click is repeated at the same point, so the unchanged count can only come from the
    // read-only state.
    edit->setReadOnly(true);
    QTest::mouseClick(edit->ExtraButton(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(ButtonEdit, PressingAButtonFocusesTheEditAndLightsTheButtons)
{
    // Focus is moved away first, so that only the press on the button can bring it back to the
    // edit.
    next->setFocus();
    EXPECT_FALSE(edit->ExtraButton()->FocusHot());
    QTest::mousePress(edit->ExtraButton(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_TRUE(edit->ExtraButton()->FocusHot());
    QTest::mouseRelease(edit->ExtraButton(), Qt::LeftButton, {}, QPoint(5, 5));
    // The picture is taken after the release, so the pixel shows the face of a focused button that
    // is no longer held down.
    const QImage face = edit->ExtraButton()->grab().toImage();
    EXPECT_EQ(face.pixelColor(8, 2), KWColor(clKWFocus));
}

TEST_F(ButtonEdit, TheShortcutClicksTheExtraButton)
{
    edit->SetShortCut(QKeySequence(Qt::Key_F4));
    QTest::keyClick(edit, Qt::Key_F4);
    EXPECT_EQ(clicks.count(), 1);
    // The modifier is part of the key sequence, so Shift+F4 does not match F4. A hidden extra
    // button ignores its shortcut as well, which keeps the count at 1 to the end.
    QTest::keyClick(edit, Qt::Key_F4, Qt::ShiftModifier);
    EXPECT_EQ(clicks.count(), 1);
    edit->FirstBtn()->SetVisible(false);
    QTest::keyClick(edit, Qt::Key_F4);
    EXPECT_EQ(clicks.count(), 1);
}

// Six key presses try the text: x, 7, Backspace, Home, Delete and Ctrl+V. Four of them beep and
// none changes it. The caret starts at the end so that Backspace has a character to remove, and
// Home gives Delete one.
TEST_F(ButtonEdit, WithTypingOffOnlyTheButtonsChangeTheText)
{
    edit->setText(QStringLiteral("A01"));
    edit->SetTyping(false);
    edit->setCursorPosition(3);
    QTest::keyClicks(edit, QStringLiteral("x7"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_Delete);
    QApplication::clipboard()->setText(QStringLiteral("B02"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("A01"));
    EXPECT_EQ(beeps, 4);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(next->hasFocus()) << "Enter still moves on";
}

TEST_F(ButtonEdit, GlyphKindAndOwnGlyphReplaceEachOther)
{
    edit->SetGlyphKind(bkLookup);
    // Equal cache keys mean that both pixmaps share the same data, a stricter check than comparing
    // their pixels.
    EXPECT_EQ(edit->Glyph().cacheKey(), ButtonKindGlyph(bkLookup).cacheKey());
    QPixmap own(8, 8);
    own.fill(Qt::green);
    edit->SetGlyph(own);
    EXPECT_EQ(edit->GlyphKind(), bkCustom);
}

TEST_F(ButtonEdit, TheQueryHighlightReachesTheVisibleButtons)
{
    TKWIntEdit number(form.get());
    // The highlight is set while the extra button is still hidden. The edit has to remember it and
    // pass it on when SetButtonVisible(1, true) shows that button.
    number.SetQueryHighlight(true);
    EXPECT_TRUE(number.SpinButtons()->UpRightButton()->InUQuery());
    EXPECT_TRUE(number.SpinButtons()->DownLeftButton()->InUQuery());
    EXPECT_FALSE(number.ExtraButton()->InUQuery()) << "hidden";
    number.SetButtonVisible(1, true);
    EXPECT_TRUE(number.ExtraButton()->InUQuery()) << "a button shown later takes the highlight";
}

// Below the edit the panel goes to x - 2 and y + 25 - 2, so (100, 100) gives (98, 123). At y 500
// it would pass 600 and opens above, at 500 - 150 - 2 = 348. At x 700 it would pass 800, so the
// right edges line up: 700 + 120 - 200 - 2 = 618. In the last case 425 + 25 + 150 is exactly 600,
// which still counts as room below.
TEST(PopupPosition, OpensBelowAboveOrRightAligned)
{
    const QSize edit(120, 25), panel(200, 150), screen(800, 600);
    EXPECT_EQ(PopupPosition({100, 100}, edit, panel, screen), QPoint(98, 123));
    EXPECT_EQ(PopupPosition({100, 500}, edit, panel, screen), QPoint(98, 348)) << "above near the bottom";
    EXPECT_EQ(PopupPosition({700, 100}, edit, panel, screen), QPoint(618, 123)) << "right edges lined up";
    EXPECT_EQ(PopupPosition({100, 425}, edit, panel, screen), QPoint(98, 448)) << "fits exactly";
}

// SetPopupControl moves the panel from the test form into the edit's own pop-up form. The line
// edit inside the panel is what receives the focus when it drops.
class PopupEdit : public FormTest {
protected:
    PopupEdit()
    {
        edit->setGeometry(80, 10, 150, 20);
        panelEdit->move(10, 10);
        panel->resize(160, 90);
        edit->SetPopupControl(panel);
        showForm();
    }
    TKWPopupEdit *edit = new TKWPopupEdit(form.get());
    QWidget *panel = new QWidget(form.get());
    QLineEdit *panelEdit = new QLineEdit(panel);
};

TEST_F(PopupEdit, DropsItsPanelUnderItselfAndEscHidesIt)
{
    EXPECT_EQ(edit->GlyphKind(), bkFind);
    EXPECT_EQ(panel->parentWidget(), edit->PopForm());
    QSignalSpy popped(edit, &TKWPopupEdit::OnPopUp), closed(edit, &TKWPopupEdit::OnCloseUp);

    QTest::mouseClick(edit->ExtraButton(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(edit->PopForm()->isVisible());
    // The pop-up form is a window of its own, so its position is compared in screen coordinates:
    // the edit's lower left corner, shifted 2 pixels left and up.
    EXPECT_EQ(edit->PopForm()->pos(), edit->mapToGlobal(QPoint(0, edit->height())) - QPoint(2, 2));
    EXPECT_EQ(edit->PopForm()->size(), QSize(160, 90));
    EXPECT_EQ(popped.count(), 1);
    EXPECT_TRUE(panelEdit->hasFocus());

    // Esc is sent to the field inside the panel, not to the edit, so the pop-up form has to act on
    // keys pressed in its children.
    QTest::keyClick(panelEdit, Qt::Key_Escape);
    EXPECT_FALSE(edit->PopForm()->isVisible());
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(PopupEdit, AReplacedPanelGoesBackToItsParent)
{
    auto *other = new QWidget(form.get());
    // A QPointer turns null when its widget is destroyed, which makes the deletion visible without
    // touching freed memory. The replaced panel is back with the test form by then and outlives
    // the edit.
    QPointer<QWidget> watched = other;
    edit->SetPopupControl(other);
    EXPECT_EQ(other->parentWidget(), edit->PopForm());
    EXPECT_EQ(panel->parentWidget(), form.get()) << "the panel before is back";
    EXPECT_FALSE(panel->isVisible());
    delete edit;
    EXPECT_TRUE(watched.isNull()) << "the shown panel goes with the edit's pop-up form";
}

TEST_F(PopupEdit, WithoutAPanelNothingDrops)
{
    TKWPopupEdit bare(form.get());
    bare.DropDown();
    EXPECT_FALSE(bare.PopForm()->isVisible());
}

} // namespace
