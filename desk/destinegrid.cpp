/*
 * Builds read-only, single-row-selection grids and fills them from a query. Each cell carries two
 * texts, the formatted one on display and the raw field under Qt::UserRole, and each header
 * carries its field name there. GridValue relies on both to read a field of the current row by
 * name, whatever the column order.
 */
#include "desk/destinegrid.h"

#include "foundation/textutil.h"

#include <QHeaderView>
#include <QTableWidget>

QTableWidget *NewDestineGrid(QWidget *parent, const QString &name)
{
    auto *grid = new QTableWidget(parent);
    grid->setObjectName(name);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->verticalHeader()->hide();
    return grid;
}

void FillDestineGrid(QTableWidget *grid, const TQuery &rows, const QList<TGridColumn> &columns)
{
    // clear() drops the headers and the current cell too, so the headers are rebuilt below and a
    // slot on currentCellChanged can run in mid-fill with no current row.
    grid->clear();
    grid->setColumnCount(columns.size());
    grid->setRowCount(rows.RecordCount());
    for (int c = 0; c < columns.size(); ++c) {
        auto *header = new QTableWidgetItem(columns[c].Caption);
        header->setData(Qt::UserRole, columns[c].Field);
        grid->setHorizontalHeaderItem(c, header);
        grid->setColumnHidden(c, columns[c].Hidden);
    }
    TQuery q = rows;
    for (q.First(); !q.Eof(); q.Next()) {
        for (int c = 0; c < columns.size(); ++c) {
            const TField f = q.FieldByName(columns[c].Field);
            QString text = f.AsString().trimmed();
            auto *item = new QTableWidgetItem;
            // Stored before formatting, so GridValue returns the plain field text and not the
            // money or state wording.
            item->setData(Qt::UserRole, text);
            if (columns[c].Kind == 1)
                text = MoneyText(f.AsMoney());
            else if (columns[c].Kind == 2)
                text = ReservationStateName(f.AsInteger());
            item->setText(text);
            grid->setItem(q.RecNo(), c, item);
        }
    }
    // Moving from no current cell to the first emits currentCellChanged, which loads dependent
    // grids.
    if (grid->rowCount() > 0)
        grid->setCurrentCell(0, 0);
}

QString GridValue(const QTableWidget *grid, const QString &field)
{
    const int row = grid->currentRow();
    if (row < 0)
        return QString();
    for (int c = 0; c < grid->columnCount(); ++c)
        if (grid->horizontalHeaderItem(c)->data(Qt::UserRole).toString().compare(field, Qt::CaseInsensitive) == 0)
            return grid->item(row, c) ? grid->item(row, c)->data(Qt::UserRole).toString() : QString();
    return QString();
}
