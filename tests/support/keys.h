#pragma once

// Key presses for widget tests. Each press gets its own time stamp: the base
// form previews a key once and knows a repeat of the same event by its address and time.
// A key the window answers from a read aside (a search per keystroke) is followed, as a person
// looks before the next key, by the answer: PressKey and TypeInto return once it is shown.
// PressKeyAhead and TypeAhead do not wait: keys typed while the server still works.

#include "core/latestread.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QThread>
#include <QWidget>

// Runs the events until every answer read aside is shown or dropped (10 s at most).
inline void AwaitAnswers()
{
    QElapsedTimer clock;
    clock.start();
    while (TLatestRead::Awaited() > 0 && clock.elapsed() < 10000) {
        QApplication::processEvents();
        QThread::msleep(1);
    }
}

inline void PressKeyAhead(QWidget *widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                          const QString &text = QString())
{
    static quint64 stamp = 1000;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    press.setTimestamp(++stamp);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    release.setTimestamp(++stamp);
    QApplication::sendEvent(widget, &release);
}

inline void PressKey(QWidget *widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                     const QString &text = QString())
{
    PressKeyAhead(widget, key, modifiers, text);
    AwaitAnswers();
}

// Types the text into the widget, one key press per character.
inline void TypeAhead(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        PressKeyAhead(widget, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

inline void TypeInto(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        PressKey(widget, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

// Types the text as a person does at `window`: each key goes to the control that has the focus
// as it is pressed, so a key that moves the focus sends the next ones elsewhere.
inline void TypeToFocus(QWidget *window, const QString &text)
{
    for (const QChar c : text) {
        QWidget *focus = window->focusWidget();
        PressKey(focus ? focus : window, c.toUpper().unicode(), Qt::NoModifier, QString(c));
    }
}
