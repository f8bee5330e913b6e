/*
 * Small helpers for the table dialogs: logging a command, routing the page keys to two buttons,
 * and building a button row and a large name label.
 */
#include "desk/tables/tabledialogparts.h"

#include "core/datamodule.h"
#include "foundation/telling.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

void LogTableCommand(const QString &text)
{
    if (DM)
        WriteLogTold(QStringLiteral("POS"), text);
}

bool PressPageKeys(QKeyEvent *event, QPushButton *ok, QPushButton *cancel)
{
    // Any key other than the two leaves this null, and the false returned tells the caller to
    // handle the event itself.
    QPushButton *button = event->key() == Qt::Key_PageDown ? ok : event->key() == Qt::Key_PageUp ? cancel : nullptr;
    if (!button)
        return false;
    event->accept();
    // Qt ignores click() on a disabled button, yet the key still counts as handled.
    button->click();
    return true;
}

QHBoxLayout *OkCancelRow(QPushButton *ok, QPushButton *cancel)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

QLabel *TableNameLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    QFont big = label->font();
    big.setPointSize(14);
    big.setBold(true);
    label->setFont(big);
    return label;
}
