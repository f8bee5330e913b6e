#pragma once

// The guards of every write of bills, lines and table states at the front desk: one
// transaction that waits a bounded time for locks, the lock order (TableInfo row, then
// BillInfo row), and the ordering session that keeps a second station off a bill while one
// orders on it. The routines take the connection they run on; an invalid one means con_Global.

#include "core/datamodule.h" // kLockTimeoutSeconds, the bound of every lock wait
#include "core/sqlhelper.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

// Runs `work` in one transaction on `db` (lock waits limited) and commits; any error rolls
// back and is thrown again. A connection the server has ended is opened again before the
// transaction begins, and a commit whose answer is lost reports what the server stored
// (CommitTransaction). A deadlock or serialization failure runs `work` once more in a
// new transaction (so `work` must only assign what it hands out), and a second one throws
// LockConflictText(). When `db` already has a transaction, `work` joins it and the caller
// commits (and retries).
// With `keptPlans` every statement of the transaction runs on the plan the session keeps for it
// (planned once for any values), never planned again for the values of the run: for a
// transaction whose statements all find their rows by key, whose planning each time cost more
// than their work.
void RunBillTransaction(const QSqlDatabase &db, const std::function<void()> &work, bool keptPlans = false);
// As RunBillTransaction for `work` of exactly one statement that decides nothing after it: the
// commit travels with the statement, one round trip in all.
void RunBillStatement(const QSqlDatabase &db, const std::function<void()> &work);
// Runs the reads of `work` in one read-only transaction that sees one moment of the database
// (joins the caller's transaction when there is one).
void RunBillSnapshot(const QSqlDatabase &db, const std::function<void()> &work);
// The refusal after a deadlock or serialization failure that came back on the second try.
QString LockConflictText();

// A refusal found after the locks were taken: the text is the message for the person.
class EBillRefused : public THallErrorKind<EBillRefused, ERefused> {
public:
    using THallErrorKind::THallErrorKind;
};

// Locks the table row for the rest of the transaction; its state, or -1 when there is none.
int LockTableRow(const QSqlDatabase &db, const QString &tableId);
// Locks the bill row (shared, or for update); true when the bill exists and is open.
bool LockOpenBill(const QSqlDatabase &db, const QString &billId, bool forUpdate);

// True when `error` is the refusal of a second open bill on one table and sub-table.
bool IsOpenBillConflict(const EDatabaseError &error);

// Takes the bill's ordering session for the caller's transaction only; false while an
// ordering form on another connection holds it.
bool TakeBillSessionForTransaction(const QSqlDatabase &db, const QString &billId);

// The ordering session of one bill, held by `db`'s connection while this object lives (and
// freed by the server when the connection ends). Not held either while a line of the bill is on
// its way (KitchenStateSql) from another program's send made before the server's start: that send
// lost its session with the restart and may still be printing.
class TOrderingSession {
public:
    TOrderingSession(const QSqlDatabase &db, const QString &billId);
    ~TOrderingSession();
    TOrderingSession(const TOrderingSession &) = delete;
    TOrderingSession &operator=(const TOrderingSession &) = delete;

    bool Held() const { return m_held; }

private:
    void Release();

    QSqlDatabase m_db;
    QString m_billId;
    bool m_held = false;
};

// The refusal shown when another station is ordering on the bill.
QString BillInSessionText(const QString &tableName);

// The refusal of a change to a bill that is no longer open, read in the caller's transaction:
// settled (naming its table), or `goneText` when there is no such bill.
QString ClosedBillText(const QSqlDatabase &db, const QString &billId, const QString &goneText);
// Why the ordering session of a bill was not free, outside a transaction: the bill settled
// meanwhile, another station settling or changing it at this moment (its row held for an
// update), or another station ordering on it.
QString BillBusyText(const QSqlDatabase &db, const QString &billId);
