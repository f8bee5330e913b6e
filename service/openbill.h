#pragma once

// Opening a table and changing the registration of its bill, without a window: the table row
// is locked and its state tested again before the bill is written, all in one transaction.

#include "core/globals.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

// The state of the table; none when there is no such table (the front desk's GetTableState,
// desk/tables/opentableform.h, tells it).
std::optional<int> FindTableState(const QString &tableId, const QSqlDatabase &db = QSqlDatabase());
// "没有找到餐台" + id + "!"
QString TableNotFoundText(const QString &tableId);
// 0 "空闲", 1 "占用", 2 "预订", 3 "脏台", 4 "停用"; any other state leaves `text` alone.
void GetTableStateName(int state, QString &text);
// "餐台 " + name + " 已被其他操作员开台!"
QString TableTakenText(const QString &tableName);

// The station and operator a bill is written for, and what the program opening it adds.
struct TBillWriter {
    QString MachineNo = gMachineNo;
    QString OperatorId = gOperatorId; // bUser: the front desk's bare id, the touch terminal's "[id]name"
    QString Operator = gOperator;
    // The room's default goods inside the opening (the touch terminal adds them afterwards,
    // one order at a time).
    bool DefaultGoods = true;
    // PreNo and SufNo: the station's next serial number (the touch terminal's).
    bool SerialNumber = false;
    // Opening for reservation `destId` (the front desk's): inside the opening, the reservation's
    // advance payment and the dishes booked for the table carried onto the bill
    // (AddReservedGoodsToBill) and the reservation closed (state 3) once none of its tables is
    // left to open. A failure of any of it opens nothing: no table is left occupied with its
    // reservation still open.
    bool CarryReservation = false;
};

// The next serial number of site `siteId`: the site followed by three digits, one above the
// last three characters of the site's highest SufNo; "001" when it has none or the day close
// has marked them all ".". Inside the caller's transaction, under a lock per site held to its
// end, so two stations of one site never draw the same number.
QString NextSerialNumberOn(const QSqlDatabase &db, const QString &siteId);

// The room's default goods as pending automatic lines of the bill, inside the caller's
// transaction; quantity GoodsQTY, or `guests` when that is 0. True when the room has any.
// With `sendAtOnce`, when the room has any, the bill's pending lines end sent and its order
// count raised, as CommitBillItems(billId, true) leaves them (a bill being opened: the defaults
// written as sent lines, the count raised with them, in the same statement).
bool AddDefaultGoods(const QSqlDatabase &db, const QString &billId, const QString &roomId, int guests,
                     const QString &waiter, const QString &operatorText, bool sendAtOnce = false);

// Opens the table: locks it, tests its state again (free, reserved, or occupied when it is
// joinable and no open bill has the name), writes the bill with the room's default goods
// (sent at once unless `skipCommit`). Throws EBillRefused with the message for the person
// when the table is not there, was taken or cannot be opened, or guests, waiter or memo are out of bounds
// (core/bounds.h), EDatabaseError with the reason otherwise; nothing is written then.
bool CreateBill(const QString &tableId, int subTableNo, int guests, const QString &waiter, const QString &memo,
                QString &billId, const QString &destId, bool skipCommit, const QSqlDatabase &db = QSqlDatabase(),
                const TBillWriter &writer = TBillWriter());

// Guests, waiter and memo of an open bill. A guest count other than the one stored (read under
// the bill's lock) changes the room's default lines: those the kitchen surely never got are
// rebuilt (their portions back to SaleOut, the goods added again); those a printer has or may
// have stay, and each goods' default quantity for the new count is reached by a new line of the
// portions missing or by a return of those beyond it (BillCancel, its return ticket aside after
// the commit). The new lines are sent, with `printNew` as a new order (PrintNewOrderAside:
// returns once their tickets are handed over), else without a ticket. Refused (EBillRefused) for a
// settled bill, one another station orders on, one whose default line is on its way to the
// kitchen (LineOnItsWayText), and guests, waiter or memo out of bounds; nothing is written then.
void SaveRegistration(const QString &billId, int guests, const QString &waiter, const QString &memo, bool printNew,
                      const QSqlDatabase &db = QSqlDatabase(), const QString &operatorText = gOperator);
