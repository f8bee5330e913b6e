/*
 * Replaces the grid's rows with the PersonnelInfo rows whose id or quick code contains the text.
 */
#include "desk/waiterlist.h"

#include "desk/billguard.h"
#include "foundation/waitcursor.h"

#include <QTableWidget>

void FillWaiterGrid(QTableWidget *grid, const QString &text)
{
    TWaitCursor wait;
    // Typing 12 searches for %12%; an empty text gives %%, which matches any value that is not
    // null. The pattern is bound as a parameter, so quotes in the text do not end the SQL string.
    const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
    TQuery q = OpenBillSql(QSqlDatabase(),
                           QStringLiteral("select pID, pName from PersonnelInfo where pState = 1 and pDuty = '002' "
                                          "and (pID like :p_No or pJM like :p_JM) order by pID"),
                           {{QStringLiteral("p_No"), pattern}, {QStringLiteral("p_JM"), pattern}});
    grid->setRowCount(0);
    for (q.First(); !q.Eof(); q.Next()) {
        const int row = grid->rowCount();
        grid->insertRow(row);
        grid->setItem(row, 0, new QTableWidgetItem(q.Fields(0).AsString()));
        grid->setItem(row, 1, new QTableWidgetItem(q.Fields(1).AsString()));
    }
}
