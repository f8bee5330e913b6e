#include "service/openbill.h"

#include "service/billguard.h"
#include "service/kitchenorders.h"
#include "service/linedisposal.h"
#include "service/orderlines.h"
#include "service/promotions.h"
#include "core/bounds.h"
#include "core/docnumber.h"
#include "core/lockholders.h"
#include "core/textutil.h"
#include "core/lookups.h"
#include "core/tablenotices.h"

std::optional<int> FindTableState(const QString &tableId, const QSqlDatabase &db)
{
    const TQuery q = OpenSqlOn(db, QStringLiteral("select tState from TableInfo where tID = :id"),
                               {{QStringLiteral("id"), tableId}});
    if (q.IsEmpty())
        return std::nullopt;
    return q.Fields(0).AsInteger();
}

QString TableNotFoundText(const QString &tableId)
{
    return QStringLiteral("没有找到餐台") + tableId + QStringLiteral("!");
}

void GetTableStateName(int state, QString &text)
{
    if (const QString name = GetTableStateName(state); !name.isEmpty())
        text = name;
}

QString TableTakenText(const QString &tableName)
{
    return QStringLiteral("餐台 ") + tableName + QStringLiteral(" 已被其他操作员开台!");
}

namespace {

// Guests, waiter and memo as a bill stores them: refused (EBillRefused) before anything is
// written, so the server never sees a negative guest count or a NUL.
void CheckRegistration(int guests, const QString &waiter, const QString &memo)
{
    QString refusal = GuestsRefusal(guests);
    if (refusal.isEmpty())
        refusal = TextRefusal({{waiter, QStringLiteral("服务员"), 60}, {memo, QStringLiteral("备注"), 0}});
    if (!refusal.isEmpty())
        throw EBillRefused(refusal);
}

// The room's defaults as lines of a bill, written as AddGoodsToBill writes one goods at a time
// (each its own batch, in the room list's order): the CTEs of one statement, after the CTE `o`
// (the bill, the room and the promotion running there; no row: nothing written) and before
// `between`, which may read the order count the lines add to their bill as `(select n from
// sent_count)`. What needs its rules goods by goods (a promotion on one of them, an unsent line
// it would merge into, the same goods twice, a quantity or price out of bounds) is left to them:
// `one_by_one` says so, and no line is written. Sent at once (:sent 1), the lines are written
// sent and the order count raised by the same statement: on a bill being opened they are its
// only pending lines. Parameters :guests, :maxQty, :maxPrice, :sent, :began, :waiter, :op.
QString DefaultLinesSql(const QString &between)
{
    return QStringLiteral("d as (select tg.GoodsID, ") + LineGoodsColumnsSql()
           + QStringLiteral(
               ", g.gName, tg.GoodsPrice, "
               "case when abs(tg.GoodsQTY) <= 0.5 then cast(:guests as integer) else tg.GoodsQTY end as qty, "
               "case when tg.GoodsPrice = -1 then g.gSellM else tg.GoodsPrice end as price, "
               "row_number() over (order by tg.ctid) as n "
               "from TableGoods tg join GoodsInfo g on g.gID = tg.GoodsID and g.gIsSell = 1 "
               "where tg.TableTypeID = (select room from o) and (abs(tg.GoodsQTY) > 0.5 or cast(:guests as integer) > 0)), "
               "one_by_one as (select exists (select 1 from d where qty <= 0 or qty > :maxQty "
               "or (GoodsPrice <> -1 and (GoodsPrice < 0 or GoodsPrice > :maxPrice))) "
               "or exists (select 1 from d group by GoodsID having count(*) > 1) "
               "or exists (select 1 from BillDetail where dBillID = (select bill from o) and ")
           + UnsentLineCondition()
           + QStringLiteral(
               " and dGoodsID in (select GoodsID from d)) "
               "or exists (select 1 from GoodsAgioTimeBillInfo where BillID = (select promotion from o) "
               "and Gid in (select GoodsID from d)) as yes), "
               "sent_count as (select case when cast(:sent as integer) = 1 and not (select yes from one_by_one) "
               "and exists (select 1 from TableGoods where TableTypeID = (select room from o)) then 1 else 0 end as n), ")
           + between
           + QStringLiteral(
               "added as (insert into BillDetail (dBillID, dIsTemp, dBeginTime, dEndTime, dGoodsID, dGoodsJM, dGoodsName, "
               "dGoodsUnit, dGspec, dGoodsPrice, dRateAgio, dAgioPrice, dGoodsNum, dCostPrice, dState, dGoodsState, dWaiting, "
               "dMemo, dWaiter, dAddMan, dUser, dAutoInsert, dIsTimeGood, dBellLength, dIsSaleAgio, dSaleAgioBillID, dDishIdx) "
               "select (select bill from o), 1 - cast(:sent as integer), :began, '', GoodsID, jm, gName, unit, spec, price, 1, "
               "price, qty, cost, 0, goodsState, 0, '', :waiter, :op, :op, 1, timeGood, bell, 0, '', "
               "cast(n as integer) + (select coalesce(max(dDishIdx), 0) from BillDetail where dBillID = (select bill from o)) "
               "from d where not (select yes from one_by_one) order by n returning dGoodsID, dGoodsNum), "
               "sold as (update SaleOut s set SaleQty = s.SaleQty + x.q from (select dGoodsID, sum(dGoodsNum) as q "
               "from added group by dGoodsID) x where s.GoodsID = x.dGoodsID), "
               "counted as (update BillInfo set bCountAdd = bCountAdd + 1 where bID = (select bill from o) "
               "and (select n from sent_count) = 1) ");
}

// The parameters of DefaultLinesSql.
TParameterMaps DefaultLinesParams(int guests, bool sendAtOnce, const QString &waiter, const QString &operatorText)
{
    return {{QStringLiteral("guests"), guests},
            {QStringLiteral("maxQty"), QVariant::fromValue(kMaxQuantity)},
            {QStringLiteral("maxPrice"), QVariant::fromValue(kMaxPrice)},
            {QStringLiteral("sent"), sendAtOnce ? 1 : 0},
            {QStringLiteral("began"), NowText(0)},
            {QStringLiteral("waiter"), waiter},
            {QStringLiteral("op"), operatorText}};
}

// The room's defaults goods by goods, by AddGoodsToBill's rules, after DefaultLinesSql left them
// (sent at once when `sendAtOnce`); true when the room has any.
bool AddDefaultGoodsOneByOne(const QSqlDatabase &db, const QString &billId, const QString &roomId, int guests,
                             const QString &waiter, const QString &operatorText, bool sendAtOnce)
{
    TQuery goods =
        OpenSqlOn(db,
                  QStringLiteral("select GoodsID, GoodsQTY, GoodsPrice, coalesce((select gUseCookRoom from GoodsInfo "
                                 "where gID = GoodsID), 0) as gUseCookRoom from TableGoods where TableTypeID = :room "
                                 "order by ctid"),
                  {{QStringLiteral("room"), roomId}});
    for (goods.First(); !goods.Eof(); goods.Next()) {
        const QString id = goods.FieldByName(QStringLiteral("GoodsID")).AsString();
        const Money qty = goods.FieldByName(QStringLiteral("GoodsQTY")).AsMoney();
        const bool byGuests = qty.Rounded(0).Units() / 10000 == 0;
        if (byGuests && guests <= 0)
            continue; // one portion per guest, and no guests
        AddGoodsToBill(billId, id, waiter, goods.FieldByName(QStringLiteral("gUseCookRoom")).AsBoolean(),
                       byGuests ? Money::FromInt(guests) : qty,
                       goods.FieldByName(QStringLiteral("GoodsPrice")).AsMoney(), true, QString(), db, operatorText);
    }
    if (sendAtOnce && !goods.IsEmpty())
        CommitBillItems(billId, true, db);
    return !goods.IsEmpty();
}

// CreateBill's statement after the table's lock: the same text for every table, built once.
const QString &OpenTableSql()
{
    static const QString sql =
        QStringLiteral("with drawn as (") + NextDocumentNumberSql(QStringLiteral("bID"), QStringLiteral("BillInfo"))
        + QStringLiteral("), t as (select rID, rName, tName, tCanJoin, exists (select 1 from BillInfo "
                         "where bTableName = tName || :suffix and bInRoom = 1) as nameTaken, (")
        + ActivePromotionQuery()
        + QStringLiteral(") as hallPromotion from RoomInfo, TableInfo where rID = tRoomID and tID = :TableNo), "
                         "o as (select ")
        + StemDocumentNumberSql(QStringLiteral("drawn.sLast")) + QStringLiteral(" as bill, ")
        + QStringLiteral("case when cast(:defaults as integer) = 1 then t.rID end as room, ")
        + PromotionInRoomSql(QStringLiteral("t.hallPromotion"), QStringLiteral("t.rID"))
        + QStringLiteral(" as promotion from t, drawn where cast(:state as integer) <= 2 and not t.nameTaken "
                         "and (cast(:state as integer) <> 1 or t.tCanJoin <> 0)), ")
        + DefaultLinesSql(QStringLiteral(
            "occupied as (update TableInfo set tState = 1 where tID = :TableNo and exists (select 1 from o)), "
            "bill as (Insert into BillInfo (bID, bPosID, bRoomID, bTableID, bTableName, bRoomName, bManNum, "
            "bCountAdd, bInRoom, bInTime, bOutTime, bUseLocked, bUser, bWaiter, bMebID, bComID, bDestID, "
            "bUseUnite, bMDocNo, bMoney, bForegift, bMemo, bSubTableID, PreNo, SufNo) select o.bill, :PosID, "
            "t.rID, :TableNo, t.tName || :suffix, t.rName, :ManNum, (select n from sent_count), 1, :InTime, '', 0, "
            ":pUser, :billWaiter, '', '', :DestID, '*', '', 0, 0, :pMemo, :pSubTableID, :serial, :serial "
            "from o, t), "))
        + QStringLiteral("select t.rID, t.tName, t.tCanJoin, t.nameTaken, (select bill from o) as bill, "
                         "(select yes from one_by_one) as byRules from t");
    return sql;
}

// The reason a return of default portions is booked under.
QString GuestsChangedReason(int before, int after)
{
    return QStringLiteral("修改登记：人数由%1改为%2").arg(before).arg(after);
}

// The room's default lines of a bill whose guest count changed, in the caller's transaction under
// the bill's lock; the returns booked, for their tickets after the commit. A default line the
// kitchen surely never got (never handed to a printer, sent or not) is rebuilt as it was added:
// deleted with its portions given back to SaleOut, and the goods added again. One a printer has
// or may have (taken, or unconfirmed) stays, since the kitchen may be cooking it: each goods'
// default quantity for the new count (GoodsQTY, or the guests) is reached from what those hold, by
// a new line of the portions missing or a return (BillCancel, `reason`) of those beyond it, the
// newest line first. While a default line is on its way, nothing changes: its printer has not
// answered, so what the kitchen holds is not known (LineOnItsWayText).
QList<TDisposed> ChangeDefaultLines(const QSqlDatabase &db, const QString &billId, const QString &roomId, int guests,
                                    const QString &waiter, const QString &operatorText, const QString &reason)
{
    const TParameterMaps bill{{QStringLiteral("bill"), billId}};
    if (!OpenSqlOn(db,
                   QStringLiteral("select 1 from BillDetail where dBillID = :bill and dAutoInsert = 1 and dIsTemp = 1 "
                                  "and ")
                       + KitchenStateSql() + QStringLiteral(" = %1 limit 1").arg(int(kpOnItsWay)),
                   bill)
             .IsEmpty())
        throw EBillRefused(LineOnItsWayText());
    const QString never =
        QStringLiteral("dBillID = :bill and dAutoInsert = 1 and dKitchenPrint = %1").arg(int(kpNotPrinted));
    MoveSaleQtyByLines(db, never, bill, -1);
    ExecSqlOn(db, QStringLiteral("delete from BillDetail where ") + never, bill);
    // Every default line left is the kitchen's.
    TQuery goods = OpenSqlOn(
        db,
        QStringLiteral(
            "with tg as (select *, row_number() over (order by ctid) as n from TableGoods where TableTypeID = :room) "
            "select tg.GoodsID, sum(case when abs(tg.GoodsQTY) <= 0.5 then greatest(cast(:guests as integer), 0) "
            "else tg.GoodsQTY end) as wanted, (array_agg(tg.GoodsPrice order by tg.n))[1] as price, "
            "coalesce((select sum(dGoodsNum) from BillDetail where dBillID = :bill and dAutoInsert = 1 "
            "and dGoodsID = tg.GoodsID), 0) as held, g.gUseCookRoom "
            "from tg join GoodsInfo g on g.gID = tg.GoodsID and g.gIsSell = 1 "
            "group by tg.GoodsID, g.gUseCookRoom order by min(tg.n)"),
        {{QStringLiteral("room"), roomId}, {QStringLiteral("guests"), guests}, {QStringLiteral("bill"), billId}});
    QList<TDisposed> returned;
    for (goods.First(); !goods.Eof(); goods.Next()) {
        const QString id = goods.FieldByName(QStringLiteral("GoodsID")).AsString();
        const Money missing =
            goods.FieldByName(QStringLiteral("wanted")).AsMoney() - goods.FieldByName(QStringLiteral("held")).AsMoney();
        if (missing > Money()) {
            AddGoodsToBill(billId, id, waiter, goods.FieldByName(QStringLiteral("gUseCookRoom")).AsBoolean(), missing,
                           goods.FieldByName(QStringLiteral("price")).AsMoney(), true, QString(), db, operatorText);
            continue;
        }
        Money beyond = Money() - missing;
        TQuery lines = OpenSqlOn(db,
                                 QStringLiteral("select dID, dGoodsNum from BillDetail where dBillID = :bill "
                                                "and dAutoInsert = 1 and dGoodsID = :goods order by dID desc"),
                                 {{QStringLiteral("bill"), billId}, {QStringLiteral("goods"), id}});
        for (lines.First(); !lines.Eof() && beyond > Money(); lines.Next()) {
            const Money held = lines.Fields(1).AsMoney();
            const Money part = beyond < held ? beyond : held;
            returned << BookLineReturn(db, billId, lines.Fields(0).AsInteger(), TDisposal{part, reason}, operatorText);
            beyond -= part;
        }
    }
    return returned;
}

} // namespace

bool AddDefaultGoods(const QSqlDatabase &db, const QString &billId, const QString &roomId, int guests,
                     const QString &waiter, const QString &operatorText, bool sendAtOnce)
{
    TParameterMaps params = DefaultLinesParams(guests, sendAtOnce, waiter, operatorText);
    params.insert(params.end(), {{QStringLiteral("bill"), billId},
                                 {QStringLiteral("room"), roomId},
                                 {QStringLiteral("active"), FindActivePromotion(db)}});
    const TQuery written = OpenSqlOn(
        db,
        QStringLiteral("with o as (select cast(:bill as varchar) as bill, cast(:room as varchar) as room, ")
            + PromotionInRoomSql(QStringLiteral("cast(:active as varchar)"), QStringLiteral("cast(:room as varchar)"))
            + QStringLiteral(" as promotion), ") + DefaultLinesSql(QString())
            + QStringLiteral(
                "select (select yes from one_by_one), exists (select 1 from TableGoods where TableTypeID = :room)"),
        params);
    if (!written.Fields(0).AsBoolean())
        return written.Fields(1).AsBoolean();
    return AddDefaultGoodsOneByOne(db, billId, roomId, guests, waiter, operatorText, sendAtOnce);
}

QString NextSerialNumberOn(const QSqlDatabase &db, const QString &siteId)
{
    TakeKeyLock(db, {QStringLiteral("BillInfo.SufNo"), siteId, QStringLiteral("账单流水号")});
    // Past 999 the numbers grow a digit; the longest is the highest.
    const QString highest = OpenSqlOn(db,
                                      QStringLiteral("select SufNo from BillInfo where bPosID = :site "
                                                     "order by length(SufNo) desc, SufNo desc limit 1"),
                                      {{QStringLiteral("site"), siteId}})
                                .Fields(0)
                                .AsString();
    bool numeric = false;
    const int last = highest.mid(siteId.size()).toInt(&numeric);
    const int next = numeric && highest.startsWith(siteId) ? last + 1 : 1;
    return siteId + QString::number(next).rightJustified(3, QLatin1Char('0'));
}

bool CreateBill(const QString &tableId, int subTableNo, int guests, const QString &waiter, const QString &memo,
                QString &billId, const QString &destId, bool skipCommit, const QSqlDatabase &db,
                const TBillWriter &writer)
{
    CheckRegistration(guests, waiter, memo);
    const QString suffix = subTableNo >= 1 ? QStringLiteral("+") + QString::number(subTableNo) : QString();
    QString tableName;
    try {
        RunBillTransaction(db, [&] {
            const int state = LockTableRow(db, tableId);
            if (state < 0)
                throw EBillRefused(QStringLiteral("没有找到餐台") + tableId + QStringLiteral("!"));
            if (!destId.isEmpty())
                ExecSqlOn(
                    db,
                    QStringLiteral(
                        "update destineTable set tState = :pState where tBillID = :BillNo and tTabelID = :TableNo"),
                    {{QStringLiteral("pState"), 3},
                     {QStringLiteral("BillNo"), destId},
                     {QStringLiteral("TableNo"), tableId}});
            // One statement after the table's lock: the table with its room, whether the bill's
            // name (the table's, "+n" for a sub-table) is free (no open bill has it), the promotion
            // of the moment and the bill's number drawn (after the table's lock, as before; a
            // refusal rolls it back); the table occupied, the bill and its room's defaults written
            // when the state read under the lock and the name allow the opening, nothing else.
            TParameterMaps params =
                DefaultLinesParams(guests, writer.DefaultGoods && !skipCommit, waiter, writer.Operator);
            params.insert(params.end(), {{QStringLiteral("TableNo"), tableId},
                                         {QStringLiteral("suffix"), suffix},
                                         {QStringLiteral("state"), state},
                                         {QStringLiteral("defaults"), writer.DefaultGoods ? 1 : 0},
                                         {QStringLiteral("PosID"), writer.MachineNo},
                                         {QStringLiteral("ManNum"), guests},
                                         {QStringLiteral("InTime"), NowText(0)},
                                         {QStringLiteral("pUser"), writer.OperatorId},
                                         {QStringLiteral("billWaiter"), waiter},
                                         {QStringLiteral("DestID"), destId},
                                         {QStringLiteral("pMemo"), memo},
                                         {QStringLiteral("pSubTableID"), subTableNo},
                                         {QStringLiteral("serial"),
                                          writer.SerialNumber ? NextSerialNumberOn(db, writer.MachineNo) : QString()}});
            const QDateTime now = CurrentDateTime();
            AddActivePromotionParams(now, params);
            AddDocumentNumberParams(QStringLiteral("BillInfo"), QStringLiteral("BI"), writer.MachineNo, now.date(),
                                    params);
            const TQuery t = OpenSqlOn(db, OpenTableSql(), params);
            if (t.IsEmpty())
                throw EBillRefused(QStringLiteral("没有找到餐台") + tableId + QStringLiteral("!"));
            const QString roomId = t.FieldByName(QStringLiteral("rID")).AsString();
            tableName = t.FieldByName(QStringLiteral("tName")).AsString() + suffix;
            // What the dialog saw may be old: the state and the name are tested again under the lock.
            if (state > 2) {
                QString name;
                GetTableStateName(state, name);
                throw EBillRefused(QStringLiteral("餐台 ") + tableId + QStringLiteral(" 处于 ") + name
                                   + QStringLiteral(" 状态!不能进行 [开单] !"));
            }
            if ((state == 1 && !t.FieldByName(QStringLiteral("tCanJoin")).AsBoolean())
                || t.FieldByName(QStringLiteral("nameTaken")).AsBoolean())
                throw EBillRefused(TableTakenText(tableName));
            billId = t.FieldByName(QStringLiteral("bill")).AsString();
            if (writer.DefaultGoods && t.FieldByName(QStringLiteral("byRules")).AsBoolean())
                AddDefaultGoodsOneByOne(db, billId, roomId, guests, waiter, writer.Operator, !skipCommit);
            if (writer.CarryReservation && !destId.isEmpty()) {
                ExecSqlOn(db,
                          QStringLiteral("update DestineInfo set dState = 3 where dID = :dest and not exists "
                                         "(select 1 from DestineTable where tBillID = :dest and tState <> 3)"),
                          {{QStringLiteral("dest"), destId}});
                AddReservedGoodsToBill(billId, destId, tableId, waiter, db, writer.OperatorId, writer.MachineNo);
            }
        });
    } catch (const ERefused &) {
        billId.clear();
        throw;
    } catch (const EDatabaseError &e) {
        billId.clear();
        if (IsOpenBillConflict(e)) {
            // The statement that read the table's name stored the bill too: the name is read
            // again, where no caller's transaction the failure has ended is open.
            if (tableName.isEmpty() && !InTransaction(ConnectionOrGlobal(db))) {
                const TQuery t = OpenSqlOn(db, QStringLiteral("select tName from TableInfo where tID = :id"),
                                           {{QStringLiteral("id"), tableId}});
                if (!t.IsEmpty())
                    tableName = t.Fields(0).AsString() + suffix;
            }
            throw EBillRefused(TableTakenText(tableName));
        }
        throw;
    }
    return true;
}

void SaveRegistration(const QString &billId, int guests, const QString &waiter, const QString &memo, bool printNew,
                      const QSqlDatabase &db, const QString &operatorText)
{
    CheckRegistration(guests, waiter, memo);
    const TQuery bill =
        OpenSqlOn(db, QStringLiteral("select bTableID, bTableName, bRoomID from BillInfo where bID = :id"),
                  {{QStringLiteral("id"), billId}});
    if (bill.IsEmpty())
        throw EBillRefused(QStringLiteral("账单 ") + billId + QStringLiteral(" 已经结账或不存在!"));
    const QString tableName = bill.FieldByName(QStringLiteral("bTableName")).AsString();
    // Held to the end, so no ordering form starts on the bill while its lines are rebuilt.
    TOrderingSession session(db, billId);
    if (!session.Held())
        throw EBillRefused(BillInSessionText(tableName));
    QList<int> added, unsent;
    QList<TDisposed> returned;
    QString reason;
    RunBillTransaction(db, [&] {
        added.clear(); // a second try after a deadlock starts again
        unsent.clear();
        returned.clear();
        LockTableRow(db, bill.FieldByName(QStringLiteral("bTableID")).AsString());
        if (!LockOpenBill(db, billId, true))
            throw EBillRefused(QStringLiteral("账单 ") + billId + QStringLiteral(" 已经结账或不存在!"));
        // The count stored before, read under the lock: the defaults follow what the bill held,
        // whatever another station wrote since the dialog read it.
        const int stored =
            OpenSqlOn(db,
                      QStringLiteral("with old as (select bManNum from BillInfo where bID = :pBillNo) "
                                     "Update BillInfo set bManNum = :ManNum, bWaiter = :Waiter, bMemo = :pMemo "
                                     "Where bID = :pBillNo returning (select bManNum from old)"),
                      {{QStringLiteral("ManNum"), guests},
                       {QStringLiteral("Waiter"), waiter},
                       {QStringLiteral("pMemo"), memo},
                       {QStringLiteral("pBillNo"), billId}})
                .Fields(0)
                .AsInteger();
        // The other stations' maps and open order screens show the bill as stored now.
        AnnounceTableOn(db, bill.FieldByName(QStringLiteral("bTableID")).AsString());
        if (guests == stored)
            return;
        reason = GuestsChangedReason(stored, guests);
        returned = ChangeDefaultLines(db, billId, bill.FieldByName(QStringLiteral("bRoomID")).AsString(), guests,
                                      waiter, operatorText, reason);
        TQuery q = OpenSqlOn(db,
                             QStringLiteral("select dID, dAutoInsert = 1 and dKitchenPrint = :never from BillDetail "
                                            "where dBillID = :bill and dIsTemp = 1"),
                             {{QStringLiteral("bill"), billId}, {QStringLiteral("never"), int(kpNotPrinted)}});
        for (q.First(); !q.Eof(); q.Next())
            (q.Fields(1).AsBoolean() ? added : unsent) << q.Fields(0).AsInteger();
    });
    // The kitchen hears of the portions taken off, as of any return.
    for (TDisposed &done : returned)
        TellLineReturn(billId, done, reason, db);
    if (added.isEmpty())
        return;
    // Only the new defaults go to the kitchen: a dish the waiter has not sent yet stays his to
    // send, and a default the kitchen may have already (unconfirmed) goes with the next send. They
    // print as every order does, aside within the order's limit: those that print nowhere are made
    // final here, a printer's as it takes them, and one it did not take stays pending, for the next
    // order on the bill. A program without the printing aside has no window to hold: it waits.
    QList<int> sent = added;
    if (printNew) {
        const QList<int> reached = NewOrdersPrintAside() ? PrintNewOrderAside(billId, unsent, db)->Nowhere
                                                         : SendNewOrderTickets(billId, unsent, db);
        sent.removeIf([&](int id) { return !reached.contains(id); });
    }
    RunBillTransaction(db, [&] { CommitBillLines(billId, sent, printNew, db); });
}
