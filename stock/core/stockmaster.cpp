/*
 * Builds the SQL behind the supplier, depot, goods and stock-up screens and runs it on the
 * caller's connection, or on the global one when that is invalid. Values travel as named
 * parameters, while table and column names are pasted into the text. Which documents name a
 * supplier, a staff member or goods is worked out by walking StockDocKinds, so those checks follow
 * that table; the depot check spells its tables out instead. The delete routines answer with a
 * reason when they refuse, and DeleteDepot alone opens a transaction, because its look and its
 * delete are separate statements.
 */
#include "stock/core/stockmaster.h"

#include "core/pinyin.h"
#include "core/searchtext.h"
#include "core/textutil.h"

#include <QRegularExpression>
#include "service/billguard.h"

void OpenSuppliers(TQuery &query, const QString &typed, const QSqlDatabase &db)
{
    // SearchCondition fills this while it builds the condition, so `where` has to be made before
    // the query runs. For blank text it stays empty, which fits a statement without placeholders.
    TParameterMaps params;
    const QString where =
        typed.trimmed().isEmpty()
            ? QString()
            : QStringLiteral(" where ")
                  + SearchCondition({{QStringLiteral("yID"), QStringLiteral("yName"), QStringLiteral("yLinkMan"),
                                      QStringLiteral("yTel"), QStringLiteral("yMobileTel"), QStringLiteral("yAddr"),
                                      QStringLiteral("yMemo")},
                                     {QStringLiteral("yNameJm")}},
                                    typed, params);
    query = OpenSqlOn(ConnectionOrGlobal(db),
                      QStringLiteral("select yID, yName, yLinkMan, yTel, yMobileTel, yArrearage, yAddr, yMemo, yNameJm "
                                     "from YielderInfo")
                          + where,
                      params);
}

// The id is compared as given, without the trimming SaveSupplier applies, so pass it already
// trimmed.
bool SupplierExists(const QString &id, const QSqlDatabase &db)
{
    return !OpenSqlOn(ConnectionOrGlobal(db), QStringLiteral("select 1 from YielderInfo where yID = :id"),
                      {{QStringLiteral("id"), id}})
                .IsEmpty();
}

// One parameter map serves both statements. A return of 0 means the number was taken when adding,
// or that no supplier has it when updating. The update finds its row by yID and never changes yID,
// so a supplier cannot be renumbered here.
int SaveSupplier(const TSupplier &s, bool add, const QSqlDatabase &db)
{
    // Trimmed once, so that the stored name and the quick code derived from it come from the same
    // text.
    const QString name = s.Name.trimmed();
    const TParameterMaps params{{QStringLiteral("id"), s.Id.trimmed()},
                                {QStringLiteral("name"), name},
                                {QStringLiteral("link"), s.LinkMan.trimmed()},
                                {QStringLiteral("tel"), s.Tel.trimmed()},
                                {QStringLiteral("mobile"), s.MobileTel.trimmed()},
                                {QStringLiteral("addr"), s.Addr.trimmed()},
                                {QStringLiteral("memo"), s.Memo.trimmed()},
                                {QStringLiteral("owed"), s.Arrearage.ToString()},
                                {QStringLiteral("jm"), LeftChars(PinyinInitials(name), 50)}};
    // A number already in use leaves the existing row untouched and gives 0 rows instead of a key
    // error; the caller has to look at the count.
    if (add)
        return ExecSqlOn(
            ConnectionOrGlobal(db),
            QStringLiteral("insert into YielderInfo (yID, yName, yLinkMan, yTel, yMobileTel, yAddr, yMemo, "
                           "yArrearage, yNameJm) values (:id, :name, :link, :tel, :mobile, :addr, :memo, "
                           ":owed, :jm) on conflict (yID) do nothing"),
            params);
    return ExecSqlOn(ConnectionOrGlobal(db),
                     QStringLiteral("update YielderInfo set yName = :name, yLinkMan = :link, yTel = :tel, "
                                    "yMobileTel = :mobile, yAddr = :addr, yMemo = :memo, yArrearage = :owed, "
                                    "yNameJm = :jm where yID = :id"),
                     params);
}

// The test for documents sits in the delete's own where clause, so a supplier with documents
// simply yields 0 rows. That count cannot tell a refused supplier from a missing one, so a second
// query finds the reason.
TSupplierDelete DeleteSupplier(const QString &id, const QSqlDatabase &db)
{
    // One exists test is collected for each supplier column in the kinds' heads. At least one kind
    // must have such a column: with an empty list the statement would read `not ()`, which is not
    // valid SQL.
    QStringList named;
    for (const TStockDocKindInfo &k : StockDocKinds())
        for (const THeadColumn &c : k.HeadColumns)
            if (c.Value == THeadValue::Supplier)
                named << QStringLiteral("exists (select 1 from %1 where %2 = :id)").arg(k.HeadTable, c.Column);
    const QString documents = named.join(QStringLiteral(" or "));
    const TParameterMaps params{{QStringLiteral("id"), id}};
    if (ExecSqlOn(ConnectionOrGlobal(db),
                  QStringLiteral("delete from YielderInfo where yID = :id and not (%1)").arg(documents), params)
        > 0)
        return TSupplierDelete::Deleted;
    // A select without a from clause gives exactly one row, so Value(0, 0) is there even when the
    // supplier is not. True means a document names it; false means there was no such supplier to
    // delete.
    const TQuery why = OpenSqlOn(ConnectionOrGlobal(db), QStringLiteral("select ") + documents, params);
    return why.Value(0, 0).toBool() ? TSupplierDelete::HasDocuments : TSupplierDelete::Gone;
}

namespace {

// "采购入库3张、库存调拨1张" from one count per kind, in the order of the kinds; "" when all are 0.
QString KindCounts(const TQuery &counts)
{
    QStringList parts;
    // Column i of the query must be the count for kinds[i]. The callers keep to this by building
    // their select lists from the same StockDocKinds loop.
    const QList<TStockDocKindInfo> &kinds = StockDocKinds();
    for (int i = 0; i < kinds.size(); ++i)
        if (const qlonglong n = counts.Value(0, i).toLongLong(); n > 0)
            parts << kinds[i].Caption + QString::number(n) + QStringLiteral("张");
    return parts.join(QStringLiteral("、"));
}

} // namespace

// The result is a bare chain of `or` terms over unqualified column names, so put it in brackets
// before joining it to another condition with `and`. A new THeadValue that holds a staff number
// must be added to the test here, or documents naming that person go uncounted.
QString HeadNamesStaff(const TStockDocKindInfo &kind)
{
    using V = THeadValue;
    QStringList columns;
    for (const THeadColumn &c : kind.HeadColumns)
        if (c.Value == V::Operator || c.Value == V::Keeper || c.Value == V::Buyer || c.Value == V::ShopManager
            || c.Value == V::InKeeper)
            columns << c.Column + QStringLiteral(" = :id");
    return columns.join(QStringLiteral(" or "));
}

// Each kind gives one scalar count, all in a single row for KindCounts. A head matches once
// however many of its columns hold the id: a document whose operator and keeper are the same
// person counts as 1, not 2. In keepers are counted too.
QString StockDocumentsNamingStaff(const QString &id, const QSqlDatabase &db)
{
    QStringList counts;
    for (const TStockDocKindInfo &k : StockDocKinds())
        counts << QStringLiteral("(select count(*) from %1 where %2)").arg(k.HeadTable, HeadNamesStaff(k));
    return KindCounts(OpenSqlOn(ConnectionOrGlobal(db), QStringLiteral("select ") + counts.join(QStringLiteral(", ")),
                                {{QStringLiteral("id"), id}}));
}

namespace {

// Per kind, whether a line of it names goods :id.
QStringList GoodsLineUses(bool counted)
{
    QStringList uses;
    // The counted form takes distinct document numbers, because a document may list the same goods
    // on several lines: three lines under one number count as 1. The other form only asks whether
    // a line exists.
    for (const TStockDocKindInfo &k : StockDocKinds())
        uses << (counted ? QStringLiteral("(select count(distinct %3) from %1 where %2GoodsID = :id)")
                         : QStringLiteral("exists (select 1 from %1 where %2GoodsID = :id)"))
                    .arg(k.LineTable, k.LinePrefix, k.LineKey);
    return uses;
}

} // namespace

// A negative quantity counts as stock held, while a row standing at 0 does not block. The terms
// are joined by `or` without outer brackets, so a caller that negates or extends the condition
// must add them.
QString GoodsInStockUseCondition()
{
    return QStringLiteral("exists (select 1 from StockInfo where sGoodsID = :id and sNum <> 0) or ")
           + GoodsLineUses(false).join(QStringLiteral(" or "));
}

// Stock is looked at first, and the documents are counted only when no depot holds a quantity, so
// the message gives one reason at a time. The lookup goes by `id`; `name` serves the message
// alone.
QString GoodsStockUseRefusal(const QString &id, const QString &name, const QSqlDatabase &db)
{
    const TParameterMaps params{{QStringLiteral("id"), id}};
    // The left join keeps stock whose depot row is gone; such a row is shown under its depot
    // number.
    const TQuery held =
        OpenSqlOn(ConnectionOrGlobal(db),
                  QStringLiteral("select coalesce(d.sName, s.sID), s.sNum from StockInfo s left join SetDepot d "
                                 "on d.sID = s.sID where s.sGoodsID = :id and s.sNum <> 0 order by s.sID"),
                  params);
    QStringList depots;
    for (int r = 0; r < held.RecordCount(); ++r)
        depots << held.Value(r, 0).toString().trimmed() + PlainNumberText(Money::FromVariant(held.Value(r, 1)));
    // Both texts go into one arg call, so a goods name that itself contains "%2" is not taken for
    // a placeholder.
    if (!depots.isEmpty())
        return QStringLiteral("商品[%1]还有库存（%2），不能删除！").arg(name, depots.join(QStringLiteral("、")));
    const QString documents = KindCounts(OpenSqlOn(
        ConnectionOrGlobal(db), QStringLiteral("select ") + GoodsLineUses(true).join(QStringLiteral(", ")), params));
    if (!documents.isEmpty())
        return QStringLiteral("商品[%1]已有库存单据（%2），不能删除！").arg(name, documents);
    return QString();
}

// An existing "000" keeps its name, keeper and default flag, so this can be called repeatedly. The
// literal number must stay equal to kSystemDepotId.
void EnsureSystemDepot(const QSqlDatabase &db)
{
    ExecSqlOn(ConnectionOrGlobal(db),
              QStringLiteral("insert into SetDepot (sID, sName, sAdmin, sMemo, sIsDefault) "
                             "values ('000', '总仓库', '', '系统默认仓库', 1) on conflict (sID) do nothing"));
}

// The two halves exclude each other: the first takes depots whose keeper is found in
// PersonnelInfo, the second those whose keeper is null or unknown. Their columns are matched by
// position, so change both lists together. No order is set.
void OpenDepots(TQuery &query, const QSqlDatabase &db)
{
    query = OpenSqlOn(ConnectionOrGlobal(db),
                      QStringLiteral("select d.sID, d.sName, p.pName as sAdminName, d.sMemo, d.sIsDefault, d.sAdmin "
                                     "from SetDepot d join PersonnelInfo p on p.pID = d.sAdmin "
                                     "union all select d.sID, d.sName, d.sAdmin, d.sMemo, d.sIsDefault, d.sAdmin "
                                     "from SetDepot d "
                                     "where not exists (select 1 from PersonnelInfo p where p.pID = d.sAdmin)"));
}

// Number and name are trimmed, keeper and memo stored as given. Only this depot's row is written,
// so the default flag of other depots stays as it was.
int SaveDepot(const TDepot &d, bool add, const QSqlDatabase &db)
{
    const TParameterMaps params{{QStringLiteral("id"), d.Id.trimmed()},
                                {QStringLiteral("name"), d.Name.trimmed()},
                                {QStringLiteral("admin"), d.Admin},
                                {QStringLiteral("memo"), d.Memo},
                                {QStringLiteral("flag"), d.IsDefault ? 1 : 0}};
    // The insert names no columns, so the values must follow the table's own column order; a
    // column added or moved in SetDepot has to be matched here.
    if (add)
        return ExecSqlOn(ConnectionOrGlobal(db),
                         QStringLiteral("insert into SetDepot values (:id, :name, :admin, :memo, :flag) "
                                        "on conflict (sID) do nothing"),
                         params);
    return ExecSqlOn(ConnectionOrGlobal(db),
                     QStringLiteral("update SetDepot set sName = :name, sAdmin = :admin, sMemo = :memo, "
                                    "sIsDefault = :flag where sID = :id"),
                     params);
}

// Any whitespace is refused, tabs and full-width spaces included, anywhere in the number: "A01"
// passes, "A_1" does not. An empty number passes too, and SaveDepot does not call this, so the
// caller checks both first.
QString DepotIdProblem(const QString &id)
{
    for (const QChar c : id)
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c.isSpace())
            return QStringLiteral("仓库编号不能含有空格、“%”或“_”, 请重新录入! ");
    return QString();
}

TDepotDelete DeleteDepot(const QString &id, const QSqlDatabase &db)
{
    // These tables are listed by hand, not taken from StockDocKinds, so a new kind of document
    // must be added here as well. A transfer counts whether the depot is its source or its target.
    const QString documents = QStringLiteral(
        "exists (select 1 from DepotInto where dDepotId = :id) or exists (select 1 from DeIntoCancel where dDepotId = :id) "
        "or exists (select 1 from DepotOut where dDepotId = :id) or exists (select 1 from DeOutCancel where dDepotId = :id) "
        "or exists (select 1 from StorageMove where sOutDepot = :id or sIntoDepot = :id)");
    const QString stock = QStringLiteral("exists (select 1 from StockInfo where sID = :id and sNum <> 0)");
    const TParameterMaps params{{QStringLiteral("id"), id}};
    // Every statement below uses this one connection; the row lock belongs to its transaction and
    // would not cover work done on another.
    const QSqlDatabase con = ConnectionOrGlobal(db);
    // Stays Gone when the locking select finds no row.
    TDepotDelete result = TDepotDelete::Gone;
    BeginTransaction(con);
    try {
        // The row first: a document or a settlement storing stock here holds it (for key share)
        // until it commits, and the look after the lock sees what it stored.
        if (!OpenSqlOn(con, QStringLiteral("select 1 from SetDepot where sID = :id for update"), params).IsEmpty()) {
            // Kept apart from the locking select on purpose: at PostgreSQL's default isolation
            // level each statement takes a new snapshot, so this one sees what was committed while
            // the lock was waited for. Stock is reported ahead of documents when both apply.
            const TQuery why = OpenSqlOn(con, QStringLiteral("select %1, %2").arg(stock, documents), params);
            if (why.Value(0, 0).toBool()) {
                result = TDepotDelete::HoldsStock;
            } else if (why.Value(0, 1).toBool()) {
                result = TDepotDelete::HasDocuments;
            } else {
                ExecSqlOn(con, QStringLiteral("delete from SetDepot where sID = :id"), params);
                result = TDepotDelete::Deleted;
            }
        }
        // Refusals commit too; nothing was changed, and this releases the row lock.
        CommitTransaction(con);
    } catch (...) {
        // The failure may already have ended the transaction, so roll back only if one is still
        // open. The original exception then goes on to the caller.
        if (InTransaction(con))
            RollbackAfterFailure(con);
        throw;
    }
    return result;
}

void OpenStockGoods(TQuery &query, const QString &depotId, const QString &typed, int dosage, const QSqlDatabase &db)
{
    TParameterMaps params{{QStringLiteral("depot"), depotId}};
    // The depot test belongs in the join, not in the where clause, or goods without a stock row
    // there would drop out of the list. The depot's cost counts only above 0: a row with quantity
    // -2 and cost 3.5 for goods whose gStockM is 4 shows cost 4 and quantity -2.
    QString sql = QStringLiteral(
        "select g.gID, g.gName, g.gUnit, g.gSpec, case when s.sNum > 0 then s.sPrice else g.gStockM end as sPrice, g.gJM, "
        "coalesce(s.sNum, 0) as sNum from GoodsInfo g "
        "left join StockInfo s on s.sID = :depot and s.sGoodsID = g.gID where g.gUseStock = 1");
    // Any negative value leaves the filter out, so both sorts of goods are listed.
    if (dosage >= 0) {
        sql += QStringLiteral(" and g.gIsDosage = :dosage");
        params.push_back({QStringLiteral("dosage"), dosage});
    }
    if (!typed.trimmed().isEmpty())
        sql += QStringLiteral(" and ")
               + SearchCondition({{QStringLiteral("g.gID"), QStringLiteral("g.gName")}, {QStringLiteral("g.gJM")}},
                                 typed, params);
    query = OpenSqlOn(ConnectionOrGlobal(db), sql, params);
}

// Unlike OpenStockGoods, this does not test gUseStock, so a line can still be changed after its
// goods stopped being kept in stock. Both branches return the same columns in the same order.
void OpenModGoods(TQuery &query, const QString &depotId, const QString &goodsId, bool goodsRow, const QSqlDatabase &db)
{
    const QString columns = QStringLiteral("select g.gID, g.gName, g.gUnit, g.gSpec, g.gJM, ");
    if (goodsRow) {
        // The stock is the depot's, as every other line path shows it: the goods' own gStockNum
        // is never kept.
        query = OpenSqlOn(ConnectionOrGlobal(db),
                          columns
                              + QStringLiteral("g.gStockM as sPrice, coalesce(s.sNum, 0) as sNum from GoodsInfo g "
                                               "left join StockInfo s on s.sID = :depot and s.sGoodsID = g.gID "
                                               "where g.gID = :goods"),
                          {{QStringLiteral("depot"), depotId}, {QStringLiteral("goods"), goodsId}});
        return;
    }
    // The cost here is the row's own, even at a quantity of 0 or less, where OpenStockGoods would
    // show gStockM.
    query = OpenSqlOn(ConnectionOrGlobal(db),
                      columns
                          + QStringLiteral("s.sPrice, s.sNum from StockInfo s join GoodsInfo g on g.gID = s.sGoodsID "
                                           "where s.sID = :depot and s.sGoodsID = :goods"),
                      {{QStringLiteral("depot"), depotId}, {QStringLiteral("goods"), goodsId}});
}

// A missing key means the goods are unknown or not kept in stock, which differs from a figure of
// 0; test with contains, since value() gives a default for both. Repeated ids in `goods` do no
// harm, as the array only filters GoodsInfo.
QHash<QString, Money> DepotStockFigures(const QString &depotId, const QStringList &goods, const QSqlDatabase &db)
{
    QStringList ids;
    for (const QString &g : goods)
        ids << g.trimmed();
    // The ids travel as one array parameter, so the statement text is the same for any number of
    // goods.
    const TQuery q =
        OpenSqlOn(ConnectionOrGlobal(db),
                  QStringLiteral("select g.gID, coalesce(s.sNum, 0) from GoodsInfo g left join StockInfo s "
                                 "on s.sID = :depot and s.sGoodsID = g.gID where g.gUseStock = 1 "
                                 "and g.gID = any(cast(:goods as varchar[]))"),
                  {{QStringLiteral("depot"), depotId}, {QStringLiteral("goods"), TextArrayParam(ids)}});
    QHash<QString, Money> figures;
    for (int r = 0; r < q.RecordCount(); ++r)
        figures.insert(q.Value(r, 0).toString().trimmed(), Money::FromVariant(q.Value(r, 1)));
    return figures;
}

bool IsPlainNumberText(const QString &typed)
{
    // Digits are needed on at least one side of the point: "5.", ".5" and "-3" match, while ".",
    // "1,000" and empty text do not. A sign is accepted, so range checks are left to the caller.
    static const QRegularExpression plain(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    return plain.match(typed.trimmed()).hasMatch();
}

bool ParseStockNumber(const QString &typed, Money &value)
{
    // The form is tested first, so `value` is not touched by text of the wrong form. Text of the
    // right form can still fail in TryParse.
    return IsPlainNumberText(typed) && Money::TryParse(typed.trimmed(), value);
}

QList<TStockUpRow> ReadStockUpRows(const QSqlDatabase &db)
{
    const TQuery q =
        OpenSqlOn(ConnectionOrGlobal(db), QStringLiteral("select sID, sGoodsID, sGoodsName, sUnit, sSpec, sNum, sPrice "
                                                         "from StockUP order by sID"));
    QList<TStockUpRow> rows;
    // The values are placed by position, so the select list must keep the order of TStockUpRow's
    // fields. Id is what DeleteStockUpRows later takes.
    for (int r = 0; r < q.RecordCount(); ++r)
        rows << TStockUpRow{q.Value(r, 0).toLongLong(),         q.Value(r, 1).toString().trimmed(),
                            q.Value(r, 2).toString().trimmed(), q.Value(r, 3).toString().trimmed(),
                            q.Value(r, 4).toString().trimmed(), Money::FromVariant(q.Value(r, 5)),
                            Money::FromVariant(q.Value(r, 6))};
    return rows;
}

int DeleteStockUpRows(const QList<qint64> &ids, const QSqlDatabase &db)
{
    // Nothing to delete, so the database is not asked.
    if (ids.isEmpty())
        return 0;
    QStringList numbers;
    for (qint64 id : ids)
        numbers << QString::number(id);
    // The count can be lower than the number of ids, when another station has already removed some
    // of the rows; that is not an error.
    return ExecSqlOn(ConnectionOrGlobal(db),
                     QStringLiteral("delete from StockUP where sID = any(cast(:ids as bigint[]))"),
                     {{QStringLiteral("ids"), TextArrayParam(numbers)}});
}
