// The on-screen keyboard on a real X11 desktop (Xvfb with the openbox window manager; focus and
// activation rules differ offscreen): its keys tapped with the X server's own pointer, the
// typed characters arriving in the edit, the edit's window keeping the activation.
#include "quick/kwtouchbutton.h"
#include "tests/support/gtestqt.h"
#include "touch/touchface.h"
#include "touch/touchkeyboard.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
bool gDesktop = false;

// Waits without an application (the desktop starts before it).
bool WaitFor(const std::function<bool()> &done, int ms)
{
    for (int waited = 0; waited < ms; waited += 20) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

// Xvfb and openbox for this program, stopped at its end.
class TDesktop {
public:
    TDesktop()
    {
        for (const char *tool : {"Xvfb", "openbox", "xdotool"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                return;
        if (!m_home.isValid())
            return;
        for (int n = 300 + QRandomGenerator::global()->bounded(600); n < 1000 && !m_xvfb; ++n) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            QProcess xvfb;
            xvfb.setProgram("Xvfb");
            xvfb.setArguments({QStringLiteral(":%1").arg(n), "-nolisten", "tcp", "-screen", "0",
                               QStringLiteral("%1x%2x24").arg(kScreenWidth).arg(kScreenHeight)});
            qint64 pid = 0;
            if (!xvfb.startDetached(&pid))
                return;
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
            if (!WaitFor([&] { return QFile::exists(socket); }, 10000) || ::kill(pid_t(pid), 0) != 0) {
                ::kill(pid_t(pid), SIGTERM);
                continue; // taken meanwhile: the next number
            }
            m_xvfb = pid;
            m_display = QStringLiteral(":%1").arg(n);
        }
        if (!m_xvfb)
            return;
        qputenv("DISPLAY", m_display.toLatin1());
        qputenv("HOME", m_home.path().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
        qunsetenv("WAYLAND_DISPLAY");
        QFile rc(m_home.filePath("rc.xml"));
        if (!rc.open(QIODevice::WriteOnly))
            return;
        rc.write("<?xml version=\"1.0\"?>\n<openbox_config xmlns=\"http://openbox.org/3.4/rc\">"
                 "<keyboard></keyboard><mouse></mouse></openbox_config>\n");
        rc.close();
        const QString ready = m_home.filePath("wm-ready");
        QProcess wm;
        wm.setProgram("openbox");
        wm.setArguments({"--config-file", rc.fileName(), "--startup", "touch " + ready});
        qint64 pid = 0;
        if (!wm.startDetached(&pid))
            return;
        m_wm = pid;
        Ready = WaitFor([&] { return QFile::exists(ready); }, 10000);
    }
    ~TDesktop()
    {
        if (m_wm)
            ::kill(pid_t(m_wm), SIGTERM);
        if (m_xvfb)
            ::kill(pid_t(m_xvfb), SIGTERM);
    }
    bool Ready = false;

private:
    QTemporaryDir m_home;
    QString m_display;
    qint64 m_xvfb = 0, m_wm = 0;
};

// A tap of the X server's pointer at the middle of `key`.
void Tap(QToolButton *key)
{
    ASSERT_NE(key, nullptr);
    const QPoint at = key->mapToGlobal(key->rect().center());
    QProcess xdotool;
    xdotool.start("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
    ASSERT_TRUE(xdotool.waitForFinished(10000));
    QTest::qWait(50);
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
        if (Tfrmtouch *keyboard = TouchKeyboard()) {
            keyboard->close();
            QTest::qWait(20);
        }
        SetTouchFace(TTouchFace::Order);
    }

    Tfrmtouch *Open(QPoint at)
    {
        ShowTouchKeyboard(at);
        Tfrmtouch *keyboard = TouchKeyboard();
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
    Tfrmtouch *keyboard = Open(below);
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
    Tfrmtouch *keyboard = Open(QPoint(100, 700));
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(keyboard->geometry().topLeft(), QPoint(100, 459));
    keyboard->close();
    QTest::qWait(20);

    SetTouchFace(TTouchFace::Order);
    keyboard = Open(QPoint(kScreenWidth - 100, 300));
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(keyboard->geometry().topLeft(), QPoint(kScreenWidth - 774, 300));
}

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no desktop.
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || QByteArray(argv[i]).startsWith("--gtest_list_tests");
    std::unique_ptr<TDesktop> desktop;
    if (!listing) {
        desktop = std::make_unique<TDesktop>();
        gDesktop = desktop->Ready;
    }
    if (!gDesktop)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int result = 0;
    {
        QApplication app(argc, argv);
        InstallKWFontSubstitutions();
        result = RUN_ALL_TESTS();
    }
    return result;
}
