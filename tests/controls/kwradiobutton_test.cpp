// The radio button.
#include "controls/kwradiobutton.h"
#include "tests/controls/formfixture.h"
#include "tests/support/gtestqt.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The widgets are members created by their initialisers, so they exist before a test body starts.
// That order matters: otherParent has to be declared above elsewhere, whose initialiser passes it
// to make().
class RadioButtons : public FormTest {
protected:
    TKWRadioButton *make(QWidget *parent, int group)
    {
        auto *radio = new TKWRadioButton(parent);
        radio->SetGroupIndex(group);
        return radio;
    }
    QWidget *otherParent = new QWidget(form.get());
    // a and b share a parent and group 0, c differs from them by group and elsewhere by parent, so
    // each rule of exclusion has its own witness.
    TKWRadioButton *a = make(form.get(), 0), *b = make(form.get(), 0), *c = make(form.get(), 1);
    TKWRadioButton *elsewhere = make(otherParent, 0);
};

TEST_F(RadioButtons, CheckingOneUnchecksOnlyItsGroupOnItsParent)
{
    b->SetChecked(true);
    c->SetChecked(true);
    elsewhere->SetChecked(true);
    // a is checked last, when b, c and elsewhere are already on, so one call shows which of the
    // three it clears.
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
    // Unchecking from code picks no replacement, so the group may end with nothing checked, which
    // a click on a button would not bring about.
    a->SetChecked(false);
    EXPECT_FALSE(a->TabStop());
    EXPECT_FALSE(a->Checked() || b->Checked());
}

TEST_F(RadioButtons, StayEighteenPixelsHigh)
{
    EXPECT_EQ(a->size(), QSize(121, 18));
    // The width is taken from the request while the height of 40 is brought back to 18.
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
    // x = 300 is past the button's width of 121, so the release counts as outside and b stays
    // unchecked although it was pressed.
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
    // Left of the dot, so the pixel shows the circle's face, which has taken the focus colour.
    EXPECT_EQ(focused.pixelColor(3, 9), KWColor(clKWFocus));
    a->setEnabled(false);
    // (5, 8) is the pixel that was black as the dot above; disabling the button greys the dot.
    EXPECT_EQ(a->grab().toImage().pixelColor(5, 8), KWColor(clBtnShadow));
}

} // namespace
