#pragma once

// Reservations without a window: the time slots, the booking save, the working copy of the
// booked dishes, cancel and restore, today's reserved tables and the expiry pass. Routines
// that take a connection run on it (an invalid one means con_Global); a failure throws
// EDatabaseError, a refusal meant for the person EBillRefused.

#include "core/money.h"
#include "core/sqlhelper.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

// One time slot of the day ("SetDestineTime").
struct TDestineSlot {
    QString Id, Name, Begin, End;
    QString Text() const { return Name + QLatin1Char(':') + Begin + QLatin1Char('-') + End; }
};
QList<TDestineSlot> ReservationSlots(const QSqlDatabase &db = QSqlDatabase());
// Adds a slot (new "DT" number), or with `modify` rewrites slot `id`; logged. Returns the slot id.
QString SaveReservationSlot(bool modify, const QString &id, const QString &name, const QTime &begin, const QTime &end);
void DeleteReservationSlot(const QString &id);

// A table of a reservation: caption = table name; the room name is empty for tables read back
// from a stored reservation.
struct TChosenTable {
    QString RoomId, RoomName, TableId, TableName;
};

// "YYYY-MM-DD HH:NN" of the arrival plus the hold, carried across midnight.
QString ReservationCancelTime(const QDate &date, const QTime &time, int holdMinutes);

// The room's tables that no booked reservation of that slot and day holds (id and name).
QList<TChosenTable> BookableTables(const QString &roomId, const QString &slotId, const QDate &day,
                                   const QSqlDatabase &db = QSqlDatabase());

struct TReservation {
    QString Id, Name, Tel, SlotId;
    QDate Date;
    QTime Time;
    int SaveTimes = 30;
    Money Deposit;
    QString PersonNum, Criterion, Memo;
    int AutoCancel = 0;
    QList<TChosenTable> Tables;     // the chosen tables, in list order
    QList<TChosenTable> DishTables; // the tables whose working-copy dishes are stored
};
// The message refusing a reservation's date, time, texts or deposit; empty when it may be stored.
QString ReservationRefusal(const TReservation &r);
// Writes the reservation as booked (modify: replaces the stored one, keeping the part of the
// deposit already carried into a bill carried). Refuses a table another booked reservation
// holds for the same slot and day, a reservation without a slot that exists, a modify that
// changes the amount of a deposit still to carry that another drawer took or that a hand-over
// or day close counted, and what ReservationRefusal refuses (EBillRefused; nothing is written).
void SaveReservation(const TReservation &r, bool modify, const QSqlDatabase &db = QSqlDatabase());

// The working copy of the booked dishes ("DestineGoodsTemp").
QString ReservationTableKey(const QString &destId, const QString &tableId);
void AddDishToWorkingCopy(const QString &destId, const QString &tableId, const QString &goodsId,
                          const QSqlDatabase &db = QSqlDatabase());
void DeleteWorkingDish(int rowId);
// Drops the dishes of the given tables (all of the reservation when `tableIds` is empty).
void DiscardWorkingCopy(const QString &destId, const QStringList &tableIds = {});
// Copies the stored dishes of `destId` into a fresh working copy in one transaction; returns the
// reservation's tables still present in TableInfo.
QList<TChosenTable> PrepareModifyCopy(const QString &destId);

// Cancel (booked tables → cancelled, their reserved tables freed) and restore (cancelled tables
// → booked, today's free or dirty tables reserved). Both return the tables they touched as
// "'id'," text for the map, empty when none.
QString CancelReservation(const QString &destId, const QString &name);
QString RestoreReservation(const QString &destId, const QString &name, const QString &arriveTime);

// Tables of today's booked reservations that are free or dirty become reserved, on the map too.
// The error for the person when the update failed; "" else (a failed read changes nothing and
// says nothing).
QString MarkTodaysReservedTables();

// One expiry pass on `db` at `now`; each step is one conditional statement.
void RunReservationExpiry(const QSqlDatabase &db, const QDateTime &now);
// Starts one pass on a worker thread with a connection of its own; errors end it quietly.
void StartReservationExpiryPass();

// Today's booked reservations of a table, for the chooser.
struct TReservationChoice {
    QString Id, Name, Tel, CancelTime, Memo;
};
QList<TReservationChoice> TodaysReservationsOfTable(const QString &tableId);
