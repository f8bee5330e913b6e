/*
 * Reads the sent dishes of one bill and enters the chosen ones on another. LoadCopyItems builds a
 * list whose Selected and UseMemo flags start as true and may be changed before CopyItemsToBill
 * walks it. The other two functions only query which bills are open and linked.
 */
#include "service/copydishes.h"

#include "service/billguard.h"
#include "service/orderlines.h"
#include "service/orderops.h"
#include "core/sqlhelper.h"

QList<TCopyItem> LoadCopyItems(const QString &sourceBillId, const QSqlDatabase &db)
{
    // Lines are not merged, so a dish sent twice gives two items; dID as the last sort key keeps
    // their order fixed.
    const TQuery q =
        OpenSqlOn(db,
                  QStringLiteral("select dGoodsID, dGoodsName, dGoodsUnit, dGoodsNum, dAgioPrice, dMemo "
                                 "from BillDetail where dBillID = :bill and dIsTemp = 0 and dAutoInsert = 0 "
                                 "order by dGoodsID, dGoodsName, dID"),
                  {{QStringLiteral("bill"), sourceBillId}});
    QList<TCopyItem> items;
    for (int r = 0; r < q.RecordCount(); ++r) {
        TCopyItem item;
        item.GoodsId = q.Value(r, 0).toString();
        item.Name = q.Value(r, 1).toString();
        item.Unit = q.Value(r, 2).toString();
        // Half goes to the even number: 2.5 becomes 2 and 3.5 becomes 4.
        item.Quantity = Money::FromVariant(q.Value(r, 3)).Rounded(0);
        item.Price = Money::FromVariant(q.Value(r, 4));
        item.Memo = q.Value(r, 5).toString();
        items << item;
    }
    return items;
}

QStringList OpenBillsOfTable(const QString &tableId, const QSqlDatabase &db)
{
    const TQuery q =
        OpenSqlOn(db, QStringLiteral("select bID from BillInfo where bInRoom = 1 and bTableID = :table order by bID"),
                  {{QStringLiteral("table"), tableId}});
    QStringList ids;
    for (int r = 0; r < q.RecordCount(); ++r)
        ids << q.Value(r, 0).toString();
    return ids;
}

void CopyItemsToBill(const QList<TCopyItem> &items, const QString &billId, const QString &waiter,
                     const QSqlDatabase &db)
{
    // The item's Name, Unit and Price are for the list only; -1 is passed in place of the old
    // price.
    for (const TCopyItem &item : items)
        if (item.Selected)
            AddGoodsToBill(billId, item.GoodsId, waiter, GoodsUsesCookRoom(item.GoodsId, db), item.Quantity,
                           Money::FromInt(-1), false, item.UseMemo ? item.Memo : QString(), db);
}

bool InOneLinkGroup(const QString &billId, const QString &otherBillId, const QSqlDatabase &db)
{
    // The having clause yields no row unless both bills are found open, so a closed bill, or the
    // same id given twice, ends as false. coalesce makes a null link number count as empty, and
    // two empty numbers are no group.
    const TQuery q =
        OpenSqlOn(db,
                  QStringLiteral("select count(distinct coalesce(bMDocNo, '')) = 1 and bool_and(bUseUnite <> '*' "
                                 "and coalesce(bMDocNo, '') <> '') from BillInfo "
                                 "where bID in (:a, :b) and bInRoom = 1 having count(*) = 2"),
                  {{QStringLiteral("a"), billId}, {QStringLiteral("b"), otherBillId}});
    return !q.IsEmpty() && q.Value(0, 0).toBool() && q.Value(0, 1).toBool();
}
