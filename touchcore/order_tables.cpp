// The order service's operations on a whole bill or its table: moving and merging bills, a
// table back to reserved, the payment request and the bill's discount and service fee. Each
// write takes the table row, then the bill, and tests again under the locks what it read.
#include "touchcore/order.h"

#include "core/textutil.h"
#include "service/billguard.h"
#include "service/checkoutdiscount.h"
#include "service/kitchenorders.h"
#include "service/movedishes.h"
#include "service/tabletransfer.h"
#include "touchcore/resstr.h"

namespace {

// Puts each id in single quotes and joins them with commas, the form NotifyTableChange hands on:
// A1 and B2 become 'A1','B2'.
QString Quoted(const QStringList &tables)
{
    QStringList quoted;
    for (const QString &t : tables)
        quoted << QLatin1Char('\'') + t + QLatin1Char('\'');
    return quoted.join(QLatin1Char(','));
}

// Locks the bill's table row, then the bill (refused when it is no longer open); its table.
QString LockBillAndTable(const QSqlDatabase &db, const QString &billId)
{
    // The table has to be locked before the bill, yet only the bill tells which table it is. So
    // the table is read without a lock, both rows are locked, and the table is read again. If the
    // bill went from A1 to B2 in between, the second read gives B2 and the next round locks that
    // row. Callers run this inside a transaction, since the locks have to last until their writes
    // are done.
    for (;;) {
        const QString table = OpenSqlOn(db, QStringLiteral("select bTableID from BillInfo where bID = :id"),
                                        {{QStringLiteral("id"), billId}})
                                  .Fields(0)
                                  .AsString();
        LockTableRow(db, table);
        if (!LockOpenBill(db, billId, true))
            throw EBillRefused(ClosedBillText(db, billId, ResText(QStringLiteral("NotFindBill"))));
        // Moved to another table before the locks: the locks are taken again for that one.
        if (OpenSqlOn(db, QStringLiteral("select bTableID from BillInfo where bID = :id"),
                      {{QStringLiteral("id"), billId}})
                .Fields(0)
                .AsString()
            == table)
            return table;
    }
}

// One update of the open bill's own columns under the locks.
void UpdateOpenBill(const QSqlDatabase &db, const QString &billId, const QString &set, TParameterMaps params)
{
    // The set text is joined into the statement, so it should be a fixed column list with named
    // parameters for its values. The name bill is added here and must not be used by the caller
    // for something else. A bill that is no longer open makes LockBillAndTable throw before the
    // update runs.
    RunBillTransaction(db, [&] {
        LockBillAndTable(db, billId);
        params.push_back({QStringLiteral("bill"), billId});
        ExecSqlOn(db, QStringLiteral("update BillInfo set ") + set + QStringLiteral(" where bID = :bill"), params);
    });
}

} // namespace

// Moves an open bill to another table. The tests before the transfer give the user an early,
// specific message; they hold no locks and so decide nothing for good. The log row, the ticket and
// the notification follow only after a completed transfer.
bool TOrder::ChangeTable(const QString &billId, const QString &newTableId)
{
    const QString target = newTableId.toUpper();
    const QString oldTable = GetBillTableID(billId);
    // The target was put in upper case above, so a1 typed for a bill on A1 counts as the same
    // table. This returns false without setting LastError.
    if (oldTable == target)
        return false;
    const int state = GetTableState(target);
    // A negative state is either a failed read, whose message is kept, or a missing table, for
    // which GetTableState left LastError empty and the message is made here.
    if (state < 0) {
        if (LastError.isEmpty())
            LastError = ResFormat(QStringLiteral("Err_TableNotExist"), {target});
        return false;
    }
    if (state == 1) {
        LastError = ResFormat(QStringLiteral("Err_NotChangeTable"), {target});
        return false;
    }
    // The front desk's transfer: the locks, the ordering session, the tests again under them.
    TTransferredBill moved;
    // Two results are kept apart: Try reports a thrown error, done what the transfer itself
    // answered. Both must be true to go on.
    bool done = false;
    if (!Try([&] { done = TransferBillTo(billId, target, moved, Connection()); }, QStringLiteral("Err_ChangeTable")))
        return false;
    if (!done)
        return false;
    // The old table comes from the transfer's own result, not from the read at the top, which may
    // be out of date by now.
    LogMessage(QStringLiteral("Log_ChangTable"), {moved.OldTableId, target, billId});
    SendTransferTicket(target, moved.OldTableId);
    NotifyTableChange(Quoted({moved.OldTableId, target}));
    return true;
}

// Moves the lines and deposits of the source bill to the target and closes the source, all in one
// transaction, so that a refusal at any step leaves both bills as they were.
bool TOrder::MergeTo(const QString &sourceBillId, const QString &targetBillId)
{
    const QString sourceTable = GetBillTableID(sourceBillId);
    const QString targetTable = GetBillTableID(targetBillId);
    // Ids differing only in case count as the same bill. Merged with itself, a bill would keep its
    // lines and then be closed by the update of bInRoom below.
    if (sourceBillId.compare(targetBillId, Qt::CaseInsensitive) == 0) {
        LastError = ResText(QStringLiteral("NotMergeSelf"));
        return false;
    }
    const QSqlDatabase db = Connection();
    int openOnSource = 0;
    const bool done = Try(
        [&] {
            RunBillTransaction(db, [&] {
                // Both table rows are locked in one call and ahead of the bills, the same
                // table-then-bill order that LockBillAndTable follows. Taking bills first here
                // could deadlock with those operations.
                LockTableRows(db, {sourceTable, targetTable});
                // A settled target would take the lines out of every bill: both must be open.
                for (const QString &bill : {sourceBillId, targetBillId})
                    if (!LockOpenBill(db, bill, true))
                        throw EBillRefused(ClosedBillText(db, bill, ResText(QStringLiteral("NotFindBill"))));
                // Both ordering sessions must be obtained before any line moves; failing either
                // one ends the merge.
                if (!TakeBillSessionForTransaction(db, sourceBillId)
                    || !TakeBillSessionForTransaction(db, targetBillId))
                    throw EBillRefused(BillInSessionText(sourceTable));
                // Counted before the source is closed, so the source itself is included. A count
                // of 1 means it was the table's last open bill. When both bills are on the same
                // table the count is at least 2, and the table is not freed.
                openOnSource = OpenBillsOnTable(db, sourceTable);
                ExecSqlOn(db, QStringLiteral("update BillDetail set dBillID = :target where dBillID = :source"),
                          {{QStringLiteral("target"), targetBillId}, {QStringLiteral("source"), sourceBillId}});
                // Closed, the source would keep the guest's deposit where no settlement finds it.
                MoveBillDeposits(db, sourceBillId, targetBillId);
                ExecSqlOn(db, QStringLiteral("update BillInfo set bInRoom = 0 where bID = :source"),
                          {{QStringLiteral("source"), sourceBillId}});
                // Only a table left without open bills goes back to state 0; with another bill
                // still open on it, its state stays.
                if (openOnSource == 1)
                    ExecSqlOn(db, QStringLiteral("update TableInfo set tState = 0 where tID = :t"),
                              {{QStringLiteral("t"), sourceTable}});
            });
        },
        QStringLiteral("MergeToError"));
    LogMessage(QStringLiteral("Log_Merge"), {sourceTable, targetTable, targetBillId});
    if (!done)
        return false;
    // Runs after the merge has ended because it opens a transaction of its own. Its result is not
    // passed on: the merge stands even if the reservation could not be restored.
    if (openOnSource == 1)
        RestoreReservation(sourceTable);
    NotifyTableChange(Quoted({sourceTable, targetTable}));
    return true;
}

// Sets a table in state 0 or 3 to state 2 when it has a booking for today. True also covers the
// case where there was nothing to restore; false means that the read or the update failed.
bool TOrder::RestoreReservation(const QString &tableId)
{
    // The day's limits are built as text from the current date in the DateFormat resource, with
    // the times appended, and serve both the first look and the update.
    const QString today = CurrentDateTime().date().toString(ResText(QStringLiteral("DateFormat")));
    const TParameterMaps params{{QStringLiteral("t"), tableId},
                                {QStringLiteral("dayStart"), today + QStringLiteral(" 00:00")},
                                {QStringLiteral("dayEnd"), today + QStringLiteral(" 23:59")}};
    // Booked for today; tested again in the update, under the table's lock.
    const QString booked = QStringLiteral(
        "exists (select 1 from DestineTable dt join DestineInfo di on di.dID = dt.tBillID where dt.tTabelID = :t "
        "and dt.tState = 0 and di.dArriveTime > :dayStart and di.dArriveTime < :dayEnd)");
    bool found = false;
    // A first look without locks, so that a table with no booking today costs neither a
    // transaction nor a notification.
    if (!Try([&] {
            found =
                OpenSqlOn(Connection(),
                          QStringLiteral("select 1 from TableInfo where tID = :t and tState in (0, 3) and ") + booked,
                          params)
                    .RecordCount()
                > 0;
        }))
        return false;
    if (!found)
        return true;
    if (!Try(
            [&] {
                RunBillTransaction(Connection(), [&] {
                    LockTableRow(Connection(), tableId);
                    // State and booking are repeated in the condition, since either may have
                    // changed after the first look. In that case no row is updated, and this is
                    // not treated as an error.
                    ExecSqlOn(Connection(),
                              QStringLiteral("update TableInfo set tState = 2 where tID = :t and tState in (0, 3) and ")
                                  + booked,
                              params);
                });
            },
            QStringLiteral("UpDateTableStateError")))
        return false;
    NotifyTableChange(Quoted({tableId}));
    return true;
}

bool TOrder::RequestPay(const QString &billId, const QString &schemeId, Money agioMoney, Money serviceRate,
                        int roundMode, bool request)
{
    TBillSums sums;
    if (!CalcBill(billId, schemeId, agioMoney, serviceRate, roundMode, sums))
        return false;
    // This first read gives the notification a table to name if the transaction ends before its
    // own read. Under the locks it is replaced by the table the bill is really on.
    QString tableId = GetBillTableID(billId);
    const QSqlDatabase db = Connection();
    const bool done = Try(
        [&] {
            RunBillTransaction(db, [&] {
                tableId = LockBillAndTable(db, billId);
                // SumMoney takes the total from CalcBill: goods less discount and round-off, plus
                // the service fee. The time is the database server's, cut to whole seconds, so it
                // does not depend on the station's clock.
                ExecSqlOn(db,
                          QStringLiteral("update BillInfo set SumMoney = :sum, bRequestPay = :flag, "
                                         "bRequestPayTime = localtimestamp(0), bRequester = :user where bID = :bill"),
                          {{QStringLiteral("sum"), MoneyParam(sums.Total)},
                           {QStringLiteral("flag"), request ? 1 : 0},
                           {QStringLiteral("user"), OperatorID},
                           {QStringLiteral("bill"), billId}});
                ExecSqlOn(db, QStringLiteral("update TableInfo set tState = 6 where tID = :t"),
                          {{QStringLiteral("t"), tableId}});
            });
        },
        QStringLiteral("RequestPayError"));
    LogMessage(QStringLiteral("Log_RequestPay"), {billId});
    NotifyTableChange(Quoted({tableId}));
    return done;
}

bool TOrder::EditAgio(const QString &billId, const QString &schemeId)
{
    QString name;
    // The scheme's name is wanted only for the log row. If this read fails, the name stays empty
    // and the change of scheme still goes ahead.
    Try([&] {
        name = OpenSqlOn(Connection(), QStringLiteral("select sName from SetAgio where sID = :id"),
                         {{QStringLiteral("id"), schemeId}})
                   .Fields(0)
                   .AsString();
    });
    const bool done = Try(
        [&] {
            UpdateOpenBill(Connection(), billId, QStringLiteral("bAgioFoodID = :scheme, bAgioFoodUser = :user"),
                           {{QStringLiteral("scheme"), schemeId}, {QStringLiteral("user"), OperatorID}});
        },
        QStringLiteral("Err_EditAgioID"));
    LogMessage(QStringLiteral("Log_EditAgio"), {billId, name});
    return done;
}

// Stores a fixed amount to take off the bill, together with the operator who gave it. The limit is
// checked and the amount written in one transaction, so the scheme and lines behind the limit are
// read after the bill is locked.
bool TOrder::EditAgioMoney(const QString &billId, Money amount)
{
    const QSqlDatabase db = Connection();
    const bool done = Try(
        [&] {
            RunBillTransaction(db, [&] {
                LockBillAndTable(db, billId);
                // A round-off is at most what the bill comes to before it, read under the bill's
                // lock (the settlement tests it again under its own: dishes may go off the bill).
                const QString scheme =
                    OpenSqlOn(db, QStringLiteral("select bAgioFoodID from BillInfo where bID = :bill"),
                              {{QStringLiteral("bill"), billId}})
                        .Fields(0)
                        .AsString()
                        .trimmed();
                // The limit is the goods sum after the scheme, rounded to two decimals because the
                // lines carry four. Goods of 100 under a rate of 0.8 give a limit of 80; a sum of
                // 45.678 gives 45.68. The service fee is not part of it.
                const QString refusal = RoundOffRefusal(amount, BillGoodsAtScheme(db, billId, scheme).Rounded(2));
                // An empty text means the amount is accepted. Otherwise the exception leaves the
                // transaction before the update, and the bill keeps its former amount.
                if (!refusal.isEmpty())
                    throw EBillRefused(refusal);
                ExecSqlOn(db,
                          QStringLiteral(
                              "update BillInfo set bAgioMoney = :amount, bAgioMoneyUser = :user where bID = :bill"),
                          {{QStringLiteral("amount"), MoneyParam(amount)},
                           {QStringLiteral("user"), OperatorID},
                           {QStringLiteral("bill"), billId}});
            });
        },
        QStringLiteral("Err_EditAgioMoney"));
    LogMessage(QStringLiteral("Log_EditAgioMoney"), {billId, MoneyParam(amount)});
    return done;
}

// Stores only the switch and who set it; no fee is worked out here. The log key differs for on and
// off, so the log tells which way it went.
bool TOrder::SetServiceFee(const QString &billId, bool on)
{
    const bool done = Try(
        [&] {
            UpdateOpenBill(Connection(), billId, QStringLiteral("bServiceFeeTag = :on, bServiceFeeUser = :user"),
                           {{QStringLiteral("on"), on ? 1 : 0}, {QStringLiteral("user"), OperatorID}});
        },
        QStringLiteral("Err_ServiceFee"));
    LogMessage(on ? QStringLiteral("Log_PayServiceFee") : QStringLiteral("Log_ServiceFee"), {billId});
    return done;
}

// Reads the discount and fee settings stored on a bill, with the operator behind each. The outputs
// are written only when the bill exists; otherwise they keep the caller's values and the result is
// false.
bool TOrder::GetBillAgio(const QString &billId, QString &schemeId, QString &schemeName, QString &schemeUser,
                         Money &agioMoney, QString &agioMoneyUser, bool &serviceFee, QString &serviceFeeUser)
{
    bool found = false;
    const bool read = Try([&] {
        const TQuery q = OpenSqlOn(Connection(),
                                   QStringLiteral("select bAgioFoodID, bAgioFoodUser, bAgioMoney, bAgioMoneyUser, "
                                                  "bServiceFeeTag, bServiceFeeUser, (select sName from SetAgio "
                                                  "where sID = bAgioFoodID) from BillInfo where bID = :bill"),
                                   {{QStringLiteral("bill"), billId}});
        if (q.IsEmpty()) {
            LastError = ResText(QStringLiteral("NotFindBill"));
            return;
        }
        found = true;
        schemeId = q.Fields(0).AsString();
        schemeUser = q.Fields(1).AsString();
        agioMoney = q.Fields(2).AsMoney();
        agioMoneyUser = q.Fields(3).AsString();
        serviceFee = q.Fields(4).AsBoolean();
        serviceFeeUser = q.Fields(5).AsString();
        schemeName = q.Fields(6).AsString();
        // The name comes from a subquery, which gives null when the scheme has no row in SetAgio.
        // LastError then says so, but the function still returns true, because the other settings
        // were read. A caller who cares about a missing scheme has to look at LastError as well.
        if (!schemeId.isEmpty() && q.Fields(6).IsNull())
            LastError = ResText(QStringLiteral("NotFindAgioID"));
    });
    return read && found;
}
