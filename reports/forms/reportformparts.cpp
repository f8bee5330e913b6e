/*
 * Builds two widget arrangements for report forms: a splitter with a captioned lower pane, and a
 * print menu with its first action swapped.
 */
#include "reports/forms/reportformparts.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QVBoxLayout>

QSplitter *MasterDetail(QWidget *parent, QWidget *master, const QString &caption, QWidget *&lower)
{
    auto *split = new QSplitter(Qt::Vertical, parent);
    split->addWidget(master);
    // Being created as the splitter's child makes this its second pane, so `master` must be added
    // first.
    lower = new QWidget(split);
    auto *layout = new QVBoxLayout(lower);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!caption.isEmpty())
        layout->addWidget(new QLabel(caption, lower));
    return split;
}

void ReplacePreview(QMenu *menu, const QString &caption, QObject *context, std::function<void()> run)
{
    QAction *preview = menu->actions().value(0);
    QAction *print = new QAction(caption, menu);
    QObject::connect(print, &QAction::triggered, context, std::move(run));
    // Inserted before the old action goes, so the new one takes its place.
    menu->insertAction(preview, print);
    menu->removeAction(preview);
}
