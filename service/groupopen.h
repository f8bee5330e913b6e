#pragma once

// The group opening "团体开单": several tables, or a group reservation's tables, opened in one
// transaction as one link group (the first table's bill is the master).

#include "service/openbill.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// One chosen table of the group.
struct TGroupTableRow {
    QString TableId;
    QString DestId; // the group reservation the table came from, empty when none
    int Guests = 1;
    QString Waiter;
};

// Opens the rows in their order as one group: the tables are locked in id order and tested
// again (free, reserved or dirty, and no open bill), each gets a bill linked to the first
// row's bill, the room's default goods (sent) and, with a reservation, the reservation's
// dishes of that table and its advance payment (taken once). Returns the bill ids in row
// order. Nothing is written on a failure: EBillRefused "餐台 [id] 已被其他操作员开台!" when a
// table was taken, "没有找到餐台id!" when it is not there, EDatabaseError
// "餐台 id 开单失败!原因:" + reason when the server fails.
QStringList OpenTablesAsGroup(const QList<TGroupTableRow> &rows, const QSqlDatabase &db = QSqlDatabase(),
                              const TBillWriter &writer = TBillWriter());

// Today's booked reservations of more than one table: id, name, phone, hold-until time.
struct TGroupReservation {
    QString Id, Name, Tel, CancelTime;
};
QList<TGroupReservation> TodaysGroupReservations();
// The tables of a reservation, in table order.
QStringList ReservationTables(const QString &destId);
