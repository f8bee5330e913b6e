// The on-screen keyboard's panels, keys and places, tapped through its window as a pointer taps
// (a key of a hidden panel cannot be reached that way). The real desktop's focus and activation
// are tested in desktop/keyboard_desktop.cpp.
#include "touch/touchkeyboardform.h"

#include "tests/support/gtestqt.h"
#include "tests/support/pointer.h"
#include "core/prompts.h"
#include "touchcontrols/kwtouchbutton.h"
#include "touch/touchface.h"
#include "touch/touchinputbox.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QLineEdit>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The key presses that reached a control.
struct TPress {
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

class TPresses : public QObject {
public:
    QList<TPress> Seen;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            Seen << TPress{key->key(), key->modifiers(), key->text()};
        }
        return false;
    }
};

int ScreenWidth()
{
    return QGuiApplication::primaryScreen()->geometry().width();
}

class TouchKeyboard_ : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The keyboard writes its place on closing: into this test's own folder.
        ASSERT_TRUE(settingsHome.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsHome.path());
        SetTouchFace(TTouchFace::Order);
        form.setGeometry(10, 10, 400, 120);
        edit = new QLineEdit(&form);
        edit->setGeometry(10, 10, 300, 40);
        edit->installEventFilter(&presses);
        form.show();
        // A desktop activates the form in its own time: keys reach the edit once it has.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        edit->setFocus();
    }
    void TearDown() override
    {
        Close();
        SetTouchFace(TTouchFace::Order);
    }

    TTouchKeyboardForm *Open(QPoint at = QPoint(20, 100))
    {
        ShowTouchKeyboard(at);
        // On a desktop the window manager's notices of where it placed the keyboard come until
        // it is on the screen; read later, they would undo a move made meanwhile.
        if (TouchKeyboard())
            EXPECT_TRUE(QTest::qWaitForWindowExposed(TouchKeyboard()));
        QApplication::processEvents();
        return TouchKeyboard();
    }
    static void Close()
    {
        if (TTouchKeyboardForm *keyboard = TouchKeyboard()) {
            keyboard->close();
            delete keyboard;
        }
    }
    // Taps the key of that caption on whichever panel shows it.
    static void Tap(const QString &caption)
    {
        TTouchKeyboardForm *keyboard = TouchKeyboard();
        ASSERT_NE(keyboard, nullptr);
        for (TKeyPanel panel : {TKeyPanel::Main, TKeyPanel::Extended, TKeyPanel::Keypad})
            if (QToolButton *key = keyboard->Key(caption, panel); key && key->isVisible()) {
                ClickAtPointer(key);
                return;
            }
        ADD_FAILURE() << "no key " << caption.toStdString() << " is shown";
    }
    static void TapAll(const QString &captions)
    {
        for (const QString &caption : captions.split(QLatin1Char('|'), Qt::SkipEmptyParts))
            Tap(caption);
    }

    QTemporaryDir settingsHome;
    QWidget form;
    QLineEdit *edit = nullptr;
    TPresses presses;
};

} // namespace

TEST_F(TouchKeyboard_, EveryKindOfKeyShowsWhatItSendsToTheFocusedControl)
{
    const Qt::KeyboardModifiers none;
    const struct {
        const char *first; // taps before the key: latches and panel switches
        TKeyPanel panel;
        const char *key;
        const char *shown;
        int sent;
        Qt::KeyboardModifiers modifiers;
        const char *text;
    } cases[] = {
        {"", TKeyPanel::Main, "a", "a", Qt::Key_A, none, "a"},
        {"Shift", TKeyPanel::Main, "a", "A", Qt::Key_A, Qt::ShiftModifier, "A"},
        {"Caps|Shift", TKeyPanel::Main, "q", "q", Qt::Key_Q, Qt::ShiftModifier, "q"},
        {"Shift", TKeyPanel::Main, "1", "!", Qt::Key_1, Qt::ShiftModifier, "!"},
        {"", TKeyPanel::Main, "Space", "Space", Qt::Key_Space, none, " "},
        {"", TKeyPanel::Main, "Tab", "Tab", Qt::Key_Tab, none, "\t"},
        {"", TKeyPanel::Main, "← Back", "← Back", Qt::Key_Backspace, none, "\b"},
        // F-key mode: the digit row and "-" "=" of the extended keys.
        {"KEX|F1..F12", TKeyPanel::Main, "1", "F1", Qt::Key_F1, none, ""},
        {"KEX|F1..F12", TKeyPanel::Main, "0", "F10", Qt::Key_F10, none, ""},
        {"KEX|F1..F12", TKeyPanel::Extended, "-", "F11", Qt::Key_F11, none, ""},
        {"KEX|F1..F12", TKeyPanel::Extended, "=", "F12", Qt::Key_F12, none, ""},
        {"KEX|F1..F12|Shift", TKeyPanel::Main, "1", "!", Qt::Key_1, Qt::ShiftModifier, "!"},
        // The extended keys.
        {"KEX", TKeyPanel::Extended, "-", "-", Qt::Key_Minus, none, "-"},
        {"Shift|KEX", TKeyPanel::Extended, "=", "+", Qt::Key_Equal, Qt::ShiftModifier, "+"},
        {"Shift|KEX", TKeyPanel::Extended, "'", "\"", Qt::Key_Apostrophe, Qt::ShiftModifier, "\""},
        {"Shift|KEX", TKeyPanel::Extended, "\\", "|", Qt::Key_Backslash, Qt::ShiftModifier, "|"},
        {"KEX", TKeyPanel::Extended, "`", "`", Qt::Key_QuoteLeft, none, "`"},
        {"KEX", TKeyPanel::Extended, "/", "/", Qt::Key_Slash, none, "/"},
        {"Shift|KEX", TKeyPanel::Extended, "Home", "Home", Qt::Key_Home, Qt::ShiftModifier, ""},
        {"KEX", TKeyPanel::Extended, "End", "End", Qt::Key_End, none, ""},
        {"KEX", TKeyPanel::Extended, "PgUp", "PgUp", Qt::Key_PageUp, none, ""},
        {"KEX", TKeyPanel::Extended, "PgDn", "PgDn", Qt::Key_PageDown, none, ""},
        {"KEX", TKeyPanel::Extended, "Ins", "Ins", Qt::Key_Insert, none, ""},
        {"KEX", TKeyPanel::Extended, "Del", "Del", Qt::Key_Delete, none, ""},
        {"KEX", TKeyPanel::Extended, "▲", "▲", Qt::Key_Up, none, ""},
        {"KEX", TKeyPanel::Extended, "◄", "◄", Qt::Key_Left, none, ""},
        {"KEX", TKeyPanel::Extended, "▼", "▼", Qt::Key_Down, none, ""},
        {"KEX", TKeyPanel::Extended, "►", "►", Qt::Key_Right, none, ""},
        {"KEX", TKeyPanel::Extended, "App", "App", Qt::Key_Menu, none, ""},
        {"KEX|Ctrl", TKeyPanel::Main, "s", "s", Qt::Key_S, Qt::ControlModifier, ""},
        {"KEX|Alt", TKeyPanel::Main, "x", "x", Qt::Key_X, Qt::AltModifier, ""},
        {"KEX|Win", TKeyPanel::Extended, "◄", "◄", Qt::Key_Left, Qt::MetaModifier, ""},
        {"KEX|Ctrl|Shift", TKeyPanel::Extended, "►", "►", Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, ""},
        // The keypad alone.
        {"KEX|Num", TKeyPanel::Keypad, "7", "7", Qt::Key_7, none, "7"},
        {"KEX|Num", TKeyPanel::Keypad, "0", "0", Qt::Key_0, none, "0"},
        {"KEX|Num", TKeyPanel::Keypad, ".", ".", Qt::Key_Period, none, "."},
        {"KEX|Num", TKeyPanel::Keypad, "-", "-", Qt::Key_Minus, none, "-"},
        {"KEX|Num", TKeyPanel::Keypad, "←", "←", Qt::Key_Backspace, none, "\b"},
        {"KEX|F1..F12|Num", TKeyPanel::Keypad, "3", "F3", Qt::Key_F3, none, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.key);
        TTouchKeyboardForm *keyboard = Open();
        ASSERT_NE(keyboard, nullptr);
        TapAll(QString::fromUtf8(c.first));
        QToolButton *key = keyboard->Key(QString::fromUtf8(c.key), c.panel);
        ASSERT_NE(key, nullptr);
        EXPECT_TRUE(key->isVisible());
        EXPECT_EQ(key->text(), QString::fromUtf8(c.shown));
        presses.Seen.clear();
        ClickAtPointer(key);
        ASSERT_EQ(presses.Seen.size(), 1);
        EXPECT_EQ(presses.Seen[0].key, c.sent);
        EXPECT_EQ(presses.Seen[0].modifiers, c.modifiers);
        EXPECT_EQ(presses.Seen[0].text, QString::fromUtf8(c.text));
        // The latches end with the key; the F-key mode stays.
        EXPECT_FALSE(keyboard->ShiftLatched());
        presses.Seen.clear();
        ClickAtPointer(key);
        ASSERT_EQ(presses.Seen.size(), 1);
        EXPECT_EQ(presses.Seen[0].modifiers, none);
        EXPECT_TRUE(edit->hasFocus());
        Close();
    }
}

TEST_F(TouchKeyboard_, TheCloseKeysCloseItAndOnlyEnterSendsAKey)
{
    const struct {
        const char *first;
        const char *key;
        int sent; // 0: nothing
    } cases[] = {
        {"", "Enter", Qt::Key_Return},
        {"", "Esc", 0},
        {"KEX", "X", 0},
        {"KEX|Num", "Esc", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_NE(Open(), nullptr);
        TapAll(QString::fromUtf8(c.first));
        presses.Seen.clear();
        Tap(QString::fromUtf8(c.key));
        QApplication::processEvents();
        EXPECT_FALSE(TouchKeyboard() && TouchKeyboard()->isVisible());
        ASSERT_EQ(presses.Seen.size(), c.sent ? 1 : 0);
        if (c.sent)
            EXPECT_EQ(presses.Seen[0].key, c.sent);
        Close();
    }
}

TEST_F(TouchKeyboard_, ThePanelsSwitchKeepingTheRightEdgeOnTheScreen)
{
    const int screen = ScreenWidth();
    const struct {
        const char *what;
        QPoint at; // where the keyboard stands before the taps
        const char *taps;
        QRect expected;
    } cases[] = {
        {"opens with the main keys", {20, 100}, "", {20, 100, 502, 201}},
        {"KEX adds the extended keys", {20, 100}, "KEX", {20, 100, 774, 201}},
        {"KEX again takes them away", {20, 100}, "KEX|KEX", {20, 100, 502, 201}},
        {"Num: the keypad's right edge where the full keyboard's was",
         {20, 100},
         "KEX|Num",
         {20 + 774 - 197, 100, 197, 201}},
        {"Num on the keypad: the full keyboard, right edge kept", {20, 100}, "KEX|Num|Num", {20, 100, 774, 201}},
        {"a keypad that would leave the screen stays at its right edge",
         {screen - 300, 100},
         "KEX|Num",
         {screen - 197, 100, 197, 201}},
        {"the full keyboard from a keypad at the left stays on the screen",
         {0, 100},
         "KEX|Num|Num",
         {0, 100, 774, 201}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TTouchKeyboardForm *keyboard = Open();
        ASSERT_NE(keyboard, nullptr);
        keyboard->move(c.at); // where a drag left it
        TapAll(QString::fromUtf8(c.taps));
        EXPECT_EQ(keyboard->geometry(), c.expected);
        const bool keypad = c.expected.width() == 197;
        EXPECT_EQ(keyboard->KeypadShown(), keypad);
        EXPECT_EQ(keyboard->Key("a")->isVisible(), !keypad);
        EXPECT_EQ(keyboard->Key("Home", TKeyPanel::Extended)->isVisible(), c.expected.width() == 774);
        EXPECT_EQ(keyboard->Key("7", TKeyPanel::Keypad)->isVisible(), keypad);
        Close();
    }
}

TEST_F(TouchKeyboard_, ItOpensBelowTheEditOrAboveThePointOfSalesSearchNeverPastTheEdge)
{
    const int screen = ScreenWidth();
    const struct {
        TTouchFace face;
        QPoint at;
        QPoint expected;
    } cases[] = {
        {TTouchFace::Order, {15, 300}, {15, 300}},
        {TTouchFace::Quick, {15, 500}, {15, 500 - 241}},
        {TTouchFace::Order, {screen - 100, 300}, {screen - 774, 300}},
        {TTouchFace::Quick, {screen - 100, 500}, {screen - 774, 259}},
    };
    for (const auto &c : cases) {
        SetTouchFace(c.face);
        TTouchKeyboardForm *keyboard = Open(c.at);
        ASSERT_NE(keyboard, nullptr);
        EXPECT_EQ(keyboard->geometry(), QRect(c.expected, QSize(502, 201)));
        Close();
    }
    // Opened again while its keypad shows: the main keys at the new point.
    SetTouchFace(TTouchFace::Order);
    TTouchKeyboardForm *keyboard = Open(QPoint(15, 300));
    TapAll("KEX|Num");
    ASSERT_TRUE(keyboard->KeypadShown());
    ShowTouchKeyboard(QPoint(20, 200));
    EXPECT_EQ(TouchKeyboard(), keyboard);
    EXPECT_EQ(keyboard->geometry(), QRect(20, 200, 502, 201));
    EXPECT_FALSE(keyboard->KeypadShown());
    EXPECT_FALSE(keyboard->ExtendedShown());
}

TEST_F(TouchKeyboard_, ClosingKeepsItsPlaceAndExtendedFlagForTheUser)
{
    const struct {
        const char *taps;
        bool extended;
    } cases[] = {{"KEX", true}, {"", false}, {"KEX|KEX", false}, {"KEX|Num", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.taps);
        TTouchKeyboardForm *keyboard = Open();
        ASSERT_NE(keyboard, nullptr);
        keyboard->move(33, 44);
        TapAll(QString::fromUtf8(c.taps));
        const QPoint at = keyboard->pos();
        keyboard->close();
        delete keyboard;
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "Vivazovadi", "Soft");
        settings.beginGroup("TouchKey/Window");
        EXPECT_EQ(settings.value("Top").toInt(), at.y());
        EXPECT_EQ(settings.value("Left").toInt(), at.x());
        EXPECT_EQ(settings.value("Numkey").toBool(), c.extended);
    }
}

// Where the keyboard stands beside a form at the touch screen's size (1024 × 768): the first
// place that leaves the entry and every button of the form free, the form moved up only when
// no place does, the fewest buttons covered when the form fills the screen.
TEST(TouchKeyboardPlace, TheEntryAndTheFormsButtonsStayFree)
{
    const QRect screen(0, 0, 1024, 768);
    // The input box centred: its edit, then its keypad's three rows of keys.
    const QRect box(315, 220, 393, 328), boxEdit(322, 286, 379, 58);
    const QList<QRect> boxKeys{{322, 352, 362, 186}, {621, 352, 70, 186}};
    // HallQuick's lock form centred: its password, keypad, "登录" and "退出".
    const QRect lock(189, 185, 645, 398), lockEdit(329, 385, 180, 48);
    const QList<QRect> lockKeys{{541, 285, 216, 249}, {329, 465, 85, 60}, {424, 465, 85, 60}};
    // A form a little shorter than the screen with a button row at its top, middle and bottom.
    const QRect bars(0, 150, 1024, 480), barsEdit(100, 300, 200, 30);
    const QList<QRect> barKeys{{0, 160, 1024, 30}, {0, 400, 1024, 30}, {0, 590, 1024, 30}};
    const QRect full(0, 0, 1024, 768);
    const struct {
        const char *what;
        QRect form, edit;
        QList<QRect> buttons;
        QPoint preferred, keyboard, formAt;
    } cases[] = {
        {"the input box: under the box, not over its keys",
         box,
         boxEdit,
         boxKeys,
         {322, 344},
         {250, 548},
         box.topLeft()},
        {"HallQuick's point over the entry gives way too",
         box,
         boxEdit,
         boxKeys,
         {322, 103},
         {250, 548},
         box.topLeft()},
        {"the lock form: at the screen's bottom left, clear of the keypad and the buttons",
         lock,
         lockEdit,
         lockKeys,
         {329, 192},
         {0, 567},
         lock.topLeft()},
        {"nowhere free: the form goes up, the keyboard under it",
         bars,
         barsEdit,
         barKeys,
         {100, 330},
         {100, 567},
         {0, 87}},
        {"a full-screen form with its entry low: above the entry",
         full,
         {100, 600, 200, 30},
         {{0, 0, 1024, 60}, {0, 700, 1024, 60}},
         {100, 630},
         {100, 399},
         full.topLeft()},
        {"a free place of the caller kept, its left edge kept from the screen's right edge",
         full,
         {900, 100, 100, 30},
         {},
         {900, 130},
         {250, 130},
         full.topLeft()},
        {"HallQuick's sale screen: over the tiles, the row under the keyboard touched by a pixel",
         full,
         {500, 630, 338, 38},
         {{220, 628, 133, 40}, {846, 630, 84, 40}, {0, 680, 1024, 60}},
         {250, 428},
         {250, 428},
         full.topLeft()},
        {"every place covers a button: the first covering the fewest",
         full,
         {100, 300, 200, 30},
         {{0, 0, 1024, 100}, {0, 200, 1024, 50}, {0, 500, 1024, 100}},
         {100, 330},
         {100, 330},
         full.topLeft()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const TKeyboardPlace place =
            PlaceTouchKeyboard(screen, c.form, c.edit, c.buttons, c.preferred, QSize(502, 201), 774);
        EXPECT_EQ(place.Keyboard, c.keyboard);
        EXPECT_EQ(place.Form, c.formAt);
    }
}

// The letters of the input box ("请输入新餐台号:"): the keyboard opens where it covers neither
// the entry nor a key of the box, the same place each time, and what it types shows there.
// Each opening of the prompt is a new box, which the window manager may show anywhere (the
// third one at the screen's corner): the keyboard opens where it did the first time, the box put
// back where it stood then, so keys typed from memory land on the same letters.
TEST_F(TouchKeyboard_, TheInputBoxsKeyboardLeavesItsEntryAndKeysFree)
{
    form.hide();
    InstallTouchEntries();
    QRect first;
    QPoint firstBox;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        TTouchInputBox box(ikText);
        box.lb_Msg->setText(QStringLiteral("请输入新餐台号:"));
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
        if (round == 2)
            box.move(0, 0);
        box.ed_Input->setFocus();
        ClickAtPointer(box.KWTouchButton1); // "字母"
        TTouchKeyboardForm *keyboard = TouchKeyboard();
        ASSERT_NE(keyboard, nullptr);
        ASSERT_TRUE(keyboard->isVisible());
        const QRect place = keyboard->geometry();
        if (round == 0) {
            first = place;
            firstBox = box.pos();
        }
        EXPECT_EQ(place, first);
        EXPECT_EQ(box.pos(), firstBox);
        EXPECT_FALSE(place.intersects(QRect(box.ed_Input->mapToGlobal(QPoint(0, 0)), box.ed_Input->size())));
        for (TKWTouchButton *key : box.findChildren<TKWTouchButton *>())
            if (key->isVisible())
                EXPECT_FALSE(place.intersects(QRect(key->mapToGlobal(QPoint(0, 0)), key->size())))
                    << qPrintable(key->Caption());
        EXPECT_TRUE(QGuiApplication::primaryScreen()->geometry().contains(place));
        box.ed_Input->clear();
        TapAll("b|3");
        EXPECT_EQ(box.ed_Input->text(), "B3");
        Tap("Esc");
    }
}

// The keyboard leaves with its entry: a page change of the form's tabs hides the entry, and a
// touch on a blank part of the form means the typing is over. It never covers the tab row.
TEST_F(TouchKeyboard_, ItClosesWhenItsEntryIsHiddenOrTheFormTouchedWhereNothingIs)
{
    InstallTouchEntries();
    form.setGeometry(0, 0, 700, 500);
    auto *tabs = new QTabWidget(&form);
    tabs->setGeometry(0, 300, 700, 200);
    tabs->setTabPosition(QTabWidget::South); // the tab row where the keyboard would stand below the entry
    auto *first = new QWidget;
    auto *entry = new QLineEdit(first);
    entry->setGeometry(10, 10, 200, 30);
    auto *blank = new QLabel(QStringLiteral("说明"), first);
    blank->setGeometry(400, 10, 100, 30);
    tabs->addTab(first, QStringLiteral("第一页"));
    tabs->addTab(new QWidget, QStringLiteral("第二页"));
    edit->hide();
    tabs->show();
    QApplication::processEvents();
    const auto shown = [] { return TouchKeyboard() && TouchKeyboard()->isVisible(); };
    const QRect tabRow(tabs->tabBar()->mapToGlobal(QPoint(0, 0)), tabs->tabBar()->size());

    ClickAtPointer(entry);
    QApplication::processEvents();
    ASSERT_TRUE(shown());
    EXPECT_FALSE(TouchKeyboard()->geometry().intersects(tabRow));
    EXPECT_FALSE(TouchKeyboard()->geometry().intersects(QRect(entry->mapToGlobal(QPoint(0, 0)), entry->size())));
    ClickAtPointer(tabs->tabBar(), tabs->tabBar()->tabRect(1).center());
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown(); }, 1000));

    ClickAtPointer(tabs->tabBar(), tabs->tabBar()->tabRect(0).center());
    ClickAtPointer(entry);
    QApplication::processEvents();
    ASSERT_TRUE(shown());
    ClickAtPointer(blank);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown(); }, 1000));
    // A touch on the entry again brings it back.
    ClickAtPointer(entry);
    QApplication::processEvents();
    EXPECT_TRUE(shown());
}

// A tap on a text entry of a form without a keypad of its own opens the keyboard for it; an
// entry that has one opens none.
TEST_F(TouchKeyboard_, ATappedEntryWithoutAKeypadOpensTheKeyboard)
{
    InstallTouchEntries();
    auto *own = new TTouchEdit(&form);
    own->setGeometry(10, 60, 100, 40);
    own->show();
    ClickAtPointer(own);
    QApplication::processEvents();
    EXPECT_EQ(TouchKeyboard(), nullptr);
    ClickAtPointer(edit);
    QApplication::processEvents();
    ASSERT_NE(TouchKeyboard(), nullptr);
    EXPECT_TRUE(TouchKeyboard()->isVisible());
    edit->clear();
    TapAll("a|1");
    EXPECT_EQ(edit->text(), "a1");
}

// A modal form that opens while the keyboard shows takes it: the keyboard is not blocked by
// the form, stands clear of the form's entry and buttons and types into it; the form closing
// closes it.
TEST_F(TouchKeyboard_, AModalFormOpenedOverTheKeyboardTakesIt)
{
    InstallTouchEntries();
    ShowTouchKeyboard(edit->mapToGlobal(QPoint(0, edit->height())), edit);
    QApplication::processEvents();
    ASSERT_NE(TouchKeyboard(), nullptr);
    TTouchInputBox box(ikText, &form);
    box.lb_Msg->setText(QStringLiteral("请输入:"));
    QString typed;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
        ASSERT_TRUE(QTest::qWaitFor([&] { return TouchKeyboard() && TouchKeyboard()->parentWidget() == &box; }, 2000));
        TTouchKeyboardForm *keyboard = TouchKeyboard();
        EXPECT_TRUE(keyboard->isVisible());
        const QRect place = keyboard->geometry();
        for (QWidget *w : box.findChildren<QWidget *>())
            if ((qobject_cast<TKWTouchButton *>(w) || w == box.ed_Input) && w->isVisible())
                EXPECT_FALSE(place.intersects(QRect(w->mapToGlobal(QPoint(0, 0)), w->size())))
                    << qPrintable(w->objectName());
        TapAll("k|7");
        typed = box.ed_Input->text();
        ClickAtPointer(box.bt_OK);
    });
    EXPECT_EQ(box.exec(), prOK);
    EXPECT_EQ(typed, "K7");
    QApplication::processEvents();
    EXPECT_EQ(TouchKeyboard(), nullptr);
}
