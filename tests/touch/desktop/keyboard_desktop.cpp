// The on-screen keyboard on a real X11 desktop (tests/support/xdesktop.h): its keys tapped with the X server's own pointer, the
// typed characters arriving in the edit, the edit's window keeping the activation.
#include "core/prompts.h"
#include "touchcontrols/kwtouchbutton.h"
#include "tests/support/gtestqt.h"
#include "tests/support/xdesktop.h"
#include "touch/touchface.h"
#include "touch/touchinputbox.h"
#include "touch/touchkeyboardform.h"
#include "touch/touchmessagebox.h"
#include "touchcore/posoptions.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int kScreenWidth = kDesktopWidth;
constexpr int kScreenHeight = kDesktopHeight;
bool gDesktop = false;

QStringList MoveTo(QPoint at)
{
    return {"mousemove", QString::number(at.x()), QString::number(at.y())};
}

// A tap of the X server's pointer at the middle of `key`.
void Tap(QWidget *key)
{
    ASSERT_NE(key, nullptr);
    ASSERT_TRUE(key->isVisible());
    XDoTool(MoveTo(key->mapToGlobal(key->rect().center())) + QStringList{"click", "1"});
}

// A press and its release at the same instant, as a touch screen sends a quick tap, at the
// middle of `key`.
void InstantTap(QWidget *key)
{
    ASSERT_NE(key, nullptr);
    ASSERT_TRUE(key->isVisible());
    XDoTool(MoveTo(key->mapToGlobal(key->rect().center())) + QStringList{"mousedown", "1", "mouseup", "1"});
}

// Where the X server has the window `window` on the screen.
QPoint XPlace(QWidget *window)
{
    QProcess xdotool;
    xdotool.start("xdotool", {"getwindowgeometry", "--shell", QString::number(window->winId())});
    EXPECT_TRUE(xdotool.waitForFinished(10000));
    QPoint at(-1, -1);
    for (const QByteArray &line : xdotool.readAllStandardOutput().split('\n')) {
        if (line.startsWith("X="))
            at.setX(line.mid(2).toInt());
        else if (line.startsWith("Y="))
            at.setY(line.mid(2).toInt());
    }
    return at;
}

// The X server's pointer pressed on `handle`, moved by `by` in two steps and let go once the
// handle is under it again (the release then falls on the handle, as a person's does).
void Drag(QWidget *handle, QPoint by)
{
    ASSERT_NE(handle, nullptr);
    const QPoint from = handle->mapToGlobal(handle->rect().center());
    XDoTool(MoveTo(from) + QStringList{"mousedown", "1"});
    XDoTool(MoveTo(from + by / 2));
    XDoTool(MoveTo(from + by));
    EXPECT_TRUE(QTest::qWaitFor([&] { return handle->mapToGlobal(handle->rect().center()) == from + by; }, 3000));
    XDoTool({"mouseup", "1"});
}

// Counts the activations of a window.
class TActivations : public QObject {
public:
    int Count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::WindowActivate)
            ++Count;
        return false;
    }
};

class KeyboardDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!gDesktop)
            GTEST_SKIP() << "Xvfb, openbox or xdotool is not installed";
        SetTouchFace(TTouchFace::Order);
        form.setWindowTitle("点菜");
        form.setGeometry(100, 100, 400, 200);
        edit = new QLineEdit(&form);
        edit->setGeometry(20, 20, 300, 40);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        edit->setFocus();
    }
    void TearDown() override
    {
        if (TTouchKeyboardForm *keyboard = TouchKeyboard()) {
            keyboard->close();
            QTest::qWait(20);
        }
        SetTouchFace(TTouchFace::Order);
    }

    TTouchKeyboardForm *Open(QPoint at)
    {
        ShowTouchKeyboard(at);
        TTouchKeyboardForm *keyboard = TouchKeyboard();
        EXPECT_TRUE(keyboard && QTest::qWaitForWindowExposed(keyboard));
        QTest::qWait(100);
        return keyboard;
    }

    QWidget form;
    QLineEdit *edit = nullptr;
};

} // namespace

TEST_F(KeyboardDesktop, TappedKeysReachTheEditWhichKeepsTheFocus)
{
    const QPoint below = edit->mapToGlobal(QPoint(0, edit->height()));
    TTouchKeyboardForm *keyboard = Open(below);
    ASSERT_NE(keyboard, nullptr);
    TActivations activations;
    keyboard->installEventFilter(&activations);
    EXPECT_EQ(keyboard->geometry().topLeft(), below);
    EXPECT_EQ(keyboard->size(), QSize(502, 201));

    Tap(keyboard->Key("a"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return edit->text() == "a"; }, 3000)) << edit->text().toStdString();
    Tap(keyboard->Key("Shift"));
    EXPECT_TRUE(keyboard->ShiftLatched());
    EXPECT_EQ(keyboard->Key("1")->text(), "!");
    EXPECT_EQ(keyboard->Key("a")->text(), "A");
    Tap(keyboard->Key("1"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return edit->text() == "a!"; }, 3000)) << edit->text().toStdString();
    EXPECT_FALSE(keyboard->ShiftLatched()); // released after the key
    EXPECT_EQ(keyboard->Key("1")->text(), "1");

    Tap(keyboard->Key("Caps"));
    Tap(keyboard->Key("q"));
    Tap(keyboard->Key("← Back"));
    Tap(keyboard->Key("b"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return edit->text() == "a!B"; }, 3000)) << edit->text().toStdString();

    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(QApplication::activeWindow(), &form);
    EXPECT_FALSE(keyboard->isActiveWindow());
    EXPECT_EQ(activations.Count, 0);
    keyboard->removeEventFilter(&activations);

    Tap(keyboard->Key("Esc"));
    EXPECT_TRUE(QTest::qWaitFor([] { return TouchKeyboard() == nullptr; }, 3000));
    EXPECT_EQ(edit->text(), "a!B");
}

TEST_F(KeyboardDesktop, ThePointOfSaleOpensItAboveTheEditAndNeitherPastTheScreenEdge)
{
    SetTouchFace(TTouchFace::Quick);
    TTouchKeyboardForm *keyboard = Open(QPoint(100, 700));
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(keyboard->geometry().topLeft(), QPoint(100, 459));
    keyboard->close();
    QTest::qWait(20);
    // An edit near the top (a payment dialog's card number): below it, whole on the screen.
    keyboard = Open(QPoint(100, 172));
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(keyboard->geometry().topLeft(), QPoint(100, 172));
    keyboard->close();
    QTest::qWait(20);

    SetTouchFace(TTouchFace::Order);
    keyboard = Open(QPoint(kScreenWidth - 100, 300));
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(keyboard->geometry().topLeft(), QPoint(kScreenWidth - 774, 300));
}

TEST_F(KeyboardDesktop, TheExtendedKeysAndTheKeypadTypeIntoTheEdit)
{
    TTouchKeyboardForm *keyboard = Open(edit->mapToGlobal(QPoint(0, edit->height())));
    ASSERT_NE(keyboard, nullptr);
    const QRect opened = keyboard->geometry();
    const auto extended = [&](const char *caption) { return keyboard->Key(caption, TKeyPanel::Extended); };
    const auto keypad = [&](const char *caption) { return keyboard->Key(caption, TKeyPanel::Keypad); };
    const auto reads = [&](const char *text) { return QTest::qWaitFor([&] { return edit->text() == text; }, 3000); };

    Tap(keyboard->Key("KEX"));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return keyboard->geometry() == QRect(opened.topLeft(), QSize(774, 201)); }, 3000));
    Tap(extended("-"));
    Tap(keyboard->Key("Shift"));
    Tap(extended("="));
    EXPECT_TRUE(reads("-+")) << edit->text().toStdString();
    Tap(extended("Home"));
    Tap(keyboard->Key("x"));
    Tap(extended("Del"));
    EXPECT_TRUE(reads("x+")) << edit->text().toStdString();
    EXPECT_EQ(edit->cursorPosition(), 1);
    Tap(extended("►"));
    EXPECT_EQ(edit->cursorPosition(), 2);

    // F-key mode: the digit row and "-" "=" show and press F1 … F12, typing nothing.
    Tap(extended("F1..F12"));
    EXPECT_EQ(keyboard->Key("1")->text(), "F1");
    EXPECT_EQ(keyboard->Key("0")->text(), "F10");
    EXPECT_EQ(extended("-")->text(), "F11");
    EXPECT_EQ(extended("=")->text(), "F12");
    Tap(keyboard->Key("1"));
    Tap(extended("F1..F12"));
    EXPECT_EQ(keyboard->Key("1")->text(), "1");

    Tap(extended("Num"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return keyboard->geometry().size() == QSize(197, 201); }, 3000));
    EXPECT_EQ(keyboard->geometry().right(), opened.left() + 773);
    Tap(keypad("7"));
    Tap(keypad("."));
    Tap(keypad("5"));
    Tap(keypad("←"));
    Tap(keypad("-"));
    EXPECT_TRUE(reads("x+7.-")) << edit->text().toStdString();
    Tap(keypad("Num"));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return keyboard->geometry() == QRect(opened.topLeft(), QSize(774, 201)); }, 3000));

    Tap(extended("Ctrl"));
    Tap(keyboard->Key("a")); // select all
    Tap(extended("Del"));
    EXPECT_TRUE(reads("")) << edit->text().toStdString();

    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(QApplication::activeWindow(), &form);
    EXPECT_FALSE(keyboard->isActiveWindow());
    Tap(extended("X"));
    EXPECT_TRUE(QTest::qWaitFor([] { return TouchKeyboard() == nullptr; }, 3000));
}

TEST_F(KeyboardDesktop, DraggingAHandleMovesTheKeyboardWhichKeepsItsPlaceOnClosing)
{
    TTouchKeyboardForm *keyboard = Open(edit->mapToGlobal(QPoint(0, edit->height())));
    ASSERT_NE(keyboard, nullptr);
    const QPoint opened = keyboard->pos();
    const auto movedTo = [&](QPoint at) { return QTest::qWaitFor([&] { return keyboard->pos() == at; }, 3000); };

    // "KEX" dragged moves the keyboard and is no tap; tapped, it shows the extended keys.
    Drag(keyboard->Key("KEX"), QPoint(-60, 150));
    EXPECT_TRUE(movedTo(opened + QPoint(-60, 150))) << keyboard->pos().x() << "," << keyboard->pos().y();
    EXPECT_EQ(keyboard->width(), 502);
    EXPECT_FALSE(keyboard->ExtendedShown());
    Tap(keyboard->Key("KEX"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return keyboard->width() == 774; }, 3000));

    Tap(keyboard->Key("Num", TKeyPanel::Extended));
    ASSERT_TRUE(QTest::qWaitFor([&] { return keyboard->width() == 197; }, 3000));
    const QPoint keypad = keyboard->pos();
    Drag(keyboard->Grip(), QPoint(-200, 40));
    EXPECT_TRUE(movedTo(keypad + QPoint(-200, 40))) << keyboard->pos().x() << "," << keyboard->pos().y();
    EXPECT_TRUE(keyboard->KeypadShown());

    const QPoint last = keyboard->pos();
    Tap(keyboard->Key("Esc", TKeyPanel::Keypad));
    EXPECT_TRUE(QTest::qWaitFor([] { return TouchKeyboard() == nullptr; }, 3000));
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "Vivazovadi", "Soft");
    settings.beginGroup("TouchKey/Window");
    EXPECT_EQ(settings.value("Left").toInt(), last.x());
    EXPECT_EQ(settings.value("Top").toInt(), last.y());
    EXPECT_TRUE(settings.value("Numkey").toBool());
    EXPECT_EQ(edit->text(), "");
    EXPECT_EQ(QApplication::activeWindow(), &form);
}

TEST_F(KeyboardDesktop, ItTypesIntoAModalInputBoxOverAFullScreenForm)
{
    // The order screen fills the screen; its input box ("请输入新餐台号:") is modal over it.
    form.showFullScreen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.geometry() == QRect(0, 0, kScreenWidth, kScreenHeight); }, 3000));
    TTouchInputBox box(ikText, &form);
    box.lb_Msg->setText("请输入新餐台号:");
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));

    Tap(box.KWTouchButton1); // "字母"
    TTouchKeyboardForm *keyboard = TouchKeyboard();
    ASSERT_TRUE(keyboard && QTest::qWaitForWindowExposed(keyboard));
    QTest::qWait(100);
    Tap(keyboard->Key("b"));
    Tap(keyboard->Key("3"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return box.ed_Input->text() == "B3"; }, 3000))
        << box.ed_Input->text().toStdString();
    EXPECT_TRUE(box.isVisible());
}

// With TOUCH_SHOTS naming a folder, a picture of the whole screen goes there as `name`.png.
void Shoot(const char *name)
{
    const QString folder = qEnvironmentVariable("TOUCH_SHOTS");
    if (folder.isEmpty())
        return;
    QTest::qWait(200);
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(QLatin1String(name) + ".png"));
}

// The keyboard's place covers neither `edit` nor a visible touch button of its form.
void ExpectClear(const QRect &place, QWidget *form, QWidget *edit)
{
    EXPECT_FALSE(place.intersects(QRect(edit->mapToGlobal(QPoint(0, 0)), edit->size())));
    for (TKWTouchButton *key : form->findChildren<TKWTouchButton *>())
        if (key->isVisible() && key->window() == form)
            EXPECT_FALSE(place.intersects(QRect(key->mapToGlobal(QPoint(0, 0)), key->size())))
                << qPrintable(key->Caption());
    EXPECT_TRUE(QRect(0, 0, kScreenWidth, kScreenHeight).contains(place));
}

TEST_F(KeyboardDesktop, OverAFullScreenFormTheInputBoxsKeyboardStaysInFrontAndClearOfTheBox)
{
    form.showFullScreen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.geometry() == QRect(0, 0, kScreenWidth, kScreenHeight); }, 3000));
    InstallTouchEntries();
    TTouchInputBox box(ikText, &form);
    box.lb_Msg->setText("请输入新餐台号:");
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    QRect first;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Tap(box.KWTouchButton1); // "字母"
        TTouchKeyboardForm *keyboard = TouchKeyboard();
        ASSERT_TRUE(keyboard && QTest::qWaitForWindowExposed(keyboard));
        QTest::qWait(100);
        if (round == 0)
            first = keyboard->geometry();
        EXPECT_EQ(keyboard->geometry(), first);
        ExpectClear(keyboard->geometry(), &box, box.ed_Input);
        // A touch on the prompt leaves the keyboard in front: the taps after it reach its keys.
        Tap(box.lb_Msg);
        box.ed_Input->clear();
        Tap(keyboard->Key("b"));
        Tap(keyboard->Key("3"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return box.ed_Input->text() == "B3"; }, 3000))
            << box.ed_Input->text().toStdString();
        if (round == 0)
            Shoot("touch-input-letters-1024x768");
        Tap(keyboard->Key("Esc"));
        EXPECT_TRUE(QTest::qWaitFor([] { return TouchKeyboard() == nullptr; }, 3000));
    }
}

TEST_F(KeyboardDesktop, AModalFormOpenedOverTheKeyboardIsWorkedByTouchesAlone)
{
    form.showFullScreen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.geometry() == QRect(0, 0, kScreenWidth, kScreenHeight); }, 3000));
    InstallTouchEntries();
    TTouchKeyboardForm *keyboard = Open(edit->mapToGlobal(QPoint(0, edit->height())));
    ASSERT_NE(keyboard, nullptr);
    TTouchInputBox box(ikText, &form);
    box.lb_Msg->setText("请输入密码:");
    QString typed;
    bool worked = false;
    QTimer::singleShot(0, [&] {
        // A step that fails ends the modal loop, so the failure is told instead of the box
        // waiting for a touch that never comes.
        const auto ended = qScopeGuard([&] {
            if (!QTest::qWaitFor([&] { return !box.isVisible(); }, 5000))
                box.reject();
        });
        ASSERT_TRUE(QTest::qWaitForWindowActive(&box, 20000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return TouchKeyboard() && TouchKeyboard()->parentWidget() == &box; }, 10000));
        TTouchKeyboardForm *taken = TouchKeyboard();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(taken));
        QTest::qWait(100);
        ExpectClear(taken->geometry(), &box, box.ed_Input);
        Shoot("touch-modal-keyboard-1024x768");
        Tap(taken->Key("k"));
        Tap(taken->Key("7"));
        typed = box.ed_Input->text();
        worked = true;
        Tap(box.bt_OK);
    });
    box.setWindowModality(Qt::ApplicationModal);
    const int result = box.exec();
    EXPECT_TRUE(worked);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(typed, "K7");
    EXPECT_TRUE(QTest::qWaitFor([] { return TouchKeyboard() == nullptr; }, 3000));
}

// Runs `taps` on the modal box of class Box as soon as the box is on the screen, once the
// program's idea of where the box stands has been compared with the X server's; a failed step ends
// the box.
template <class Box>
void OnShownBox(const std::function<void(Box &)> &taps)
{
    QTimer::singleShot(0, [taps] {
        auto *box = qobject_cast<Box *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        const auto ended = qScopeGuard([box] {
            if (!QTest::qWaitFor([box] { return !box->isVisible(); }, 5000))
                box->reject();
        });
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        EXPECT_EQ(box->mapToGlobal(QPoint(0, 0)), XPlace(box));
        taps(*box);
    });
}

// A box just shown over the keyboard answers quick taps at once: the program's idea of where the
// box stands is where the X server has it (touches and the keyboard's place go by it).
TEST_F(KeyboardDesktop, InstantTapsRightAfterABoxShowsOverTheKeyboardAreAnswered)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ResetPosOptions(std::make_unique<TPosOptions>(folder.path() + "/"));
    const auto reset = qScopeGuard([] { ResetPosOptions(nullptr); });
    form.showFullScreen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.geometry() == QRect(0, 0, kScreenWidth, kScreenHeight); }, 3000));
    InstallTouchEntries();

    ASSERT_NE(Open(edit->mapToGlobal(QPoint(0, edit->height()))), nullptr);
    bool asked = false;
    OnShownBox<TTouchMessageBox>([&](TTouchMessageBox &box) {
        asked = true;
        InstantTap(box.bt_OK);
    });
    EXPECT_EQ(TouchQuestionBox("确认要送单吗?"), prOK);
    EXPECT_TRUE(asked);

    ASSERT_NE(Open(edit->mapToGlobal(QPoint(0, edit->height()))), nullptr);
    TTouchInputBox input(ikInteger, &form);
    input.lb_Msg->setText("请输入人数:");
    input.setWindowModality(Qt::ApplicationModal);
    OnShownBox<TTouchInputBox>([](TTouchInputBox &box) {
        InstantTap(box.bt_[7]);
        InstantTap(box.bt_OK);
    });
    EXPECT_EQ(input.exec(), prOK);
    EXPECT_EQ(input.ed_Input->text(), "7");
}

int main(int argc, char **argv)
{
    return RunDesktopTests(argc, argv, gDesktop, [] { InstallKWFontSubstitutions(); });
}
