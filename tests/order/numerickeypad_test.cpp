// The two numeric keypads, worked with taps and keys: what "√" stores, in which result, and
// what "×" leaves alone.
#include "order/findtablekeypad.h"
#include "order/returndishkeypad.h"

#include "touchcontrols/kwtouchbutton.h"
#include "tests/support/keys.h"
#include "tests/support/modal.h"
#include "tests/support/pointer.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// What a person does on the open keypad: taps of keys by caption ("5", "00", "←", "选中",
// "×", "√") or, written as "key:TEXT", typing TEXT into the edit ("key:\r" is Enter).
struct TKeypadCase {
    const char *name;
    int mode;
    // Carried out in order; the work stops early once a tick, a cross or Enter has closed the
    // keypad.
    QStringList steps;
    bool confirmed;
    QString result; // of the keypad's mode afterwards
};

void Work(TNumericKeypad &keypad, const QStringList &steps)
{
    for (const QString &step : steps) {
        if (!keypad.isVisible())
            break;
        if (step.startsWith("key:")) {
            const QString text = step.mid(4);
            for (const QChar c : text) {
                // Qt's key codes for letters are those of the capitals, while the text passed
                // along keeps the case typed; a carriage return needs its own code because its
                // character value is not Key_Return.
                const int key = c == '\r' ? int(Qt::Key_Return) : int(c.toUpper().unicode());
                PressKey(keypad.Edit1, key, Qt::NoModifier, QString(c));
            }
            continue;
        }
        TKWTouchButton *tapped = nullptr;
        // The caption must match whole, so 0 does not find 00; if several buttons share a caption,
        // the last one found is tapped.
        for (TKWTouchButton *b : keypad.findChildren<TKWTouchButton *>())
            if (b->Caption() == step)
                tapped = b;
        // A caption that no button has ends only Work, since a fatal assertion returns from the
        // function it stands in; Run then closes the keypad itself.
        ASSERT_NE(tapped, nullptr) << qPrintable(step);
        ClickAtPointer(tapped);
    }
}

// Opens one keypad through show and returns its answer. The handler is registered first because
// show does not come back until the keypad is closed, so the steps have to run from inside it.
template <class Keypad>
bool Run(const std::function<bool()> &show, const QStringList &steps, QString *prompt = nullptr)
{
    OnModal<Keypad>([&](Keypad &keypad) {
        if (prompt)
            *prompt = keypad.lb_Prompt->text();
        Work(keypad, steps);
        // Steps that leave the keypad open would keep show waiting; done(0) ends it as not
        // confirmed.
        if (keypad.isVisible())
            keypad.done(0);
    });
    return show();
}

TEST(FindTableKeypad, EachModeStoresItsOwnResultOnlyByTick)
{
    for (int m = 1; m <= 4; ++m)
        FindTableResult(m) = "old";
    // The cases run in order over results that persist: the cross expects the 50000 left by the
    // case before it. In the bill case, 选中 marks whatever stands in the edit, 8 replaces it and 3
    // follows, giving 83.
    const TKeypadCase cases[] = {
        {"amount: the dot key types two zeros", 4, {"5", "00", "00", "√"}, true, "50000"},
        {"cross stores nothing", 4, {"1", "2", "×"}, false, "50000"},
        {"table: a real dot, Enter ticks", 1, {"1", "2", ".", "5", "key:\r"}, true, "12.5"},
        // Goods ids have letters (G001): typed letters are taken, signs refused.
        {"goods id: letters taken, signs refused", 3, {"key:1a-B2 ", "√"}, true, "1AB2"},
        {"table: letters refused", 1, {"key:a9", "√"}, true, "9"},
        {"bill: clear, select and overtype", 2, {"9", "9", "←", "4", "key:7", "选中", "8", "3", "√"}, true, "83"},
        {"an empty entry is stored empty", 2, {"√"}, true, ""},
    };
    for (const TKeypadCase &c : cases) {
        const bool ok = Run<TFindTableKeypad>([&] { return ShowFindTable(c.mode); }, c.steps);
        EXPECT_EQ(ok, c.confirmed) << c.name;
        EXPECT_EQ(FindTableResult(c.mode), c.result) << c.name;
    }
    // The results of the modes not used kept their values between showings.
    EXPECT_EQ(FindTableResult(1), "9");
    EXPECT_EQ(FindTableResult(3), "1AB2");
    EXPECT_EQ(FindTableResult(4), "50000");
}

TEST(FindTableKeypad, ThePromptOfEachMode)
{
    const struct {
        int mode;
        const char *prompt;
    } cases[] = {{1, "请输入餐台编号"}, {2, "请输入账单编号："}, {3, "请输入菜品编号："}, {4, "请输入客户支付金额："}};
    for (const auto &c : cases) {
        QString prompt;
        Run<TFindTableKeypad>([&] { return ShowFindTable(c.mode); }, {"×"}, &prompt);
        EXPECT_EQ(prompt, QString::fromUtf8(c.prompt)) << c.mode;
    }
}

TEST(FoodBackKeypad, ModesFiveAndSixShareOneResultOtherModesStoreNothing)
{
    FoodBackResult() = "old";
    QString goods;
    // Run is not used here because the picture must be taken between two steps: 3 is tapped, the
    // keypad is drawn with it, and the tick closes it only afterwards.
    OnModal<TReturnDishKeypad>([&](TReturnDishKeypad &keypad) {
        goods = keypad.FoodID->text() + "|" + keypad.FoodName->text() + "|" + keypad.lb_Prompt->text();
        Work(keypad, {"3"});
        KeepPicture(keypad, "keypad-foodback.png");
        Work(keypad, {"√"});
    });
    EXPECT_TRUE(ShowFoodBack(5, "1001", "宫保鸡丁"));
    EXPECT_EQ(goods, "1001|宫保鸡丁|沽清数量");
    EXPECT_EQ(FoodBackResult(), "3");

    // Results carry over: 12.5 from mode 6 survives the cross, and a tick in mode 2 still returns
    // true but leaves 12.5 rather than 8.
    const TKeypadCase cases[] = {
        {"market price", 6, {"1", "2", ".", "5", "√"}, true, "12.5"},
        {"cross", 6, {"7", "×"}, false, "12.5"},
        {"another mode", 2, {"8", "√"}, true, "12.5"},
    };
    for (const TKeypadCase &c : cases) {
        const bool ok = Run<TReturnDishKeypad>([&] { return ShowFoodBack(c.mode, "1001", "宫保鸡丁"); }, c.steps);
        EXPECT_EQ(ok, c.confirmed) << c.name;
        EXPECT_EQ(FoodBackResult(), c.result) << c.name;
    }
}

} // namespace
