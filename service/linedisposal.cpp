/*
 * Books what becomes of a dish already on an open bill: returned, made complimentary, or charged
 * again. Each write runs in a bill transaction and starts at LockBillLine, so quantity, price and
 * unit come from the row as stored under its lock; the caller's TOrderLine serves for the line id
 * and for naming the dish in texts. Disposed copies that row into a TDisposed, which the booking
 * amends and from which the ticket and log row are made after the commit. A refusal leaves the
 * transaction as an exception, so neither follows it, and Rethrow words it for the front desk or
 * the touch terminal.
 */
#include "service/linedisposal.h"

#include "service/billguard.h"
#include "service/orderlines.h"
#include "service/promotions.h"
#include "core/datamodule.h"
#include "core/lookups.h"
#include "core/textutil.h"
#include "service/kitchenorders.h"

namespace {

// The line, locked and read again with its bill (locked shared, so a settlement waits for
// us or we for it); refused when the bill is no longer open or the line no longer on it.
// `onItsWay`: pending and not unsent; `takeOff`: its TTakeOff.
TQuery LockBillLine(const QSqlDatabase &db, const QString &billId, int lineId)
{
    // The bill is locked first and the line second. A path taking the two in the opposite order
    // could deadlock with this one.
    if (!LockOpenBill(db, billId, false))
        throw EBillRefused(QStringLiteral("账单已不是未结账单!"));
    // The type is read by a subselect rather than a join, so a line whose goods record is gone is
    // still found, with a null type. `for update of BillDetail` keeps this statement's row lock to
    // the line, and the test on dBillID makes a line moved to another bill come back empty, just
    // like a deleted one.
    TQuery line =
        OpenSqlOn(db,
                  QStringLiteral("select BillDetail.*, bTableID, (select cast(gTypeID as text) from GoodsInfo "
                                 "where gID = dGoodsID) as gTypeID, dIsTemp = 1 and not (")
                      + UnsentLineCondition() + QStringLiteral(") as onItsWay, ") + TakeOffSql()
                      + QStringLiteral(" as takeOff from BillDetail join BillInfo on bID = dBillID "
                                       "where dID = :id and dBillID = :bill for update of BillDetail"),
                  {{QStringLiteral("id"), lineId}, {QStringLiteral("bill"), billId}});
    if (line.IsEmpty())
        throw EBillRefused(QStringLiteral("该项目已不在账单中!"));
    return line;
}

QString Field(const TQuery &q, const char *name)
{
    return q.FieldByName(QString::fromUtf8(name)).AsString();
}

// The quantity asked for against the stored one; the touch terminal takes at most what is stored.
Money CheckQuantity(const TDisposal &d, Money stored, const QString &what)
{
    // Zero and negative quantities are refused under both rules, before the touch terminal's cut
    // to the stored quantity. With 2 stored and 3 asked for, the touch terminal goes on with 2 and
    // the front desk is refused; asking for exactly 2 passes under both.
    if (d.Quantity <= Money())
        throw EBillRefused(what + QStringLiteral("数量必须大于0!"));
    if (d.Quantity > stored && d.Rules == TDisposeRules::Touch)
        return stored;
    if (d.Quantity > stored)
        throw EBillRefused(what + QStringLiteral("数量不能大于项目数量 [") + PlainNumberText(stored)
                           + QStringLiteral("]!"));
    return d.Quantity;
}

TDisposed Disposed(const TQuery &stored)
{
    // Quantity starts as the whole line. A return or gift then overwrites it with the checked
    // quantity, while TakeGiftBack leaves it, since a gift is taken back whole.
    TDisposed done;
    done.Before = stored.FieldByName(QStringLiteral("dGoodsNum")).AsMoney();
    done.Quantity = done.Before;
    done.Price = stored.FieldByName(QStringLiteral("dAgioPrice")).AsMoney();
    done.GoodsId = Field(stored, "dGoodsID");
    done.GoodsName = Field(stored, "dGoodsName");
    done.Unit = Field(stored, "dGoodsUnit");
    done.TableId = Field(stored, "bTableID");
    done.GoodsTypeId = Field(stored, "gTypeID");
    return done;
}

// The log row of a finished disposal: the caller's, or the front desk's own `deskText`.
void LogDisposal(const TDisposeLog &log, TDisposed &done, const QSqlDatabase &db, const QString &deskText,
                 const TLogStation &station)
{
    // The disposal is already committed here, so a front desk row that can't be written is
    // reported in `LogFailure` instead of undoing anything; that is why `done` is not const. With
    // a caller's `log`, `deskText` goes unused.
    if (log)
        log(done);
    else
        done.LogFailure = WriteLogAfter(ConnectionOrGlobal(db), QStringLiteral("POS"), deskText, station);
}

// The front desk's text of a gift or take-back up to its closing bracket.
QString GiftLogText(const QString &verb, const TOrderLine &line, const TDisposed &done, Money quantity,
                    const QString &billId)
{
    // The text stops at the bracket because the two callers end it differently. Goods id and name
    // are those of the caller's line; unit and price come from the stored row.
    return verb + QStringLiteral(" [") + line.GoodsId + QStringLiteral("]") + line.GoodsName
           + QStringLiteral(" ,单位 [") + done.Unit + QStringLiteral("],数量 [") + MoneyText(quantity)
           + QStringLiteral("],价格 [") + MoneyText(done.Price) + QStringLiteral("],单据号 [") + billId
           + QStringLiteral("]");
}

// The front desk's errors carry the dish; the touch terminal formats the bare reason itself.
[[noreturn]] void Rethrow(const EHallError &e, TDisposeRules rules, const QString &deskText)
{
    // A bare `throw` passes on the exception being handled, so this function may only be called
    // from inside a catch block; anywhere else it would end the program.
    if (rules == TDisposeRules::Touch)
        throw;
    e.ThrowWithText(deskText);
}

} // namespace

TDisposed BookLineReturn(const QSqlDatabase &db, const QString &billId, int lineId, const TDisposal &d,
                         const QString &operatorText)
{
    // The row locks last until the caller's transaction ends, so this must run inside one.
    // Otherwise the quantity checked below could change before the line is lowered.
    const TQuery stored = LockBillLine(db, billId, lineId);
    // Whether the kitchen gets the dish is not known yet: a return now would be booked, and its
    // ticket printed, for a dish the kitchen may never have had. One no printer was ever handed
    // surely never went: it is deleted, not returned.
    const TTakeOff way = TTakeOff(stored.FieldByName(QStringLiteral("takeOff")).AsInteger());
    // Only these two values of takeOff stop the return; a line with another value goes on to be
    // booked.
    if (way == TTakeOff::OnItsWay)
        throw EBillRefused(LineOnItsWayText());
    if (way == TTakeOff::Delete)
        throw EBillRefused(QStringLiteral("该菜品还没有送到厨房，不能退菜，请删除。"));
    TDisposed done = Disposed(stored);
    done.Quantity = CheckQuantity(d, done.Before, QStringLiteral("退菜"));
    // The quantity goes in negated: returning 2 of 5 adds -2 to the promotion's count. Lines
    // without the dIsSaleAgio mark leave promotions alone.
    if (stored.FieldByName(QStringLiteral("dIsSaleAgio")).AsBoolean())
        AddPromotionSales(db, Field(stored, "dSaleAgioBillID"), done.GoodsId, -done.Quantity);
    // The row is copied from BillDetail itself, so this has to come before the delete below: once
    // the line is gone the select finds nothing, and the insert would write no row without raising
    // an error. The quantity is the returned one, not the line's, and the price is dAgioPrice.
    ExecSqlOn(db,
              QStringLiteral("insert into BillCancel (cDocNo, cTableID, cDate, cGoodsID, cGoodsJM, cGoodsName, "
                             "cGoodsUnit, cGoodsNum, cGoodsPrice, cWaiter, cAddMan, cUser, cWhys, cLoss, cMemo, "
                             "cMealId, cMealName, cIsAttributeMeal) "
                             "select dBillID, :table, :now, dGoodsID, dGoodsJM, dGoodsName, dGoodsUnit, :qty, "
                             "dAgioPrice, dWaiter, dAddMan, :user, :why, :loss, :memo, dMealId, dMealName, "
                             "dIsAttributeMeal from BillDetail where dID = :id"),
              {{QStringLiteral("table"), done.TableId},
               {QStringLiteral("now"), NowText(0)},
               {QStringLiteral("qty"), MoneyParam(done.Quantity)},
               {QStringLiteral("user"), operatorText},
               {QStringLiteral("why"), d.Reason},
               {QStringLiteral("loss"), d.Loss ? 1 : 0},
               {QStringLiteral("memo"), d.Rules == TDisposeRules::Touch ? QString() : QStringLiteral("退菜")},
               {QStringLiteral("id"), lineId}});
    // A full return removes the line, so none stays on the bill with quantity 0. Returning 2 of 5
    // keeps it with 3. The subtraction works on the locked row, so it starts from the same
    // quantity that CheckQuantity compared with.
    if (done.Quantity == done.Before)
        ExecSqlOn(db, QStringLiteral("delete from BillDetail where dID = :id"), {{QStringLiteral("id"), lineId}});
    else
        ExecSqlOn(db,
                  QStringLiteral("update BillDetail set dGoodsNum = dGoodsNum - :qty, dUser = :user where dID = :id"),
                  {{QStringLiteral("qty"), MoneyParam(done.Quantity)},
                   {QStringLiteral("user"), operatorText},
                   {QStringLiteral("id"), lineId}});
    return done;
}

void TellLineReturn(const QString &billId, TDisposed &done, const QString &reason, const QSqlDatabase &db,
                    const TLogStation &station, const TDisposeLog &log)
{
    // The ticket carries the returned quantity, not the line's former one. It must follow the
    // commit, because a printed ticket can't be rolled back.
    SendReturnTicket(done.TableId, done.GoodsName, PlainNumberText(done.Quantity), done.Unit, done.GoodsTypeId);
    LogDisposal(log, done, db,
                QStringLiteral("将项目 [") + done.GoodsId + QStringLiteral("]") + done.GoodsName
                    + QStringLiteral(" 退单,单位 [") + done.Unit + QStringLiteral("],数量 [") + MoneyText(done.Before)
                    + QStringLiteral("],价格 [") + MoneyText(done.Price) + QStringLiteral("],单据号 [") + billId
                    + QStringLiteral("],原因 [") + reason + QStringLiteral("]!"),
                station);
}

TDisposed ReturnLine(const QString &billId, const TOrderLine &line, const TDisposal &d, const QSqlDatabase &db,
                     const QString &operatorText, const TLogStation &station, const TDisposeLog &log)
{
    TDisposed done;
    try {
        // `done` is filled inside the transaction but used only after it has returned normally,
        // that is, for a booking that stands.
        RunBillTransaction(db, [&] { done = BookLineReturn(db, billId, line.Id, d, operatorText); });
    } catch (const EHallError &e) {
        Rethrow(e, d.Rules,
                QStringLiteral("将项目 [") + line.GoodsId + QStringLiteral("]") + line.GoodsName
                    + QStringLiteral(" 退单时发生错误!原因:<br>") + e.Text());
    }
    // This stays outside the try block: the return is already committed, so an exception from here
    // must not be worded as a failed return.
    TellLineReturn(billId, done, d.Reason, db, station, log);
    return done;
}

TDisposed GiftLine(const QString &billId, const TOrderLine &line, const TDisposal &d, const QSqlDatabase &db,
                   const QString &operatorId, const TLogStation &station, const TDisposeLog &log)
{
    const bool touch = d.Rules == TDisposeRules::Touch;
    TDisposed done;
    try {
        RunBillTransaction(db, [&] {
            const TQuery stored = LockBillLine(db, billId, line.Id);
            done = Disposed(stored);
            // dState 2 marks a gift. Without this test a second gift would add another mark to the
            // front desk's name and overwrite the reason.
            if (stored.FieldByName(QStringLiteral("dState")).AsInteger() == 2)
                throw EBillRefused(QStringLiteral("该项目已是赠送项目!"));
            done.Quantity = CheckQuantity(d, done.Before, QStringLiteral("赠菜"));
            // The touch terminal's whole gift below passes its own shorter list, because its
            // statement has no `:why`.
            const TParameterMaps marks{{QStringLiteral("why"), d.Reason},
                                       {QStringLiteral("user"), operatorId},
                                       {QStringLiteral("id"), line.Id}};
            // A whole gift changes the line in place. No row is split off, so this branch comes
            // before the test for a line on its way and is open to such a line too.
            if (done.Quantity == done.Before) {
                // The touch terminal names a whole gift after the goods and keeps no reason.
                if (touch)
                    ExecSqlOn(db,
                              QStringLiteral("update BillDetail set dGoodsName = '*' || coalesce((select gName from "
                                             "GoodsInfo where gID = dGoodsID), dGoodsName), dRateAgio = 0, "
                                             "dAgioPrice = 0, dState = 2, dUser = :user where dID = :id"),
                              {{QStringLiteral("user"), operatorId}, {QStringLiteral("id"), line.Id}});
                else
                    ExecSqlOn(db,
                              QStringLiteral("update BillDetail set dGoodsName = dGoodsName || '(赠)', dRateAgio = 0, "
                                             "dAgioPrice = 0, dState = 2, dWhys = :why, dUser = :user where dID = :id"),
                              marks);
                // This leaves only the lambda: the transaction still ends normally and the log row
                // after it is still written.
                return;
            }
            // A part split off a line on its way would be a line of its own that no ticket carried
            // and no answer of the printer makes final: it waits until the kitchen has the line.
            if (stored.FieldByName(QStringLiteral("onItsWay")).AsBoolean())
                throw EBillRefused(LineOnItsWayText());
            TParameterMaps params = marks;
            params.push_back({QStringLiteral("qty"), MoneyParam(done.Quantity)});
            // Giving 2 of 5 inserts a copy with quantity 2, dAgioPrice 0 and dState 2, and the
            // update below leaves 3 on the old line at its old price. A column not named here
            // takes its table default in the copy, so one that must carry over has to be added to
            // both lists. `%1` is one of two fixed name expressions; the values go in as
            // parameters.
            ExecSqlOn(db,
                      QStringLiteral("insert into BillDetail (dBillID, dGoodsNum, dGoodsName, dGoodsPrice, dRateAgio, "
                                     "dAgioPrice, dState, dWhys, dIsTemp, dBeginTime, dEndTime, dGoodsID, dGoodsJM, "
                                     "dGoodsUnit, dGoodsState, dMemo, dAddMan, dWaiter, dUser, dLinkedTo) "
                                     "select dBillID, :qty, %1, dGoodsPrice, 0, 0, 2, :why, dIsTemp, "
                                     "dBeginTime, dEndTime, dGoodsID, dGoodsJM, dGoodsUnit, dGoodsState, dMemo, "
                                     "dAddMan, dWaiter, :user, dLinkedTo from BillDetail where dID = :id")
                          .arg(touch ? QStringLiteral("'*' || dGoodsName") : QStringLiteral("dGoodsName || '(赠)'")),
                      params);
            // The remainder stays above 0, since a gift of the full quantity has already returned
            // above.
            ExecSqlOn(
                db, QStringLiteral("update BillDetail set dGoodsNum = dGoodsNum - :qty, dUser = :user where dID = :id"),
                {{QStringLiteral("qty"), MoneyParam(done.Quantity)},
                 {QStringLiteral("user"), operatorId},
                 {QStringLiteral("id"), line.Id}});
        });
    } catch (const EHallError &e) {
        Rethrow(e, d.Rules,
                QStringLiteral("赠送 [") + line.GoodsId + QStringLiteral("]") + line.GoodsName
                    + QStringLiteral(" 时发生错误!原因:<br><RED>") + e.Text() + QStringLiteral("</C>"));
    }
    // `done.Price` was read before dAgioPrice became 0, so the row tells the price the dish had
    // before it was given.
    LogDisposal(log, done, db,
                GiftLogText(QStringLiteral("赠送"), line, done, done.Before, billId) + QStringLiteral(" !"), station);
    return done;
}

TDisposed TakeGiftBack(const QString &billId, const TOrderLine &line, const QSqlDatabase &db, const QString &operatorId,
                       const TLogStation &station, TDisposeRules rules, const TDisposeLog &log)
{
    TDisposed done;
    try {
        RunBillTransaction(db, [&] {
            const TQuery stored = LockBillLine(db, billId, line.Id);
            done = Disposed(stored);
            // Only a gift can be taken back; on an ordinary line the update below would replace
            // its price and rate with those of the goods record.
            if (stored.FieldByName(QStringLiteral("dState")).AsInteger() != 2)
                throw EBillRefused(QStringLiteral("该项目不是赠送项目!"));
            // The gift set dAgioPrice to 0 and marked the name, so name, price and rate are taken
            // from the goods record as it is now and may differ from those at the time of
            // ordering.
            const TQuery goods =
                OpenSqlOn(db, QStringLiteral("select gName, gRebate, gSellM from GoodsInfo where gID = :goods"),
                          {{QStringLiteral("goods"), done.GoodsId}});
            if (goods.IsEmpty())
                throw EBillRefused(QStringLiteral("该项目的商品资料已不存在!"));
            const Money sellPrice = goods.FieldByName(QStringLiteral("gSellM")).AsMoney();
            // At a selling price of 40 and a gRebate of 0.9 the front desk's line gets dRateAgio
            // 0.9 and dAgioPrice 36; the touch terminal's gets 1 and 40.
            const Money rebate = rules == TDisposeRules::Touch ? Money::FromInt(1)
                                                               : goods.FieldByName(QStringLiteral("gRebate")).AsMoney();
            done.Price = sellPrice;
            done.GoodsName = Field(goods, "gName");
            // The quantity is untouched, so a part once split off by GiftLine stays a line of its
            // own and is not merged into the one it came from.
            ExecSqlOn(
                db,
                QStringLiteral("update BillDetail set dGoodsName = :name, dRateAgio = :rebate, dAgioPrice = :price, "
                               "dState = 0, dUser = :user where dID = :id"),
                {{QStringLiteral("name"), done.GoodsName},
                 {QStringLiteral("rebate"), MoneyParam(rebate)},
                 {QStringLiteral("price"), MoneyParam(sellPrice * rebate)},
                 {QStringLiteral("user"), operatorId},
                 {QStringLiteral("id"), line.Id}});
        });
    } catch (const EHallError &e) {
        Rethrow(e, rules,
                QStringLiteral("退赠 [") + line.GoodsId + QStringLiteral("]") + line.GoodsName
                    + QStringLiteral(" 时发生错误!原因:<br> ") + e.Text());
    }
    LogDisposal(log, done, db,
                GiftLogText(QStringLiteral("退赠"), line, done, done.Quantity, billId) + QStringLiteral("!"), station);
    return done;
}
