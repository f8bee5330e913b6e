/*
 * Turns a touch on a table into a bill and its order screen, stopping at the first refusal.
 * ActOnTable picks the path by state: a free table is checked in first, an occupied one goes
 * straight to the lookup of its bill. Both paths meet in OpenTableOrderScreen, which hands the
 * bill's id to ShowTableOrder.
 */
#include "order/tableactions.h"

#include "core/lookups.h"
#include "core/prompts.h"
#include "core/sqlhelper.h"
#include "order/touchbillform.h"
#include "order/pfunction.h"
#include "order/cashierform.h"
#include "order/terminalsettingsform.h"
#include "touch/touchlogin.h"
#include "touchcore/order.h"
#include "touchcore/posoptions.h"
#include "touchcore/resstr.h"
#include "touchcore/touchoperator.h"

#include <exception>

void RunTouchAction(const std::function<void()> &action)
{
    try {
        action();
    } catch (const std::exception &e) {
        // What does not derive from std::exception is not caught here and passes on to the caller.
        ErrorResFmt(QStringLiteral("SysError"), {QString::fromUtf8(e.what())});
    }
}

void OpenTableAndOrder(const QString &tableId, int subTable)
{
    if (!CurrentOperator().CanCheckIn())
        return;
    int guests = 1;
    // Without the option one guest is booked. An input that returns false leaves before CheckIn,
    // so no bill is opened.
    if (PosOptions().CheckInNeedGuestQty && !InputResGuests(QStringLiteral("InputGuestQty"), guests))
        return;
    TOrder &order = OrderService();
    // The waiter is the operator; no note, no reservation.
    if (!order.CheckIn(tableId, guests, CurrentOperator().ID, QString(), QString(), subTable)) {
        ErrorResFmt(QStringLiteral("Info"), {order.GetLastError()});
        return;
    }
    OpenTableOrderScreen(tableId, subTable);
}

void OpenTableOrderScreen(const QString &tableId, int subTable)
{
    // Tested here again because an occupied table comes straight from ActOnTable.
    if (!CurrentOperator().CanCheckIn())
        return;
    TSqlHelper helper;
    TQuery bill;
    helper.OpenQueryParams(bill,
                           QStringLiteral("select bID from BillInfo where bInRoom = 1 and bTableID = :t "
                                          "and bSubTableID = :s"),
                           {TParameterMap(QStringLiteral("t"), tableId), TParameterMap(QStringLiteral("s"), subTable)});
    if (bill.IsEmpty()) {
        Prompts().Message(TPromptKind::Error, ResText(QStringLiteral("NotFindTableInfo")), QString());
        return;
    }
    ShowTableOrder(bill.FieldByName(QStringLiteral("bID")).AsString());
}

void OpenCashier()
{
    if (CurrentOperator().CanReckon())
        ShowCashierForm();
}

void OpenOptionsForm()
{
    if (CurrentOperator().CanEditOptions())
        ShowSetSystem();
}

void ActOnTable(const QString &tableId, int state)
{
    switch (state) {
    case 0: OpenTableAndOrder(tableId, 0); break;
    case 1: OpenTableOrderScreen(tableId, 0); break;
    case 2:
    case 3:
    case 4: Prompts().Message(TPromptKind::Info, tableId, QString()); break;
    case 6: InfoRes(QStringLiteral("RequestPayed")); break;
    default: break;
    }
}

void ConnectOrderService()
{
    ConnectTouchOperator(CurrentOperator());
    // The added comma leaves an empty last piece when the list is split, which NoticeTableIds
    // drops.
    OrderService().OnTablesChanged = [](const QString &list) { NotifyTablesChanged(list + QLatin1Char(',')); };
}
