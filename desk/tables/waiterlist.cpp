/*
 * Replaces the grid's rows with the PersonnelInfo rows that match the text, id in column 0 and
 * name in column 1.
 */
#include "desk/tables/waiterlist.h"
#include "core/searchtext.h"

#include "service/billguard.h"
#include "foundation/waitcursor.h"

#include <QTableWidget>

void FillWaiterGrid(QTableWidget *grid, const QString &text)
{
    TWaitCursor wait;
    TParameterMaps params;
    // SearchCondition fills params while it builds the condition text, so it has to run before the
    // query that binds them.
    const QString match = SearchCondition({{QStringLiteral("pID")}, {QStringLiteral("pJM")}}, text, params);
    TQuery q = OpenSqlOn(QSqlDatabase(),
                         QStringLiteral("select pID, pName from PersonnelInfo where pState = 1 and pDuty = '002' "
                                        "and ")
                             + match + QStringLiteral(" order by pID"),
                         params);
    grid->setRowCount(0);
    for (q.First(); !q.Eof(); q.Next()) {
        const int row = grid->rowCount();
        grid->insertRow(row);
        // The grid takes ownership of the items and deletes them when its rows are cleared.
        grid->setItem(row, 0, new QTableWidgetItem(q.Fields(0).AsString()));
        grid->setItem(row, 1, new QTableWidgetItem(q.Fields(1).AsString()));
    }
}
