#pragma once

// The parts the dish screen and sold-out management are built from alike: the goods type bar,
// the view of goods tiles and the bold touch buttons with their hot keys.

#include <QChar>
#include <QString>

class QWidget;
class TKWTouchButton;
class TKWTouchView;

// One row of 10 type tiles, paged left and right.
TKWTouchView *GoodsTypeBar(QWidget *parent, const char *name);
// 6 rows of 5 goods tiles.
TKWTouchView *GoodsTileView(QWidget *parent, const char *name);
// A bold touch button; `hotKey` QChar() for none.
TKWTouchButton *FoodScreenButton(QWidget *parent, const char *name, const QString &caption, QChar hotKey,
                                 int minimumHeight);
