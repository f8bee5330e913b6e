#include "order/printagainkeys.h"

#include "quick/kwtouchbutton.h"
#include "touch/kwtouchgrid.h"

TKWTouchButton *NewTouchKey(QWidget *parent, const char *name, const QString &caption, QChar hotKey)
{
    auto *b = new TKWTouchButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->SetCaption(caption);
    b->HotKey().SetKey(hotKey);
    b->setMinimumHeight(56);
    QFont f = b->font();
    f.setPixelSize(18);
    f.setBold(true);
    b->setFont(f);
    return b;
}

TKWTouchGrid *NewTouchGrid(QWidget *parent, const char *name, int itemHeight, std::initializer_list<TGridColumn> columns)
{
    auto *grid = new TKWTouchGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->SetItemHeight(itemHeight);
    QFont f = grid->ItemFont();
    f.setPixelSize(15);
    grid->SetItemFont(f);
    for (const TGridColumn &c : columns) {
        TKWListColumn *column = grid->Columns().Add();
        column->SetCaption(QString::fromUtf8(c.caption));
        column->SetWidth(c.width);
        column->SetAlignment(c.alignment);
    }
    return grid;
}
