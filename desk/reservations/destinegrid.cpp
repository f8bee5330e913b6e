/*
 * Small helpers that describe columns, create named grids, fill them and connect their signals.
 * The reservation forms build their grids with them and read the current row back as text.
 */
#include "desk/reservations/destinegrid.h"

#include "core/textutil.h"

#include <QItemSelectionModel>
#include <QTableView>

TGridColumn DestineColumn(const QString &field, const QString &caption, int width, int kind)
{
    TGridColumn column;
    column.FieldName = field;
    column.Caption = caption;
    column.Width = width;
    column.IsMoney = kind == 1;
    // Only kind 2 replaces the shown text; the cell's own value stays the number.
    if (kind == 2)
        column.DisplayText = [](const QVariant &state) { return ReservationStateName(state.toInt()); };
    return column;
}

TGridColumn HiddenColumn(const QString &field, const QString &caption, int width, int kind)
{
    TGridColumn column = DestineColumn(field, caption, width, kind);
    column.Visible = false;
    return column;
}

THouseGrid *NewDestineGrid(QWidget *parent, const QString &name, const QList<TGridColumn> &columns)
{
    auto *grid = new THouseGrid(parent);
    grid->setObjectName(name);
    grid->SetColumns(columns);
    return grid;
}

void ShowRows(THouseGrid *grid, const TQuery &rows)
{
    // The data goes in first, since there is no first row to focus before it.
    grid->SetData(rows);
    grid->FocusFirstRow();
}

void OnCurrentRow(THouseGrid *grid, const std::function<void()> &changed)
{
    // Connects to the selection model the view has now, so a model set later would need a new
    // connection. The grid is the context object, which ends the connection with it.
    QObject::connect(grid->View()->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                     [changed] { changed(); });
}

void OnRowDoubleClick(THouseGrid *grid, const std::function<void()> &action)
{
    QObject::connect(grid->View(), &QAbstractItemView::doubleClicked, grid, [action] { action(); });
}

QString GridText(const THouseGrid *grid, const QString &field)
{
    return grid->CurrentValue(field).toString().trimmed();
}
