/*
 * Enters a dish with a made-up name and price as a pending BillDetail line. The values are checked
 * first, without touching the database; only then is the bill locked and the line inserted in one
 * transaction. Refusals and database errors alike carry the goods id and name in front of the
 * reason.
 */
#include "service/customdishes.h"

#include "core/searchtext.h"
#include "service/billguard.h"
#include "core/bounds.h"
#include "core/textutil.h"

// The join leaves out goods whose type has no GType row, and one hit is enough to answer.
bool HasCustomGoods(const QSqlDatabase &db)
{
    return !OpenSqlOn(db, QStringLiteral("select 1 from GoodsInfo join GType on tID = gTypeID where ") + kCustomGoods
                              + QStringLiteral(" limit 1"))
                .IsEmpty();
}

bool AddCustomLine(const QString &billId, const QString &waiter, const TCustomDish &dish, const QSqlDatabase &db,
                   const QString &operatorText)
{
    if (dish.GoodsId.isEmpty() || dish.Name.isEmpty())
        return false;
    // The first refusal found wins, as each later test runs only while the text is still empty.
    // This throw stands outside the try below, so its prefix is not added twice.
    QString refusal = QuantityRefusal(dish.Quantity);
    if (refusal.isEmpty())
        refusal = PriceRefusal(dish.Price);
    if (refusal.isEmpty())
        refusal = TextRefusal({{dish.Name, QStringLiteral("商品名称"), 100}, {dish.Unit, QStringLiteral("单位"), 50}});
    if (!refusal.isEmpty())
        throw EBillRefused(QStringLiteral("添加项目 [") + dish.GoodsId + QStringLiteral("]") + dish.Name
                           + QStringLiteral(" 时发生错误!原因:") + refusal);
    try {
        RunBillTransaction(db, [&] {
            // Locked before the insert, so the bill cannot be settled between this test and the
            // new line.
            if (!LockOpenBill(db, billId, false))
                throw EBillRefused(QStringLiteral("账单已不是未结账单!"));
            // The made-up price fills both price columns with a rate of 1: a dish at 38 is stored
            // as 38 and 38, without discount. dIsTemp 1 marks the line as pending, which also
            // keeps it out of LoadCopyItems.
            ExecSqlOn(
                db,
                QStringLiteral("insert into BillDetail (dBillID, dIsTemp, dBeginTime, dEndTime, dGoodsID, dGoodsJM, "
                               "dGoodsName, dGoodsUnit, dGoodsPrice, dAgioPrice, dRateAgio, dGoodsNum, dState, dMemo, "
                               "dAddMan, dUser, dWaiter, dGoodsState) values (:bill, 1, :now, '', :goods, '', :name, "
                               ":unit, :price, :price, 1, :qty, 0, '', :op, :op, :waiter, 0)"),
                {{QStringLiteral("bill"), billId},
                 {QStringLiteral("now"), NowText(0)},
                 {QStringLiteral("goods"), dish.GoodsId},
                 {QStringLiteral("name"), dish.Name},
                 {QStringLiteral("unit"), dish.Unit},
                 {QStringLiteral("price"), QVariant::fromValue(dish.Price)},
                 {QStringLiteral("qty"), QVariant::fromValue(dish.Quantity)},
                 {QStringLiteral("op"), operatorText},
                 {QStringLiteral("waiter"), waiter}});
        });
    } catch (const EHallError &e) {
        e.ThrowWithText(QStringLiteral("添加项目 [") + dish.GoodsId + QStringLiteral("]") + dish.Name
                        + QStringLiteral(" 时发生错误!原因:") + e.Text());
    }
    return true;
}
