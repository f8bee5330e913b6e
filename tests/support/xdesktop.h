#pragma once

// A real X11 desktop for a test program of its own: Xvfb with the openbox window manager (focus
// and activation rules differ offscreen), and xdotool to work it as a person would.
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <thread>

inline constexpr int kDesktopWidth = 1024;
inline constexpr int kDesktopHeight = 768;

// Waits without an application (the desktop starts before it).
inline bool WaitFor(const std::function<bool()> &done, int ms)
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
                               QStringLiteral("%1x%2x24").arg(kDesktopWidth).arg(kDesktopHeight)});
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
        qunsetenv("XDG_CONFIG_HOME"); // the keyboard's settings go under this home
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

inline void XDoTool(const QStringList &arguments)
{
    QProcess xdotool;
    xdotool.start("xdotool", arguments);
    ASSERT_TRUE(xdotool.waitForFinished(10000));
    QTest::qWait(50);
}

// The main of a desktop test program: the desktop is started first (not for listing the cases),
// then the application on it; `desktop` tells the cases whether they have one (without Xvfb,
// openbox or xdotool they skip, offscreen). `started` runs once the application is made.
inline int RunDesktopTests(int argc, char **argv, bool &desktop, const std::function<void()> &started = {})
{
    // Read before GoogleTest takes its own flags out of argv.
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || QByteArray(argv[i]).startsWith("--gtest_list_tests");
    ::testing::InitGoogleTest(&argc, argv);
    std::unique_ptr<TDesktop> x;
    if (!listing) {
        x = std::make_unique<TDesktop>();
        desktop = x->Ready;
    }
    if (!desktop)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (started)
        started();
    return RUN_ALL_TESTS();
}
