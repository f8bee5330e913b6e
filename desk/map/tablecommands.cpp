/*
 * Checks the bill id and that an ordering form is registered, runs the form inside an ordering
 * session, then offers checkout and reports the tables to redraw.
 */
#include "desk/map/tablecommands.h"

#include "service/billguard.h"
#include "desk/deskregistry.h"
#include "tablemap/tableinfo.h"
#include "core/lookups.h"
#include "core/prompts.h"

void AddDishesCommand(const QString &billId)
{
    if (billId.isEmpty()) {
        ShowErrorDlg(QStringLiteral("[账单号]为空! 不能进行[加单]!"));
        return;
    }
    const auto orderDishes = DeskServices().OrderDishes;
    if (!orderDishes) {
        ShowTipBox(NotAvailableText(QStringLiteral("加单")));
        return;
    }
    // Copied now, since the global may describe another table once the form has run.
    const QString tableId = gCurTableInfo.TableId;
    bool checkout = false;
    QString tables;
    {
        TOrderingSession session(QSqlDatabase(), billId);
        if (!session.Held()) {
            ShowErrorDlg(BillInSessionText(gCurTableInfo.TableName));
            return;
        }
        if (!orderDishes(billId, checkout, tables))
            return;
    }
    // The session's block has ended by now, so checkout starts without it.
    if (checkout)
        RunRegisteredTableCommand(3, tableId, QStringLiteral("结账"));
    NotifyTablesChanged(QStringLiteral("'") + tableId + QStringLiteral("',") + tables);
}
