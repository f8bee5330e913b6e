#pragma once

// The table map's drawing beside its records (tablerecords.h): the background of the map
// pictures, the group boxes' drawing of the lookup controls, and the window that receives the
// table finder's messages.

#include "controls/lookups/lookupfillers.h" // DrawGroupBoxes
#include "tablemap/core/tablerecords.h"

#include <QColor>
#include <QPointer>

class QWidget;

// The background of the map pictures ($F4F4F5).
inline const QColor kMapBackColor = QColor(0xF5, 0xF4, 0xF4);

extern QPointer<QWidget> gFindTableTarget; // receives the table finder's messages
