/*
 * Builds the SQL behind the stock ledger, the stock alarm and the stock-up list, and runs the
 * statements that change that list or look up suppliers. The three Sql functions only return text
 * with named placeholders, which the caller must bind before running it. The ledger is put
 * together from a table of sources, one select for each entry. StockUpGoods, SetStockUpQuantity
 * and FindSupplierIds run at once, on the connection passed in or on the global one.
 */
#include "stock/stockviews.h"

#include "core/sqlhelper.h"
#include "core/textutil.h"
#include "service/billguard.h"

#include <QHash>
#include <QSet>

namespace {

QSqlDatabase On(const QSqlDatabase &db)
{
    // An invalid handle, such as a default-constructed one, stands for the global connection. The
    // false argument keeps Qt from opening that connection here if it is closed.
    return db.isValid() ? db : QSqlDatabase::database(kGlobalConnectionName, false);
}

// One source of the ledger: its tables (head h, lines l), the columns it gives and the depot it
// moves. Sources without a name of their own take the goods' name (a deleted goods is left out).
struct TLedgerRead {
    // The entries below are filled by position, so the order of these fields must match them. The
    // texts are pasted into the SQL as they are and must use the aliases h and l that From sets
    // up.
    TLedgerSource Source;
    const char *Note;
    const char *From;
    const char *Date;
    const char *Bill;
    const char *Goods;
    const char *Depot;
    // In and Out are SQL expressions for the quantity entering and leaving the depot; a source
    // that moves goods one way gives "0" for the other.
    const char *In;
    const char *Out;
    const char *Name = nullptr;
};

// A stock check books only its difference: counted 12 against 10 gives 2 in and 0 out, counted 8
// against 10 gives 0 in and 2 out. A transfer has two entries over the same tables, one adding to
// the receiving depot and one taking from the sending depot, so a depot filter that matches both
// shows both movements. Sales has no head table and carries its own goods name.
const TLedgerRead kLedgerReads[] = {
    {TLedgerSource::Check, "库存盘点", "CheckInfo h join CheckDetail l on l.dCheckBillID = h.cID", "h.cDate",
     "l.dCheckBillID", "l.dGoodsID", "l.dDepotID", "case when l.dCheckNum - l.dDepotNum > 0 then l.dCheckNum - l.dDepotNum else 0 end",
     "case when l.dCheckNum - l.dDepotNum > 0 then 0 else l.dDepotNum - l.dCheckNum end"},
    {TLedgerSource::PurchaseIn, "采购入库", "DepotInto h join DepotDetailInto l on l.GDepotBInId = h.DID", "h.dDate",
     "l.GDepotBInId", "l.gGoodsID", "h.dDepotId", "l.gGoodsNum", "0"},
    {TLedgerSource::PurchaseReturn, "采购退货", "DeIntoCancel h join DeIntoCelDetail l on l.GDepotBInId = h.DID",
     "h.dDate", "l.GDepotBInId", "l.gGoodsID", "h.dDepotId", "0", "l.gGoodsNum"},
    {TLedgerSource::RequisitionOut, "领料出库", "DepotOut h join DepotDetailOut l on l.gDepotBOutID = h.DID", "h.dDate",
     "l.gDepotBOutID", "l.gGoodsID", "h.dDepotId", "0", "l.gGoodsNum"},
    {TLedgerSource::RequisitionReturn, "领料退货", "DeOutCancel h join DeOutCelDetail l on l.gDepotBOutID = h.DID",
     "h.dDate", "l.gDepotBOutID", "l.gGoodsID", "h.dDepotId", "l.gGoodsNum", "0"},
    {TLedgerSource::Loss, "库存报损", "LossDepot h join LossDepotDetail l on l.dLossBillID = h.lID", "h.lDate",
     "l.dLossBillID", "l.dGoodsID", "h.lDepot", "0", "l.dGoodsNum"},
    {TLedgerSource::Overflow, "库存损溢", "OverflowDepot h join OverflowDetail l on l.dOverflowID = h.fID", "h.fDate",
     "l.dOverflowID", "l.dGoodsID", "h.fDepotID", "l.dGoodsNum", "0"},
    {TLedgerSource::Transfer, "库存调拨", "StorageMove h join StorageDetail l on l.sStorBillID = h.sID", "h.sDate",
     "l.sStorBillID", "l.sGoodsID", "h.sIntoDepot", "l.sGoodsNum", "0"},
    {TLedgerSource::Transfer, "库存调拨", "StorageMove h join StorageDetail l on l.sStorBillID = h.sID", "h.sDate",
     "l.sStorBillID", "l.sGoodsID", "h.sOutDepot", "0", "l.sGoodsNum"},
    {TLedgerSource::Sales, "前台销售", "ReckonDTDosage l", "l.BDate", "l.BBillID", "l.BDosageID", "l.BDepotID", "0",
     "l.BDosNum", "l.BDosageName"},
};

QString SourceSql(const TLedgerRead &p)
{
    const QString goods = QLatin1String(p.Goods);
    QString from = QLatin1String(p.From);
    QString name = QLatin1String(p.Name ? p.Name : "g.gName");
    // The inner join supplies g.gName, the default name, and is what drops lines whose goods no
    // longer exist.
    if (!p.Name)
        from += QStringLiteral(" join GoodsInfo g on g.gID = ") + goods;
    // The nine texts go in through a single arg call, so a percent sign inside one of them is not
    // taken for a placeholder. Both quantities are cast to one numeric type to keep the columns
    // alike across the union. Only the first ten characters of the date are compared, so a time
    // after the day does not push a row out of the range.
    QString sql = QStringLiteral("select %1 as cDate, %2 as cBillId, '%3' as cNote, %4 as cGoodId, %5 as cGoodName, "
                                 "cast(%6 as numeric(19,4)) as cEnterHouse, cast(%7 as numeric(19,4)) as cOutHouse "
                                 "from %8 where %4 = :goods and left(%1, 10) between :b and :e and %9 like :depot")
                      .arg(QLatin1String(p.Date), QLatin1String(p.Bill), QString::fromUtf8(p.Note), goods, name,
                           QLatin1String(p.In), QLatin1String(p.Out), from, QLatin1String(p.Depot));
    // A date whose first ten characters reach the start is itself no smaller: the consumption's
    // index on (ingredient, date) reads from the start on.
    if (p.Source == TLedgerSource::Sales)
        sql += QStringLiteral(" and l.BDate >= :b");
    return sql;
}

// The texts of a stock-up row, cut as the list stores them.
QString Cut(const QVariant &value)
{
    return LeftChars(value.toString().trimmed(), 50);
}

} // namespace

// Returns the selects of the chosen source joined into one statement, in table order; All takes
// each entry, and Transfer alone still gives two. No order by is added, so the order of rows is
// left to the caller.
QString StockLedgerSql(TLedgerSource source)
{
    QStringList parts;
    for (const TLedgerRead &p : kLedgerReads)
        if (source == TLedgerSource::All || source == p.Source)
            parts << SourceSql(p);
    // Every row counts: two equal consumption rows are two movements.
    return parts.join(QStringLiteral(" union all "));
}

// Lists stock-tracked goods at or beyond a limit, one half of the union for the upper limit and
// one for the lower. The totals are summed over all depots, and goods without stock rows count as
// 0. A limit of 0 means none is set. The comparisons include equality: with a lower limit of 5, a
// stock of 5 is already listed. Goods whose two limits are both met appear twice, told apart by
// lx.
QString StockAlarmSql()
{
    const QString part = QStringLiteral(
        "select g.gID, g.gName, t.tName as gtype, g.gUnit, g.gSpec, g.gStockUpper, g.gStockLower, g.gUseStock, "
        "g.gManufact, g.gMemo, g.gJM as gJm, g.gStockM, coalesce(s.num, 0) as num, g.gIsDosage, '%1' as lx "
        "from GoodsInfo g join GType t on t.tID = g.gTypeID left join totals s on s.sGoodsID = g.gID "
        "where g.gUseStock = 1 and (g.gID like :x or g.gName like :x or g.gJM like :x) and %2");
    return QStringLiteral("with totals as (select sGoodsID, sum(sNum) as num from StockInfo group by sGoodsID) ")
           + part.arg(QStringLiteral("超出上限"), QStringLiteral("coalesce(s.num, 0) >= g.gStockUpper and g.gStockUpper <> 0"))
           + QStringLiteral(" union all ")
           + part.arg(QStringLiteral("超出下限"), QStringLiteral("coalesce(s.num, 0) <= g.gStockLower and g.gStockLower <> 0"));
}

// The stock figure is summed afresh from StockInfo each time, while the limits, price and texts
// are those saved in the list row. The placeholder :x exists only when filtered is true, so bind
// it only then.
QString StockUpListSql(bool filtered)
{
    QString sql = QStringLiteral(
        "select u.sID, u.sGoodsID, u.sGoodsName, u.sJm, u.sStockUpper, u.sStockLower, "
        "coalesce((select sum(s.sNum) from StockInfo s where s.sGoodsID = u.sGoodsID), 0) as num, u.sNum, u.sPrice, "
        "u.sUnit, u.sSpec from StockUP u");
    if (filtered)
        sql += QStringLiteral(" where (u.sGoodsID like :x or u.sJm like :x or u.sGoodsName like :x)");
    return sql + QStringLiteral(" order by u.sID");
}

// Puts each goods' shortfall on the stock-up list, either as a new row or added to the row already
// there once addToExisting agrees. Ids are trimmed and repeats dropped first, so goods passed
// twice are not counted twice. The outcome counts inserted and increased rows; skipped goods are
// in neither count.
TStockUpOutcome StockUpGoods(const QStringList &goodsIds, const std::function<bool(const QString &name)> &addToExisting,
                             const QSqlDatabase &db)
{
    TStockUpOutcome outcome;
    QStringList ids;
    for (const QString &id : goodsIds)
        if (!ids.contains(id.trimmed()))
            ids << id.trimmed();
    if (ids.isEmpty())
        return outcome;
    // The goods and their totals as they are now, not as the list showed them.
    const TQuery goods = OpenBillSql(
        On(db),
        QStringLiteral("select g.gID, g.gName, g.gJM, g.gUnit, g.gSpec, g.gStockUpper, g.gStockLower, g.gStockM, "
                       "g.gStockLower - coalesce(t.num, 0) from GoodsInfo g left join (select sGoodsID, sum(sNum) as num "
                       "from StockInfo where sGoodsID = any(cast(:ids as varchar[])) group by sGoodsID) t "
                       "on t.sGoodsID = g.gID where g.gID = any(cast(:ids as varchar[])) and g.gUseStock = 1"),
        {{QStringLiteral("ids"), TextArrayParam(ids)}});
    // The query returns rows in no set order, so they are indexed by id and then handled in the
    // order the caller gave. Ids it did not return, unknown or not stock-tracked, are passed over.
    QHash<QString, int> rowOf;
    for (int r = 0; r < goods.RecordCount(); ++r)
        rowOf.insert(goods.Value(r, 0).toString().trimmed(), r);
    for (const QString &id : ids) {
        if (!rowOf.contains(id))
            continue;
        const int r = rowOf.value(id);
        // Column 8 is the lower limit minus the total stock: limit 10 with 4 in stock gives 6 to
        // buy. Stock at or above the limit gives zero or less, and nothing is listed.
        const Money shortfall = Money::FromVariant(goods.Value(r, 8));
        if (shortfall <= Money())
            continue;
        const QString name = Cut(goods.Value(r, 1));
        const TParameterMaps row{{QStringLiteral("id"), LeftChars(id, 50)},
                                 {QStringLiteral("name"), name},
                                 {QStringLiteral("jm"), Cut(goods.Value(r, 2))},
                                 {QStringLiteral("unit"), Cut(goods.Value(r, 3))},
                                 {QStringLiteral("spec"), Cut(goods.Value(r, 4))},
                                 {QStringLiteral("upper"), Money::FromVariant(goods.Value(r, 5)).ToString()},
                                 {QStringLiteral("lower"), Money::FromVariant(goods.Value(r, 6)).ToString()},
                                 {QStringLiteral("price"), Money::FromVariant(goods.Value(r, 7)).ToString()},
                                 {QStringLiteral("num"), shortfall.ToString()}};
        // Inserted, or the row is there (perhaps another station's of a moment ago): asked, then
        // added to; a row deleted meanwhile is inserted after all.
        for (int attempt = 0; attempt < 2; ++attempt) {
            // On conflict do nothing reports 0 affected rows instead of an error when the goods
            // are already listed. It depends on a unique index on sGoodsID.
            if (ExecBillSql(On(db),
                            QStringLiteral("insert into StockUP (sGoodsID, sGoodsName, sJm, sUnit, sSpec, sStockUpper, "
                                           "sStockLower, sPrice, sNum) values (:id, :name, :jm, :unit, :spec, cast(:upper as numeric), "
                                           "cast(:lower as numeric), cast(:price as numeric), cast(:num as numeric)) on conflict (sGoodsID) do nothing"),
                            row)
                > 0) {
                ++outcome.Inserted;
                break;
            }
            // The question is put on the first round only; if the row vanished and came back in
            // between, the earlier yes still holds. A no leaves the row untouched.
            if (attempt == 0 && !addToExisting(name))
                break;
            // The sum is done in the database, so a change made by another station in the meantime
            // is kept: 6 listed plus a shortfall of 6 becomes 12. Texts, limits and price are
            // refreshed from the goods at the same time.
            if (ExecBillSql(On(db),
                            QStringLiteral("update StockUP set sGoodsName = :name, sJm = :jm, sUnit = :unit, "
                                           "sSpec = :spec, sStockUpper = cast(:upper as numeric), "
                                           "sStockLower = cast(:lower as numeric), sPrice = cast(:price as numeric), "
                                           "sNum = sNum + cast(:num as numeric) where sGoodsID = :id"),
                            row)
                > 0) {
                ++outcome.Added;
                break;
            }
        }
    }
    return outcome;
}

// Replaces the quantity rather than adding to it. The return value is the statement's row count, 0
// when no row has that id.
int SetStockUpQuantity(qint64 id, Money quantity, const QSqlDatabase &db)
{
    return ExecBillSql(On(db), QStringLiteral("update StockUP set sNum = cast(:num as numeric) where sID = :id"),
                       {{QStringLiteral("num"), quantity.ToString()}, {QStringLiteral("id"), id}});
}

// Matches the typed text anywhere in the number, name, address or short code. Blank text becomes
// %% and so finds all suppliers with a non-null value in one of these. No match returns an empty
// list.
QStringList FindSupplierIds(const QString &typed, const QSqlDatabase &db)
{
    const TQuery q = OpenBillSql(On(db),
                                 QStringLiteral("select yID from YielderInfo where yID like :x or yName like :x "
                                                "or yAddr like :x or yNameJm like :x order by yID"),
                                 {{QStringLiteral("x"), QStringLiteral("%") + typed.trimmed() + QStringLiteral("%")}});
    QStringList ids;
    for (int r = 0; r < q.RecordCount(); ++r)
        ids << q.Value(r, 0).toString();
    return ids;
}
