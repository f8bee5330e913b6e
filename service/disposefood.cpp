/*
 * Changes one stored bill line in one of three ways: taking back part or all of it, turning it
 * into a zero-priced gift, or undoing the gift. The three routines share one course: open a
 * transaction, lock bill and line through LockBillLine, test the fresh row, write, and add the log
 * row only once the transaction is through. The caller's TOrderLine supplies the line id, goods id
 * and name, while quantities, prices and state come from the locked row. A database error is
 * thrown on with the dish named in front of its reason.
 */
#include "service/disposefood.h"

#include "service/billguard.h"
#include "service/promotions.h"
#include "core/datamodule.h"
#include "core/lookups.h"
#include "core/prompts.h"
#include "core/textutil.h"
#include "service/kitchenorders.h"

namespace {

// Keeps the Money type inside the QVariant, so the amount is not turned into a double on its way
// to the binding.
QVariant M(Money m)
{
    return QVariant::fromValue(m);
}

// The line, locked and read again with its bill (locked shared, so a settlement waits for
// us or we for it); refused when the bill is no longer open or the line no longer on it.
TQuery LockBillLine(const QSqlDatabase &db, const QString &billId, int lineId)
{
    // Bill first, line second: the three routines below all lock in this order, so two of them
    // never hold one lock each while waiting for the other's.
    if (!LockOpenBill(db, billId, false))
        throw EBillRefused(QStringLiteral("账单已不是未结账单!"));
    // Matching dBillID as well as dID makes a line that was moved to another bill come back empty.
    // The join is there only to bring bTableID along, and "of BillDetail" keeps the exclusive row
    // lock off BillInfo.
    TQuery line = OpenBillSql(db,
                              QStringLiteral("select BillDetail.*, bTableID from BillDetail join BillInfo on bID = dBillID "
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

// The quantity asked for against the stored one.
void CheckQuantity(Money quantity, Money stored, const QString &what)
{
    // With 3 stored, 0 is refused, 3 passes as the whole line and 3.5 is refused. The callers
    // depend on this check: their later "dGoodsNum - :qty" can then not fall below zero.
    if (quantity <= Money())
        throw EBillRefused(what + QStringLiteral("数量必须大于0!"));
    if (quantity > stored)
        throw EBillRefused(what + QStringLiteral("数量不能大于项目数量 [") + PlainNumberText(stored) + QStringLiteral("]!"));
}

} // namespace

void ReturnLine(const QString &billId, const TOrderLine &line, const TDisposal &d, const QSqlDatabase &db,
                const QString &operatorText, const TLogStation &station)
{
    // Declared outside the transaction because the ticket and the log need them after it. They are
    // filled from the locked row, so both report what was stored at the moment of the return, not
    // what the dialog had on screen.
    Money before;
    Money price;
    QString unit;
    QString table;
    try {
        RunBillTransaction(db, [&] {
            const TQuery stored = LockBillLine(db, billId, line.Id);
            before = stored.FieldByName(QStringLiteral("dGoodsNum")).AsMoney();
            price = stored.FieldByName(QStringLiteral("dAgioPrice")).AsMoney();
            unit = Field(stored, "dGoodsUnit");
            table = Field(stored, "bTableID");
            CheckQuantity(d.Quantity, before, QStringLiteral("退菜"));
            // Only a line sold under a promotion counts towards one. The quantity goes in negated,
            // so returning 2 lowers the sold count by 2, and a rollback takes that back together
            // with the line's change.
            if (stored.FieldByName(QStringLiteral("dIsSaleAgio")).AsBoolean())
                AddPromotionSales(db, Field(stored, "dSaleAgioBillID"), Field(stored, "dGoodsID"), -d.Quantity);
            // The goods, waiter and meal columns are copied straight from BillDetail by the
            // select, so this has to run before the delete below; afterwards the select would find
            // no row and record nothing. Quantity, reason, loss mark and operator come from the
            // request instead.
            ExecBillSql(db,
                        QStringLiteral("insert into BillCancel (cDocNo, cTableID, cDate, cGoodsID, cGoodsJM, cGoodsName, "
                                       "cGoodsUnit, cGoodsNum, cGoodsPrice, cWaiter, cAddMan, cUser, cWhys, cLoss, cMemo, "
                                       "cMealId, cMealName, cIsAttributeMeal) "
                                       "select dBillID, :table, :now, dGoodsID, dGoodsJM, dGoodsName, dGoodsUnit, :qty, "
                                       "dAgioPrice, dWaiter, dAddMan, :user, :why, :loss, '退菜', dMealId, dMealName, "
                                       "dIsAttributeMeal from BillDetail where dID = :id"),
                        {{QStringLiteral("table"), table},
                         {QStringLiteral("now"), NowText(0)},
                         {QStringLiteral("qty"), M(d.Quantity)},
                         {QStringLiteral("user"), operatorText},
                         {QStringLiteral("why"), d.Reason},
                         {QStringLiteral("loss"), d.Loss ? 1 : 0},
                         {QStringLiteral("id"), line.Id}});
            // A full return removes the row, so no line with quantity 0 stays on the bill. With 3
            // stored, returning 3 deletes it, while returning 1 leaves 2 and stamps the operator
            // on what remains.
            if (d.Quantity == before)
                ExecBillSql(db, QStringLiteral("delete from BillDetail where dID = :id"), {{QStringLiteral("id"), line.Id}});
            else
                ExecBillSql(db, QStringLiteral("update BillDetail set dGoodsNum = dGoodsNum - :qty, dUser = :user where dID = :id"),
                            {{QStringLiteral("qty"), M(d.Quantity)}, {QStringLiteral("user"), operatorText},
                             {QStringLiteral("id"), line.Id}});
        });
    } catch (const EDatabaseError &e) {
        throw EDatabaseError(QStringLiteral("将项目 [") + line.GoodsId + QStringLiteral("]") + line.GoodsName
                             + QStringLiteral(" 退单时发生错误!原因:<br>") + e.Text());
    }
    // Sent only after the transaction has ended: a paper ticket cannot be rolled back, so a
    // refused or failed return must not reach this line.
    SendReturnTicket(table, line.GoodsName, PlainNumberText(d.Quantity), unit, GetGoodsTypeId(line.GoodsId));
    WriteLogAfter(BillConnection(db), QStringLiteral("POS"), QStringLiteral("将项目 [") + line.GoodsId + QStringLiteral("]") + line.GoodsName
                                            + QStringLiteral(" 退单,单位 [") + unit + QStringLiteral("],数量 [")
                                            + MoneyText(before) + QStringLiteral("],价格 [") + MoneyText(price)
                                            + QStringLiteral("],单据号 [") + billId + QStringLiteral("],原因 [") + d.Reason
                                            + QStringLiteral("]!"), station);
}

void GiftLine(const QString &billId, const TOrderLine &line, const TDisposal &d, const QSqlDatabase &db,
              const QString &operatorId, const TLogStation &station)
{
    Money before;
    Money price;
    QString unit;
    try {
        RunBillTransaction(db, [&] {
            const TQuery stored = LockBillLine(db, billId, line.Id);
            before = stored.FieldByName(QStringLiteral("dGoodsNum")).AsMoney();
            price = stored.FieldByName(QStringLiteral("dAgioPrice")).AsMoney();
            unit = Field(stored, "dGoodsUnit");
            // A second gift on the same row would append '(赠)' to its name again.
            if (stored.FieldByName(QStringLiteral("dState")).AsInteger() == 2)
                throw EBillRefused(QStringLiteral("该项目已是赠送项目!"));
            CheckQuantity(d.Quantity, before, QStringLiteral("赠菜"));
            const TParameterMaps marks{{QStringLiteral("why"), d.Reason},
                                       {QStringLiteral("user"), operatorId},
                                       {QStringLiteral("id"), line.Id}};
            // The whole line becomes the gift in place, keeping its dID and quantity. Only the
            // discount rate and dAgioPrice drop to 0; dGoodsPrice is left alone.
            if (d.Quantity == before) {
                ExecBillSql(db,
                            QStringLiteral("update BillDetail set dGoodsName = dGoodsName || '(赠)', dRateAgio = 0, "
                                           "dAgioPrice = 0, dState = 2, dWhys = :why, dUser = :user where dID = :id"),
                            marks);
                // Leaves only the lambda, not GiftLine, so the transaction still completes and the
                // log row below is still written.
                return;
            }
            // The split copy needs the three shared values and the quantity as well. For 5 stored
            // and 2 given, the insert adds a row of 2 with state 2 and price 0, and the update
            // after it leaves 3 on the paid line with its price unchanged.
            TParameterMaps params = marks;
            params.push_back({QStringLiteral("qty"), M(d.Quantity)});
            // Columns absent from this list, such as the meal and promotion ones, are not carried
            // over to the gift row. A column added to BillDetail that a gift must keep has to be
            // named in both the insert list and the select.
            ExecBillSql(db,
                        QStringLiteral("insert into BillDetail (dBillID, dGoodsNum, dGoodsName, dGoodsPrice, dRateAgio, "
                                       "dAgioPrice, dState, dWhys, dIsTemp, dBeginTime, dEndTime, dGoodsID, dGoodsJM, "
                                       "dGoodsUnit, dGoodsState, dMemo, dAddMan, dWaiter, dUser) "
                                       "select dBillID, :qty, dGoodsName || '(赠)', dGoodsPrice, 0, 0, 2, :why, dIsTemp, "
                                       "dBeginTime, dEndTime, dGoodsID, dGoodsJM, dGoodsUnit, dGoodsState, dMemo, "
                                       "dAddMan, dWaiter, :user from BillDetail where dID = :id"),
                        params);
            ExecBillSql(db,
                        QStringLiteral("update BillDetail set dGoodsNum = dGoodsNum - :qty, dUser = :user where dID = :id"),
                        {{QStringLiteral("qty"), M(d.Quantity)}, {QStringLiteral("user"), operatorId},
                         {QStringLiteral("id"), line.Id}});
        });
    } catch (const EDatabaseError &e) {
        throw EDatabaseError(QStringLiteral("赠送 [") + line.GoodsId + QStringLiteral("]") + line.GoodsName
                             + QStringLiteral(" 时发生错误!原因:<br><RED>") + e.Text() + QStringLiteral("</C>"));
    }
    WriteLogAfter(BillConnection(db), QStringLiteral("POS"), QStringLiteral("赠送 [") + line.GoodsId + QStringLiteral("]") + line.GoodsName
                                            + QStringLiteral(" ,单位 [") + unit + QStringLiteral("],数量 [")
                                            + MoneyText(before) + QStringLiteral("],价格 [") + MoneyText(price)
                                            + QStringLiteral("],单据号 [") + billId + QStringLiteral("] !"), station);
}

void TakeGiftBack(const QString &billId, const TOrderLine &line, const QSqlDatabase &db, const QString &operatorId,
                  const TLogStation &station)
{
    Money quantity;
    Money sellPrice;
    QString unit;
    try {
        RunBillTransaction(db, [&] {
            const TQuery stored = LockBillLine(db, billId, line.Id);
            // The opposite test to GiftLine's: without it an ordinary line would have its name,
            // rate and price overwritten from the goods record.
            if (stored.FieldByName(QStringLiteral("dState")).AsInteger() != 2)
                throw EBillRefused(QStringLiteral("该项目不是赠送项目!"));
            quantity = stored.FieldByName(QStringLiteral("dGoodsNum")).AsMoney();
            unit = Field(stored, "dGoodsUnit");
            // The gift wrote zeros over the line's rate and dAgioPrice, so the earlier values
            // cannot be read back from it. They are rebuilt from the goods record, which is why a
            // dish no longer in GoodsInfo is refused.
            const TQuery goods = OpenBillSql(db, QStringLiteral("select gName, gRebate, gSellM from GoodsInfo where gID = :goods"),
                                             {{QStringLiteral("goods"), Field(stored, "dGoodsID")}});
            if (goods.IsEmpty())
                throw EBillRefused(QStringLiteral("该项目的商品资料已不存在!"));
            sellPrice = goods.FieldByName(QStringLiteral("gSellM")).AsMoney();
            const Money rebate = goods.FieldByName(QStringLiteral("gRebate")).AsMoney();
            // Taking gName afresh also drops the '(赠)' suffix. The price is selling price times
            // rebate: 20 at a rebate of 0.8 gives 16. A gift that was split off stays a row of its
            // own and is not merged into the line it came from.
            ExecBillSql(db,
                        QStringLiteral("update BillDetail set dGoodsName = :name, dRateAgio = :rebate, dAgioPrice = :price, "
                                       "dState = 0, dUser = :user where dID = :id"),
                        {{QStringLiteral("name"), Field(goods, "gName")},
                         {QStringLiteral("rebate"), M(rebate)},
                         {QStringLiteral("price"), M(sellPrice * rebate)},
                         {QStringLiteral("user"), operatorId},
                         {QStringLiteral("id"), line.Id}});
        });
    } catch (const EDatabaseError &e) {
        throw EDatabaseError(QStringLiteral("退赠 [") + line.GoodsId + QStringLiteral("]") + line.GoodsName
                             + QStringLiteral(" 时发生错误!原因:<br> ") + e.Text());
    }
    WriteLogAfter(BillConnection(db), QStringLiteral("POS"), QStringLiteral("退赠 [") + line.GoodsId + QStringLiteral("]") + line.GoodsName
                                            + QStringLiteral(" ,单位 [") + unit + QStringLiteral("],数量 [")
                                            + MoneyText(quantity) + QStringLiteral("],价格 [") + MoneyText(sellPrice)
                                            + QStringLiteral("],单据号 [") + billId + QStringLiteral("]!"), station);
}
