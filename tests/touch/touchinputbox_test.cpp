// The touch base form's hot keys, the input box of each kind and the operator check, worked with
// keys and taps as a person works them.
#include "touch/operatorcheckform.h"
#include "touch/touchinputbox.h"

#include "core/money.h"
#include "core/prompts.h"
#include "touchcontrols/kwtouchbutton.h"
#include "tests/support/gtestqt.h"
#include "tests/support/keys.h"
#include "tests/support/modal.h"
#include "tests/support/pointer.h"
#include "touch/touchprompts.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

// Runs `step` on the input box while it is open; what TouchInputBox answered.
bool Ask(const QString &prompt, QString &value, int kind, const std::function<void(TTouchInputBox &)> &step)
{
    // TouchInputBox blocks until the box closes, so the step has to be registered before the call.
    // The flag makes the test fail if no box opened, when the step's own checks would have been
    // skipped silently. A step that leaves the box open gets it closed with 0, so that the call
    // returns.
    bool ran = false;
    OnModal<TTouchInputBox>([&](TTouchInputBox &box) {
        ran = true;
        step(box);
        if (box.isVisible())
            box.done(0);
    });
    const bool ok = TouchInputBox(prompt, value, kind);
    EXPECT_TRUE(ran);
    return ok;
}

void Tap(TKWTouchButton *button)
{
    ClickAtPointer(button);
}

} // namespace

TEST(TouchBaseForm, ATypedCharacterClicksEveryButtonWithThatHotKeyAndGoesOn)
{
    TTouchForm form;
    auto *edit = new QLineEdit(&form);
    edit->setGeometry(10, 10, 200, 30);
    int clicks[4] = {};
    TKWTouchButton *buttons[4];
    for (int i = 0; i < 4; ++i) {
        buttons[i] = new TKWTouchButton(&form);
        buttons[i]->setGeometry(10 + i * 110, 60, 100, 60);
        // Three buttons share "1" and the fourth has a lower-case "a", so one character can be
        // tried against several buttons and against the other case.
        buttons[i]->HotKey().SetKey(i == 3 ? QChar('a') : QChar('1'));
        // The index is captured by value since the loop variable is gone when a click arrives; the
        // counters are shared by reference.
        QObject::connect(buttons[i], &TKWTouchButton::OnClick, [&clicks, i] { ++clicks[i]; });
    }
    buttons[2]->setEnabled(false);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    edit->setFocus();

    TypeInto(edit, "1");
    EXPECT_EQ(clicks[0], 1);
    EXPECT_EQ(clicks[1], 1);
    EXPECT_EQ(clicks[2], 0);      // disabled
    EXPECT_EQ(edit->text(), "1"); // the character is not consumed
    TypeInto(edit, "A");
    EXPECT_EQ(clicks[3], 1); // without regard to case
    buttons[1]->hide();
    TypeInto(edit, "1");
    EXPECT_EQ(clicks[0], 2);
    EXPECT_EQ(clicks[1], 1); // hidden
    // Each typed character stays in the edit even when it has also clicked buttons.
    EXPECT_EQ(edit->text(), "1A1");
}

TEST(TouchInputBox, EachKindTakesItsOwnCharacters)
{
    QString value = "7";
    // Text: letters become upper case, signs are dropped, at most ten characters.
    EXPECT_TRUE(Ask("请输入服务员编号:", value, ikText, [](TTouchInputBox &box) {
        EXPECT_EQ(box.lb_Msg->text(), "请输入服务员编号:");
        // The old value opens selected, so the first character typed replaces it; otherwise the 7
        // would lead the result.
        EXPECT_EQ(box.ed_Input->selectedText(), "7");
        EXPECT_FALSE(box.KWTouchButton1->isHidden());
        EXPECT_EQ(box.KWTouchButton1->Caption(), "字母");
        // With KWTouchButton1 shown, OK starts at 195 and is 123 high; the whole-number box hides
        // that button and OK starts at 132 with 186. Both end at 318, so OK grows upward by 63.
        EXPECT_EQ(box.bt_OK->geometry(), QRect(306, 195, 70, 123));
        TypeInto(box.ed_Input, "ab-c.1 ");
        // Typed and tapped characters go into the same text: "ab-c.1 " leaves ABC1, the tap makes
        // ABC12, and of "xyzuvw" five letters fit before the limit of ten drops the last.
        Tap(box.bt_[2]);
        TypeInto(box.ed_Input, "xyzuvw");
        PressKey(box.ed_Input, Qt::Key_Return, Qt::NoModifier, "\r");
    }));
    EXPECT_EQ(value, "ABC12XYZUV");

    // Whole numbers: no "字母", letters and points dropped.
    value.clear();
    EXPECT_TRUE(Ask("请输入人数:", value, ikInteger, [](TTouchInputBox &box) {
        EXPECT_TRUE(box.KWTouchButton1->isHidden());
        EXPECT_EQ(box.bt_OK->geometry(), QRect(306, 132, 70, 186));
        // The letter and the point are dropped, leaving 12, and the tapped 0 makes 120.
        TypeInto(box.ed_Input, "1a.2");
        Tap(box.bt_[0]);
        Tap(box.bt_OK);
    }));
    EXPECT_EQ(value, "120");

    // Decimals: the "." key adds one point only; a second typed on a keyboard passes.
    value = "";
    EXPECT_TRUE(Ask("请输入菜品价格:", value, ikDecimal, [](TTouchInputBox &box) {
        EXPECT_EQ(box.KWTouchButton1->Caption(), ".");
        Tap(box.bt_[1]);
        Tap(box.KWTouchButton1);
        Tap(box.bt_[5]);
        Tap(box.KWTouchButton1);
        EXPECT_EQ(box.ed_Input->text(), "1.5");
        // The letter is dropped but the point passes, so the box can return a text that is no
        // number. The caller has to parse the result and be ready for failure.
        TypeInto(box.ed_Input, "x.");
        EXPECT_EQ(box.ed_Input->text(), "1.5.");
        Tap(box.bt_Clear);
        EXPECT_EQ(box.ed_Input->text(), "");
        TypeInto(box.ed_Input, "8.25");
        Tap(box.bt_OK);
    }));
    EXPECT_EQ(value, "8.25");
}

TEST(TouchInputBox, CancelHandsTheTextBackAndAnswersFalse)
{
    // Both ways out must behave alike, so they run through the same checks.
    const struct {
        const char *what;
        std::function<void(TTouchInputBox &)> close;
    } cases[] = {
        {"×", [](TTouchInputBox &box) { Tap(box.bt_Cancel); }},
        {"Esc", [](TTouchInputBox &box) { PressKey(box.ed_Input, Qt::Key_Escape); }},
    };
    for (const auto &c : cases) {
        QString value = "5";
        EXPECT_FALSE(Ask("请输入新数量:", value, ikInteger, [&](TTouchInputBox &box) {
            TypeInto(box.ed_Input, "42");
            c.close(box);
            EXPECT_FALSE(box.isVisible()) << c.what;
        })) << c.what;
        // The typed text replaces the old value even on cancel. A caller must go by the returned
        // false and not by an unchanged value.
        EXPECT_EQ(value, "42") << c.what;
    }
}

TEST(TouchInputBox, MoneyThroughThePromptSeamIsReadExactly)
{
    // Routes the prompts of the core code to the touch boxes, which is why InputMoney below opens
    // a TTouchInputBox.
    InstallTouchPrompts(TTouchFace::Order);
    const struct {
        const char *typed;
        Money expected;
        // 12.5 is 125000 units, so one whole is 10000 units. "1.5." cannot be read as an amount:
        // although OK was tapped, the answer is false and the amount keeps its 3.
        bool changed;
    } cases[] = {{"12.5", Money::FromUnits(125000), true}, {"1.5.", Money::FromInt(3), false}};
    for (const auto &c : cases) {
        Money amount = Money::FromInt(3);
        OnModal<TTouchInputBox>([&](TTouchInputBox &box) {
            // Starts from an empty edit, whatever text the amount of 3 was shown as.
            Tap(box.bt_Clear);
            TypeInto(box.ed_Input, c.typed);
            Tap(box.bt_OK);
        });
        EXPECT_EQ(InputMoney(amount, "请输入客户支付金额："), c.changed) << c.typed;
        EXPECT_EQ(amount, c.expected) << c.typed;
    }
    // The prompts are shared by the whole program, so they are taken out again before other tests
    // run.
    SetPrompts(nullptr);
}

TEST(TouchCheckUser, EnterInTheAccountMovesToThePasswordBeforeTheFormIsActive)
{
    // The window manager has not yet activated the form: another window still is.
    QWidget map;
    map.show();
    TOperatorCheckForm form;
    bool closed = false;
    QObject::connect(&form, &QDialog::finished, [&] { closed = true; });
    form.show();
    // On a desktop the window manager activates a form it maps: the map is active again after.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    map.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&map));
    QApplication::processEvents();
    // Confirms the setup: the account edit has no focus in Qt's sense, so code that asked hasFocus
    // would not recognise it when Enter arrives.
    ASSERT_FALSE(form.ed_UserID->hasFocus());
    TypeInto(form.ed_UserID, "0001");
    PressKey(form.ed_UserID, Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_FALSE(closed);
    // focusWidget names the child that gets the focus once the form is active, so it can be
    // checked while another window is active; hasFocus would be false for both edits.
    EXPECT_EQ(form.focusWidget(), form.ed_PassWord);
    TypeInto(form.ed_PassWord, "123");
    // The keypad's Enter is a different key code from Return and has to accept the form just the
    // same.
    PressKey(form.ed_PassWord, Qt::Key_Enter, Qt::KeypadModifier, "\r");
    EXPECT_TRUE(closed);
    EXPECT_EQ(form.result(), prOK);
    EXPECT_EQ(form.ed_UserID->text(), "0001");
    EXPECT_EQ(form.ed_PassWord->text(), "123");
}

TEST(TouchCheckUser, TheKeypadTypesIntoTheFocusedEditAndOkMovesOnFirst)
{
    TOperatorCheckForm form;
    bool closed = false;
    QObject::connect(&form, &QDialog::finished, [&] { closed = true; });
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.ed_UserID->setFocus();

    // The digit and the double zero give 100, and of "a2" just the 2 is added, hence 1002.
    Tap(form.bt_[1]);
    Tap(form.bt_00);
    TypeInto(form.ed_UserID, "a2"); // letters are dropped
    EXPECT_EQ(form.ed_UserID->text(), "1002");
    // With the account focused OK acts like Enter there: it moves on to the password and leaves
    // the form open.
    Tap(form.bt_OK);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(form.ed_PassWord->hasFocus());
    Tap(form.bt_[9]);
    Tap(form.bt_[8]);
    EXPECT_EQ(form.ed_PassWord->text(), "98");
    // Password mode hides the characters on the screen while text() still returns them, so the
    // digits can be compared.
    EXPECT_EQ(form.ed_PassWord->echoMode(), QLineEdit::Password);
    // Clear empties just the edit that has the focus; the account keeps its 1002.
    Tap(form.bt_Clear);
    EXPECT_EQ(form.ed_PassWord->text(), "");
    EXPECT_EQ(form.ed_UserID->text(), "1002");
    Tap(form.PickAccountButton);
    EXPECT_TRUE(form.ed_UserID->hasFocus());
    // Returning to the account selects all of it, so the next digit would replace the number and
    // not extend it.
    EXPECT_EQ(form.ed_UserID->selectedText(), "1002");
    Tap(form.PickPasswordButton);
    Tap(form.bt_[4]);
    PressKey(form.ed_PassWord, Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_TRUE(closed);
    EXPECT_EQ(form.result(), prOK);
    EXPECT_EQ(form.ed_PassWord->text(), "4");
}
