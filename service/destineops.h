#pragma once

// Reservations without a window: the time slots, the booking save, the working copy of the
// booked dishes, cancel and restore, today's reserved tables and the expiry pass. Routines
// that take a connection run on it (an invalid one means con_Global); a failure throws
// EDatabaseError, a refusal meant for the person EBillRefused.

#include "core/globals.h"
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
// The message refusing a reservation's date, time, texts or deposit, or an arrival whose hold
// has passed already ("预抵时间已过, 请您重新选择! "); empty when it may be stored.
QString ReservationRefusal(const TReservation &r);
// Why a stored reservation in `state` may not be modified: a cancelled (1) or opened (3) one
// keeps its state; empty for a booked or expired one (a modify books it again).
QString ReservationModifyRefusal(int state);
// Writes the reservation as booked (modify: replaces the stored one, keeping the part of the
// deposit already carried into a bill carried, and the tables opened from it opened). Refuses a
// table another booked reservation holds for the same slot and day, a reservation without a
// slot that exists, a modify of a reservation ReservationModifyRefusal refuses, a deposit below
// what was carried into bills, a deposit still to carry when every table is opened, a modify
// that changes the amount of a deposit still to carry that another drawer took or that a
// hand-over or day close counted, and what ReservationRefusal refuses (EBillRefused; nothing is
// written).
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
// "'id'," text for the map, empty when none. A reservation whose deposit was given back is not
// restored (EBillRefused): it holds no money, and a new booking takes a new deposit.
QString CancelReservation(const QString &destId, const QString &name);
QString RestoreReservation(const QString &destId, const QString &name, const QString &arriveTime);

// The head of one statement that carries what reservation :dest still holds (dMoney2 > 0) out of
// it, once (one conditional update: two carries never both take it), into a Foregift row of
// :into (FDocSign :sign) stamped with the reservation's taking, its moment, operator and desk
// (:station for a reservation stored before it named its desk) and the hand-over and day close
// that counted it: the money is counted once, by the drawer that took it, and what counted it
// as the reservation's counts it as this row's. The CTE `paid` holds the amount (`money`); the
// caller's statement follows.
QString CarryReservationDepositSql();

// The deposit of a cancelled reservation, given back. Only what the reservation still holds is
// given back (dMoney2; what a bill holds goes back through its checkout).
struct TRefundableDeposit {
    QString Name;
    int State = -1; // -1: no such reservation
    Money Amount;   // dMoney2
};
TRefundableDeposit ReadRefundableDeposit(const QString &destId, const QSqlDatabase &db = QSqlDatabase());
// Why it may not be given back, '' when it may: the reservation is not cancelled, or holds none.
QString DepositRefundRefusal(const TRefundableDeposit &deposit);
// "确定退还预订单[…]（客户…）的押金 … 元吗？退还的押金从本班次的营业押金中扣除。"
QString DepositRefundQuestion(const QString &destId, const TRefundableDeposit &deposit);
// Gives the deposit back in one transaction, under the reservation's lock: refused
// (EBillRefused) for what DepositRefundRefusal refuses and for an amount other than `shown`
// (what the question named). The money leaves the booking as an opening carries it (a Foregift
// row under the reservation's number, CarryReservationDepositSql, FDocSign 1), and goes back out
// of the refunding drawer as a negative deposit row under the same number: `operatorId` at
// `station` now, on no hand-over and no day close yet, so the refunding shift's hand-over and the
// day close count it, and every listing of deposits lists it. Logged; answers the amount.
Money RefundReservationDeposit(const QString &destId, Money shown, const QSqlDatabase &db = QSqlDatabase(),
                               const QString &operatorId = gOperatorId, const QString &station = gMachineNo);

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
