/*
 * Reads the items a set meal is defined with and books a list of such items on an open bill as one
 * numbered group. The caller may change the list between LoadMealItems and AddSetMealToBill, which
 * books what it is given without comparing it to the meal's definition. Quantities are checked
 * before the transaction starts; inside it, the bill's lock comes first because the group number
 * depends on it.
 */
#include "service/setmealorder.h"

#include "core/searchtext.h"
#include "service/billguard.h"
#include "service/saleout.h"
#include "core/bounds.h"
#include "core/datamodule.h"
#include "core/textutil.h"

// The columns are read by position and must keep the order of TMealItem's fields. An unknown meal
// gives an empty list.
QList<TMealItem> LoadMealItems(const QString &mealId, const QSqlDatabase &db)
{
    const TQuery q =
        OpenSqlOn(db,
                  QStringLiteral("select trim(dGoodsID), trim(gJM), trim(dGoodsName), trim(dUnit), dPrice, dNum "
                                 "from SetMealDetail join GoodsInfo on gID = dGoodsID "
                                 "where DMealID = :meal order by DID"),
                  {{QStringLiteral("meal"), mealId}});
    QList<TMealItem> items;
    for (int row = 0; row < q.RecordCount(); ++row)
        items << TMealItem{q.Value(row, 0).toString(),          q.Value(row, 1).toString(),
                           q.Value(row, 2).toString(),          q.Value(row, 3).toString(),
                           Money::FromVariant(q.Value(row, 4)), Money::FromVariant(q.Value(row, 5))};
    return items;
}

// `modified` changes only the wording of the log row. The order's MealPrice and Limited are not
// used here: each line carries its item's own price, and keeping a limited meal to its own items
// is up to the caller.
TSetMealAdded AddSetMealToBill(const TSetMealOrder &order, const QList<TMealItem> &items, int count, bool modified,
                               const QSqlDatabase &db, const TLogStation &station)
{
    // The count dialog offers 1 to 99; each item's quantity times the count stays a quantity.
    if (count < 1 || count > 99)
        throw EBillRefused(QStringLiteral("套餐数量必须在1到99之间！"));
    // All items are checked before anything is locked or written, so one oversized item refuses
    // the whole meal. The test is on the product: 2.5 portions times 4 is checked as 10.
    for (const TMealItem &item : items)
        if (item.Quantity * std::int64_t(count) > kMaxQuantity)
            throw EBillRefused(item.Name + QStringLiteral(" ") + QuantityRefusal(item.Quantity * std::int64_t(count)));
    // Both are set inside the transaction and returned after it. A log row that could not be
    // written only clears `logged`; the lines are still committed.
    int number = 0;
    bool logged = true;
    RunBillTransaction(db, [&] {
        // The bill's row, for update: the next number is read by one station at a time.
        if (!LockOpenBill(db, order.BillId, true))
            throw EBillRefused(QStringLiteral("账单已不是未结账单!"));
        // Numbers count within one bill: the first group gets 1, and after groups 1 and 2 comes 3.
        // coalesce covers a bill with no lines yet, where max is null.
        number =
            OpenSqlOn(db,
                      QStringLiteral("select coalesce(max(dMealAutoID), 0) + 1 from BillDetail where dBillID = :bill"),
                      {{QStringLiteral("bill"), order.BillId}})
                .Value(0, 0)
                .toInt();
        // Read once, so all lines of the group carry the same start time.
        const QString now = NowText(0);
        for (const TMealItem &item : items) {
            const Money quantity = item.Quantity * count;
            // The price stays per unit while the quantity is multiplied: 2 portions in a meal
            // ordered 3 times give one line of 6. The discounted price equals the price and the
            // rate is 1, so the lines start without a discount; no timed promotion is looked up
            // here.
            ExecSqlOn(
                db,
                QStringLiteral("insert into BillDetail (dBillID, dIsTemp, dBeginTime, dEndTime, dAddMan, dUser, "
                               "dWaiter, dState, dGoodsID, dGoodsJM, dGoodsName, dGoodsUnit, dGoodsPrice, dAgioPrice, "
                               "dRateAgio, dGoodsNum, dMealAutoID, dIsAttributeMeal, dMealId, dMealName) values "
                               "(:bill, 1, :now, '', :op, :op, :waiter, 0, :goods, :jm, :name, :unit, :price, "
                               ":price, 1, :qty, :number, 1, :meal, :mealName)"),
                {{QStringLiteral("bill"), order.BillId},
                 {QStringLiteral("now"), now},
                 {QStringLiteral("op"), order.OperatorText},
                 {QStringLiteral("waiter"), order.Waiter},
                 {QStringLiteral("goods"), item.GoodsId},
                 {QStringLiteral("jm"), item.Jm},
                 {QStringLiteral("name"), item.Name},
                 {QStringLiteral("unit"), item.Unit},
                 {QStringLiteral("price"), MoneyParam(item.Price)},
                 {QStringLiteral("qty"), MoneyParam(quantity)},
                 {QStringLiteral("number"), number},
                 {QStringLiteral("meal"), order.MealId},
                 {QStringLiteral("mealName"), order.MealName}});
            // A goods without a limit has no SaleOut row, so this changes nothing for it. The
            // remainder is not checked and may fall below 0. Adding to the stored count keeps
            // portions booked by other stations.
            ExecSqlOn(db, QStringLiteral("update SaleOut set SaleQty = SaleQty + :qty where GoodsID = :goods"),
                      {{QStringLiteral("qty"), MoneyParam(quantity)}, {QStringLiteral("goods"), item.GoodsId}});
        }
        // On the transaction's connection, telling nobody while the bill and SaleOut rows are
        // locked; a row that could not be written is reported after the commit.
        logged = WriteLogOn(db, modified ? QStringLiteral("修改") : QStringLiteral("添加"),
                            QStringLiteral("操作员：[") + order.OperatorText + QStringLiteral("]加单[") + order.BillId
                                + QStringLiteral("]时，加套餐[") + order.MealName
                                + (modified ? QStringLiteral("]并修改") : QStringLiteral("]")),
                            station);
    });
    return {number, logged};
}
