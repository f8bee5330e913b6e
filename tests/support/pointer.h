#pragma once

// A click as a person's pointer gives it: through the window at a point, so whatever lies on
// top there takes it (QTest's clicks on a widget reach that widget whatever covers it).

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

// Clicks at `at` inside `target` (its centre when left out).
inline void ClickAtPointer(QWidget *target, QPoint at = QPoint(-1, -1))
{
    QWidget *window = target->window();
    if (at == QPoint(-1, -1))
        at = target->rect().center();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, target->mapTo(window, at));
    QApplication::processEvents();
}

// Moves the pointer to `at` inside `target` the same way, at once (QTest's move on a widget
// moves the desktop's own pointer, whose motion an X server reports in its own time).
inline void MoveAtPointer(QWidget *target, QPoint at)
{
    QWidget *window = target->window();
    QTest::mouseMove(window->windowHandle(), target->mapTo(window, at));
    QApplication::processEvents();
}
