// The base control, the check box and the radio button.
#include "controls/kwradiobutton.h"
#include "tests/controls/formfixture.h"
#include "tests/support/gtestqt.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(TKWControl, GivesItsFormTheLibraryFont)
{
    QWidget form;
    form.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    QWidget panel(&form);
    TKWControl onForm(&form);
    EXPECT_TRUE(IsKWFont(form.font()));

    QWidget other;
    other.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    QWidget inner(&other);
    TKWControl nested(&inner);
    EXPECT_FALSE(IsKWFont(other.font())) << "only the form it sits on directly";
}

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
    std::vector<TCheckBoxState> seen;
    for (int i = 0; i < 3; ++i) {
        box->Toggle();
        seen.push_back(box->State());
    }
    EXPECT_EQ(seen, (std::vector<TCheckBoxState>{cbChecked, cbUnchecked, cbChecked}));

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
    box->SetCheckedWithoutClick(true);
    box->SetState(cbUnchecked);
    EXPECT_EQ(clicks.count(), 2);
}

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

class RadioButtons : public FormTest {
protected:
    TKWRadioButton *make(QWidget *parent, int group)
    {
        auto *radio = new TKWRadioButton(parent);
        radio->SetGroupIndex(group);
        return radio;
    }
    QWidget *otherParent = new QWidget(form.get());
    TKWRadioButton *a = make(form.get(), 0), *b = make(form.get(), 0), *c = make(form.get(), 1);
    TKWRadioButton *elsewhere = make(otherParent, 0);
};

TEST_F(RadioButtons, CheckingOneUnchecksOnlyItsGroupOnItsParent)
{
    b->SetChecked(true);
    c->SetChecked(true);
    elsewhere->SetChecked(true);
    a->SetChecked(true);
    EXPECT_TRUE(a->Checked());
    EXPECT_FALSE(b->Checked());
    EXPECT_TRUE(c->Checked()) << "another group index";
    EXPECT_TRUE(elsewhere->Checked()) << "another parent";
}

TEST_F(RadioButtons, TabStopFollowsCheckedAndCodeMayUncheckAll)
{
    EXPECT_FALSE(a->TabStop());
    a->SetChecked(true);
    EXPECT_TRUE(a->TabStop());
    a->SetChecked(false);
    EXPECT_FALSE(a->TabStop());
    EXPECT_FALSE(a->Checked() || b->Checked());
}

TEST_F(RadioButtons, StayEighteenPixelsHigh)
{
    EXPECT_EQ(a->size(), QSize(121, 18));
    a->resize(200, 40);
    EXPECT_EQ(a->size(), QSize(200, 18));
}

TEST_F(RadioButtons, AClickInsideChecksFocusesAndRaisesOnClick)
{
    a->move(10, 10);
    b->move(10, 40);
    b->SetChecked(true);
    showForm();
    QSignalSpy clicked(a, &TKWRadioButton::OnClick);

    QTest::mousePress(a, Qt::LeftButton, {}, QPoint(5, 9));
    EXPECT_TRUE(a->hasFocus());
    EXPECT_FALSE(a->Checked()) << "checks on release";
    QTest::mouseRelease(a, Qt::LeftButton, {}, QPoint(5, 9));
    EXPECT_TRUE(a->Checked());
    EXPECT_FALSE(b->Checked());
    EXPECT_EQ(clicked.count(), 1);

    // Released outside: nothing changes.
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 9));
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(300, 9));
    EXPECT_FALSE(b->Checked());
}

TEST_F(RadioButtons, FlatLookDrawsTheDotAndTheFocusColour)
{
    a->SetFlat(true);
    a->SetChecked(true);
    a->move(10, 10);
    showForm();
    const QImage unfocused = a->grab().toImage();
    EXPECT_EQ(unfocused.pixelColor(1 + 4, 4 + 4), QColor(Qt::black)) << "the dot";
    EXPECT_EQ(unfocused.pixelColor(6, 4), KWColor(clKWBorder)) << "the circle's top";
    a->setFocus();
    const QImage focused = a->grab().toImage();
    EXPECT_EQ(focused.pixelColor(3, 9), KWColor(clKWFocus));
    a->setEnabled(false);
    EXPECT_EQ(a->grab().toImage().pixelColor(5, 8), KWColor(clBtnShadow));
}

} // namespace
