#pragma once

// The kitchen tickets that the order rules send: a new order's, a return's, a hurry's and a
// table transfer's. The printing
// itself lives above the core (devices/kitchentickets.h, `InstallKitchenTickets`), where the
// printers and the message about a failed ticket are; each program installs it when it starts.
// The rules call it outside their transaction: a printer may take seconds to answer.

#include <QList>
#include <QString>

struct TKitchenTickets {
    // Prints the tickets of the bill's pending lines but those of `printed` and returns the
    // lines whose tickets reached their printers, with those that print nowhere: only these
    // may be marked sent.
    QList<int> (*NewOrder)(const QString &billId, const QList<int> &printed) = nullptr;
    // The ticket of a returned dish; `goodsTypeId` chooses the type line and the printer.
    void (*Return)(const QString &table, const QString &dish, const QString &quantity, const QString &unit,
                   const QString &goodsTypeId) = nullptr;
    // The ticket of a hurried dish (the note under it).
    void (*Hurry)(const QString &table, const QString &dish, const QString &quantity, const QString &unit,
                  const QString &goodsTypeId, const QString &note) = nullptr;
    // "餐台：" + old table + "  转到  " + new table.
    void (*Transfer)(const QString &newTable, const QString &oldTable) = nullptr;
};

void SetKitchenTickets(const TKitchenTickets &tickets);

// Through what is installed. Without it no line counts as printed, so every line stays
// pending: an order is never marked sent that the kitchen did not get.
QList<int> SendNewOrderTickets(const QString &billId, const QList<int> &printed = {});
// Through what is installed; without it the return is booked and no ticket prints.
void SendReturnTicket(const QString &table, const QString &dish, const QString &quantity, const QString &unit,
                      const QString &goodsTypeId);
// Through what is installed; without it nothing prints.
void SendHurryTicket(const QString &table, const QString &dish, const QString &quantity, const QString &unit,
                     const QString &goodsTypeId, const QString &note);
void SendTransferTicket(const QString &newTable, const QString &oldTable);
