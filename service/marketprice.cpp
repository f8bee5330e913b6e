/*
 * Lets goods for sale be edited as rows holding each value twice, as loaded and as changed, and
 * writes back those that differ. LoadTimePriceChoices builds on the same list, so both lists show
 * the same goods in the same order. Each save is a single transaction.
 */
#include "service/marketprice.h"

#include "service/billguard.h"
#include "core/bounds.h"
#include "core/globals.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"

QList<TMarketPriceRow> LoadMarketPriceList(const QSqlDatabase &db)
{
    const TQuery q = OpenSqlOn(db, QStringLiteral("select gID, gJM, gName, gUnit, gSellM, gTimeTag from GoodsInfo "
                                                  "where gIsSell = 1 order by gID"));
    QList<TMarketPriceRow> rows;
    for (int r = 0; r < q.RecordCount(); ++r) {
        TMarketPriceRow row;
        row.GoodsId = q.Value(r, 0).toString();
        row.QuickCode = q.Value(r, 1).toString();
        row.OldName = row.NewName = q.Value(r, 2).toString();
        row.OldUnit = row.NewUnit = q.Value(r, 3).toString();
        row.OldPrice = row.NewPrice = Money::FromVariant(q.Value(r, 4));
        row.TimeTag = q.Value(r, 5).toInt() != 0;
        rows << row;
    }
    return rows;
}

int SaveMarketPrices(const QList<TMarketPriceRow> &rows, const QSqlDatabase &db)
{
    // All changed rows are checked before the transaction starts, and the first refusal ends the
    // save. Unchanged rows are skipped, so an old value outside the bounds doesn't block other
    // edits.
    for (const TMarketPriceRow &row : rows) {
        if (!row.Modified())
            continue;
        QString refusal = PriceRefusal(row.NewPrice);
        if (refusal.isEmpty())
            refusal = TextRefusal(
                {{row.NewName, QStringLiteral("商品名称"), 100}, {row.NewUnit, QStringLiteral("单位"), 50}});
        if (!refusal.isEmpty())
            throw ERefused(QStringLiteral("[") + row.GoodsId + QStringLiteral("] ") + refusal);
    }
    int written = 0;
    RunBillTransaction(db, [&] {
        // The count is reset inside the body so that it stays right should the body be run again.
        written = 0;
        for (const TMarketPriceRow &row : rows) {
            if (!row.Modified())
                continue;
            ExecSqlOn(
                db,
                QStringLiteral("update GoodsInfo set gName = :name, gUnit = :unit, gSellM = :price where gID = :id"),
                {{QStringLiteral("name"), row.NewName},
                 {QStringLiteral("unit"), row.NewUnit},
                 {QStringLiteral("price"), QVariant::fromValue(row.NewPrice)},
                 {QStringLiteral("id"), row.GoodsId}});
            ++written;
        }
    });
    return written;
}

QString MarketPricesSavedText()
{
    return QStringLiteral("菜品信息已更新! 如果使用了[无线点菜器], 请<RED>重新下载菜品</C>!");
}

QList<TTimePriceChoice> LoadTimePriceChoices(const QSqlDatabase &db)
{
    QList<TTimePriceChoice> rows;
    for (const TMarketPriceRow &goods : LoadMarketPriceList(db))
        rows << TTimePriceChoice{goods.GoodsId, goods.QuickCode, goods.OldName,
                                 goods.OldUnit, goods.OldPrice,  goods.TimeTag};
    return rows;
}

void SaveTimePriceChoices(const QStringList &goodsIds, const QSqlDatabase &db)
{
    try {
        RunBillTransaction(db, [&] {
            // Every goods is cleared first, including those not for sale, which the choice list
            // doesn't show. After the second update exactly the goods in `goodsIds` carry the
            // flag; an empty list just clears it.
            ExecSqlOn(db, QStringLiteral("update GoodsInfo set gTimeTag = 0"));
            if (!goodsIds.isEmpty())
                ExecSqlOn(db,
                          QStringLiteral("update GoodsInfo set gTimeTag = 1 where gID = any(cast(:ids as varchar[]))"),
                          {{QStringLiteral("ids"), TextArrayParam(goodsIds)}});
        });
    } catch (const EHallError &e) {
        e.ThrowWithText(QStringLiteral("更新 [菜品信息] 时发生错误!原因:<br><RED>") + e.Text()
                        + QStringLiteral("</C>"));
    }
}
