#include "service/kitchenorders.h"

#include <QtGlobal>

namespace {

TKitchenTickets gKitchenTickets;

} // namespace

void SetKitchenTickets(const TKitchenTickets &tickets)
{
    gKitchenTickets = tickets;
}

QList<int> SendNewOrderTickets(const QString &billId, const QList<int> &printed)
{
    if (!gKitchenTickets.NewOrder) {
        qWarning("No kitchen tickets installed: the order of bill %s stays pending", qPrintable(billId));
        return {};
    }
    return gKitchenTickets.NewOrder(billId, printed);
}

void SendReturnTicket(const QString &table, const QString &dish, const QString &quantity, const QString &unit,
                      const QString &goodsTypeId)
{
    if (!gKitchenTickets.Return) {
        qWarning("No kitchen tickets installed: no return ticket for %s on table %s", qPrintable(dish),
                 qPrintable(table));
        return;
    }
    gKitchenTickets.Return(table, dish, quantity, unit, goodsTypeId);
}

void SendHurryTicket(const QString &table, const QString &dish, const QString &quantity, const QString &unit,
                     const QString &goodsTypeId, const QString &note)
{
    if (gKitchenTickets.Hurry)
        gKitchenTickets.Hurry(table, dish, quantity, unit, goodsTypeId, note);
}

void SendTransferTicket(const QString &newTable, const QString &oldTable)
{
    if (gKitchenTickets.Transfer)
        gKitchenTickets.Transfer(newTable, oldTable);
}
