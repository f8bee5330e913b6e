#include "service/billguard.h"

#include "service/kitchenorders.h"
#include "service/orderlines.h"
#include "core/sqlstate.h"

namespace {

// Deadlock detected, serialization failure.
bool IsLockConflictState(const QString &state)
{
    return state == QLatin1String("40P01") || state == QLatin1String("40001");
}

} // namespace

QString LockConflictText()
{
    return QStringLiteral("其他站点正在修改同一账单或数据，请稍后再试！");
}

namespace {

void RunBillWork(const QSqlDatabase &db, const std::function<void()> &work, bool oneStatement, bool keptPlans = false)
{
    const QSqlDatabase con = ConnectionOrGlobal(db);
    if (InTransaction(con)) {
        work();
        return;
    }
    // The server chose this transaction to end a deadlock or a conflict of snapshots: it has
    // rolled back whole, so it runs once more from the start; a second such end is reported in
    // words a cashier can act on.
    for (int attempt = 1;; ++attempt) {
        TakeFailedState(con); // a failure of an earlier statement is not this transaction's
        // The begin and the lock wait's bound travel with the first statement of `work`.
        // Kept plans are asked for in the same statement.
        static const QString lockWait = QStringLiteral("%1s").arg(kLockTimeoutSeconds);
        static const TTransactionSettings plainBound{{QStringLiteral("lock_timeout"), lockWait}};
        static const TTransactionSettings keptPlansBound{
            {QStringLiteral("lock_timeout"), lockWait},
            {QStringLiteral("plan_cache_mode"), QStringLiteral("force_generic_plan")}};
        const TTransactionSettings &bound = keptPlans ? keptPlansBound : plainBound;
        if (oneStatement)
            BeginOneStatementTransaction(con, bound);
        else
            BeginTransactionWithFirst(con, TTransactionKind::Write, bound);
        try {
            work();
            CommitTransaction(con);
            return;
        } catch (const EDatabaseError &) {
            const QString state = TakeFailedState(con);
            const bool conflict = IsLockConflictState(state);
            if (InTransaction(con))
                RollbackAfterFailure(con);
            // A kept plan that no longer served has been dropped: the work runs with a new one.
            if (IsStalePlanState(state) && attempt == 1)
                continue;
            if (!conflict)
                throw;
            if (attempt == 2)
                throw EDatabaseError(LockConflictText());
        } catch (...) {
            RollbackAfterFailure(con);
            throw;
        }
    }
}

} // namespace

void RunBillTransaction(const QSqlDatabase &db, const std::function<void()> &work, bool keptPlans)
{
    RunBillWork(db, work, false, keptPlans);
}

void RunBillStatement(const QSqlDatabase &db, const std::function<void()> &work)
{
    RunBillWork(db, work, true);
}

void RunBillSnapshot(const QSqlDatabase &db, const std::function<void()> &work)
{
    const QSqlDatabase con = ConnectionOrGlobal(db);
    if (InTransaction(con)) {
        work();
        return;
    }
    for (int attempt = 1;; ++attempt) {
        TakeFailedState(con); // a failure of an earlier statement is not this snapshot's
        BeginTransactionWithFirst(con, TTransactionKind::Snapshot);
        try {
            work();
        } catch (...) {
            const bool stale = IsStalePlanState(TakeFailedState(con));
            RollbackAfterFailure(con);
            if (stale && attempt == 1)
                continue;
            throw;
        }
        CommitTransaction(con);
        return;
    }
}

int LockTableRow(const QSqlDatabase &db, const QString &tableId)
{
    const TQuery q = OpenSqlOn(db, QStringLiteral("select tState from TableInfo where tID = :id for update"),
                               {{QStringLiteral("id"), tableId}});
    return q.IsEmpty() ? -1 : q.FieldByName(QStringLiteral("tState")).AsInteger();
}

bool LockOpenBill(const QSqlDatabase &db, const QString &billId, bool forUpdate)
{
    const TQuery q = OpenSqlOn(db,
                               QStringLiteral("select bInRoom from BillInfo where bID = :id ")
                                   + (forUpdate ? QStringLiteral("for update") : QStringLiteral("for share")),
                               {{QStringLiteral("id"), billId}});
    return !q.IsEmpty() && q.FieldByName(QStringLiteral("bInRoom")).AsInteger() == 1;
}

bool IsOpenBillConflict(const EDatabaseError &error)
{
    return error.Text().contains(QLatin1String("billinfo_open_table"));
}

bool TakeBillSessionForTransaction(const QSqlDatabase &db, const QString &billId)
{
    const TQuery q =
        OpenSqlOn(db, QStringLiteral("select p_BillSession(:bill, 2)"), {{QStringLiteral("bill"), billId}});
    return q.Fields(0).AsInteger() == 1;
}

TOrderingSession::TOrderingSession(const QSqlDatabase &db, const QString &billId)
    : m_db(ConnectionOrGlobal(db)), m_billId(billId)
{
    // Taken and freed on every order: the plans are kept (the function is inlined at each plan).
    // A send holds the session until its printers have answered. A server that restarts ends
    // every connection and so every session, yet a send under way then goes on printing at its
    // station: a line put on its way before the server's start, by no send of this program, keeps
    // the session as held while it still reads on its way (KitchenStateSql), which is until that
    // send has surely answered: kOnItsWaySeconds after the mark, and so after the start too.
    // A station that stopped has no printing left: its lines are printed again under "补打".
    const TQuery q = OpenSqlOn(
        m_db,
        QStringLiteral("select p_BillSession(:bill, 1), exists (select 1 from BillDetail where dBillID = :bill "
                       "and dIsTemp = 1 and ")
            + KitchenStateSql()
            + QStringLiteral(" = :onItsWay and dKitchenPrintTime < cast(pg_postmaster_start_time() as timestamp) "
                             "and not (dID = any(cast(:own as integer[]))))"),
        {{QStringLiteral("bill"), billId},
         {QStringLiteral("onItsWay"), int(kpOnItsWay)},
         {QStringLiteral("own"), IdArrayParam(LinesOnTheirWay(billId, m_db))}},
        true);
    m_held = q.Fields(0).AsInteger() == 1;
    if (m_held && q.Fields(1).AsBoolean())
        Release();
}

TOrderingSession::~TOrderingSession()
{
    Release();
}

void TOrderingSession::Release()
{
    if (!m_held)
        return;
    m_held = false;
    try {
        OpenSqlOn(m_db, QStringLiteral("select p_BillSession(:bill, 0)"), {{QStringLiteral("bill"), m_billId}}, true);
    } catch (const EDatabaseError &) {
        // A lost connection has freed the session already.
    }
}

QString BillInSessionText(const QString &tableName)
{
    return QStringLiteral("餐台 ") + tableName + QStringLiteral(" 正在其他站点点菜，请稍后再试!");
}

namespace {

QString SettledBillText(const QString &tableName)
{
    return QStringLiteral("餐台 [") + tableName + QStringLiteral("] 已经结账！");
}

} // namespace

QString ClosedBillText(const QSqlDatabase &db, const QString &billId, const QString &goneText)
{
    const TQuery bill = OpenSqlOn(db, QStringLiteral("select bTableName, bInRoom from BillInfo where bID = :id"),
                                  {{QStringLiteral("id"), billId}});
    if (bill.IsEmpty() || bill.Fields(1).AsInteger() == 1)
        return goneText;
    return SettledBillText(bill.Fields(0).AsString().trimmed());
}

QString BillBusyText(const QSqlDatabase &db, const QString &billId)
{
    const TQuery bill = OpenSqlOn(db, QStringLiteral("select bTableName, bInRoom from BillInfo where bID = :id"),
                                  {{QStringLiteral("id"), billId}});
    const QString table = bill.IsEmpty() ? QString() : bill.Fields(0).AsString().trimmed();
    if (!bill.IsEmpty() && bill.Fields(1).AsInteger() != 1)
        return SettledBillText(table);
    // A settlement holds the bill's row for its update while it runs; an ordering screen
    // holds only the session.
    try {
        OpenSqlOn(db, QStringLiteral("select 1 from BillInfo where bID = :id for share nowait"),
                  {{QStringLiteral("id"), billId}});
    } catch (const EDatabaseError &) {
        if (TakeFailedState(ConnectionOrGlobal(db)) != QLatin1String("55P03"))
            throw;
        return QStringLiteral("餐台 ") + table + QStringLiteral(" 正在其他站点结账或修改，请稍后再试!");
    }
    return BillInSessionText(table);
}
