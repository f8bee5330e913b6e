#pragma once

// Transfer of a bill to another table, a table's state, a further deposit and the withdrawal of
// a bill, without a window. Each runs in one bill transaction on the connection given
// (invalid: con_Global) under the locks of service/billguard.h, tests again under the locks what
// its dialog saw, and throws EBillRefused with the message for the person, or EDatabaseError.

#include "core/globals.h"
#include "core/money.h"

#include <QSqlDatabase>
#include <QString>
#include <QList>
#include <QStringList>

#include <optional>

// "账单 " + bill + " 已经结账或不存在!"
QString BillClosedText(const QString &billId);

// Where a transferred bill came from.
struct TTransferredBill {
    QString OldTableId;
    QString OldTableName;
    QString Target; // the target id, upper-cased
    QString TargetName;
};

// Moves an open bill to the target table (upper-cased) and occupies it; the old table turns
// free when no other open bill is left on it. False, with nothing written, when the target is
// the bill's own table. Refused for a missing or occupied target, a closed bill and a bill
// another station orders on.
bool TransferBillTo(const QString &billId, const QString &target, TTransferredBill &moved,
                    const QSqlDatabase &db = QSqlDatabase());

// Sets the table's state unless it is occupied or carries an open bill (refused with
// "该餐台正在消费,不能修改状态!").
void SetTableState(const QString &tableId, int state, const QSqlDatabase &db = QSqlDatabase());

// One more deposit on an open bill: a Foregift row, taken by `operatorId` at station `station`
// (whose drawer holds it), and the bill's running total. The amount is stored as given, zero and
// negative included.
void AddBillDeposit(const QString &billId, Money amount, const QSqlDatabase &db = QSqlDatabase(),
                    const QString &operatorId = gOperatorId, const QString &station = gMachineNo);

// The table a withdrawn bill stood on.
struct TWithdrawnBill {
    QString TableId;
    QString TableName;
};

// Copies the open bill and its lines into WithdrawTableMain/Detail with `reason`, deletes them
// and, when it was the table's last open bill, sets the table to `SystemSet.sTableState`'s
// state (3 or 0). Joins the caller's transaction. Refused for a closed bill and a bill another
// station orders on. The bill's deposits are not given back: their rows stay, in the drawers
// that took them, and the copy keeps their total (wForegift). With `depositShown` (what the
// person was told the bill holds), a bill whose deposit is another by now is refused
// (DepositChangedText).
TWithdrawnBill WithdrawOpenBill(const QString &billId, const QString &reason, const QSqlDatabase &db = QSqlDatabase(),
                                const std::optional<Money> &depositShown = std::nullopt);
// "餐台 " + table + " 的押金已变为 " + amount + " 元，请重新确认！"
QString DepositChangedText(const QString &tableName, Money deposit);

// The open bills on the table.
int OpenBillsOnTable(const QSqlDatabase &db, const QString &tableId);
// Locks the TableInfo rows of the ids in one order (so two stations never wait on each other);
// the states by id, -1 for an id without a row.
QList<int> LockTableRows(const QSqlDatabase &db, const QStringList &tableIds);
