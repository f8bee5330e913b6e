#pragma once

// What the transfer, table state, deposit and withdrawal dialogs share.

#include <QString>

class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QPushButton;
class QWidget;

// Writes `text` to the program's log (none without the database).
void LogTableCommand(const QString &text);
// PgDn and PgUp press the dialog's two buttons.
bool PressPageKeys(QKeyEvent *event, QPushButton *ok, QPushButton *cancel);
// OK and Cancel at the right of a row.
QHBoxLayout *OkCancelRow(QPushButton *ok, QPushButton *cancel);
// The table's name in 14-point bold.
QLabel *TableNameLabel(QWidget *parent);
