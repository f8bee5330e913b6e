#include "service/openbill.h"

#include "service/billguard.h"
#include "service/kitchenorders.h"
#include "service/orderlines.h"
#include "service/promotions.h"
#include "core/bounds.h"
#include "core/docnumber.h"
#include "core/textutil.h"
#include "core/lookups.h"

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

// `params` followed by `more`.
TParameterMaps WithParams(TParameterMaps params, const TParameterMaps &more)
{
    params.insert(params.end(), more.begin(), more.end());
    return params;
}

} // namespace

bool AddDefaultGoods(const QSqlDatabase &db, const QString &billId, const QString &roomId, int guests,
                     const QString &waiter, const QString &operatorText, bool sendAtOnce,
                     const std::optional<QString> &activePromotion, const TLeadingWrite &first)
{
    // The room's defaults in one statement, written as AddGoodsToBill writes one goods at a
    // time (each its own batch, in the room list's order). What needs its rules goods by goods
    // (a promotion on one of them, a pending line it would merge into, the same goods twice, a
    // quantity or price out of bounds) is left to it: the statement then writes nothing.
    // Sent at once, the lines are written sent and the order count raised in the statement: on
    // a bill being opened they are its only pending lines.
    QString promotion = activePromotion ? *activePromotion : FindActivePromotion(db);
    if (const qsizetype amp = promotion.indexOf(QLatin1Char('&')); amp >= 0) {
        const QString room = promotion.mid(amp + 1);
        promotion = room == roomId || room == QLatin1String("0") ? promotion.left(amp) : QString();
    }
    const TQuery written = OpenSqlOn(
        db,
        QStringLiteral(
            "with d as (select tg.GoodsID, g.gJM, g.gName, g.gUnit, g.gSpec, g.gStockM, g.gUseCookRoom, g.gIsTimeGood, "
            "g.gBellLength, tg.GoodsPrice, "
            "case when abs(tg.GoodsQTY) <= 0.5 then cast(:guests as integer) else tg.GoodsQTY end as qty, "
            "case when tg.GoodsPrice = -1 then g.gSellM else tg.GoodsPrice end as price, "
            "row_number() over (order by tg.ctid) as n "
            "from TableGoods tg join GoodsInfo g on g.gID = tg.GoodsID and g.gIsSell = 1 "
            "where tg.TableTypeID = :room and (abs(tg.GoodsQTY) > 0.5 or cast(:guests as integer) > 0)), "
            "one_by_one as (select exists (select 1 from d where qty <= 0 or qty > :maxQty "
            "or (GoodsPrice <> -1 and (GoodsPrice < 0 or GoodsPrice > :maxPrice))) "
            "or exists (select 1 from d group by GoodsID having count(*) > 1) "
            "or exists (select 1 from BillDetail where dBillID = :bill and dIsTemp = 1 and dGoodsID in (select GoodsID from d)) "
            "or exists (select 1 from GoodsAgioTimeBillInfo where BillID = :promotion and Gid in (select GoodsID from d)) as yes), "
            "sent_count as (select case when cast(:sent as integer) = 1 and not (select yes from one_by_one) "
            "and exists (select 1 from TableGoods where TableTypeID = :room) then 1 else 0 end as n), ")
            + (first.Ctes.isEmpty() ? QString() : first.Ctes + QStringLiteral(", "))
            + QStringLiteral(
            "added as (insert into BillDetail (dBillID, dIsTemp, dBeginTime, dEndTime, dGoodsID, dGoodsJM, dGoodsName, "
            "dGoodsUnit, dGspec, dGoodsPrice, dRateAgio, dAgioPrice, dGoodsNum, dCostPrice, dState, dGoodsState, dWaiting, "
            "dMemo, dWaiter, dAddMan, dUser, dAutoInsert, dIsTimeGood, dBellLength, dIsSaleAgio, dSaleAgioBillID, dDishIdx) "
            "select :bill, 1 - cast(:sent as integer), :now, '', GoodsID, gJM, gName, gUnit, "
            "regexp_replace(gSpec, '^[[:space:]]+|[[:space:]]+$', '', 'g'), price, 1, price, qty, gStockM, 0, "
            "case when gUseCookRoom <> 0 then 0 else 9 end, 0, '', :waiter, :op, :op, 1, "
            "case when gIsTimeGood <> 0 then 1 else 0 end, gBellLength, 0, '', "
            "cast(n as integer) + (select coalesce(max(dDishIdx), 0) from BillDetail where dBillID = :bill) "
            "from d where not (select yes from one_by_one) order by n returning dGoodsID, dGoodsNum), "
            "sold as (update SaleOut s set SaleQty = s.SaleQty + x.q from (select dGoodsID, sum(dGoodsNum) as q "
            "from added group by dGoodsID) x where s.GoodsID = x.dGoodsID), "
            "counted as (update BillInfo set bCountAdd = bCountAdd + 1 where bID = :bill and (select n from sent_count) = 1) "
            "select (select yes from one_by_one), exists (select 1 from TableGoods where TableTypeID = :room)"),
        WithParams(first.Params,
        {{QStringLiteral("guests"), guests},
         {QStringLiteral("room"), roomId},
         {QStringLiteral("maxQty"), QVariant::fromValue(kMaxQuantity)},
         {QStringLiteral("maxPrice"), QVariant::fromValue(kMaxPrice)},
         {QStringLiteral("bill"), billId},
         {QStringLiteral("promotion"), promotion},
         {QStringLiteral("now"), NowText(0)},
         {QStringLiteral("waiter"), waiter},
         {QStringLiteral("op"), operatorText},
         {QStringLiteral("sent"), sendAtOnce ? 1 : 0}}));
    if (!written.Fields(0).AsBoolean())
        return written.Fields(1).AsBoolean();
    TQuery goods = OpenSqlOn(db,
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
        AddGoodsToBill(billId, id, waiter, goods.FieldByName(QStringLiteral("gUseCookRoom")).AsBoolean(), byGuests ? Money::FromInt(guests) : qty,
                       goods.FieldByName(QStringLiteral("GoodsPrice")).AsMoney(), true, QString(), db, operatorText);
    }
    if (sendAtOnce && !goods.IsEmpty())
        CommitBillItems(billId, true, db);
    return !goods.IsEmpty();
}

QString NextSerialNumberOn(const QSqlDatabase &db, const QString &siteId)
{
    OpenSqlOn(db, QStringLiteral("select pg_advisory_xact_lock(hashtext('BillInfo.SufNo'), hashtext(:site))"),
                {{QStringLiteral("site"), siteId}});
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

bool CreateBill(const QString &tableId, int subTableNo, int guests, const QString &waiter,
                const QString &memo, QString &billId, const QString &destId, bool skipCommit,
                const QSqlDatabase &db, const TBillWriter &writer)
{
    CheckRegistration(guests, waiter, memo);
    QString tableName;
    try {
        RunBillTransaction(db, [&] {
            const int state = LockTableRow(db, tableId);
            if (state < 0)
                throw EBillRefused(QStringLiteral("没有找到餐台") + tableId + QStringLiteral("!"));
            // The bill's name (the table's, "+n" for a sub-table) is free when no open bill has it,
            // read with the table's room.
            // The promotion of the moment, for the room's default goods, is read with them too, and
            // the bill's number drawn (after the table's lock, as before; a refusal rolls it back).
            const QString suffix = subTableNo >= 1 ? QStringLiteral("+") + QString::number(subTableNo) : QString();
            TParameterMaps params{{QStringLiteral("TableNo"), tableId}, {QStringLiteral("suffix"), suffix}};
            const QDateTime now = CurrentDateTime();
            const QString active = ActivePromotionSql(now, params);
            const QString draw = NextDocumentNumberSql(QStringLiteral("bID"), QStringLiteral("BillInfo"), QStringLiteral("BI"),
                                                       writer.MachineNo, now.date(), params);
            const TQuery t = OpenSqlOn(db,
                                         QStringLiteral("with drawn as (") + draw
                                             + QStringLiteral(") select rID, rName, tName, tCanJoin, exists (select 1 from BillInfo "
                                                              "where bTableName = tName || :suffix and bInRoom = 1) as nameTaken, (")
                                             + active
                                             + QStringLiteral(") as hallPromotion, (select sLast from drawn) as drawn "
                                                              "from RoomInfo, TableInfo where rID = tRoomID and tID = :TableNo"),
                                         params);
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
            if ((state == 1 && !t.FieldByName(QStringLiteral("tCanJoin")).AsBoolean()) || t.FieldByName(QStringLiteral("nameTaken")).AsBoolean())
                throw EBillRefused(TableTakenText(tableName));
            billId = StemDocumentNumber(QStringLiteral("BI"), writer.MachineNo, now.date(),
                                        t.FieldByName(QStringLiteral("drawn")).AsLargeInt());
            if (!destId.isEmpty())
                ExecSqlOn(db, QStringLiteral("update destineTable set tState = :pState where tBillID = :BillNo and tTabelID = :TableNo"),
                            {{QStringLiteral("pState"), 3}, {QStringLiteral("BillNo"), destId}, {QStringLiteral("TableNo"), tableId}});
            // The table occupied by the statement that inserts its bill, and the room's defaults
            // written by the same statement (the bill's order count theirs: the update that
            // raises it does not see a row inserted by its own statement).
            const TLeadingWrite bill{
                QStringLiteral("occupied as (update TableInfo set tState = :State where tID = :TableID), "
                               "bill as (Insert into BillInfo (bID, bPosID, bRoomID, bTableID, bTableName, bRoomName, bManNum, "
                               "bCountAdd, bInRoom, bInTime, bOutTime, bUseLocked, bUser, bWaiter, bMebID, bComID, bDestID, "
                               "bUseUnite, bMDocNo, bMoney, bForegift, bMemo, bSubTableID, PreNo, SufNo) values (:ID, :PosID, "
                               ":RoomID, :TableID, :TableName, :RoomName, :ManNum, (select n from sent_count), 1, :InTime, '', 0, :pUser, :billWaiter, '', "
                               "'', :DestID, '*', '', 0, 0, :pMemo, :pSubTableID, :serial, :serial))"),
                {{QStringLiteral("State"), 1},
                 {QStringLiteral("ID"), billId},
                 {QStringLiteral("PosID"), writer.MachineNo},
                 {QStringLiteral("RoomID"), roomId},
                 {QStringLiteral("TableID"), tableId},
                 {QStringLiteral("TableName"), tableName},
                 {QStringLiteral("RoomName"), t.FieldByName(QStringLiteral("rName")).AsString()},
                 {QStringLiteral("ManNum"), guests},
                 {QStringLiteral("InTime"), NowText(0)},
                 {QStringLiteral("pUser"), writer.OperatorId},
                 {QStringLiteral("billWaiter"), waiter},
                 {QStringLiteral("DestID"), destId},
                 {QStringLiteral("pMemo"), memo},
                 {QStringLiteral("pSubTableID"), subTableNo},
                 {QStringLiteral("serial"), writer.SerialNumber ? NextSerialNumberOn(db, writer.MachineNo) : QString()}}};
            if (writer.DefaultGoods)
                AddDefaultGoods(db, billId, roomId, guests, waiter, writer.Operator, !skipCommit,
                                t.FieldByName(QStringLiteral("hallPromotion")).AsString(), bill);
            else
                ExecSqlOn(db, QStringLiteral("with sent_count as (select 0 as n), ") + bill.Ctes + QStringLiteral(" select 1"),
                          bill.Params);
        });
    } catch (const ERefused &) {
        billId.clear();
        throw;
    } catch (const EDatabaseError &e) {
        billId.clear();
        if (IsOpenBillConflict(e))
            throw EBillRefused(TableTakenText(tableName));
        throw;
    }
    return true;
}

void SaveRegistration(const QString &billId, int guests, const QString &waiter, const QString &memo,
                      int oldGuests, bool printNew, const QSqlDatabase &db, const QString &operatorText)
{
    CheckRegistration(guests, waiter, memo);
    const TQuery bill = OpenSqlOn(db, QStringLiteral("select bTableID, bTableName, bRoomID from BillInfo where bID = :id"),
                                    {{QStringLiteral("id"), billId}});
    if (bill.IsEmpty())
        throw EBillRefused(QStringLiteral("账单 ") + billId + QStringLiteral(" 已经结账或不存在!"));
    const QString tableName = bill.FieldByName(QStringLiteral("bTableName")).AsString();
    // Held to the end, so no ordering form starts on the bill while its lines are rebuilt.
    TOrderingSession session(db, billId);
    if (!session.Held())
        throw EBillRefused(BillInSessionText(tableName));
    QList<int> added, unsent;
    RunBillTransaction(db, [&] {
        added.clear(); // a second try after a deadlock starts again
        unsent.clear();
        LockTableRow(db, bill.FieldByName(QStringLiteral("bTableID")).AsString());
        if (!LockOpenBill(db, billId, true))
            throw EBillRefused(QStringLiteral("账单 ") + billId + QStringLiteral(" 已经结账或不存在!"));
        ExecSqlOn(db, QStringLiteral("Update BillInfo set bManNum = :ManNum, bWaiter = :Waiter, bMemo = :pMemo Where bID = :pBillNo"),
                    {{QStringLiteral("ManNum"), guests},
                     {QStringLiteral("Waiter"), waiter},
                     {QStringLiteral("pMemo"), memo},
                     {QStringLiteral("pBillNo"), billId}});
        if (guests == oldGuests)
            return;
        const TParameterMaps params{{QStringLiteral("bill"), billId}};
        MoveSaleQtyByLines(db, QStringLiteral("dBillID = :bill and dAutoInsert = 1"), params, -1);
        ExecSqlOn(db, QStringLiteral("delete from BillDetail where dBillID = :bill and dAutoInsert = 1"), params);
        AddDefaultGoods(db, billId, bill.FieldByName(QStringLiteral("bRoomID")).AsString(), guests, waiter, operatorText);
        TQuery q = OpenSqlOn(db, QStringLiteral("select dID, dAutoInsert from BillDetail where dBillID = :bill and dIsTemp = 1"),
                               params);
        for (q.First(); !q.Eof(); q.Next())
            (q.Fields(1).AsInteger() == 1 ? added : unsent) << q.Fields(0).AsInteger();
    });
    if (added.isEmpty())
        return;
    // Only the new defaults go to the kitchen: a dish the waiter has not sent yet stays his to
    // send. A default whose ticket failed stays pending: the next order on the bill sends it.
    QList<int> sent = added;
    if (printNew) {
        const QList<int> printed = SendNewOrderTickets(billId, unsent);
        sent.removeIf([&](int id) { return !printed.contains(id); });
    }
    RunBillTransaction(db, [&] { CommitBillLines(billId, sent, printNew, db); });
}
