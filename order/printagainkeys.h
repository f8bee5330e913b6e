#pragma once

// What the cashier's full-screen lists share: a touch key with its caption and hot key, and a
// touch grid of given columns.

#include "controls/kwcommon.h"

#include <QString>

class QWidget;
class TKWTouchButton;
class TKWTouchGrid;

TKWTouchButton *NewTouchKey(QWidget *parent, const char *name, const QString &caption, QChar hotKey);

// The "-" and "+" keys side by side (named `name` + "Prior" and + "Next"): keys[0] and keys[1].
class QHBoxLayout;
QHBoxLayout *NewArrowKeys(QWidget *parent, const char *name, const QString &prior, const QString &next,
                          TKWTouchButton *keys[2]);

struct TTouchGridColumn {
    const char *caption;
    int width; // 0: a hidden column holding data only
    TAlignment alignment;
};

// `fontSize` in pixels.
TKWTouchGrid *NewTouchGrid(QWidget *parent, const char *name, int itemHeight, int fontSize,
                           std::initializer_list<TTouchGridColumn> columns);
