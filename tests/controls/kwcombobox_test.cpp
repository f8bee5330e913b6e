/*
 * Checks the combo box through its two lists, its signal and its painting. Texts and values are
 * kept in separate lists read by index, so an entry added without a value shifts the values after
 * it. OnChange is expected from keys and typing but not from setters, which is why tests make
 * their settings first and count signals afterwards. Tests of keys and focus show the form before
 * they set the focus, and painting is checked by comparing single pixels of a grabbed image with
 * and without focus.
 */
#include "controls/kwcombobox.h"
#include "tests/controls/formfixture.h"
#include "tests/support/gtestqt.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QSignalSpy>

namespace {

// The second combo is there to take the focus: Enter moves on to it, and the painting test puts
// the focus there to see the first one unfocused. The form owns both.
class ComboBox : public FormTest {
protected:
    ComboBox()
    {
        combo->setGeometry(100, 20, 120, 22);
        next->setGeometry(100, 60, 120, 22);
    }

    TKWComboBox *combo = new TKWComboBox(form.get());
    TKWComboBox *next = new TKWComboBox(form.get());
};

// Only the first ampersand separates, so the value of the second case is 01&02. A lone ampersand
// adds an empty text with an empty value, an empty string adds nothing, and a text without an
// ampersand adds no value at all.
TEST_F(ComboBox, AddItemExSplitsTextAndValueAtTheFirstAmpersand)
{
    struct Case {
        const char *added;
        QStringList items;
        QStringList values;
    };
    const Case cases[] = {
        {"全部&%", {"全部"}, {"%"}}, {"热菜&01&02", {"热菜"}, {"01&02"}}, {"&", {""}, {""}}, {"", {}, {}},
        {"凉菜", {"凉菜"}, {}},
    };
    for (const Case &c : cases) {
        // Clear empties texts and values together. Without it, entries of earlier cases would pile
        // up.
        combo->Clear();
        combo->AddItemEx(QString::fromUtf8(c.added));
        EXPECT_EQ(combo->Items(), c.items) << c.added;
        EXPECT_EQ(combo->ItemsEx(), c.values) << c.added;
    }
}

TEST_F(ComboBox, ValuesAreReadByIndexAndOutOfRangeReadsEmpty)
{
    combo->AddItemEx("全部&%");
    combo->AddItemEx("无值"); // an entry without a value: the lists part company
    combo->AddItemEx("热菜&01");
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->ItemIndex(), -1); // filling selects nothing
    EXPECT_EQ(combo->Text(), "");
    EXPECT_EQ(combo->ItemsEx(), QStringList({"%", "01"}));
    combo->SetItemIndex(1);
    // Index 1 is the entry without a value, but the value list holds only two strings and its
    // second is 01. Index 2 lies past the end and reads empty, as does -1 for no selection.
    EXPECT_EQ(combo->ItemEx(combo->ItemIndex()), "01");
    EXPECT_EQ(combo->ItemEx(2), "");
    combo->SetItemIndex(-1);
    EXPECT_EQ(combo->ItemEx(combo->ItemIndex()), "");

    // The value list can be set as a whole, even though the combo then has more texts than values.
    combo->SetItemsEx({"a", "b"});
    EXPECT_EQ(combo->ItemEx(1), "b");
    combo->Clear();
    EXPECT_EQ(combo->count(), 0);
    EXPECT_TRUE(combo->ItemsEx().isEmpty());
}

TEST_F(ComboBox, ChangeIsRaisedByThePersonOnly)
{
    combo->SetStyle(csDropDownList);
    combo->addItems({"一", "二", "三"});
    showForm();
    combo->setFocus();
    QSignalSpy changes(combo, &TKWCustomComboBox::OnChange);

    combo->SetItemIndex(1);
    // In the list style, setting a text selects the entry that equals it, here index 2, and like
    // SetItemIndex raises no change.
    combo->SetText("三");
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(changes.count(), 0);

    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(changes.count(), 1);

    auto *typed = new TKWComboBox(form.get());
    typed->setGeometry(100, 100, 120, 22);
    // A child created after its parent is visible stays hidden until it is shown, and a hidden
    // widget cannot take keyboard focus.
    typed->show();
    typed->setFocus();
    QSignalSpy typing(typed, &TKWCustomComboBox::OnChange);
    typed->SetText("代码");
    EXPECT_EQ(typing.count(), 0);
    QTest::keyClicks(typed, "ab");
    EXPECT_EQ(typed->Text(), "代码ab");
    // One signal for each typed character.
    EXPECT_EQ(typing.count(), 2);
}

// An editable Qt combo box inserts the typed text as a new entry on Enter by default. Here the
// count has to stay at 2, whether or not Enter also moves the focus.
TEST_F(ComboBox, EnterNeverAddsTheTypedTextAndMovesOnOnlyWithTabOnEnter)
{
    combo->addItems({"一", "二"});
    showForm();
    combo->setFocus();
    EXPECT_FALSE(combo->TabOnEnter());
    combo->SetText("");
    QTest::keyClicks(combo, "new");
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->Text(), "new");
    EXPECT_TRUE(combo->hasFocus());

    combo->SetTabOnEnter(true);
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_EQ(combo->count(), 2);
    EXPECT_TRUE(next->hasFocus());
}

TEST_F(ComboBox, AFullDropDownRefusesMoreCharactersWithABeepUnlessTextIsSelected)
{
    // The limit equals the four characters typed first, so the fifth is refused and beeps once.
    combo->SetMaxLength(4);
    showForm();
    combo->setFocus();
    combo->SetText("");
    QTest::keyClicks(combo, "1234");
    QTest::keyClick(combo, '5');
    EXPECT_EQ(combo->Text(), "1234");
    EXPECT_EQ(beeps, 1);

    // A typed character replaces the selection, so the text gets shorter even though the combo was
    // full: 1234 with 12 selected becomes 934, without a beep.
    combo->lineEdit()->setSelection(0, 2);
    QTest::keyClick(combo, '9');
    EXPECT_EQ(combo->Text(), "934");
    EXPECT_EQ(beeps, 1);
}

TEST_F(ComboBox, FocusedFaceAndArrowBoxTakeTheFocusColour)
{
    combo->SetStyle(csDropDownList);
    showForm();
    next->setFocus();
    const QRect box = combo->ArrowBox();
    // QRect::right is the last column inside the box, so width - 3 leaves 2 free pixels at the
    // right edge.
    EXPECT_EQ(box.right(), combo->width() - 3);
    EXPECT_EQ(box.top(), 2);

    QImage unfocused = combo->grab().toImage();
    // The three points are the left border, the text face and the upper left corner inside the
    // arrow box. The border keeps its colour with focus, while the other two change.
    EXPECT_EQ(QColor(unfocused.pixel(0, 10)), KWColor(clKWBorder));
    EXPECT_EQ(QColor(unfocused.pixel(10, 10)), KWColor(clWhite));
    EXPECT_EQ(QColor(unfocused.pixel(box.left() + 1, box.top() + 1)), KWColor(clWhite));

    combo->setFocus();
    QImage focused = combo->grab().toImage();
    EXPECT_EQ(combo->Color(), KWColor(clKWFocus));
    EXPECT_EQ(QColor(focused.pixel(0, 10)), KWColor(clKWBorder));
    EXPECT_EQ(QColor(focused.pixel(10, 10)), KWColor(clKWFocus));
    EXPECT_EQ(QColor(focused.pixel(box.left() + 1, box.top() + 1)), KWColor(clKWFocus));
    // The arrow: a black triangle pointing down in the middle of the box.
    const int c = box.left() + box.width() / 2;
    // Half the height of 22 less 2 is row 9 of the box, and the column is one left of its middle,
    // so the point lies within the arrow's body.
    EXPECT_EQ(QColor(focused.pixel(c - 1, box.top() + combo->height() / 2 - 2)), QColor(Qt::black));
}

TEST_F(ComboBox, ClickingTheArrowBoxOfAnEditableComboDropsTheList)
{
    combo->addItems({"一", "二"});
    showForm();
    QTest::mouseClick(combo, Qt::LeftButton, {}, combo->ArrowBox().center());
    ASSERT_NE(combo->view(), nullptr);
    EXPECT_TRUE(combo->view()->isVisible());
    // The list is closed first, because an open one would make the next check fail whatever the
    // click does.
    combo->hidePopup();
    QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(10, combo->height() / 2));
    EXPECT_FALSE(combo->view()->isVisible()); // the text part is for typing
}

} // namespace
