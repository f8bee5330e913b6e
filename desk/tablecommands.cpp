/*
 * Runs the ordering form on a bill under its ordering session, follows it with checkout and
 * redraw, and turns kitchen state and serving mode numbers into texts.
 */
#include "desk/tablecommands.h"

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
    // Copied before the form runs, so checkout and redraw concern the table the command began on,
    // whatever gCurTableInfo holds afterwards.
    const QString tableId = gCurTableInfo.TableId;
    bool checkout = false;
    QString tables;
    {
        // The inner block ends the session before checkout starts, so the bill is not still held
        // here meanwhile.
        TOrderingSession session(QSqlDatabase(), billId);
        if (!session.Held()) {
            ShowErrorDlg(BillInSessionText(gCurTableInfo.TableName));
            return;
        }
        if (!orderDishes(billId, checkout, tables))
            return;
    }
    if (checkout)
        RunRegisteredTableCommand(3, tableId, QStringLiteral("结账"));
    NotifyTablesChanged(QStringLiteral("'") + tableId + QStringLiteral("',") + tables);
}

void GetKitchenStateName(int state, QString &text)
{
    // State 6 has no text: its null entry keeps 7 at its index.
    static const char *const names[] = {"待制作", "等叫", "制作中", "加急制作", "无法制作", "制作完成", nullptr, "已上桌"};
    if (state >= 0 && state < 8 && names[state])
        text = QString::fromUtf8(names[state]);
}

void GetServingModeName(int mode, QString &text)
{
    static const char *const names[] = {"即起", "叫起", "急起", "起菜"};
    if (mode >= 0 && mode < 4)
        text = QString::fromUtf8(names[mode]);
}
