/*
 * Keeps the link groups of open bills in two columns of BillInfo: every member, the master
 * included, carries the master's bID in bMDocNo, and bUseUnite tells master from member. Linking
 * locks both bills, tests them and writes through SetLink; leaving a group goes through
 * LeaveLinkedGroup, which UnlinkBill wraps in a transaction of its own. The remaining functions
 * only read these columns, for lists, send targets and table texts.
 */
#include "service/tablelink.h"

#include "service/billguard.h"
#include "service/orderlines.h"
#include "core/sqlhelper.h"

#include <algorithm>

namespace {

// Thrown inside a transaction to roll it back when a bill is no longer open.
struct TNotOpen {};

// Touches an open bill only and returns the rows changed, so a closed bill gives 0 and keeps the
// link it was closed with.
int SetLink(const QSqlDatabase &db, const QString &billId, const QString &mark, const QString &master)
{
    return ExecSqlOn(
        db,
        QStringLiteral("update BillInfo set bUseUnite = :mark, bMDocNo = :master where bID = :bill and bInRoom = 1"),
        {{QStringLiteral("mark"), mark}, {QStringLiteral("master"), master}, {QStringLiteral("bill"), billId}});
}

// Locks the bills in one order, so two stations linking the same bills never wait on each
// other; false when one of them is not open.
bool LockOpenBills(const QSqlDatabase &db, QStringList ids)
{
    std::sort(ids.begin(), ids.end());
    bool open = true;
    // The lock call stands before the &&, so the remaining bills are still locked after one was
    // found closed.
    for (const QString &id : ids)
        open = LockOpenBill(db, id, true) && open;
    return open;
}

} // namespace

bool LinkBills(const QString &masterBillId, const QString &memberBillId, const QSqlDatabase &db)
{
    try {
        RunBillTransaction(db, [&] {
            // A bill linked to itself is refused, since the second SetLink would turn its "M" into
            // "D" and leave a group without a master.
            if (!LockOpenBills(db, {masterBillId, memberBillId}) || masterBillId == memberBillId)
                throw TNotOpen();
            SetLink(db, masterBillId, QStringLiteral("M"), masterBillId);
            SetLink(db, memberBillId, QStringLiteral("D"), masterBillId);
        });
    } catch (const TNotOpen &) {
        return false;
    }
    return true;
}

// Writes the joining bill only. The master is locked and tested for being open, but its own mark
// is not read, so the caller must name a bill that already leads a group.
bool AttachBillToMaster(const QString &masterBillId, const QString &billId, const QSqlDatabase &db)
{
    try {
        RunBillTransaction(db, [&] {
            if (!LockOpenBills(db, {masterBillId, billId}) || masterBillId == billId)
                throw TNotOpen();
            SetLink(db, billId, QStringLiteral("D"), masterBillId);
        });
    } catch (const TNotOpen &) {
        return false;
    }
    return true;
}

// Example: 101 is master of 102 and 103. If 102 leaves, only its own row is cleared. If 101
// leaves, 102 and 103 are pointed at 102, which then becomes "M". With only 101 and 102 in the
// group, either one leaving clears both. A bill without a master is left as it is.
void LeaveLinkedGroup(const QSqlDatabase &db, const QString &billId)
{
    const TQuery bill = OpenSqlOn(db, QStringLiteral("select bUseUnite, bMDocNo from BillInfo where bID = :bill"),
                                  {{QStringLiteral("bill"), billId}});
    const QString oldMaster = bill.FieldByName(QStringLiteral("bMDocNo")).AsString();
    if (bill.IsEmpty() || oldMaster.isEmpty())
        return;
    // The group is counted and changed under its locks: a station linking or unlinking at the
    // same moment waits.
    TQuery group = OpenSqlOn(db,
                             QStringLiteral("select bID from BillInfo where bMDocNo = :master and bInRoom = 1 "
                                            "order by bID for update"),
                             {{QStringLiteral("master"), oldMaster}});
    const TParameterMaps master{{QStringLiteral("master"), oldMaster}};
    // The count includes the leaving bill while it is open, so 2 means that one bill would stay
    // behind alone. A caller that deletes the bill must therefore call this before the deletion.
    if (group.RecordCount() == 2) {
        ExecSqlOn(
            db,
            QStringLiteral("update BillInfo set bUseUnite = '*', bMDocNo = '' where bMDocNo = :master and bInRoom = 1"),
            master);
        return;
    }
    // Cleared first, so that the queries below, which search by the old master's id, no longer
    // find the leaving bill and cannot choose it as the new master.
    SetLink(db, billId, QStringLiteral("*"), QString());
    if (bill.FieldByName(QStringLiteral("bUseUnite")).AsString() != QLatin1String("M") && billId != oldMaster)
        return;
    // min() over no rows still returns one row, holding null; the empty text then means that
    // nobody is left to lead.
    const TQuery next =
        OpenSqlOn(db, QStringLiteral("select min(bID) from BillInfo where bMDocNo = :master and bInRoom = 1"), master);
    const QString newMaster = next.Fields(0).AsString();
    if (newMaster.isEmpty())
        return;
    // This marks the whole rest as members, the coming master among them; the SetLink after it
    // raises that one to "M".
    ExecSqlOn(db,
              QStringLiteral(
                  "update BillInfo set bUseUnite = 'D', bMDocNo = :newMaster where bMDocNo = :master and bInRoom = 1"),
              {{QStringLiteral("newMaster"), newMaster}, {QStringLiteral("master"), oldMaster}});
    SetLink(db, newMaster, QStringLiteral("M"), newMaster);
}

// A bill that belongs to no group also gives true. Failure is reported by the exception, not by
// the result.
bool UnlinkBill(const QString &billId, const QSqlDatabase &db)
{
    try {
        RunBillTransaction(db, [&] { LeaveLinkedGroup(db, billId); });
    } catch (const EHallError &e) {
        e.ThrowWithText(QStringLiteral("取消关联餐台时发生错误!原因:") + e.Text());
    }
    return true;
}

// A null or empty bUseUnite counts as "*" here and in OpenUnlinkedBills, whose condition is the
// exact opposite, so an open bill appears in one of the two lists and not in both.
void OpenLinkedBills(TQuery &query, const QSqlDatabase &db)
{
    query = OpenSqlOn(db, QStringLiteral("select bID, bTableID, bTableName, bSubTableID, bUseUnite, bMDocNo, bManNum, ")
                              + BillAmountSql()
                              + QStringLiteral(" as bAmount from BillInfo "
                                               "where bInRoom = 1 and coalesce(nullif(bUseUnite, ''), '*') <> '*' "
                                               "order by bMDocNo, bTableID, bTableName"));
}

void OpenUnlinkedBills(TQuery &query, const QSqlDatabase &db)
{
    query = OpenSqlOn(db, QStringLiteral("select bID, bTableID, bTableName, bSubTableID from BillInfo "
                                         "where bInRoom = 1 and coalesce(nullif(bUseUnite, ''), '*') = '*' "
                                         "order by bRoomID, bTableID, bTableName"));
}

// When the bill is closed, unlinked or without a master id, the subquery yields null; no bMDocNo
// equals null, so the result is empty.
void OpenLinkedSendTargets(TQuery &query, const QString &billId, const QSqlDatabase &db)
{
    query = OpenSqlOn(db,
                      QStringLiteral("select b.bID, b.bRoomID, b.bRoomName, b.bTableID, b.bTableName, b.bUseUnite, "
                                     "t.tCanJoin from BillInfo b join TableInfo t on t.tID = b.bTableID "
                                     "where b.bInRoom = 1 and b.bID <> :bill1 and b.bMDocNo = (select s.bMDocNo from "
                                     "BillInfo s where s.bID = :bill2 and s.bInRoom = 1 and s.bMDocNo <> '' "
                                     "and coalesce(nullif(s.bUseUnite, ''), '*') <> '*') order by b.bID"),
                      {{QStringLiteral("bill1"), billId.trimmed()}, {QStringLiteral("bill2"), billId.trimmed()}});
}

// Bills at tables A1 and A2 give 'A1','A2', with the last comma kept. An id without a bill drops
// out in the join, and an empty list asks the database nothing.
QString LinkedTablesText(const QStringList &billIds, const QSqlDatabase &db)
{
    if (billIds.isEmpty())
        return {};
    // One read for all the bills, the tables in the order of the bills.
    TQuery q = OpenSqlOn(db,
                         QStringLiteral("select b.bTableID from unnest(cast(:ids as varchar[])) with ordinality"
                                        " as i(id, n) join BillInfo b on b.bID = i.id order by i.n"),
                         {{QStringLiteral("ids"), TextArrayParam(billIds)}});
    QString text;
    for (q.First(); !q.Eof(); q.Next())
        text += QStringLiteral("'") + q.Fields(0).AsString() + QStringLiteral("',");
    return text;
}
