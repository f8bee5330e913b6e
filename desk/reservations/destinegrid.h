#pragma once

// The house grids of the reservation forms: their columns, and rows shown with the first one
// current so that the grids that follow it are filled at once.

#include "foundation/housegrid.h"

#include <functional>

// A column of `field`; kind 0 text, 1 money, 2 a reservation state shown by its name.
TGridColumn DestineColumn(const QString &field, const QString &caption, int width, int kind = 0);
// The same column, hidden until the person shows it.
TGridColumn HiddenColumn(const QString &field, const QString &caption, int width, int kind = 0);

// A house grid named `name` (its layout's key in Grid.ini) with these columns.
THouseGrid *NewDestineGrid(QWidget *parent, const QString &name, const QList<TGridColumn> &columns);
// Takes the rows of `rows` and makes the first row current.
void ShowRows(THouseGrid *grid, const TQuery &rows);
// Runs `changed` whenever the grid's current row changes (also to none).
void OnCurrentRow(THouseGrid *grid, const std::function<void()> &changed);
// Runs `action` on a double-click on a row.
void OnRowDoubleClick(THouseGrid *grid, const std::function<void()> &action);
// The current row's field as trimmed text, empty without a current row.
QString GridText(const THouseGrid *grid, const QString &field);
