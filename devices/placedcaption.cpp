/*
 * Makes a text label its parent owns and places it.
 */
#include "devices/placedcaption.h"

#include <QLabel>

QLabel *PlacedCaption(const QString &text, QWidget *parent, int x, int y)
{
    auto *label = new QLabel(text, parent);
    label->move(x, y);
    return label;
}
