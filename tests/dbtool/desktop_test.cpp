// HallDbTool on a real X11 desktop (Xvfb with the openbox window manager): the hot keys are
// grabbed, Win + F9 brings the hidden window back centred on the screen, and a second manager
// finds the keys taken.
#include "tests/dbtool/programfolder.h"
#include "tests/support/gtestqt.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
const QString kCaption = QStringLiteral("SQL Server 丝绒版");

// A program that runs for the test and is ended with it.
class Running {
public:
    Running(const QString &program, const QStringList &arguments, const QProcessEnvironment &env)
    {
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, arguments);
        m_process.waitForStarted();
    }
    ~Running()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
};

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *tool : {"Xvfb", "openbox", "xdotool"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        ASSERT_TRUE(home.isValid());
        // A display number of its own, well away from the ones people and other tools pick.
        for (int n = 300 + QRandomGenerator::global()->bounded(600); !xvfb && n < 1000; ++n) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            display = QStringLiteral(":%1").arg(n);
            xvfb =
                std::make_unique<Running>("Xvfb",
                                          QStringList{display, "-nolisten", "tcp", "-screen", "0",
                                                      QStringLiteral("%1x%2x24").arg(kScreenWidth).arg(kScreenHeight)},
                                          QProcessEnvironment::systemEnvironment());
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
            if (!QTest::qWaitFor(
                    [&] { return QFile::exists(socket) || xvfb->process().state() == QProcess::NotRunning; }, 10000)
                || xvfb->process().state() == QProcess::NotRunning)
                xvfb.reset(); // taken meanwhile: the next number
        }
        ASSERT_TRUE(xvfb) << "no X server";
        env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display);
        env.insert("HOME", home.path()); // openbox and Qt keep their files there
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.remove("WAYLAND_DISPLAY");

        // openbox with no key bindings of its own, so every key is the manager's to take.
        QFile rc(home.filePath("rc.xml"));
        ASSERT_TRUE(rc.open(QIODevice::WriteOnly));
        rc.write("<?xml version=\"1.0\"?>\n<openbox_config xmlns=\"http://openbox.org/3.4/rc\">"
                 "<keyboard></keyboard><mouse></mouse></openbox_config>\n");
        rc.close();
        const QString ready = home.filePath("wm-ready");
        wm = std::make_unique<Running>("openbox",
                                       QStringList{"--config-file", rc.fileName(), "--startup", "touch " + ready}, env);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(ready); }, 10000)) << "openbox did not start";
    }

    // Starts HallDbTool from a copy of the program in `folder`'s package.
    std::unique_ptr<Running> startManager(const TestProgramFolder &folder)
    {
        const QString program = folder.msde() + "HallDbTool";
        folder.addManager();
        folder.writeConfig("AutoStart=0\nSaveLogo=1\n");
        return std::make_unique<Running>(program, QStringList(), env);
    }

    static QString managerLog(const TestProgramFolder &folder)
    {
        QFile log(folder.msde() + "管理器日志.txt");
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    QString xdotool(const QStringList &arguments) const
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start("xdotool", arguments);
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    // The manager's window as shown on the screen: 0 while it is hidden.
    quint32 shownWindow() const
    {
        return xdotool({"search", "--onlyvisible", "--name", kCaption}).section('\n', 0, 0).toUInt();
    }

    // A window's inner rectangle in screen coordinates, asked of the X server itself.
    QRect onScreen(quint32 window) const
    {
        xcb_connection_t *c = xcb_connect(display.toLatin1().constData(), nullptr);
        QRect r;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        auto *geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
        auto *place = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr);
        if (geometry && place)
            r = QRect(place->dst_x, place->dst_y, geometry->width, geometry->height);
        std::free(geometry);
        std::free(place);
        xcb_disconnect(c);
        return r;
    }

    QTemporaryDir home;
    QString display;
    QProcessEnvironment env;
    std::unique_ptr<Running> xvfb, wm;
};

TEST_F(DesktopTest, HotKeysBringTheWindowBackCentred)
{
    TestProgramFolder first;
    ASSERT_TRUE(first.isValid());
    auto manager = startManager(first);
    const QStringList registered = {"  HotKey    成功注册热键 Win + F4 (启动SQL).",
                                    "  HotKey    成功注册热键 Win + F5 (停止SQL).",
                                    "  HotKey    成功注册热键 Win + F9 (显示管理器)."};
    ASSERT_TRUE(QTest::qWaitFor([&] { return managerLog(first).contains(registered.last()); }, 20000))
        << managerLog(first).toStdString() << manager->process().errorString().toStdString();
    for (const QString &line : registered)
        EXPECT_TRUE(managerLog(first).contains(line)) << line.toStdString();

    // Shown above the screen, then, with no tray on this desktop, brought down and left up,
    // centred once the window manager has framed it (the frame's title bar moves it a little).
    QRect shown;
    const auto centred = [&] {
        const quint32 window = shownWindow();
        if (window == 0)
            return false;
        shown = onScreen(window);
        return shown.top() >= 0 && std::abs(shown.center().x() - kScreenWidth / 2) <= 5
               && std::abs(shown.center().y() - kScreenHeight / 2) <= 20;
    };
    EXPECT_TRUE(QTest::qWaitFor(centred, 10000))
        << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
    // Minimised, Win + F9 brings it back where it was.
    xdotool({"windowminimize", "--sync", QString::number(shownWindow())});
    // Under load the window can still be listed as visible for a moment: a key pressed only
    // once it is gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownWindow() == 0; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            if (shownWindow() == 0) {
                xdotool({"key", "super+F9"});
                return false;
            }
            return centred();
        },
        10000))
        << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
    EXPECT_TRUE(QTest::qWaitFor([&] { return managerLog(first).contains("  HotKey    显示管理器."); }, 5000))
        << managerLog(first).toStdString();

    // A manager of another instance beside it finds the keys taken.
    TestProgramFolder second;
    ASSERT_TRUE(second.isValid());
    auto other = startManager(second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return managerLog(second).contains("Win + F9"); }, 20000))
        << managerLog(second).toStdString();
    for (const char *key : {"Win + F4 (启动SQL).", "Win + F5 (停止SQL).", "Win + F9 (显示管理器)."})
        EXPECT_TRUE(managerLog(second).contains(QStringLiteral("  HotKey    不能注册热键 ") + QString::fromUtf8(key)))
            << managerLog(second).toStdString();
}

} // namespace
