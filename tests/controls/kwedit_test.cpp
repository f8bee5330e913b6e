// The text edit, its caption label, the memo and the label.
#include "controls/kwedit.h"
#include "controls/kwlabel.h"
#include "controls/kwmemo.h"
#include "tests/controls/formfixture.h"
#include "tests/support/gtestqt.h"

#include <QClipboard>
#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The form is the Qt parent of these controls and must exist before them, which holds because the
// FormTest base is constructed first. Qt's tab order follows the order of creation, so the order
// of the members matters: moving on from first reaches second, not elsewhere.
class Edit : public FormTest {
protected:
    Edit()
    {
        first->setGeometry(100, 50, 120, 20);
        second->setGeometry(100, 90, 120, 20);
    }
    TKWEdit *first = new TKWEdit(form.get());
    TKWEdit *second = new TKWEdit(form.get());
    QLineEdit *elsewhere = new QLineEdit(form.get()); // holds the focus when the edits must not
};

TEST_F(Edit, EnterMovesToTheNextControlAndInsertsNothing)
{
    int keyPresses = 0;
    // The counter shows that Enter is used up for moving on before OnKeyPress could see it.
    first->OnKeyPress = [&](QChar &) { ++keyPresses; };
    showForm();
    first->setFocus();
    first->setText(QStringLiteral("甲"));
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_TRUE(second->hasFocus());
    EXPECT_EQ(first->text(), QStringLiteral("甲"));
    EXPECT_EQ(keyPresses, 0);
}

TEST_F(Edit, WithoutTabOnEnterTheKeyReachesOnKeyPress)
{
    QChar seen;
    first->SetTabOnEnter(false);
    first->OnKeyPress = [&](QChar &key) { seen = key; };
    showForm();
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    // The Return key arrives as a carriage return, not as a line feed, so a handler has to compare
    // with '\r'.
    EXPECT_EQ(seen, QLatin1Char('\r'));
    EXPECT_TRUE(first->hasFocus());
}

TEST_F(Edit, OnKeyPressMayDropOrReplaceACharacter)
{
    // The handler changes the key through its reference, and a null QChar drops the character. For
    // "xabx" both x are dropped, a becomes A and b passes unchanged, which leaves "Ab".
    first->OnKeyPress = [](QChar &key) {
        if (key == QLatin1Char('x'))
            key = QChar();
        else if (key == QLatin1Char('a'))
            key = QLatin1Char('A');
    };
    showForm();
    first->setFocus();
    QTest::keyClicks(first, QStringLiteral("xabx"));
    EXPECT_EQ(first->text(), QStringLiteral("Ab"));
}

TEST(EditInDialog, EnterMovesOnInsteadOfPressingTheDefaultButton)
{
    QDialog dialog;
    auto *a = new TKWEdit(&dialog);
    auto *b = new TKWEdit(&dialog);
    auto *ok = new QPushButton(QStringLiteral("确定"), &dialog);
    a->move(10, 10);
    b->move(10, 40);
    ok->move(10, 80);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // A widget has the focus only while its window is active. Without this wait the focus checks
    // below could fail for reasons that have nothing to do with the edit.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    a->setFocus();
    // Key_Enter is the keypad key, where the tests above use Key_Return. QDialog would answer
    // either one by pressing its default button, so the edit has to keep the key from reaching the
    // dialog.
    QTest::keyClick(a, Qt::Key_Enter);
    EXPECT_TRUE(b->hasFocus());
    EXPECT_EQ(accepted.count(), 0);
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(Edit, AFlatEditKeepsOneTextLinePlusEightPixels)
{
    const int line = QFontMetrics(first->font()).height();
    first->resize(120, 50);
    // The 50 pixels asked for are overruled: a flat edit takes its height from the font. Changing
    // the font must set the height again without another resize, and once the edit is no longer
    // flat the requested height stands.
    EXPECT_EQ(first->height(), line + 8);
    QFont large = first->font();
    large.setPointSize(20);
    first->setFont(large);
    EXPECT_EQ(first->height(), QFontMetrics(large).height() + 8);

    first->SetFlated(false);
    first->resize(120, 50);
    EXPECT_EQ(first->height(), 50);
}

TEST_F(Edit, TurnsTheFocusColourWhileFocusedWithAFlatFrame)
{
    // Leaves out the left side, so that column 0 of this edit can be checked for a missing line
    // further down.
    second->SetBorderSides(sideBit(sdTop) | sideBit(sdRight) | sideBit(sdBottom));
    showForm();
    elsewhere->setFocus();
    EXPECT_EQ(first->Color(), QColor(Qt::white));
    QImage look = first->grab().toImage();
    // The samples are taken halfway down, so that column 0 shows the left side of the frame and
    // not a corner or the top line.
    const int middle = first->height() / 2;
    EXPECT_EQ(look.pixelColor(0, middle), KWColor(clKWBorder));
    EXPECT_EQ(look.pixelColor(1, middle), QColor(Qt::white));
    EXPECT_EQ(look.pixelColor(first->width() - 1, middle), KWColor(clKWBorder));

    first->setFocus();
    EXPECT_EQ(first->Color(), KWColor(clKWFocus));
    // The image is a copy of the earlier look, so it has to be grabbed again after the focus has
    // changed.
    look = first->grab().toImage();
    EXPECT_EQ(look.pixelColor(1, middle), KWColor(clKWFocus));
    EXPECT_EQ(look.pixelColor(0, middle), KWColor(clKWBorder));

    EXPECT_EQ(second->grab().toImage().pixelColor(0, middle), QColor(Qt::white)) << "no left side";
    second->SetFlated(false);
    // The second edit does not have the focus here; only switching off the flat look changes its
    // colour from white.
    EXPECT_EQ(second->Color(), KWColor(clKWFocus)) << "a framed edit always shows the focus colour";
}

TEST_F(Edit, FocusSelectsTheWholeTextWithAutoSelect)
{
    first->setText(QStringLiteral("会员"));
    second->setText(QStringLiteral("餐台"));
    // Switched off before the edit gets the focus, because the selection is made at that moment.
    second->SetAutoSelect(false);
    showForm();
    first->setFocus();
    EXPECT_EQ(first->selectedText(), QStringLiteral("会员"));
    second->setFocus();
    EXPECT_TRUE(second->selectedText().isEmpty());
}

TEST_F(Edit, TheCaptionLabelStandsBesideOrAboveAndFollowsTheEdit)
{
    first->SetCaption(QStringLiteral("客户名称"));
    TKWBoundLabel *label = first->CaptionLabel();
    ASSERT_NE(label, nullptr);
    // The label is a sibling of the edit and not its child, so Qt does not move, hide, disable or
    // delete it along with the edit. The edit has to do each of these itself, and the rest of this
    // test goes through them.
    EXPECT_EQ(label->parentWidget(), form.get());
    EXPECT_EQ(label->buddy(), first);
    const QSize s = label->size();
    const int h = first->height();
    // The label ends 8 pixels left of the edit and is centred on its height. For example, a label
    // of 60 x 14 beside an edit 20 high would stand at x = 100 - 60 - 8 = 32 and y = 50 + 3 = 53.
    // The height is read back above because a flat edit sets its own.
    EXPECT_EQ(label->pos(), QPoint(100 - s.width() - 8, 50 + (h - s.height()) / 2));

    first->SetCaptionPosition(lpTop);
    // Above the edit the left sides line up and the gap is 4 pixels. The new position applies at
    // once, without a move of the edit.
    EXPECT_EQ(label->pos(), QPoint(100, 50 - s.height() - 4));

    showForm();
    EXPECT_TRUE(label->isVisible());
    first->move(140, 120);
    EXPECT_EQ(label->pos(), QPoint(140, 120 - s.height() - 4));
    first->hide();
    EXPECT_FALSE(label->isVisible());
    first->show();
    first->setEnabled(false);
    EXPECT_FALSE(label->isEnabled());

    // QPointer becomes null when its widget is destroyed, so it can tell that the label went with
    // the edit. A plain pointer would dangle here.
    QPointer<TKWBoundLabel> watched = label;
    delete first;
    // Keeps the fixture's member from pointing at the deleted edit.
    first = nullptr;
    EXPECT_TRUE(watched.isNull());
}

// A caption stands beside its edit, where the form may have put a button or a check box; a
// click there, as the pointer delivers it through the window, reaches that control.
TEST_F(Edit, ACaptionNeverTakesAClickFromAControlItOverlaps)
{
    auto *button = new QPushButton(QStringLiteral("设置"), form.get());
    button->setGeometry(20, 48, 60, 24); // under the 100 x 30 an empty label would take
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    showForm();
    for (const char *caption : {"", "促销总量折扣"}) {
        first->SetCaption(QString::fromUtf8(caption));
        // The label object exists in both cases, but it is visible only when the caption holds at
        // least one character.
        EXPECT_EQ(first->CaptionLabel()->isVisible(), *caption != 0) << caption;
        const int before = clicks;
        // The button's geometry is relative to the form, which is the window itself, so its centre
        // can be used as a window position without mapping.
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, button->geometry().center());
        EXPECT_EQ(clicks, before + 1) << caption;
    }
}

TEST_F(Edit, EnterAndLeaveRaiseTheirEventsButNotForAnotherWindow)
{
    showForm();
    elsewhere->setFocus();
    // The spies are made after the focus has been put elsewhere, so their counts start with the
    // first real entry.
    QSignalSpy entered(first, &TKWEdit::OnEnter), left(first, &TKWEdit::OnExit), changed(first, &TKWEdit::OnChange);
    first->setFocus();
    QTest::keyClicks(first, QStringLiteral("ab"));
    // Qt gives this reason when the user switches to another window. The events are sent by hand,
    // so the application's focus widget stays the same and the later move to second is the one
    // real exit.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(first, &away);
    QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(first, &back);
    EXPECT_EQ(left.count(), 0);
    second->setFocus();
    EXPECT_EQ(entered.count(), 1);
    EXPECT_EQ(left.count(), 1);
    // One change for each typed character; the focus events add none.
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(Edit, MaxLengthCutsTypedAndPastedTextAndZeroMeansNoLimit)
{
    showForm();
    first->setFocus();
    first->SetMaxLength(4);
    // Six characters are typed and the last two are refused. The paste below is cut by characters
    // and not by bytes: five Chinese characters go in and four stay.
    QTest::keyClicks(first, QStringLiteral("123456"));
    EXPECT_EQ(first->text(), QStringLiteral("1234"));
    first->clear();
    QApplication::clipboard()->setText(QStringLiteral("会员卡号码"));
    QTest::keyClick(first, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(first->text(), QStringLiteral("会员卡号"));
    first->SetMaxLength(0);
    first->setText(QString(500, QLatin1Char('9')));
    EXPECT_EQ(first->text().size(), 500);
}

TEST_F(Edit, CharCaseConvertsWhatIsTyped)
{
    first->SetCharCase(ecUpperCase);
    showForm();
    first->setFocus();
    QTest::keyClicks(first, QStringLiteral("ab1"));
    EXPECT_EQ(first->text(), QStringLiteral("AB1"));
}

TEST_F(Edit, ShowsItsPasswordCharacterForEveryTypedOne)
{
    struct Case {
        QChar passwordChar;
        QString shown;
    };
    // The typed text holds a # itself, so text() and displayText() must stay apart even where the
    // password character occurs in the text. The null character comes last because it has to undo
    // the masking of the cases before it.
    const Case cases[] = {
        {QLatin1Char('#'), "####"}, {QLatin1Char('*'), "****"}, {QChar(), "pw#1"}, // back to the plain text
    };
    showForm();
    first->setFocus();
    QTest::keyClicks(first, QStringLiteral("pw#1"));
    for (const Case &c : cases) {
        first->SetPasswordChar(c.passwordChar);
        EXPECT_EQ(first->PasswordChar(), c.passwordChar);
        EXPECT_EQ(first->displayText(), c.shown);
        EXPECT_EQ(first->text(), QStringLiteral("pw#1"));
    }
    // Each edit keeps its own character.
    first->SetPasswordChar(QLatin1Char('*'));
    second->SetPasswordChar(QLatin1Char('#'));
    second->setFocus();
    QTest::keyClicks(second, QStringLiteral("ab"));
    EXPECT_EQ(first->displayText(), "****");
    EXPECT_EQ(second->displayText(), "##");
}

TEST(TKWMemo, HasItsSizeCaptionAndFlatColours)
{
    QWidget form;
    auto *memo = new TKWMemo(&form);
    auto *other = new TKWEdit(&form);
    other->move(0, 200);
    EXPECT_EQ(memo->size(), QSize(336, 60));
    memo->move(100, 40);
    memo->SetCaption(QStringLiteral("备注"));
    // Beside a memo the caption stands 4 pixels below the top edge, 40 + 4 = 44, instead of being
    // centred on the height as it is beside an edit.
    EXPECT_EQ(memo->CaptionLabel()->pos(), QPoint(100 - memo->CaptionLabel()->width() - 8, 44));
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    other->setFocus();
    EXPECT_EQ(memo->Color(), QColor(Qt::white));
    // Row 30 is halfway down the 60 pixels, so column 0 is the side line and column 1 is already
    // the background.
    EXPECT_EQ(memo->grab().toImage().pixelColor(0, 30), KWColor(clKWBorder));
    memo->setFocus();
    EXPECT_EQ(memo->Color(), KWColor(clKWFocus));
    EXPECT_EQ(memo->grab().toImage().pixelColor(1, 30), KWColor(clKWFocus));
    memo->SetLines({QStringLiteral("一"), QStringLiteral("二")});
    // The extra parentheses are needed: the preprocessor would otherwise split the macro's
    // arguments at the comma inside the braces.
    EXPECT_EQ(memo->Lines(), (QStringList{QStringLiteral("一"), QStringLiteral("二")}));
}

TEST(TKWMemo, KeepsItsMaxLengthAndPassesEnterOnWithoutWantReturns)
{
    QDialog dialog;
    auto *memo = new TKWMemo(&dialog);
    auto *ok = new QPushButton(QStringLiteral("确定"), &dialog);
    ok->move(0, 100);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    memo->setFocus();
    memo->SetMaxLength(5);
    QTest::keyClicks(memo, QStringLiteral("abcdefg"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("abcde"));
    memo->clear();
    QApplication::clipboard()->setText(QStringLiteral("不要香菜少放辣"));
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    // Seven characters are pasted and five stay, so the limit holds for a paste as well as for
    // typing.
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("不要香菜少"));

    // A line break would be the sixth character and is refused. The memo still keeps the key, so
    // the dialog's default button is not pressed.
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("不要香菜少")) << "full: Enter adds nothing";
    EXPECT_EQ(accepted.count(), 0);
    memo->SetWantReturns(false);
    // Now the memo lets the key through to the dialog, which presses its default button and so
    // accepts.
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(accepted.count(), 1);
}

TEST(TKWLabel, AHotLinkLightsUpUnderTheMouse)
{
    TKWLabel label;
    QSignalSpy changed(&label, &TKWLabel::OnChange);
    label.SetCaption(QStringLiteral("帮助"));
    // The second call sets the same text and must not raise OnChange again.
    label.SetCaption(QStringLiteral("帮助"));
    EXPECT_EQ(changed.count(), 1);

    const QColor normal = label.palette().color(QPalette::WindowText);
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QEvent leave(QEvent::Leave);
    // The events are sent by hand, so the result does not depend on where the real pointer is.
    // This first one shows that a label without a hot link ignores the mouse.
    QApplication::sendEvent(&label, &enter);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), normal) << "no hot link, no change";

    label.SetHotLink(true);
    EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
    QApplication::sendEvent(&label, &enter);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(0, 130, 255));
    EXPECT_TRUE(label.font().underline());
    QApplication::sendEvent(&label, &leave);
    // Leaving must bring back the colour the label had before, and take away the underline as
    // well.
    EXPECT_EQ(label.palette().color(QPalette::WindowText), normal);
    EXPECT_FALSE(label.font().underline());
}

} // namespace
