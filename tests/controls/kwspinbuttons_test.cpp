// The spin buttons.
#include "controls/kwspinbuttons.h"
#include "tests/controls/formfixture.h"
#include "tests/support/gtestqt.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Both sides are converted to one format first, since QImage treats images of different formats as
// unequal even when their pixels look the same.
bool samePicture(const QPixmap &a, const QPixmap &b)
{
    return a.toImage().convertToFormat(QImage::Format_ARGB32) == b.toImage().convertToFormat(QImage::Format_ARGB32);
}

class SpinButtons : public FormTest {
protected:
    TKWSpinButtons *spin = new TKWSpinButtons(form.get());
};

TEST_F(SpinButtons, SplitTheirSpaceAsTheOrientationSays)
{
    EXPECT_EQ(spin->size(), QSize(17, 25));
    // An odd height of 25 splits into 12 and 13, the extra row going to the lower button.
    EXPECT_EQ(spin->UpRightButton()->geometry(), QRect(0, 0, 17, 12));
    EXPECT_EQ(spin->DownLeftButton()->geometry(), QRect(0, 12, 17, 13));

    // Turning horizontal doubles the width from 17 to 34 and puts the down/left button first;
    // turning back halves it again.
    spin->SetOrientation(orHorizontal);
    EXPECT_EQ(spin->size(), QSize(34, 25));
    EXPECT_EQ(spin->UpRightButton()->geometry(), QRect(17, 0, 17, 24));
    EXPECT_EQ(spin->DownLeftButton()->geometry(), QRect(0, 0, 17, 24));
    spin->SetOrientation(orVertical);
    EXPECT_EQ(spin->width(), 17);
}

TEST_F(SpinButtons, ChangingTheDirectionReplacesOwnGlyphsByItsArrows)
{
    EXPECT_TRUE(samePicture(spin->GlyphUpRight(), ArrowGlyph(KW_UPARROW)));
    QPixmap own(5, 5);
    own.fill(Qt::red);
    spin->SetGlyphUpRight(own);
    EXPECT_TRUE(spin->HasOwnGlyph(spin->UpRightButton()));

    // A new direction resets both glyphs, so the red picture set above is dropped along with its
    // mark as an own glyph.
    spin->SetDirection(sdLeftRight);
    EXPECT_TRUE(samePicture(spin->GlyphUpRight(), ArrowGlyph(KW_RIGHTARROW)));
    EXPECT_TRUE(samePicture(spin->GlyphDownLeft(), ArrowGlyph(KW_LEFTARROW)));
    EXPECT_FALSE(spin->HasOwnGlyph(spin->UpRightButton()));

    spin->SetGlyphDownLeft(own);
    // A null pixmap restores the arrow of the current direction, here left and not down.
    spin->SetGlyphDownLeft(QPixmap());
    EXPECT_TRUE(samePicture(spin->GlyphDownLeft(), ArrowGlyph(KW_LEFTARROW)));
}

TEST_F(SpinButtons, ClicksAndKeysRaiseTheirEvents)
{
    // The names cross over: the up/right button raises OnUpLeftClick and the down/left button
    // OnDownRightClick.
    QSignalSpy up(spin, &TKWSpinButtons::OnUpLeftClick), down(spin, &TKWSpinButtons::OnDownRightClick);
    spin->SetTabStop(true);
    showForm();
    QTest::mouseClick(spin->UpRightButton(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(spin->DownLeftButton(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(up.count(), 1);
    EXPECT_EQ(down.count(), 1);
    EXPECT_TRUE(spin->hasFocus()) << "a spin control with TabStop takes the focus when pressed";
    // The button pressed last is the one the keyboard acts on, so Space below clicks the lower
    // one.
    EXPECT_EQ(spin->FocusedButton(), spin->DownLeftButton());
    EXPECT_TRUE(spin->DownLeftButton()->FocusRectShown());

    QTest::keyClick(spin, Qt::Key_Space);
    EXPECT_EQ(down.count(), 2);
    // An arrow key both clicks its button and makes it the focused one, which moves the focus
    // rectangle.
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(up.count(), 2);
    EXPECT_EQ(spin->FocusedButton(), spin->UpRightButton());
    EXPECT_FALSE(spin->DownLeftButton()->FocusRectShown());
    QTest::keyClick(spin, Qt::Key_Down);
    EXPECT_EQ(down.count(), 3);
}

TEST_F(SpinButtons, PressingGivesTheFocusToTheFocusControl)
{
    auto *target = new QWidget(form.get());
    // A plain QWidget accepts no focus by default, so without this policy the target could not
    // receive it.
    target->setFocusPolicy(Qt::StrongFocus);
    spin->SetFocusControl(target);
    spin->move(50, 0);
    showForm();
    QTest::mousePress(spin->DownLeftButton(), Qt::LeftButton, {}, QPoint(5, 5));
    // Checked before the release, as the focus already moves on the press.
    EXPECT_TRUE(target->hasFocus());
    QTest::mouseRelease(spin->DownLeftButton(), Qt::LeftButton, {}, QPoint(5, 5));
}

} // namespace
