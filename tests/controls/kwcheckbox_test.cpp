// The check box.
#include "controls/kwcheckbox.h"
#include "tests/controls/formfixture.h"
#include "tests/support/gtestqt.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The spy is declared after the box because it connects to it on construction. The form stays
// hidden unless a test calls showForm, and changes made by code need no visible window.
class CheckBox : public FormTest {
protected:
    TKWCheckBox *box = new TKWCheckBox(form.get());
    QSignalSpy clicks{box, &TKWCheckBox::OnClick};
};

TEST_F(CheckBox, StartsAsTheLibrarySays)
{
    EXPECT_EQ(box->size(), QSize(97, 17));
    EXPECT_EQ(box->State(), cbUnchecked);
    EXPECT_FALSE(box->AllowGrayed());
    EXPECT_EQ(box->Alignment(), taRightJustify);
    EXPECT_TRUE(box->focusPolicy() & Qt::TabFocus);
}

TEST_F(CheckBox, TogglesThroughGrayedOnlyWhenAllowed)
{
    // Three toggles go once round the full cycle of unchecked, grayed, checked, and one step past
    // the shorter cycle of two. Collecting the states checks their order as well as the last one.
    std::vector<TCheckBoxState> seen;
    for (int i = 0; i < 3; ++i) {
        box->Toggle();
        seen.push_back(box->State());
    }
    EXPECT_EQ(seen, (std::vector<TCheckBoxState>{cbChecked, cbUnchecked, cbChecked}));

    // The first loop ended on checked, so the state is set back to start the second cycle from
    // unchecked.
    box->SetState(cbUnchecked);
    box->SetAllowGrayed(true);
    seen.clear();
    for (int i = 0; i < 3; ++i) {
        box->Toggle();
        seen.push_back(box->State());
    }
    EXPECT_EQ(seen, (std::vector<TCheckBoxState>{cbGrayed, cbChecked, cbUnchecked}));

    // Code may set grayed without AllowGrayed; the user's toggles still skip it.
    box->SetAllowGrayed(false);
    // From grayed the next toggle goes to checked, and after that the box alternates between two
    // states.
    box->SetState(cbGrayed);
    seen.clear();
    for (int i = 0; i < 3; ++i) {
        box->Toggle();
        seen.push_back(box->State());
    }
    EXPECT_FALSE(box->AllowGrayed());
    EXPECT_EQ(seen, (std::vector<TCheckBoxState>{cbChecked, cbUnchecked, cbChecked}));
}

TEST_F(CheckBox, CodeThatChangesTheStateRaisesOnClickUnlessSilent)
{
    box->SetChecked(true);
    EXPECT_EQ(clicks.count(), 1);
    box->SetChecked(true);
    EXPECT_EQ(clicks.count(), 1) << "no change, no click";
    box->SetCheckedWithoutClick(false);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_FALSE(box->Checked());
    // Checks the box silently so that SetState has a real change to make. Only that last call
    // raises the second click.
    box->SetCheckedWithoutClick(true);
    box->SetState(cbUnchecked);
    EXPECT_EQ(clicks.count(), 2);
}

// A toggle by mouse or keyboard both changes the state and counts as a click, yet OnClick must
// come once for it. With grayed allowed the click gives grayed and the space bar then gives
// checked.
TEST_F(CheckBox, AClickOrSpaceTogglesAndRaisesOnClickOnce)
{
    box->setText(QStringLiteral("打印"));
    box->SetAllowGrayed(true);
    showForm();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_EQ(box->State(), cbGrayed);
    EXPECT_EQ(clicks.count(), 1);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(box->State(), cbChecked);
    EXPECT_EQ(clicks.count(), 2);
}

} // namespace
