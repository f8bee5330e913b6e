/*
 * Builds the SQL for the stock's read-only views and runs the statements that fill and correct the
 * stock-up list. The movement ledger joins one select per matching entry of kLedgerReads with one
 * select over StockLedger; the parts give the same seven columns in the same order and share their
 * named parameters. The functions that return SQL touch no database: the caller binds the
 * parameters and runs the text. The stock-up routines run one statement at a time on the given
 * connection and judge the result by the number of rows written.
 */
#include "stock/core/stockviews.h"

#include "core/sqlhelper.h"
#include "core/textutil.h"
#include "service/billguard.h"

#include <QHash>
#include <QSet>

namespace {

// A source that another program keeps in tables of its own (counts, losses, overflows): its
// tables (head h, lines l), the columns it gives and the depot it moves.
struct TLedgerRead {
    TLedgerSource Source;
    // Goes into the statement between single quotes as it stands, so it must not contain one.
    const char *Note;
    // Must define the aliases h and l that the other members use; g is taken, since SourceSql
    // joins GoodsInfo under it.
    const char *From;
    const char *Date;
    const char *Bill;
    const char *Goods;
    const char *Depot;
    // In and Out are SQL expressions, not just column names; "0" stands for the side on which a
    // source never moves anything.
    const char *In;
    const char *Out;
};

// A count is booked as its difference from the book quantity: 12 counted against 10 gives in 2,
// out 0; 7 against 10 gives in 0, out 3; equal figures give 0 on both sides.
const TLedgerRead kLedgerReads[] = {
    {TLedgerSource::Check, "库存盘点", "CheckInfo h join CheckDetail l on l.dCheckBillID = h.cID", "h.cDate",
     "l.dCheckBillID", "l.dGoodsID", "l.dDepotID",
     "case when l.dCheckNum - l.dDepotNum > 0 then l.dCheckNum - l.dDepotNum else 0 end",
     "case when l.dCheckNum - l.dDepotNum > 0 then 0 else l.dDepotNum - l.dCheckNum end"},
    {TLedgerSource::Loss, "库存报损", "LossDepot h join LossDepotDetail l on l.dLossBillID = h.lID", "h.lDate",
     "l.dLossBillID", "l.dGoodsID", "h.lDepot", "0", "l.dGoodsNum"},
    {TLedgerSource::Overflow, "库存损溢", "OverflowDepot h join OverflowDetail l on l.dOverflowID = h.fID", "h.fDate",
     "l.dOverflowID", "l.dGoodsID", "h.fDepotID", "l.dGoodsNum", "0"},
};

// What this suite's programs moved, as the stock routine wrote it: each kind with its note and
// the source-menu entry that shows it.
const struct {
    // A kind without an entry here is left out of the ledger, even the whole one, because MovesSql
    // builds its list of kinds from this table. Several kinds may share one source, as the three
    // under Sales do.
    TStockSource Kind;
    TLedgerSource Source;
    const char *Note;
} kLedgerKinds[] = {
    {TStockSource::PurchaseIn, TLedgerSource::PurchaseIn, "采购入库"},
    {TStockSource::PurchaseReturn, TLedgerSource::PurchaseReturn, "采购退货"},
    {TStockSource::RequisitionOut, TLedgerSource::RequisitionOut, "领料出库"},
    {TStockSource::RequisitionReturn, TLedgerSource::RequisitionReturn, "领料退货"},
    {TStockSource::Transfer, TLedgerSource::Transfer, "库存调拨"},
    {TStockSource::DeskSale, TLedgerSource::Sales, "前台销售"},
    {TStockSource::QuickSale, TLedgerSource::Sales, "快餐销售"},
    {TStockSource::Undo, TLedgerSource::Sales, "反结账"},
    {TStockSource::Adjustment, TLedgerSource::All, "账面调整"},
};

// The depot column matched exactly, or every depot.
QString DepotMatch(const QString &column)
{
    // The parentheses keep the "or" from spreading over the conditions that callers join to this
    // one with "and".
    return QStringLiteral("(cast(:all as integer) = 1 or %1 = :depot)").arg(column);
}

QString SourceSql(const TLedgerRead &p)
{
    // The goods column fills %4, which serves as output column, join key and filter at once.
    const QString goods = QLatin1String(p.Goods);
    // Both quantities are cast to the same numeric type, the constant 0 included, so that the
    // parts of the union agree column by column. The texts are filled in by one arg call, so a
    // percent sign inside one of them is not taken for a placeholder.
    return QStringLiteral("select %1 as cDate, %2 as cBillId, '%3' as cNote, %4 as cGoodId, g.gName as cGoodName, "
                          "cast(%5 as numeric(19,4)) as cEnterHouse, cast(%6 as numeric(19,4)) as cOutHouse "
                          "from %7 join GoodsInfo g on g.gID = %4 where %4 = :goods and left(%1, 10) between :b and :e "
                          "and %8")
        .arg(QLatin1String(p.Date), QLatin1String(p.Bill), QString::fromUtf8(p.Note), goods, QLatin1String(p.In),
             QLatin1String(p.Out), QLatin1String(p.From), DepotMatch(QLatin1String(p.Depot)));
}

// The movements of the kinds `source` shows (every kind for All).
QString MovesSql(TLedgerSource source)
{
    // Two texts grow in one pass: the list of kinds to read and the case expression that turns a
    // kind into its note. StockLedger holds one signed quantity, which the select splits in two: 5
    // becomes in 5, out 0, and -3 becomes in 0, out 3.
    QStringList kinds;
    QString note = QStringLiteral("case l.lKind");
    for (const auto &k : kLedgerKinds) {
        note += QStringLiteral(" when %1 then '%2'").arg(static_cast<int>(k.Kind)).arg(QString::fromUtf8(k.Note));
        if (source == TLedgerSource::All || source == k.Source)
            kinds << QString::number(static_cast<int>(k.Kind));
    }
    // Check, Loss and Overflow have no kind in the table. An empty "in ()" would be a syntax
    // error, so the empty string tells StockLedgerSql to leave this part out.
    if (kinds.isEmpty())
        return QString();
    note += QStringLiteral(" else '' end");
    // A date whose first ten characters reach the start is itself no smaller: the index on
    // (goods, date) reads from the start on.
    return QStringLiteral("select l.lDate as cDate, l.lBillID as cBillId, %1 as cNote, l.lGoodsID as cGoodId, "
                          "g.gName as cGoodName, cast(greatest(l.lNum, 0) as numeric(19,4)) as cEnterHouse, "
                          "cast(greatest(-l.lNum, 0) as numeric(19,4)) as cOutHouse from StockLedger l "
                          "join GoodsInfo g on g.gID = l.lGoodsID where l.lGoodsID = :goods and l.lDate >= :b "
                          "and left(l.lDate, 10) between :b and :e and l.lKind in (%2) and %3")
        .arg(note, kinds.join(QLatin1Char(',')), DepotMatch(QStringLiteral("l.lDepotID")));
}

// The texts of a stock-up row, cut as the list stores them.
QString Cut(const QVariant &value)
{
    // Trimmed first, so that leading blanks do not use up the 50 characters.
    return LeftChars(value.toString().trimmed(), 50);
}

} // namespace

// All gives four parts, three from kLedgerReads and one from StockLedger; Check gives just its
// own, Sales just the StockLedger one. No order is set, so a caller that needs one has to add it.
QString StockLedgerSql(TLedgerSource source)
{
    QStringList parts;
    for (const TLedgerRead &p : kLedgerReads)
        if (source == TLedgerSource::All || source == p.Source)
            parts << SourceSql(p);
    const QString moves = MovesSql(source);
    if (!moves.isEmpty())
        parts << moves;
    // Every row counts: two equal consumption rows are two movements.
    return parts.join(QStringLiteral(" union all "));
}

QString StockAlarmSql()
{
    // Both halves of the union come from this template and differ only in the label and the limit
    // condition. Goods with both limits at 10 and a total of 10 meet both conditions and appear
    // twice, once under each label. The inner join drops goods whose type is not in GType.
    const QString part = QStringLiteral(
        "select g.gID, g.gName, t.tName as gtype, g.gUnit, g.gSpec, g.gStockUpper, g.gStockLower, g.gUseStock, "
        "g.gManufact, g.gMemo, g.gJM as gJm, g.gStockM, coalesce(s.num, 0) as num, g.gIsDosage, '%1' as lx "
        "from GoodsInfo g join GType t on t.tID = g.gTypeID left join totals s on s.sGoodsID = g.gID "
        "where g.gUseStock = 1 and (g.gID like :x or g.gName like :x or g.gJM like :x) and %2");
    return QStringLiteral("with totals as (select sGoodsID, sum(sNum) as num from StockInfo group by sGoodsID) ")
           + part.arg(QStringLiteral("超出上限"),
                      QStringLiteral("coalesce(s.num, 0) >= g.gStockUpper and g.gStockUpper <> 0"))
           + QStringLiteral(" union all ")
           + part.arg(QStringLiteral("超出下限"),
                      QStringLiteral("coalesce(s.num, 0) <= g.gStockLower and g.gStockLower <> 0"));
}

QString StockUpListSql(bool filtered)
{
    // num is the stock at hand, sNum the quantity to stock up; the two are independent.
    QString sql = QStringLiteral(
        "select u.sID, u.sGoodsID, u.sGoodsName, u.sJm, u.sStockUpper, u.sStockLower, "
        "coalesce((select sum(s.sNum) from StockInfo s where s.sGoodsID = u.sGoodsID), 0) as num, u.sNum, u.sPrice, "
        "u.sUnit, u.sSpec from StockUP u");
    if (filtered)
        sql += QStringLiteral(" where (u.sGoodsID like :x or u.sJm like :x or u.sGoodsName like :x)");
    return sql + QStringLiteral(" order by u.sID");
}

// Reads all the goods in one query, then handles them one by one in the caller's order. With a
// lower limit of 20 and a total of 12.5 the shortfall is 7.5; without a stock row it is the whole
// 20.
TStockUpOutcome StockUpGoods(const QStringList &goodsIds, const std::function<bool(const QString &name)> &addToExisting,
                             const QSqlDatabase &db)
{
    TStockUpOutcome outcome;
    // Trimmed and without repeats: a second "01" would find the row just inserted for the first
    // and offer to add the same shortfall again.
    QStringList ids;
    for (const QString &id : goodsIds)
        if (!ids.contains(id.trimmed()))
            ids << id.trimmed();
    if (ids.isEmpty())
        return outcome;
    // The goods and their totals as they are now, not as the list showed them.
    const TQuery goods = OpenSqlOn(
        ConnectionOrGlobal(db),
        QStringLiteral(
            "select g.gID, g.gName, g.gJM, g.gUnit, g.gSpec, g.gStockUpper, g.gStockLower, g.gStockM, "
            "g.gStockLower - coalesce(t.num, 0) from GoodsInfo g left join (select sGoodsID, sum(sNum) as num "
            "from StockInfo where sGoodsID = any(cast(:ids as varchar[])) group by sGoodsID) t "
            "on t.sGoodsID = g.gID where g.gID = any(cast(:ids as varchar[])) and g.gUseStock = 1"),
        {{QStringLiteral("ids"), TextArrayParam(ids)}});
    // The query returns its rows in no set order, so this maps each trimmed id to its row.
    QHash<QString, int> rowOf;
    for (int r = 0; r < goods.RecordCount(); ++r)
        rowOf.insert(goods.Value(r, 0).toString().trimmed(), r);
    for (const QString &id : ids) {
        // Goods that do not exist or are not kept in stock gave no row.
        if (!rowOf.contains(id))
            continue;
        const int r = rowOf.value(id);
        const Money shortfall = Money::FromVariant(goods.Value(r, 8));
        // A total exactly at the lower limit leaves nothing to stock up, although the alarm does
        // list it.
        if (shortfall <= Money())
            continue;
        const QString name = Cut(goods.Value(r, 1));
        // One set of parameters serves both the insert and the update. Amounts travel as text and
        // are cast to numeric in the statement.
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
            // "do nothing" turns an existing row into a count of 0 instead of an error, which is
            // what leads on to the question.
            if (ExecSqlOn(
                    ConnectionOrGlobal(db),
                    QStringLiteral(
                        "insert into StockUP (sGoodsID, sGoodsName, sJm, sUnit, sSpec, sStockUpper, "
                        "sStockLower, sPrice, sNum) values (:id, :name, :jm, :unit, :spec, cast(:upper as numeric), "
                        "cast(:lower as numeric), cast(:price as numeric), cast(:num as numeric)) on conflict (sGoodsID) do nothing"),
                    row)
                > 0) {
                ++outcome.Inserted;
                break;
            }
            // Asked in the first round only. If the update then finds the row deleted, the second
            // round inserts, or failing that adds, without asking again. A refusal ends the work
            // on this goods alone; what was written before it stays.
            if (attempt == 0 && !addToExisting(name))
                break;
            // The shortfall ignores what the list already holds: stocking up 8 on a row that has 8
            // makes 16.
            if (ExecSqlOn(ConnectionOrGlobal(db),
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

int SetStockUpQuantity(qint64 id, Money quantity, const QSqlDatabase &db)
{
    // Replaces the quantity, unlike the adding update in StockUpGoods; 0 means that the row no
    // longer exists.
    return ExecSqlOn(ConnectionOrGlobal(db),
                     QStringLiteral("update StockUP set sNum = cast(:num as numeric) where sID = :id"),
                     {{QStringLiteral("num"), quantity.ToString()}, {QStringLiteral("id"), id}});
}

QStringList FindSupplierIds(const QString &typed, const QSqlDatabase &db)
{
    // An empty text becomes "%%", which matches any text. A % or _ typed by the user also works as
    // a wildcard.
    const TQuery q = OpenSqlOn(ConnectionOrGlobal(db),
                               QStringLiteral("select yID from YielderInfo where yID like :x or yName like :x "
                                              "or yAddr like :x or yNameJm like :x order by yID"),
                               {{QStringLiteral("x"), QStringLiteral("%") + typed.trimmed() + QStringLiteral("%")}});
    QStringList ids;
    for (int r = 0; r < q.RecordCount(); ++r)
        ids << q.Value(r, 0).toString();
    return ids;
}
