#include "service/kitchenorders.h"

#include <QtGlobal>

namespace {

TNewOrderTickets gNewOrderTickets = nullptr;

} // namespace

void InstallNewOrderTickets(TNewOrderTickets print)
{
    gNewOrderTickets = print;
}

QList<int> SendNewOrderTickets(const QString &billId, const QList<int> &printed)
{
    if (!gNewOrderTickets) {
        qWarning("No kitchen tickets installed: the order of bill %s stays pending", qPrintable(billId));
        return {};
    }
    return gNewOrderTickets(billId, printed);
}
