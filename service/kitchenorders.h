#pragma once

// The kitchen tickets of a new order, as the order rules send them. The printing itself lives
// above the core (devices/kitchentickets.h, `InstallKitchenTickets`), where the printers and
// the message about a failed ticket are; each program installs it when it starts. The rules
// call it outside their transaction: a printer may take seconds to answer.

#include <QList>
#include <QString>

// Prints the tickets of the bill's pending lines but those of `printed` and returns the lines
// whose tickets reached their printers, with those that print nowhere: only these may be
// marked sent.
using TNewOrderTickets = QList<int> (*)(const QString &billId, const QList<int> &printed);

void InstallNewOrderTickets(TNewOrderTickets print);

// Through what is installed. Without it no line counts as printed, so every line stays
// pending: an order is never marked sent that the kitchen did not get.
QList<int> SendNewOrderTickets(const QString &billId, const QList<int> &printed = {});
