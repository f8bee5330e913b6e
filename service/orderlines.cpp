#include "service/orderlines.h"

#include "service/destineops.h"

#include "service/billguard.h"
#include "service/kitchenorders.h"
#include "service/promotions.h"
#include "core/bounds.h"
#include "core/textutil.h"

QString KitchenStateSql(const QString &alias)
{
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    // localtimestamp, as the mark is written: one moment for the whole statement.
    return QStringLiteral("(case when %1dKitchenPrint = %2 and coalesce(%1dKitchenPrintTime, '-infinity') <= "
                          "localtimestamp - interval '%3 seconds' then %4 else %1dKitchenPrint end)")
        .arg(a)
        .arg(int(kpOnItsWay))
        .arg(kOnItsWaySeconds)
        .arg(int(kpUnconfirmed));
}

QString UnsentLineCondition(const QString &alias)
{
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return QStringLiteral("%1dIsTemp = 1 and %2 in (%3, %4)")
        .arg(a, KitchenStateSql(alias))
        .arg(int(kpNotPrinted))
        .arg(int(kpUnconfirmed));
}

QString LineNeverHandedCondition(const QString &alias)
{
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return QStringLiteral("%1dIsTemp = 1 and %1dKitchenPrint = %2").arg(a).arg(int(kpNotPrinted));
}

QString LineOnItsWayText()
{
    return QStringLiteral("该菜品正在送往厨房，不能再修改或删除；厨房收到后可以退菜。");
}

QString BillAmountSql()
{
    return QStringLiteral("coalesce((select sum(dGoodsPrice * dRateAgio * dGoodsNum) from BillDetail"
                          " where dBillID = bID and dIsTemp = 0), 0)");
}

namespace {

// The first CTE `b` of a statement that sends a bill's lines: the bill's row, locked before any
// of its lines. An add holds the row shared before it touches a line, so a send and an add on
// one bill wait for each other at the bill and never hold what the other waits for.
QString BillFirstSql()
{
    return QStringLiteral("b as (select bID from BillInfo where bID = :bill for no key update)");
}

// Why a send was not stored, for the person.
QString SendFailureText(const QString &reason)
{
    return QStringLiteral("送单没有完成，请再送一次。<br>") + reason;
}

// What the program itself needs of the goods of a new line: its name and its price.
struct TGoodsRow {
    QString Name;
    Money SellPrice;
};

// TGoodsRow's columns, as read from GoodsInfo `g`.
const QString kGoodsColumns = QStringLiteral("g.gName, g.gSellM");

// The goods columns of the current row of `q`.
void GoodsFromRow(const TQuery &q, TGoodsRow &g)
{
    g.Name = q.FieldByName(QStringLiteral("gName")).AsString();
    g.SellPrice = q.FieldByName(QStringLiteral("gSellM")).AsMoney();
}

bool ReadGoods(const QSqlDatabase &db, const QString &goodsId, TGoodsRow &g)
{
    const TQuery q = OpenSqlOn(db,
                               QStringLiteral("select ") + kGoodsColumns
                                   + QStringLiteral(" from GoodsInfo g where g.gID = :id and g.gIsSell = 1"),
                               {{QStringLiteral("id"), goodsId}});
    if (q.IsEmpty())
        return false;
    GoodsFromRow(q, g);
    return true;
}

// One pending line to merge into or insert.
struct TNewLine {
    QString Name;
    Money UnitPrice, Rate, AgioPrice, Quantity;
    bool Promotional = false;
    QString PromotionId;
    int Waiting = 0; // the column's default for a plain line
};

// An unsent line of the very same dish, `alias` a row of BillDetail beside the new line's
// values in row `values`: only such a line takes more (not a line on its way to the kitchen, not
// a complimentary line, not a set-meal item, not a custom dish of another name or a line at
// another price, not a line cooked another way: a portion with another note, or none, is a line
// of its own, or the kitchen would cook it as the first). Nor an unconfirmed one: its "补打" would
// carry more than the kitchen may have. Nor one a send copied to linked bills already (its ticket
// failed here): they would never get the portion added. Nor a room's default line for a waiter's
// portion, or the other way round: a changed guest count rebuilds the defaults alone. Nor one
// in another kitchen state (a portion to wait for the call is not one to make at once).
QString SameDishCondition(const QString &alias, const QString &values = QStringLiteral("v"))
{
    return LineNeverHandedCondition(alias)
           + QStringLiteral(
                 " and %1.dLinkedTo = '{}' and %1.dState <> 2 and %1.dIsSaleAgio = %2.agio and %1.dGoodsPrice = %2.price "
                 "and %1.dAgioPrice = %2.agioPrice and %1.dGoodsName = %2.name and %1.dIsAttributeMeal = 0 "
                 "and %1.dMealAutoID = 0 and %1.dMemo = %2.memo and %1.dAutoInsert = %2.auto "
                 "and %1.dGoodsState = %2.goodsState")
                 .arg(alias, values);
}

// The new line of the one-row `v` (none: nothing is written) merged into the pending line
// `sameLine` (an SQL expression of its id; null for none) or inserted, and its quantity added to
// SaleOut.SaleQty (the goods' row looked up by its key, not joined to `v`); the CTEs after `v` of
// one statement. The line merged into is tested again as it is updated: one a statement waited
// for (sent or changed meanwhile) is left alone and the line inserted. `mergeGate`, a condition
// without the bill's lines in it, is tested once before they are looked at: false, and the merge
// reads none of them. Nor is a line merged into while another connection holds the bill's
// ordering session (taken here for the statement's transaction, which this connection's own
// session allows; once, after the gate): a send there may have read the line for its ticket and
// not yet marked it on its way, and the ticket would carry the quantity from before the merge.
// The dish goes on a line of its own then, unsent, for the next send.
QString LineWriteSql(const QString &sameLine, const QString &mergeGate)
{
    return QStringLiteral(
               "merged as (update BillDetail t set dGoodsNum = t.dGoodsNum + v.qty from v where %3 "
               "and (select p_BillSession(bill, 2) from v) = 1 and t.dID = %1 and %2 returning t.dID), "
               "added as (insert into BillDetail (dBillID, dIsTemp, dBeginTime, dEndTime, dGoodsID, dGoodsJM, "
               "dGoodsName, dGoodsUnit, dGspec, dGoodsPrice, dRateAgio, dAgioPrice, dGoodsNum, dCostPrice, "
               "dState, dGoodsState, dWaiting, dMemo, dWaiter, dAddMan, dUser, dAutoInsert, dIsTimeGood, "
               "dBellLength, dIsSaleAgio, dSaleAgioBillID, dDishIdx) select bill, 1, began, '', goods, jm, name, "
               "unit, spec, price, rate, agioPrice, qty, cost, 0, goodsState, waiting, memo, waiter, op, op, auto, "
               "timeGood, bell, agio, promo, batch from v where not exists (select 1 from merged) returning dID), "
               "sold as (update SaleOut set SaleQty = SaleQty + (select qty from v) where GoodsID = (select goods from v)) ")
        .arg(sameLine, SameDishCondition(QStringLiteral("t")), mergeGate);
}

// The first pending line of the very same dish on v's bill, for LineWriteSql.
QString FirstSameDishSql()
{
    return QStringLiteral("(select d.dID from BillDetail d where d.dBillID = v.bill and d.dGoodsID = v.goods and %1 "
                          "order by d.dID limit 1)")
        .arg(SameDishCondition(QStringLiteral("d")));
}

// The line merged into a pending line of the very same dish or inserted, and its quantity
// added to SaleOut.SaleQty: one statement (WritePendingLine).
void MergeOrInsert(const QSqlDatabase &db, const QString &billId, const QString &goodsId, const TNewLine &line,
                   int batch, const QString &waiter, bool autoInsert, const QString &memo, const QString &operatorText)
{
    TPendingLine pending;
    pending.GoodsId = goodsId;
    pending.Name = line.Name;
    pending.UnitPrice = line.UnitPrice;
    pending.Rate = line.Rate;
    pending.AgioPrice = line.AgioPrice;
    pending.Quantity = line.Quantity;
    pending.Promotional = line.Promotional;
    pending.PromotionId = line.PromotionId;
    pending.Waiting = line.Waiting;
    pending.Memo = memo;
    pending.Waiter = waiter;
    pending.Operator = operatorText;
    pending.AutoInsert = autoInsert;
    pending.Batch = batch;
    WritePendingLine(db, billId, pending);
}

// What the statement of a plain line found: the line written, or why not.
enum class TPlainLine { Written, NotForSale, BillClosed, Promotion };

// AddPlainLine's statement: the same text for every line, built once. The bill's lines are read
// once, for its next batch and the pending line of the same dish to merge into.
const QString &PlainLineSql()
{
    static const QString sql =
        QStringLiteral("with b as (select bID, bInRoom, bRoomID, (") + ActivePromotionQuery()
        + QStringLiteral(") as active from BillInfo where bID = :id for share), "
                         "pr as (select exists (select 1 from GoodsAgioTimeBillInfo where BillID = ")
        + PromotionInRoomSql(QStringLiteral("b.active"), QStringLiteral("b.bRoomID"))
        + QStringLiteral(" and Gid = :goods) as promoted from b), "
                         "g as (select * from GoodsInfo where gID = :goods and gIsSell = 1), "
                         "w as (select b.bID as bill, cast(:began as varchar) as began, ")
        + LineGoodsColumnsSql()
        + QStringLiteral(
            ", g.gName as name, p.price, cast(1 as numeric) as rate, p.price as agioPrice, "
            "cast(:qty as numeric) as qty, cast(0 as smallint) as waiting, cast(:memo as text) as memo, "
            "cast(:waiter as varchar) as waiter, cast(:op as varchar) as op, cast(:auto as smallint) as auto, "
            "cast(0 as smallint) as agio, cast('' as varchar) as promo "
            "from b, pr, g, lateral (select case when cast(:price as numeric) = -1 then g.gSellM "
            "else cast(:price as numeric) end as price) p where b.bInRoom = 1 and not pr.promoted), "
            "v as (select w.*, l.batch, l.same from w, lateral (select coalesce(max(d.dDishIdx), 0) + 1 as batch, "
            "min(d.dID) filter (where d.dGoodsID = w.goods and ")
        + SameDishCondition(QStringLiteral("d"), QStringLiteral("w"))
        + QStringLiteral(") as same from BillDetail d where d.dBillID = w.bill) l), ")
        + LineWriteSql(QStringLiteral("v.same"), QStringLiteral("exists (select 1 from v where v.same is not null)"))
        + QStringLiteral("select b.bInRoom, pr.promoted, g.gName from (select 1) one left join b on true "
                         "left join pr on true left join g on true");
    return sql;
}

// A line of goods no promotion of the moment covers in the bill's room, in one statement that
// commits in its round trip: the bill's row shared (tested again once a wait for it ends), the
// goods row, the bill's next batch and whether the promotion running there has the goods read
// with it, and the line written as MergeOrInsert writes it unless the bill is not open, the goods
// is not for sale or the promotion has it (its rules, under the lock of its row, go goods by
// goods): then nothing is written. `name` is the goods' name when it is for sale. The line's
// time and the promotion's moment are one reading of the clock.
TPlainLine AddPlainLine(const QSqlDatabase &db, const QString &billId, const QString &goodsId, const QString &waiter,
                        Money quantity, Money price, bool autoInsert, const QString &memo, const QString &operatorText,
                        QString &name)
{
    TPlainLine outcome = TPlainLine::Written;
    RunBillStatement(db, [&] {
        const QDateTime moment = CurrentDateTime();
        TParameterMaps params{{QStringLiteral("id"), billId},
                              {QStringLiteral("goods"), goodsId},
                              {QStringLiteral("began"), DateTimeText(0, moment)},
                              {QStringLiteral("price"), MoneyParam(price)},
                              {QStringLiteral("qty"), MoneyParam(quantity)},
                              {QStringLiteral("memo"), memo},
                              {QStringLiteral("waiter"), waiter},
                              {QStringLiteral("op"), operatorText},
                              {QStringLiteral("auto"), autoInsert}};
        AddActivePromotionParams(moment, params);
        const TQuery q = OpenSqlOn(db, PlainLineSql(), params);
        name = q.Fields(2).AsString();
        if (q.Fields(2).IsNull())
            outcome = TPlainLine::NotForSale;
        else if (q.Fields(0).IsNull() || q.Fields(0).AsInteger() != 1)
            outcome = TPlainLine::BillClosed;
        else if (q.Fields(1).AsBoolean())
            outcome = TPlainLine::Promotion;
        else
            outcome = TPlainLine::Written;
    });
    return outcome;
}

} // namespace

int WritePendingLine(const QSqlDatabase &db, const QString &billId, const TPendingLine &line)
{
    // The goods' own columns, the unit and kitchen state given taking the place of its own.
    const TQuery written = OpenSqlOn(
        db,
        QStringLiteral(
            "with v as (select cast(:bill as varchar) as bill, cast(:now as varchar) as began, gc.goods, "
            "gc.jm, coalesce(nullif(cast(:unit as varchar), ''), gc.unit) as unit, gc.spec, gc.cost, "
            "case when cast(:ownState as integer) = 1 then gc.goodsState "
            "else cast(:kitchen as smallint) end as goodsState, gc.timeGood, gc.bell, "
            "cast(:name as varchar) as name, cast(:price as numeric) as price, cast(:rate as numeric) as rate, "
            "cast(:agioPrice as numeric) as agioPrice, cast(:qty as numeric) as qty, "
            "cast(:waiting as smallint) as waiting, cast(:memo as text) as memo, "
            "cast(:waiter as varchar) as waiter, cast(:op as varchar) as op, cast(:auto as smallint) as auto, "
            "cast(:agio as smallint) as agio, cast(:promo as varchar) as promo, "
            "cast(:batch as integer) as batch from (select ")
            + LineGoodsColumnsSql() + QStringLiteral(" from GoodsInfo g where g.gID = :goods) gc), ")
            + LineWriteSql(FirstSameDishSql(), QStringLiteral("true"))
            + QStringLiteral("select coalesce((select dID from merged), (select dID from added))"),
        {{QStringLiteral("bill"), billId},
         {QStringLiteral("now"), NowText(0)},
         {QStringLiteral("goods"), line.GoodsId},
         {QStringLiteral("unit"), line.Unit},
         {QStringLiteral("ownState"), line.KitchenState ? 0 : 1},
         {QStringLiteral("kitchen"), line.KitchenState.value_or(0)},
         {QStringLiteral("name"), line.Name},
         {QStringLiteral("price"), MoneyParam(line.UnitPrice)},
         {QStringLiteral("rate"), MoneyParam(line.Rate)},
         {QStringLiteral("agioPrice"), MoneyParam(line.AgioPrice)},
         {QStringLiteral("qty"), MoneyParam(line.Quantity)},
         {QStringLiteral("waiting"), line.Waiting},
         {QStringLiteral("memo"), line.Memo},
         {QStringLiteral("waiter"), line.Waiter},
         {QStringLiteral("op"), line.Operator},
         {QStringLiteral("auto"), line.AutoInsert},
         {QStringLiteral("agio"), line.Promotional},
         {QStringLiteral("promo"), line.PromotionId},
         {QStringLiteral("batch"), line.Batch}});
    return written.Fields(0).AsInteger();
}

void AddGoodsToBill(const QString &billId, const QString &goodsId, const QString &waiter, bool kitchenFlag,
                    Money quantity, Money price, bool autoInsert, const QString &memo, const QSqlDatabase &db,
                    const QString &operatorText)
{
    if (billId.isEmpty() || goodsId.isEmpty())
        return;
    TGoodsRow g;
    // Refused before anything is written: a quantity of 0 or less used to add nothing without
    // a word, and one too large made the line's amount wrap. Goods not for sale add nothing.
    QString refusal = QuantityRefusal(quantity);
    if (refusal.isEmpty() && price != Money::FromInt(-1))
        refusal = PriceRefusal(price);
    if (!refusal.isEmpty()) {
        if (!ReadGoods(db, goodsId, g))
            return;
        throw EBillRefused(QStringLiteral("添加项目 [") + goodsId + QStringLiteral("]") + g.Name
                           + QStringLiteral(" 时发生错误!原因:<br>") + refusal);
    }
    bool goodsRead = false;
    try {
        // Goods no promotion of the moment covers in one statement and one round trip; a
        // promotion's rules go below.
        const TPlainLine plain =
            AddPlainLine(db, billId, goodsId, waiter, quantity, price, autoInsert, memo, operatorText, g.Name);
        goodsRead = true;
        if (plain == TPlainLine::NotForSale || plain == TPlainLine::Written)
            return;
        if (plain == TPlainLine::BillClosed)
            throw EBillRefused(QStringLiteral("账单 ") + billId + QStringLiteral(" 已经结账或不存在!"));
        RunBillTransaction(db, [&] {
            // The goods row and the promotion of the moment read with the bill's lock, in one
            // statement.
            TParameterMaps params{{QStringLiteral("id"), billId}, {QStringLiteral("goods"), goodsId}};
            const QString active = ActivePromotionSql(CurrentDateTime(), params);
            const TQuery bill = OpenSqlOn(
                db,
                QStringLiteral("select b.bInRoom, b.bRoomID, (select coalesce(max(dDishIdx), 0) + 1 from BillDetail "
                               "where dBillID = b.bID) as batch, (")
                    + active + QStringLiteral(") as hallPromotion, g.gID as hallGoodsId, ") + kGoodsColumns
                    + QStringLiteral(" from BillInfo b left join GoodsInfo g on g.gID = :goods and g.gIsSell = 1 "
                                     "where b.bID = :id for share of b"),
                params);
            bool forSale;
            if (bill.IsEmpty()) {
                forSale = ReadGoods(db, goodsId, g);
            } else {
                forSale = !bill.FieldByName(QStringLiteral("hallGoodsId")).IsNull();
                if (forSale)
                    GoodsFromRow(bill, g);
            }
            goodsRead = true;
            if (!forSale)
                return;
            if (bill.IsEmpty() || bill.FieldByName(QStringLiteral("bInRoom")).AsInteger() != 1)
                throw EBillRefused(QStringLiteral("账单 ") + billId + QStringLiteral(" 已经结账或不存在!"));
            const QString roomId = bill.FieldByName(QStringLiteral("bRoomID")).AsString();
            const Money unitPrice = price == Money::FromInt(-1) ? g.SellPrice : price;
            const int batch = bill.FieldByName(QStringLiteral("batch")).AsInteger();
            TGoodsPromotion promotion;
            const Money share = BillPromotionalShareOf(db, bill.FieldByName(QStringLiteral("hallPromotion")).AsString(),
                                                       billId, goodsId, roomId, quantity, promotion);
            if (share > Money()) {
                TNewLine line;
                line.Name = g.Name + QStringLiteral("(促销)");
                line.UnitPrice = unitPrice;
                line.Rate = promotion.Rate;
                line.AgioPrice = (unitPrice * promotion.Rate).Rounded(4);
                line.Quantity = share;
                line.Promotional = true;
                line.PromotionId = promotion.Id;
                line.Waiting = kitchenFlag ? 0 : 9;
                MergeOrInsert(db, billId, goodsId, line, batch, waiter, autoInsert, memo, operatorText);
                AddPromotionSales(db, promotion.Id, goodsId, share);
            }
            const Money remainder = quantity - share;
            if (remainder > Money()) {
                TNewLine line;
                line.Name = g.Name;
                line.UnitPrice = unitPrice;
                line.Rate = Money::FromInt(1);
                line.AgioPrice = unitPrice;
                line.Quantity = remainder;
                MergeOrInsert(db, billId, goodsId, line, batch, waiter, autoInsert, memo, operatorText);
            }
        });
    } catch (const EHallError &e) {
        // A failure before the goods row was read still names the goods.
        if (!goodsRead) {
            try {
                if (!ReadGoods(db, goodsId, g))
                    return;
            } catch (const EHallError &) {
                // The failure itself is what to tell.
            }
        }
        e.ThrowWithText(QStringLiteral("添加项目 [") + goodsId + QStringLiteral("]") + g.Name
                        + QStringLiteral(" 时发生错误!原因:<br>") + e.Text());
    }
}

void LockSaleOutRows(const QSqlDatabase &db, const QString &goodsSql, const TParameterMaps &params)
{
    OpenSqlOn(db,
              QStringLiteral("select GoodsID from SaleOut where GoodsID in (") + goodsSql
                  + QStringLiteral(") order by GoodsID for update"),
              params);
}

void AddReservedGoodsToBill(const QString &billId, const QString &destId, const QString &tableId, const QString &waiter,
                            const QSqlDatabase &db, const QString &operatorId, const QString &station)
{
    if (billId.isEmpty() || destId.isEmpty())
        return;
    RunBillTransaction(db, [&] {
        // One conditional update takes the payment: a second table opened at the same moment
        // waits for the first and then finds nothing left to take. The bill gets a deposit row of
        // the money taken at booking, stamped with its moment, operator and desk and tied to the
        // hand-over and the day close that counted it as the reservation's (none yet: the next
        // ones count it, now as a deposit): the bill's deposits stay the sum of its rows, and the
        // money is counted once, by the drawer that took it. A reservation stored before it named
        // its desk gives the row the desk that opens the table.
        ExecSqlOn(db,
                  CarryReservationDepositSql()
                      + QStringLiteral(" update BillInfo b set bForegift = b.bForegift + paid.money from paid "
                                       "where b.bID = :into"),
                  {{QStringLiteral("dest"), destId},
                   {QStringLiteral("into"), billId},
                   {QStringLiteral("station"), station},
                   {QStringLiteral("sign"), 0}});
        const TParameterMaps params{{QStringLiteral("bill"), billId},   {QStringLiteral("dest"), destId},
                                    {QStringLiteral("table"), tableId}, {QStringLiteral("now"), NowText(0)},
                                    {QStringLiteral("op"), operatorId}, {QStringLiteral("waiter"), waiter}};
        ExecSqlOn(
            db,
            QStringLiteral("insert into BillDetail (dBillID, dIsTemp, dBeginTime, dEndTime, dGoodsID, dGoodsJM, "
                           "dGoodsName, dGoodsUnit, dGoodsPrice, dGoodsNum, dRateAgio, dAgioPrice, dState, dMemo, "
                           "dGoodsState, dAddMan, dUser, dWaiter) "
                           "select :bill, 1, :now, '', g.gID, g.gJM, g.gName, g.gUnit, dg.gGoodsPrice, dg.gGoodsNum, "
                           "dg.gRateAgio, round(dg.gGoodsPrice * dg.gRateAgio, 4), 0, dg.gMemo, "
                           "case when g.gUseCookRoom = 1 then 0 else 9 end, :op, :op, :waiter "
                           "from DestineInfo di join DestineTable dt on dt.tBillID = di.dID "
                           "join DestineGoods dg on dg.gBillTableID = dt.tID join GoodsInfo g on g.gID = dg.gGoodsID "
                           "where dt.tTabelID = :table and di.dID = :dest order by dg.id"),
            params);
        LockSaleOutRows(
            db,
            QStringLiteral("select dg.gGoodsID from DestineTable dt join DestineGoods dg on dg.gBillTableID = dt.tID "
                           "where dt.tBillID = :dest and dt.tTabelID = :table"),
            {{QStringLiteral("dest"), destId}, {QStringLiteral("table"), tableId}});
        ExecSqlOn(
            db,
            QStringLiteral("update SaleOut s set SaleQty = s.SaleQty + x.n from ("
                           "select dg.gGoodsID, sum(dg.gGoodsNum) as n from DestineTable dt "
                           "join DestineGoods dg on dg.gBillTableID = dt.tID join GoodsInfo g on g.gID = dg.gGoodsID "
                           "where dt.tBillID = :dest and dt.tTabelID = :table group by dg.gGoodsID) x "
                           "where s.GoodsID = x.gGoodsID"),
            {{QStringLiteral("dest"), destId}, {QStringLiteral("table"), tableId}});
    });
}

void MoveSaleQtyByLines(const QSqlDatabase &db, const QString &where, const TParameterMaps &params, int sign)
{
    LockSaleOutRows(db, QStringLiteral("select dGoodsID from BillDetail where ") + where, params);
    ExecSqlOn(db,
              QStringLiteral("update SaleOut set SaleQty = SaleQty %1 x.n from (select dGoodsID, sum(dGoodsNum) as n "
                             "from BillDetail where %2 group by dGoodsID) x where GoodsID = x.dGoodsID")
                  .arg(sign < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                  .arg(where),
              params);
}

QList<int> UnsentLineIds(const QString &billId, const QSqlDatabase &db)
{
    TQuery q = OpenSqlOn(db,
                         QStringLiteral("select dID from BillDetail where dBillID = :bill and ") + UnsentLineCondition()
                             + QStringLiteral(" order by dID"),
                         {{QStringLiteral("bill"), billId}});
    QList<int> ids;
    for (q.First(); !q.Eof(); q.Next())
        ids << q.Fields(0).AsInteger();
    return ids;
}

namespace {

void CommitLines(const QString &billId, const QString &extraWhere, const TParameterMaps &extra, bool count,
                 const QSqlDatabase &db)
{
    try {
        TParameterMaps params{{QStringLiteral("bill"), billId}};
        params.insert(params.end(), extra.begin(), extra.end());
        // The bill's order count in the same statement, its row locked before the lines.
        ExecSqlOn(db,
                  count ? QStringLiteral("with ") + BillFirstSql()
                              + QStringLiteral(", counted as (update BillInfo set bCountAdd = bCountAdd + 1 "
                                               "where bID = (select bID from b)) "
                                               "update BillDetail set dIsTemp = 0 where dBillID = (select bID from b)")
                              + extraWhere
                        : QStringLiteral("update BillDetail set dIsTemp = 0 where dBillID = :bill") + extraWhere,
                  params);
    } catch (const EHallError &e) {
        e.ThrowWithText(SendFailureText(e.Text()));
    }
}

} // namespace

QString LineGoodsColumnsSql()
{
    return QStringLiteral(
        "g.gID as goods, g.gJM as jm, g.gUnit as unit, regexp_replace(g.gSpec, '^[[:space:]]+|[[:space:]]+$', '', 'g') as spec, "
        "g.gStockM as cost, cast(case when g.gUseCookRoom <> 0 then 0 else 9 end as smallint) as goodsState, "
        "cast(case when g.gIsTimeGood <> 0 then 1 else 0 end as smallint) as timeGood, g.gBellLength as bell");
}

void CommitBillItems(const QString &billId, bool count, const QSqlDatabase &db)
{
    CommitLines(billId, QString(), {}, count, db);
}

void CommitBillLines(const QString &billId, const QList<int> &lineIds, bool count, const QSqlDatabase &db)
{
    CommitLines(billId, QStringLiteral(" and dID = any(cast(:ids as integer[]))"),
                {{QStringLiteral("ids"), IdArrayParam(lineIds)}}, count, db);
}

bool CopyPendingItemsToBill(const QString &sourceBillId, const QString &targetBillId, const QSqlDatabase &db,
                            const QString &operatorText)
{
    Q_UNUSED(operatorText);
    // The lines copied: the source's unsent ordered lines this target has not had yet, nor copies
    // themselves (a copy names its own bill): a dish whose ticket failed goes with every send
    // until it prints, yet reaches each linked bill once.
    const QString copied = QStringLiteral("s.dBillID = :source and ") + UnsentLineCondition(QStringLiteral("s"))
                           + QStringLiteral(" and s.dAutoInsert = 0 and not (cast(:target as varchar) = "
                                            "any(s.dLinkedTo)) and not (s.dBillID = any(s.dLinkedTo))");
    const TParameterMaps params{{QStringLiteral("target"), targetBillId}, {QStringLiteral("source"), sourceBillId}};
    RunBillTransaction(db, [&] {
        if (!LockOpenBill(db, targetBillId, false))
            throw EBillRefused(QStringLiteral("账单 ") + targetBillId + QStringLiteral(" 已经结账或不存在!"));
        if (!TakeBillSessionForTransaction(db, targetBillId))
            throw EBillRefused(BillBusyText(db, targetBillId));
        // SaleOut takes the copied quantities summed per goods, not the target's whole pending
        // quantity (an update joined to several lines of one goods would count only one).
        // A line on its way from an earlier send went to the linked bills with that send.
        LockSaleOutRows(db, QStringLiteral("select s.dGoodsID from BillDetail s where ") + copied, params);
        ExecSqlOn(
            db,
            QStringLiteral("with marked as (update BillDetail s set dLinkedTo = s.dLinkedTo || cast(:target as "
                           "varchar) from BillInfo b where b.bID = s.dBillID and b.bInRoom = 1 and ")
                + copied
                + QStringLiteral(
                    " returning s.*), "
                    "copied as (insert into BillDetail (dBillID, dBeginTime, dEndTime, dGoodsID, dGoodsJM, "
                    "dGoodsName, dGoodsUnit, dGoodsNum, dUseAgio, dGoodsState, dGoodsPrice, dRateAgio, dAgioPrice, "
                    "dMoveTable, dState, dWhys, dMemo, dAddMan, dUser, dIsTemp, dLinkedTo) "
                    "select :target, dBeginTime, dEndTime, dGoodsID, dGoodsJM, dGoodsName, dGoodsUnit, dGoodsNum, "
                    "dUseAgio, dGoodsState, dGoodsPrice, dRateAgio, dAgioPrice, dMoveTable, dState, dWhys, dMemo, "
                    "dAddMan, dUser, dIsTemp, array[cast(:target as varchar)] from marked order by dID "
                    "returning dGoodsID, dGoodsNum), "
                    "counted as (update BillInfo set bCountAdd = bCountAdd + 1 where bID = :target "
                    "and exists (select 1 from copied)) "
                    "update SaleOut set SaleQty = SaleQty + x.n from (select dGoodsID, sum(dGoodsNum) as n "
                    "from copied group by dGoodsID) x where GoodsID = x.dGoodsID"),
            params);
    });
    return true;
}

bool GoodsUsesCookRoom(const QString &goodsId, const QSqlDatabase &db)
{
    const TQuery q = OpenSqlOn(db, QStringLiteral("select gUseCookRoom from GoodsInfo where gID = :gID"),
                               {{QStringLiteral("gID"), goodsId}});
    return !q.IsEmpty() && q.Fields(0).AsBoolean();
}

void DiscardPendingLines(const QString &billId, const QList<int> &keepIds, const QSqlDatabase &db,
                         const QList<int> &unsentIds)
{
    const TParameterMaps params{{QStringLiteral("bill"), billId},
                                {QStringLiteral("keep"), IdArrayParam(keepIds + unsentIds)}};
    // A line a printer took, may be taking or may have printed is the kitchen's: it stays.
    const QString discarded = QStringLiteral("dBillID = :bill and ") + LineNeverHandedCondition()
                              + QStringLiteral(" and not (dID = any(cast(:keep as integer[])))");
    try {
        RunBillTransaction(db, [&] {
            MoveSaleQtyByLines(db, discarded, params, -1);
            ExecSqlOn(db, QStringLiteral("delete from BillDetail where ") + discarded, params);
            // Made final: the kept lines that reached the kitchen. A line still on its way is left
            // to the send that handed it to its printer.
            ExecSqlOn(db,
                      QStringLiteral("update BillDetail set dIsTemp = 0 where dBillID = :bill and dIsTemp = 1 "
                                     "and (dID = any(cast(:printed as integer[])) or dKitchenPrint = :taken) "
                                     "and not (dID = any(cast(:unsent as integer[])))"),
                      {{QStringLiteral("bill"), billId},
                       {QStringLiteral("printed"), IdArrayParam(keepIds)},
                       {QStringLiteral("taken"), int(kpPrinted)},
                       {QStringLiteral("unsent"), IdArrayParam(unsentIds)}});
        });
    } catch (const EHallError &e) {
        e.ThrowWithText(QStringLiteral("清空临时菜时发生错误!原因:<br><RED>") + e.Text() + QStringLiteral("</C>"));
    }
}

TOrderConfirmation::TOrderConfirmation(const QString &billId, const QSqlDatabase &db)
    : m_billId(billId), m_db(ConnectionOrGlobal(db))
{}

TOrderConfirmation::~TOrderConfirmation()
{
    // Printers answering later have nobody here to tell.
    for (const auto &aside : m_asides)
        aside->Answered = nullptr;
}

namespace {

// Makes final the bill's pending lines among `printed`, with those a printer took at an earlier
// send, and raises its order count when any line was pending; the pending lines left (their
// tickets failed or on their way), read in the same statement.
QList<int> CommitPrintedLines(const QSqlDatabase &db, const QString &billId, const QList<int> &printed)
{
    QList<int> unsent;
    try {
        RunBillStatement(db, [&] {
            unsent.clear();
            TQuery q = OpenSqlOn(
                db,
                QStringLiteral("with ") + BillFirstSql()
                    + QStringLiteral(
                        ", pending as (select dID from BillDetail where dBillID = (select bID from b) "
                        "and dIsTemp = 1), "
                        "counted as (update BillInfo set bCountAdd = bCountAdd + 1 where bID = (select bID from b) "
                        "and exists (select 1 from pending)), "
                        "made as (update BillDetail set dIsTemp = 0 where dBillID = (select bID from b) "
                        "and dIsTemp = 1 and (dID = any(cast(:ids as integer[])) or dKitchenPrint = :taken) "
                        "returning dID) "
                        "select dID from pending where dID not in (select dID from made) order by dID"),
                {{QStringLiteral("bill"), billId},
                 {QStringLiteral("ids"), IdArrayParam(printed)},
                 {QStringLiteral("taken"), int(kpPrinted)}});
            for (q.First(); !q.Eof(); q.Next())
                unsent << q.Fields(0).AsInteger();
        });
    } catch (const EHallError &e) {
        e.ThrowWithText(SendFailureText(e.Text()));
    }
    return unsent;
}

// Makes final every pending line of the bill and raises its order count when there was one, in
// one pass over the bill's lines: nothing is left unsent. A line another station sent or removed
// meanwhile is tested again as it is updated and neither made final nor counted twice.
void CommitAllPendingLines(const QSqlDatabase &db, const QString &billId)
{
    try {
        RunBillStatement(db, [&] {
            ExecSqlOn(
                db,
                QStringLiteral("with ") + BillFirstSql()
                    + QStringLiteral(", made as (update BillDetail set dIsTemp = 0 where dBillID = (select bID from b) "
                                     "and dIsTemp = 1 returning dID) "
                                     "update BillInfo set bCountAdd = bCountAdd + 1 where bID = (select bID from b) "
                                     "and exists (select 1 from made)"),
                {{QStringLiteral("bill"), billId}});
        });
    } catch (const EHallError &e) {
        e.ThrowWithText(SendFailureText(e.Text()));
    }
}

} // namespace

QList<int> TOrderConfirmation::Unsent() const
{
    return m_asides.empty() ? m_unsent : m_unsent + m_asides.back()->Unsent;
}

QList<int> TOrderConfirmation::SendBill(const QString &billId, QList<int> &printed,
                                        std::vector<std::shared_ptr<TOrderAside>> &asides, bool awaitPrinters)
{
    // A station without kitchen printing sends in one statement: every pending line is final.
    if (StationPrintsNoTickets()) {
        CommitAllPendingLines(m_db, billId);
        return {};
    }
    // Lines still on their way from an earlier send (of this form or another on this station)
    // are neither printed twice nor taken for unsent: their own send decides them.
    const QList<int> earlier = LinesOnTheirWay(billId, m_db);
    if (awaitPrinters || !NewOrdersPrintAside()) {
        printed << PrintNewOrderLines(billId, printed + earlier, m_db);
        QList<int> unsent = CommitPrintedLines(m_db, billId, printed);
        unsent.removeIf([&](int id) { return earlier.contains(id); });
        return unsent;
    }
    // The tickets print aside: the order is stored at once, the lines that print nowhere made
    // final, and each printer's lines as it takes them.
    const std::shared_ptr<TOrderAside> aside = PrintNewOrderAside(billId, printed + earlier, m_db);
    if (&asides == &m_asides)
        aside->Answered = m_answered;
    asides.push_back(aside);
    printed << aside->Nowhere;
    QList<int> unsent = CommitPrintedLines(m_db, billId, printed);
    unsent.removeIf([&](int id) { return aside->OnTheirWay.contains(id) || earlier.contains(id); });
    return unsent;
}

void TOrderConfirmation::Send(const QStringList &linkedBillIds, bool awaitPrinters)
{
    m_skipped.clear();
    // Nothing is copied to linked bills while nothing is unsent here.
    if (!linkedBillIds.isEmpty() && UnsentLineIds(m_billId, m_db).isEmpty())
        return;
    for (const QString &linked : linkedBillIds) {
        if (m_sentTo.contains(linked))
            continue;
        // A table closed or ordered on at another station meanwhile is left out and named (the
        // copy refuses it). The target's session is held to its commit, so no form opening
        // there meanwhile discards the copied lines.
        const TOrderingSession session(m_db, linked);
        try {
            CopyPendingItemsToBill(m_billId, linked, m_db);
        } catch (const EBillRefused &e) {
            m_skipped << e.Text();
            continue;
        }
        // A copied line whose ticket failed stays pending on the linked bill, where the next
        // order there sends it.
        QList<int> printed;
        std::vector<std::shared_ptr<TOrderAside>> asides;
        SendBill(linked, printed, asides, awaitPrinters);
        m_sentTo << linked;
    }
    // The pending lines are those the tickets read and the commit finds, without a read of
    // their own; a retry prints only what no printer took yet.
    m_unsent = SendBill(m_billId, m_printed, m_asides, awaitPrinters);
}

void SendOpeningLines(const QString &billId, const QSqlDatabase &db)
{
    // Held so that no ordering form opened meanwhile at another station sends or drops them.
    const TOrderingSession session(ConnectionOrGlobal(db), billId);
    TOrderConfirmation(billId, db).Send();
}

void TOrderConfirmation::Discard()
{
    DiscardPendingLines(m_billId, m_printed, m_db, Unsent());
}
