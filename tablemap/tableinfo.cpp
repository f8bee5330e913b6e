/*
 * Defines the finder's target, a QPointer that turns null when its widget is destroyed.
 */
#include "tablemap/tableinfo.h"

#include <QWidget>

QPointer<QWidget> gFindTableTarget;
