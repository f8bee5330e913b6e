/*
 * Gives the list pages and their edit dialogs common pieces: a framed field group, a note field of
 * fixed height and a column chooser in the menu.
 */
#include "stock/masterlistparts.h"

#include "controls/kwmemo.h"
#include "foundation/listpage.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QMenu>
#include <QVBoxLayout>

void GroupMasterFields(TEditDialog *dialog, QVBoxLayout *body, QFormLayout *fields, const QString &title)
{
    auto *group = new QGroupBox(title, dialog);
    // Taken out first, because Qt refuses to add a layout that still has a parent.
    body->removeItem(fields);
    auto *inner = new QVBoxLayout(group);
    inner->addLayout(fields);
    body->insertWidget(0, group);
}

TKWMemo *MasterMemoField(QWidget *parent)
{
    auto *memo = new TKWMemo(parent);
    memo->setObjectName(QStringLiteral("KWMemo1"));
    memo->setFixedHeight(60);
    return memo;
}

void StockListMenu(TListPage *page, QMenu *menu)
{
    auto *columns = new QAction(QStringLiteral("设置显示列"), menu);
    QObject::connect(columns, &QAction::triggered, page, [page] { ChooseGridColumns(page->cxGrid1); });
    // An empty menu yields null here, and insertAction then appends.
    menu->insertAction(menu->actions().value(0), columns);
}
