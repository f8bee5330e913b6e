/*
 * Builds the named buttons and the save-and-exit row for settings forms; only the exit button is
 * connected here, so the caller has to connect the save button.
 */
#include "office/settingswidgets.h"

#include <QHBoxLayout>
#include <QPushButton>

QPushButton *PlainButton(const QString &caption, const QString &name, QWidget *parent)
{
    auto *button = Named(new QPushButton(caption, parent), name);
    // A push button inside a QDialog is auto-default unless told otherwise.
    button->setAutoDefault(false);
    return button;
}

QHBoxLayout *SaveExitRow(QWidget *parent, QPushButton *save, QPushButton *exit)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(save);
    row->addWidget(exit);
    parent->connect(exit, &QPushButton::clicked, parent, &QWidget::close);
    return row;
}
