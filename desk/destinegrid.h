#pragma once

// The grids of the reservation forms: rows of a query shown in named columns.

#include "foundation/sqlhelper.h"

#include <QList>
#include <QString>

class QTableWidget;

struct TGridColumn {
    QString Field, Caption;
    bool Hidden = false;
    int Kind = 0; // 0 text, 1 money, 2 reservation state
};
// Fills `grid` with the rows of `rows` (one table row per row, the field kept in each header's
// data) and focuses the first row when there is one.
void FillDestineGrid(QTableWidget *grid, const TQuery &rows, const QList<TGridColumn> &columns);
QTableWidget *NewDestineGrid(QWidget *parent, const QString &name);
// The text of the current row's field, empty without a current row.
QString GridValue(const QTableWidget *grid, const QString &field);
