#pragma once

// Whether a window fits the smallest screen the programs run on, 1024 × 768: its layout asks
// for no more, and the controls named stand inside it once it is that wide.

#include <QApplication>
#include <QLayout>

#include <functional>
#include <QWidget>

#include <gtest/gtest.h>

constexpr int kSmallScreenWidth = 1024;
constexpr int kSmallScreenHeight = 768;
// A window manager's title bar and frame, and a desktop's panel.
constexpr int kSmallScreenChrome = 60;

// Expects the layout of `window` to ask for no more than the small screen gives a maximised
// window and, laid out at that size, every widget of `shown` to lie inside it. (The layout is
// set to that size itself: a test screen may be smaller than the smallest real one.)
// `laidOut` runs while the window is laid out at that size.
inline void ExpectFitsSmallScreen(QWidget *window, const QList<QWidget *> &shown = {},
                                  const std::function<void()> &laidOut = {})
{
    const QRect screen(0, 0, kSmallScreenWidth, kSmallScreenHeight - kSmallScreenChrome);
    const QSize least = window->minimumSizeHint();
    EXPECT_LE(least.width(), screen.width()) << window->objectName().toStdString();
    EXPECT_LE(least.height(), screen.height()) << window->objectName().toStdString();
    if (window->layout())
        window->layout()->setGeometry(screen);
    for (QWidget *w : shown) {
        const QRect at(w->mapTo(window, QPoint(0, 0)), w->size());
        EXPECT_TRUE(screen.contains(at)) << w->objectName().toStdString() << " at " << at.x() << "," << at.y() << " "
                                         << at.width() << "x" << at.height();
    }
    if (laidOut)
        laidOut();
    if (window->layout())
        window->layout()->setGeometry(window->rect());
}

// With HALL_SHOTS naming a folder, the window's picture as it shows goes there as `name`.png:
// a test run on Xvfb at the small screen's size shows a person what the cashier sees.
inline void SaveSmallScreenShot(QWidget *window, const QString &name)
{
    const QString dir = qEnvironmentVariable("HALL_SHOTS");
    if (dir.isEmpty())
        return;
    QApplication::processEvents();
    window->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}
