/*
 * Reads bills, goods and set meals for ordering, and changes stored bill lines by SQL. A removal
 * or a new quantity runs inside RunBillTransaction: LockLine reads the row for update, its kitchen
 * state decides a refusal, the bill's session is taken when the line is pending, and
 * MoveLineCounts shifts the sold counts before the row is written. ReadTakeOff and
 * ReadQuantityChangeRefusal answer the same questions without a lock, so the person can be told
 * early, and the change tests again. A hurry goes the other way round, with the ticket first and
 * the count on the line after it.
 */
#include "service/orderops.h"

#include "service/billguard.h"
#include "service/kitchenorders.h"
#include "service/orderlines.h"
#include "service/promotions.h"
#include "service/saleout.h"
#include "service/unconfirmedlines.h"
#include "core/bounds.h"
#include "core/searchtext.h"

namespace {

// The stored line, locked for the rest of the transaction; empty when it is gone. `onItsWay`
// tells whether it is pending but the kitchen's, `takeOff` its TTakeOff.
TQuery LockLine(const QSqlDatabase &db, int lineId)
{
    // The computed kitchen state is returned under the name dKitchenPrint, and ClaimQuantityChange
    // reads it by that name. A pending line that UnsentLineCondition does not accept counts as
    // onItsWay. The row lock keeps the quantity read here valid until the transaction ends, which
    // the count changes rely on.
    return OpenSqlOn(db,
                     QStringLiteral("select dBillID, dGoodsID, dGoodsNum, dIsTemp, ") + KitchenStateSql()
                         + QStringLiteral(" as dKitchenPrint, dIsSaleAgio, dSaleAgioBillID, dIsTemp = 1 and not (")
                         + UnsentLineCondition() + QStringLiteral(") as onItsWay, ") + TakeOffSql()
                         + QStringLiteral(" as takeOff from BillDetail where dID = :id for update"),
                     {{QStringLiteral("id"), lineId}});
}

// Refuses a change to the stored line while it is on its way to the kitchen.
void RefuseLineOnItsWay(const TQuery &stored)
{
    // A line that is gone passes this test, so the caller has to check for an empty result itself.
    if (!stored.IsEmpty() && stored.FieldByName(QStringLiteral("onItsWay")).AsBoolean())
        throw EBillRefused(LineOnItsWayText());
}

} // namespace

// The branches are tried in order: a line never handed over gives 1, a pending one on its way
// gives 3, and the rest, sent or unconfirmed, gives 2. The enum's numbers are written into the
// SQL, so readers can cast the result straight back to TTakeOff; the two must stay in step.
QString TakeOffSql(const QString &alias)
{
    // The dot is part of the prefix: alias b gives b.dIsTemp, and no alias leaves the bare column
    // name.
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return QStringLiteral("(case when %1 then %2 when %3dIsTemp = 1 and %4 = %5 then %6 else %7 end)")
        .arg(LineNeverHandedCondition(alias))
        .arg(int(TTakeOff::Delete))
        .arg(a, KitchenStateSql(alias))
        .arg(int(kpOnItsWay))
        .arg(int(TTakeOff::OnItsWay))
        .arg(int(TTakeOff::Return));
}

TTakeOff ReadTakeOff(const QString &billId, int lineId, const QSqlDatabase &db)
{
    // The bill is part of the condition, so a line id stored under another bill reads as Gone too.
    // Nothing is locked, and the state may have moved on by the time the person answers.
    const TQuery q = OpenSqlOn(db,
                               QStringLiteral("select ") + TakeOffSql()
                                   + QStringLiteral(" from BillDetail where dID = :id and dBillID = :bill"),
                               {{QStringLiteral("id"), lineId}, {QStringLiteral("bill"), billId}});
    return q.IsEmpty() ? TTakeOff::Gone : TTakeOff(q.Fields(0).AsInteger());
}

QString TakeOffRefusal(TTakeOff way)
{
    // An empty text does not mean the line may be deleted: Gone and Return give it as well, so the
    // caller still has to look at the value.
    return way == TTakeOff::OnItsWay ? LineOnItsWayText() : QString();
}

QString LineMayBeInTheKitchenText()
{
    return QStringLiteral("该菜品的") + MayBeInTheKitchenWords() + QStringLiteral("，不能删除，请退菜，让厨房知道。");
}

QString LineQuantityMayBeInTheKitchenText()
{
    return QStringLiteral("该菜品的") + MayBeInTheKitchenWords()
           + QStringLiteral("，不能修改数量；要少一些请退菜，要多一些请另点。");
}

QString QuantityChangeRefusal(bool pending, int kitchenPrint)
{
    // A line no longer pending passes whatever its kitchen state is.
    if (!pending || kitchenPrint == kpNotPrinted)
        return {};
    // Among pending lines only kpUnconfirmed gets the text about returning or ordering more; a
    // state other than that and kpNotPrinted is refused as being on its way.
    return kitchenPrint == kpUnconfirmed ? LineQuantityMayBeInTheKitchenText() : LineOnItsWayText();
}

QString ReadQuantityChangeRefusal(const QString &billId, int lineId, const QSqlDatabase &db)
{
    const TQuery q = OpenSqlOn(db,
                               QStringLiteral("select dIsTemp, ") + KitchenStateSql()
                                   + QStringLiteral(" from BillDetail where dID = :id and dBillID = :bill"),
                               {{QStringLiteral("id"), lineId}, {QStringLiteral("bill"), billId}});
    // Fields are read by position, 0 for dIsTemp and 1 for the kitchen state, so the order of the
    // select list matters.
    return q.IsEmpty() ? QString() : QuantityChangeRefusal(q.Fields(0).AsBoolean(), q.Fields(1).AsInteger());
}

void ClaimQuantityChange(const QSqlDatabase &db, const TQuery &stored)
{
    const bool pending = stored.FieldByName(QStringLiteral("dIsTemp")).AsBoolean();
    // The kitchen state is tested before the session is asked for, so a line refused for its state
    // never takes the bill's session.
    if (const QString refusal =
            QuantityChangeRefusal(pending, stored.FieldByName(QStringLiteral("dKitchenPrint")).AsInteger());
        !refusal.isEmpty())
        throw EBillRefused(refusal);
    const QString billId = stored.FieldByName(QStringLiteral("dBillID")).AsString();
    // Only a pending line can still be picked up by a send, so a line already sent changes its
    // quantity without the session.
    if (pending && !TakeBillSessionForTransaction(db, billId))
        throw EBillRefused(BillBusyText(db, billId));
}

void MoveLineCounts(const QSqlDatabase &db, const TQuery &line, Money delta)
{
    // The delta is signed: raising a line from 2 to 5 passes 3, taking 2 off passes -2. The server
    // adds it to the stored count, so changes from several stations add up instead of overwriting
    // each other. Goods without a SaleOut row match nothing, and only the promotion's count moves
    // for them.
    const QString goodsId = line.FieldByName(QStringLiteral("dGoodsID")).AsString();
    if (line.FieldByName(QStringLiteral("dIsSaleAgio")).AsBoolean())
        AddPromotionSales(db, line.FieldByName(QStringLiteral("dSaleAgioBillID")).AsString(), goodsId, delta);
    ExecSqlOn(db, QStringLiteral("update SaleOut set SaleQty = SaleQty + :delta where GoodsID = :goods"),
              {{QStringLiteral("delta"), QVariant::fromValue(delta)}, {QStringLiteral("goods"), goodsId}});
}

bool ReadOrderBill(const QString &billId, TOrderBill &bill, const QSqlDatabase &db)
{
    const TQuery q = OpenSqlOn(db,
                               QStringLiteral("select bID, bRoomID, bRoomName, bTableID, bTableName, bWaiter, bMDocNo, "
                                              "bUseUnite, bInRoom from BillInfo where bID = :bill"),
                               {{QStringLiteral("bill"), billId}});
    // On false the caller's bill keeps what it held, since the fields are filled only after this
    // test.
    if (q.IsEmpty() || q.FieldByName(QStringLiteral("bInRoom")).AsInteger() != 1)
        return false;
    bill.BillId = q.FieldByName(QStringLiteral("bID")).AsString();
    bill.RoomId = q.FieldByName(QStringLiteral("bRoomID")).AsString();
    bill.RoomName = q.FieldByName(QStringLiteral("bRoomName")).AsString();
    bill.TableId = q.FieldByName(QStringLiteral("bTableID")).AsString();
    bill.TableName = q.FieldByName(QStringLiteral("bTableName")).AsString();
    bill.Waiter = q.FieldByName(QStringLiteral("bWaiter")).AsString();
    bill.MainBillNo = q.FieldByName(QStringLiteral("bMDocNo")).AsString();
    bill.LinkMark = q.FieldByName(QStringLiteral("bUseUnite")).AsString();
    return true;
}

QString OrderFormCaption(const TOrderBill &bill)
{
    return QStringLiteral("加单        餐厅:[") + bill.RoomId + QStringLiteral("]") + bill.RoomName
           + QStringLiteral(" 餐台:[") + bill.TableId + QStringLiteral("]") + bill.TableName;
}

namespace {

QString GoodsListSql()
{
    // The text ends in "and", so a condition must be appended before it is run. The left join
    // keeps goods that have no SaleOut row; their SaleOutQTY is null.
    return QStringLiteral("select gID, gName, gJM, gUnit, gModPrice, gSellM, gRebate, gUseCookRoom, gSaleOut, "
                          "gTypeID, GoodsQty - SaleQty as SaleOutQTY, ")
           + kSaleOutValueSql
           + QStringLiteral(" as SaleOut from GoodsInfo left join SaleOut on GoodsID = gID where gIsSell = 1 and ");
}

} // namespace

void SearchGoods(TQuery &query, const QString &key, const QString &typeId, const QSqlDatabase &db)
{
    QString sql = GoodsListSql();
    TParameterMaps params;
    // SearchCondition returns the SQL text and puts its bound values in params, so the type's
    // value is added to the same list afterwards.
    sql += SearchCondition({{QStringLiteral("gID")}, {QStringLiteral("gJM")}}, key, params);
    if (!typeId.isEmpty()) {
        sql += QStringLiteral(" and gTypeID = :pType");
        params.push_back({QStringLiteral("pType"), typeId.toInt()});
    }
    query = OpenSqlOn(db, sql + QStringLiteral(" order by gTypeID, gID"), params);
}

void SearchSetMeals(TQuery &query, const QString &key, const QSqlDatabase &db)
{
    TParameterMaps params;
    // The second column list is empty because set meals are matched by code alone, where
    // SearchGoods also passes the quick code.
    const QString match = SearchCondition({{QStringLiteral("sMealID")}, {}}, key, params);
    query = OpenSqlOn(db,
                      QStringLiteral("select sMealID, sMealName, sPrice, sPerNum, sMemo, sLimitedMeal from SetMeal "
                                     "where ")
                          + match + QStringLiteral(" order by sMealID"),
                      params);
}

void OpenBillLines(TQuery &query, const QString &billId)
{
    // The left join keeps a line whose goods are no longer in GoodsInfo: gQtyNotSure then reads 0
    // and gTypeID null. The amount uses dAgioPrice, not dGoodsPrice, so 2 portions listed at 10
    // and charged at 8 show 16.
    query = OpenSqlOn(
        QSqlDatabase(),
        QStringLiteral("select dID, dGoodsID, dGoodsName, dGoodsJM, dGoodsUnit, dGspec, dGoodsPrice, dAgioPrice, "
                       "dGoodsNum, dWaiting, dGoodsState, bTableID, dBeginTime, dEndTime, dWaiter, dUser, "
                       "dAddMan, dIsTemp, dState, dMemo, dIsSaleAgio, dSaleAgioBillID, "
                       "cast(case when ")
            + UnsentLineCondition() + QStringLiteral(" then 1 else 0 end as smallint) as dUnsent, ") + TakeOffSql()
            + QStringLiteral(" as dTakeOff, dAgioPrice * dGoodsNum as dAmount, dMealId, dMealName, dIsAttributeMeal, "
                             "coalesce(gQtyNotSure, 0) as gQtyNotSure, gTypeID "
                             "from BillInfo join BillDetail on dBillID = bID left join GoodsInfo on gID = dGoodsID "
                             "where bID = :bill order by dID desc"),
        {{QStringLiteral("bill"), billId}});
}

void OpenReturnedLines(TQuery &query, const QString &billId)
{
    query =
        OpenSqlOn(QSqlDatabase(),
                  QStringLiteral("select cGoodsID, cGoodsName, cMealName, cGoodsUnit, cGoodsPrice, cGoodsNum, "
                                 "cGoodsPrice * cGoodsNum as cAmount, cTableID, cDate, cWaiter, cAddMan, cUser, cWhys, "
                                 "cMemo from BillCancel where cDocNo = :bill order by cDate"),
                  {{QStringLiteral("bill"), billId}});
}

void TakeOffUnsentLine(int lineId, Money part, const QSqlDatabase &db)
{
    RunBillTransaction(db, [&] {
        // The checks below use this locked row, not what the form showed, because another station
        // may have changed the line since.
        const TQuery stored = LockLine(db, lineId);
        RefuseLineOnItsWay(stored);
        // A line gone or already sent ends the work quietly, with no count moved and no exception.
        if (stored.IsEmpty() || !stored.FieldByName(QStringLiteral("dIsTemp")).AsBoolean())
            return;
        // The line is pending and not on its way here, so what this refuses is an unconfirmed one.
        if (TTakeOff(stored.FieldByName(QStringLiteral("takeOff")).AsInteger()) != TTakeOff::Delete)
            throw EBillRefused(LineMayBeInTheKitchenText());
        const QString billId = stored.FieldByName(QStringLiteral("dBillID")).AsString();
        if (!TakeBillSessionForTransaction(db, billId))
            throw EBillRefused(BillBusyText(db, billId));
        const Money held = stored.FieldByName(QStringLiteral("dGoodsNum")).AsMoney();
        // With 3 held, a part of 1 takes 1 and leaves 2. A part of 0, 3 or 5 takes all 3, so the
        // row is deleted below and no line is left with a quantity of 0.
        const Money taken = part > Money() && part < held ? part : held;
        MoveLineCounts(db, stored, Money() - taken);
        if (taken == held)
            ExecSqlOn(db, QStringLiteral("delete from BillDetail where dID = :id"), {{QStringLiteral("id"), lineId}});
        else
            ExecSqlOn(db, QStringLiteral("update BillDetail set dGoodsNum = dGoodsNum - :qty where dID = :id"),
                      {{QStringLiteral("qty"), MoneyParam(taken)}, {QStringLiteral("id"), lineId}});
    });
}

void DeletePendingLine(const TOrderLine &line, const QSqlDatabase &db)
{
    try {
        // A part of zero means the whole line.
        TakeOffUnsentLine(line.Id, Money(), db);
    } catch (const EHallError &e) {
        e.ThrowWithText(QStringLiteral("将项目 [") + line.GoodsId + QStringLiteral("]") + line.GoodsName
                        + QStringLiteral(" 退单时发生错误!原因:<br>") + e.Text());
    }
}

void SetLineQuantity(const TOrderLine &line, Money quantity, bool weighed, const QSqlDatabase &db)
{
    // One wording serves the check ahead of the transaction and the handler after it.
    const auto failure = [&](const QString &reason) {
        return (weighed ? QStringLiteral("称重项目 [") : QStringLiteral("修改项目 [")) + line.GoodsId
               + QStringLiteral("]<red>") + line.GoodsName + QStringLiteral("</c> 数量时发生错误!原因:<br><RED>")
               + reason + QStringLiteral("</C>");
    };
    // Thrown before the try with its text already wrapped; inside it, the handler would wrap the
    // text a second time.
    if (const QString refusal = QuantityRefusal(quantity); !refusal.isEmpty())
        throw EBillRefused(failure(refusal));
    try {
        RunBillTransaction(db, [&] {
            const TQuery stored = LockLine(db, line.Id);
            // Unlike a removal, a new quantity for a line that is gone is an error, as there is
            // nothing to write it to.
            if (stored.IsEmpty())
                throw EBillRefused(QStringLiteral("该项目已不在账单中!"));
            ClaimQuantityChange(db, stored);
            // The difference comes from the locked row, not from line.Quantity, which may be old:
            // stored 2 and new 3.5 moves the counts by 1.5, stored 5 and new 3 by -2. It has to be
            // the same row the update below overwrites, or the counts would drift from the bill.
            MoveLineCounts(db, stored, quantity - stored.FieldByName(QStringLiteral("dGoodsNum")).AsMoney());
            // An unweighed change leaves dFoodCzzt as it is, so an earlier weighing mark stays.
            ExecSqlOn(db,
                      QStringLiteral("update BillDetail set dGoodsNum = :qty%1 where dID = :id")
                          .arg(weighed ? QStringLiteral(", dFoodCzzt = 1") : QString()),
                      {{QStringLiteral("qty"), QVariant::fromValue(quantity)}, {QStringLiteral("id"), line.Id}});
        });
    } catch (const EHallError &e) {
        e.ThrowWithText(failure(e.Text()));
    }
}

void SetServingMode(int lineId, int mode, const QSqlDatabase &db)
{
    // Neither the kitchen state nor the session is looked at, and a line that is gone simply
    // matches no row.
    RunBillTransaction(db, [&] {
        ExecSqlOn(db, QStringLiteral("update BillDetail set dWaiting = :mode where dID = :id"),
                  {{QStringLiteral("mode"), mode}, {QStringLiteral("id"), lineId}});
    });
}

bool HurryLine(int lineId, const QString &operatorText, const QSqlDatabase &db)
{
    int rows = 0;
    RunBillTransaction(db, [&] {
        // The coalesce keeps the first time: hurries at 18:00 and 18:10 leave 18:00 as first,
        // 18:10 as last and the count 2 higher. The times are the database server's, in whole
        // seconds.
        rows = ExecSqlOn(db,
                         QStringLiteral("update BillDetail set dQuickCount = dQuickCount + 1, "
                                        "dFirstQuickTime = coalesce(dFirstQuickTime, localtimestamp(0)), "
                                        "dLastQuickTime = localtimestamp(0), dQuicker = :who where dID = :id"),
                         {{QStringLiteral("who"), operatorText}, {QStringLiteral("id"), lineId}});
    });
    return rows > 0;
}

bool HurryWhenPrinted(const THurriedDish &dish, const std::function<void(bool)> &done, const QString &operatorText,
                      const QSqlDatabase &db)
{
    // Looked up without a lock, just to avoid printing for a line already gone; it can still
    // vanish before the count is written, and HurryLine then changes nothing.
    if (OpenSqlOn(db, QStringLiteral("select 1 from BillDetail where dID = :id"), {{QStringLiteral("id"), dish.LineId}})
            .IsEmpty())
        return false;
    // The callback may run after this function has returned, so the connection, the line id and
    // the texts are captured by value, not through the caller's references.
    const QSqlDatabase con = ConnectionOrGlobal(db);
    SendHurryTicket(dish.TableId, dish.GoodsName, dish.Quantity, dish.Unit, dish.GoodsTypeId, dish.Note,
                    [lineId = dish.LineId, operatorText, con, done](bool printed) {
                        if (printed) {
                            try {
                                // A failure to count is only logged, and done still hears true,
                                // because the ticket did print.
                                HurryLine(lineId, operatorText, con);
                            } catch (const EHallError &e) {
                                // The kitchen has the hurry; only its count on the line is missing.
                                qWarning("The hurry of line %d was not counted: %s", lineId, qPrintable(e.Text()));
                            }
                        }
                        if (done)
                            done(printed);
                    });
    // True says the ticket was handed over; whether it printed is known only through done.
    return true;
}
