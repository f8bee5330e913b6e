#pragma once

// What the cashier's full-screen lists share: a touch key with its caption and hot key, and a
// touch grid of given columns.

#include "controls/kwcommon.h"

#include <QString>

class QWidget;
class TKWTouchButton;
class TKWTouchGrid;

TKWTouchButton *NewTouchKey(QWidget *parent, const char *name, const QString &caption, QChar hotKey);

struct TGridColumn {
    const char *caption;
    int width;  // 0: a hidden column holding data only
    TAlignment alignment;
};

TKWTouchGrid *NewTouchGrid(QWidget *parent, const char *name, int itemHeight, std::initializer_list<TGridColumn> columns);
