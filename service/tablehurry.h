#pragma once

// Whole-table hurry ("整桌催菜"): the sent kitchen dishes of a bill, chosen by goods type, by
// dish or among the dishes waiting to be called, marked hurried; their tickets go through the
// kitchen seam (SendTableHurryTickets, service/kitchenorders.h). The work on the database runs
// on the connection given (invalid: con_Global).

#include "service/kitchenorders.h"
#include "core/globals.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The hurry list of the bill's sent kitchen lines in the mode (THastenMode), nothing ticked.
QList<THastenItem> LoadHastenItems(const QString &billId, int mode, const QSqlDatabase &db = QSqlDatabase());
// Hurries the bill's sent kitchen lines whose goods type (mode 0) or goods id (else) is among
// `keys`: kitchen state 3, one more hurry, the first hurry time kept once set, the last one now.
// One statement. Returns the lines hurried.
int HurryTableLines(const QString &billId, int mode, const QStringList &keys, const QString &operatorText = gOperator,
                    const QSqlDatabase &db = QSqlDatabase());
// The whole-table hurry as the kitchen hears it: the tickets of the ticked keys of `items` printed
// aside (SendTableHurryTickets), and the lines hurried (HurryTableLines) only once every printer
// took them, so a hurry whose ticket failed counts nothing (its failure is told). `done` hears,
// once the printers have answered and the hurry is written, whether they printed.
void HurryTableWhenPrinted(const QString &billId, int mode, const QList<THastenItem> &items,
                           const TTicketsPrinted &done = {}, const QString &operatorText = gOperator,
                           const QSqlDatabase &db = QSqlDatabase());
