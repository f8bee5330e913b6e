#pragma once

// The waiter pick list of the table dialogs: serving staff whose id or quick code holds the
// typed text.

#include <QString>

class QTableWidget;

// Fills the grid's rows with pID and pName of the matching waiters, by id.
void FillWaiterGrid(QTableWidget *grid, const QString &text);
