#pragma once

// Key presses for widget tests. Each press gets its own time stamp: the base
// form previews a key once and knows a repeat of the same event by its address and time.

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

inline void PressKey(QWidget *widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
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

// Types the text into the widget, one key press per character.
inline void TypeInto(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        PressKey(widget, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}
