#pragma once

// The widget makers the settings forms share.

#include <QString>

class QHBoxLayout;
class QPushButton;
class QWidget;

// `widget` under the name a test or a caller finds it by.
template <class W>
W *Named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

// A named push button that Enter does not press.
QPushButton *PlainButton(const QString &caption, const QString &name, QWidget *parent);
// A row of `save` and `exit` at its right; `exit` closes `parent`.
QHBoxLayout *SaveExitRow(QWidget *parent, QPushButton *save, QPushButton *exit);
