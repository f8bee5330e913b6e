/*
 * Builds styled touch keys and grids under a parent widget the caller gives. Clicks are left
 * unconnected and nothing is placed on a form, so the caller adds the results to its own layout
 * and connects them. The arrow pair is made by the single-key builder and so shares its height and
 * font.
 */
#include "order/printagainkeys.h"

#include "touchcontrols/kwtouchbutton.h"
#include "touch/kwtouchgrid.h"

#include <QHBoxLayout>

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

// The row has no parent yet, so the caller must add it to a layout of its own; the two keys come
// back through `keys`, which needs room for both.
QHBoxLayout *NewArrowKeys(QWidget *parent, const char *name, const QString &prior, const QString &next,
                          TKWTouchButton *keys[2])
{
    auto *row = new QHBoxLayout;
    keys[0] = NewTouchKey(parent, (QByteArray(name) + "Prior").constData(), prior, QLatin1Char('-'));
    keys[1] = NewTouchKey(parent, (QByteArray(name) + "Next").constData(), next, QLatin1Char('+'));
    row->addWidget(keys[0]);
    row->addWidget(keys[1]);
    return row;
}

TKWTouchGrid *NewTouchGrid(QWidget *parent, const char *name, int itemHeight, int fontSize,
                           std::initializer_list<TTouchGridColumn> columns)
{
    auto *grid = new TKWTouchGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->SetItemHeight(itemHeight);
    QFont f = grid->ItemFont();
    f.setPixelSize(fontSize);
    grid->SetItemFont(f);
    for (const TTouchGridColumn &c : columns) {
        TKWListColumn *column = grid->Columns().Add();
        column->SetCaption(QString::fromUtf8(c.caption));
        column->SetWidth(c.width);
        column->SetAlignment(c.alignment);
    }
    return grid;
}
