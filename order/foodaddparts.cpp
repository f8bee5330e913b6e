/*
 * Builds preset touch views and buttons for a caller's screen; each is a child of `parent`, which
 * deletes it, and the caller fills and connects it.
 */
#include "order/foodaddparts.h"

#include "touchcontrols/kwtouchbutton.h"
#include "touchcontrols/kwtouchview.h"

TKWTouchView *GoodsTypeBar(QWidget *parent, const char *name)
{
    auto *view = new TKWTouchView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->SetColCount(10);
    view->SetRowCount(1);
    view->SetUpDownStyle(usLeftRight);
    view->SetHorizonButtonSpace(2);
    // The fixed height stops a layout from stretching the single row of tiles.
    view->setFixedHeight(64);
    return view;
}

TKWTouchView *GoodsTileView(QWidget *parent, const char *name)
{
    auto *view = new TKWTouchView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->SetRowCount(6);
    view->SetColCount(5);
    view->SetHorizonButtonSpace(2);
    view->SetVerticalButtonSpace(2);
    return view;
}

TKWTouchButton *FoodScreenButton(QWidget *parent, const char *name, const QString &caption, QChar hotKey,
                                 int minimumHeight)
{
    auto *b = new TKWTouchButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->SetCaption(caption);
    b->HotKey().SetKey(hotKey);
    b->setMinimumHeight(minimumHeight);
    // Starting from the button's own font keeps its family and changes just size and weight.
    QFont f = b->font();
    f.setPixelSize(18);
    f.setBold(true);
    b->setFont(f);
    return b;
}
