// The terminal's options form: each button flips its option in Default.ini at once and shows its
// mark; "定时刷新餐台" writes its key alone; the front desk's settings and the ways to close.
#include "order/terminalsettingsform.h"

#include "core/inifile.h"
#include "core/prompts.h"
#include "foundation/formregistry.h"
#include "touchcontrols/kwtouchbutton.h"
#include "tests/support/keys.h"
#include "tests/support/modal.h"
#include "tests/support/pointer.h"
#include "touchcore/posoptions.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Holds one shown form over options that live in a temporary folder, so each test starts without a
// Default.ini. Members are built before the constructor body runs: the form already exists when
// the options are replaced, and it is shown only after that.
class OptionsForm : public ::testing::Test {
protected:
    OptionsForm()
    {
        ResetPosOptions(std::make_unique<TPosOptions>(folder.path() + "/"));
        form.show();
        QApplication::processEvents();
    }
    // Runs before the members are destroyed, so the options go while the folder and the form still
    // exist.
    ~OptionsForm() override { ResetPosOptions(nullptr); }

    // The file as another reader sees it.
    TIniFile File() const { return TIniFile(folder.path() + QStringLiteral("/Default.ini")); }
    // A set option is recognised by its button's hot key being the character √ (U+221A). The
    // button has to exist, since the pointer is used unchecked.
    bool Marked(const QString &button) const { return form.OptionButton(button)->HotKey().Key() == QChar(0x221A); }

    // Declared first and so destroyed last, after the form.
    QTemporaryDir folder;
    TRecordedPrompts prompts;
    TTerminalSettingsForm form;
};

TEST_F(OptionsForm, EachButtonFlipsItsOptionInTheFileAtOnce)
{
    // Each with its default, as a new station's empty Default.ini reads.
    const struct {
        const char *button, *key;
        // Both the mark expected before the tap and the default for reading the file afterwards.
        bool initially;
    } options[] = {
        {"bt_Sys_01", "SyncLocalDateTime", true},      {"bt_Sys_02", "ShowTableArea", true},
        {"bt_Sys_03", "AutoCloseMsgBox", true},        {"bt_Sys_04", "ExitCheckUser", false},
        {"bt_Sys_05", "ExitShutDown", false},          {"bt_Sys_06", "CheckUser", true},
        {"bt_Order_01", "CheckInNeedGuestQty", true},  {"bt_Order_02", "ShowSaleOutInfo", true},
        {"bt_Order_03", "OrderDishAskQty", false},     {"bt_Order_04", "UniteDish", true},
        {"bt_Order_05", "DishOverAskWaiterID", false}, {"bt_Order_06", "DishOverLogout", false},
        {"bt_Order_07", "PrintDishToCookRoom", true},  {"bt_Order_08", "FreeDishNeedMemo", false},
        {"bt_Order_09", "CancelDishNeedMemo", true},
    };
    const QString section = QStringLiteral("TouchScreen");
    for (const auto &o : options) {
        const QString button = QString::fromLatin1(o.button), key = QString::fromLatin1(o.key);
        // Stops the test here, because Marked would dereference a null button.
        ASSERT_NE(form.OptionButton(button), nullptr) << o.button;
        EXPECT_EQ(Marked(button), o.initially) << o.button;
        ClickAtPointer(form.OptionButton(button));
        EXPECT_EQ(Marked(button), !o.initially) << o.button;
        // The default passed is the opposite of the expected value, so a key that was never
        // written fails: for ExitCheckUser a missing key reads false where true is expected.
        EXPECT_EQ(File().ReadBool(section, key, o.initially), !o.initially) << o.button;
    }
    // Never the timer's key: only its own button writes it.
    EXPECT_FALSE(File().ValueExists(section, QStringLiteral("FRefreshTable")));
    EXPECT_EQ(prompts.Texts(), QStringList());
}

TEST_F(OptionsForm, TheRefreshButtonWritesItsKeyAlone)
{
    EXPECT_FALSE(Marked(QStringLiteral("KWTouchButton1")));
    ClickAtPointer(form.KWTouchButton1);
    EXPECT_TRUE(Marked(QStringLiteral("KWTouchButton1")));
    // The whole section is compared, so any other option written along with this key would fail
    // here.
    EXPECT_EQ(File().ReadSection(QStringLiteral("TouchScreen")), QStringList({"FRefreshTable"}));
    EXPECT_TRUE(File().ReadBool(QStringLiteral("TouchScreen"), QStringLiteral("FRefreshTable"), false));
    // Another option's writing keeps it.
    ClickAtPointer(form.OptionButton(QStringLiteral("bt_Sys_05")));
    EXPECT_TRUE(File().ReadBool(QStringLiteral("TouchScreen"), QStringLiteral("FRefreshTable"), false));
    ClickAtPointer(form.KWTouchButton1);
    // The default is now true, so false can only come from the file.
    EXPECT_FALSE(File().ReadBool(QStringLiteral("TouchScreen"), QStringLiteral("FRefreshTable"), true));
    EXPECT_FALSE(Marked(QStringLiteral("KWTouchButton1")));
}

TEST_F(OptionsForm, OtherSettingsOpenTheRegisteredFormThenTheOptionsAreWritten)
{
    // Not registered: the tip, nothing else.
    ClickAtPointer(form.bt_Bill_01);
    EXPECT_EQ(prompts.Texts(), QStringList({QStringLiteral("[其它系统设置] 功能暂未提供！")}));

    int opened = 0;
    RegisterForm(QStringLiteral("TF_ForeSetting"), [&] {
        ++opened;
        // Changes the option in memory only. The mark and the file checked below can follow only
        // if the form takes up the options again after the opened form returns.
        PosOptions().ShowTableArea = false; // as if changed meanwhile
    });
    ClickAtPointer(form.bt_Bill_01);
    // The registered function refers to the local counter, so it must be taken out before the test
    // ends.
    RegisterForm(QStringLiteral("TF_ForeSetting"), nullptr);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(Marked(QStringLiteral("bt_Sys_02")));
    EXPECT_FALSE(File().ReadBool(QStringLiteral("TouchScreen"), QStringLiteral("ShowTableArea"), true));
}

TEST(OptionsFormClose, EscapeAndTheHotKeyZeroClose)
{
    QTemporaryDir folder;
    ResetPosOptions(std::make_unique<TPosOptions>(folder.path() + "/"));
    const struct {
        Qt::Key key;
        const char *text;
    } keys[] = {{Qt::Key_Escape, "\x1b"}, {Qt::Key_0, "0"}};
    for (const auto &k : keys) {
        bool pressed = false;
        // Set up before ShowSetSystem, which blocks until the form closes. The handler only
        // presses the key and never closes the form itself.
        OnModal<TTerminalSettingsForm>([&](TTerminalSettingsForm &form) {
            QWidget *focus = QApplication::focusWidget();
            // Without a focused control inside the form, the key goes to the form itself.
            PressKey(focus && form.isAncestorOf(focus) ? focus : &form, k.key, Qt::NoModifier,
                     QString::fromLatin1(k.text));
            pressed = true;
        });
        ShowSetSystem(); // returns once the form closed
        // Fails if ShowSetSystem returned without the handler having run.
        EXPECT_TRUE(pressed) << k.text;
    }
    ResetPosOptions(nullptr);
}

} // namespace
