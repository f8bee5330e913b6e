#include "service/stockmoves.h"

#include "service/billguard.h"
#include "core/textutil.h"

#include <QSet>
#include <QStringList>

std::strong_ordering TStockKey::operator<=>(const TStockKey &o) const
{
    // Byte order of the UTF-8 texts, as the database's C collation sorts them.
    // (std::string compares its chars as unsigned bytes.)
    if (const auto c = DepotId.toStdString() <=> o.DepotId.toStdString(); c != 0)
        return c;
    return GoodsId.toStdString() <=> o.GoodsId.toStdString();
}

namespace {

const QString kKeys = QStringLiteral("unnest(cast(:depots as varchar[]), cast(:goods as varchar[])) as t(d, g)");

QString LedgerDate(const TStockNote &note)
{
    return note.Date.isEmpty() ? DateTimeText(0, CurrentDateTime()) : note.Date;
}

} // namespace

TStockMastersGone LockStockMasters(const QSqlDatabase &db, const QStringList &depots, const QStringList &goods)
{
    TStockMastersGone gone;
    if (depots.isEmpty() && goods.isEmpty())
        return gone;
    // One statement: the depots' rows locked before the goods' (the first item of the union is
    // read first), each in id order.
    const TQuery held = OpenSqlOn(
        db,
        QStringLiteral("with d as materialized (select sID from SetDepot where sID = any(cast(:depots as varchar[])) "
                       "order by sID for key share), "
                       "g as materialized (select gID from GoodsInfo where gID = any(cast(:goods as varchar[])) "
                       "order by gID for key share) "
                       "select 0, sID from d union all select 1, gID from g"),
        {{QStringLiteral("depots"), TextArrayParam(depots)}, {QStringLiteral("goods"), TextArrayParam(goods)}});
    QSet<QString> found[2];
    for (int r = 0; r < held.RecordCount(); ++r)
        found[held.Value(r, 0).toInt()].insert(held.Value(r, 1).toString());
    for (const QString &d : depots)
        if (!found[0].contains(d) && !gone.Depots.contains(d))
            gone.Depots << d;
    for (const QString &g : goods)
        if (!found[1].contains(g) && !gone.Goods.contains(g))
            gone.Goods << g;
    return gone;
}

std::map<TStockKey, TStockFigure> LockStock(const QSqlDatabase &db, const std::vector<TStockKey> &keys)
{
    std::map<TStockKey, TStockFigure> figures;
    if (keys.empty())
        return figures;
    QStringList depots;
    QStringList goods;
    for (const TStockKey &k : keys) {
        depots << k.DepotId;
        goods << k.GoodsId;
    }
    const TParameterMaps params{{QStringLiteral("depots"), TextArrayParam(depots)},
                                {QStringLiteral("goods"), TextArrayParam(goods)}};
    // One pass in key order: each row is made (0 at 0) or, where it exists, locked (an update
    // whose condition is false locks the row and changes nothing). A row first made by another
    // station waits here for that station's commit. Every row is thus taken in key order, made
    // or found, as the relative moves' single statement takes them: a writer waiting for a lower
    // row never holds a higher one it has just made.
    ExecSqlOn(db,
              QStringLiteral("insert into StockInfo (sID, sGoodsID, sNum, sPrice) select distinct d, g, 0, 0 from ")
                  + kKeys
                  + QStringLiteral(" order by d, g on conflict (sID, sGoodsID) do update set sNum = StockInfo.sNum "
                                   "where false"),
              params);
    // The figures as the rows hold them under the locks just taken.
    TQuery held = OpenSqlOn(db,
                            QStringLiteral("select s.sID, s.sGoodsID, s.sNum, s.sPrice from StockInfo s "
                                           "where (s.sID, s.sGoodsID) in (select d, g from ")
                                + kKeys + QStringLiteral(") order by s.sID, s.sGoodsID for update of s"),
                            params);
    for (held.First(); !held.Eof(); held.Next())
        figures[{held.Fields(0).AsString(), held.Fields(1).AsString()}] = {held.Fields(2).AsMoney(),
                                                                           held.Fields(3).AsMoney()};
    return figures;
}

namespace {

// One ledger row per move, each with what it changed the quantity by.
void WriteLedger(const QSqlDatabase &db, const TStockNote &note, const std::vector<TStockMove> &moves,
                 const QList<Money> &changes)
{
    QStringList depots, goods, nums;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        if (changes[int(i)].IsZero())
            continue;
        depots << moves[i].DepotId;
        goods << moves[i].GoodsId;
        nums << changes[int(i)].ToString();
    }
    if (depots.isEmpty())
        return;
    const QString date = LedgerDate(note);
    ExecSqlOn(db,
              QStringLiteral("insert into StockLedger (lDate, lDepotID, lGoodsID, lKind, lBillID, lNum) "
                             "select :date, d, g, :kind, :bill, n from unnest(cast(:depots as varchar[]), "
                             "cast(:goods as varchar[]), cast(:nums as numeric[])) with ordinality as t(d, g, n, i) "
                             "order by i"),
              {{QStringLiteral("date"), date},
               {QStringLiteral("kind"), static_cast<int>(note.Source)},
               {QStringLiteral("bill"), note.BillId},
               {QStringLiteral("depots"), TextArrayParam(depots)},
               {QStringLiteral("goods"), TextArrayParam(goods)},
               {QStringLiteral("nums"), TextArrayParam(nums)}});
}

// The single statement of relative moves: `moves` (a select of d, g, q and the order i of the
// ledger's rows, one row or several per key) after the statements of `alongside`. The depots
// and goods the moves name are locked first, as LockStockMasters locks them (the stock rows'
// insert reads both lists before its first row): the moves of a goods that is gone are left
// out, and the depots gone come back as rows of their own (a null goods). The insert takes
// its input in (depot, goods) order and, row by row, makes the missing row with the change or
// locks the existing one and adds the change to it (a row another station holds or has just
// made waits here for that station's end): the rows are taken in key order, each changed only
// once the ones before it are held, as LockStock takes them. The ledger's rows are the moves
// that change a quantity, in their order.
TQuery MoveRelative(const QSqlDatabase &db, const TStockNote &note, const QString &alongside, const QString &moves,
                    TParameterMaps params)
{
    params.push_back({QStringLiteral("ledgerDate"), LedgerDate(note)});
    params.push_back({QStringLiteral("ledgerKind"), static_cast<int>(note.Source)});
    params.push_back({QStringLiteral("ledgerBill"), note.BillId});
    return OpenSqlOn(
        db,
        QStringLiteral("with ") + alongside + QStringLiteral("asked as materialized (") + moves
            + QStringLiteral(
                "), held_depots as materialized (select sID from SetDepot where sID in (select d from asked) "
                "order by sID for key share), "
                "held_goods as materialized (select gID from GoodsInfo where gID in (select g from asked) "
                "order by gID for key share), "
                "m as materialized (select d, g, q, i from asked where g in (select gID from held_goods)), "
                "ledger as (insert into StockLedger (lDate, lDepotID, lGoodsID, lKind, lBillID, lNum) "
                "select :ledgerDate, d, g, :ledgerKind, :ledgerBill, q from m where q <> 0 order by i), "
                "written as (insert into StockInfo (sID, sGoodsID, sNum, sPrice) select d, g, sum(q), 0 "
                "from m where d in (select sID from held_depots) group by d, g order by d, g "
                "on conflict (sID, sGoodsID) do update set sNum = StockInfo.sNum + excluded.sNum "
                "returning sID, sGoodsID, sNum, sPrice) "
                "select sID, sGoodsID, sNum, sPrice from written union all "
                "select distinct d, null, 0, 0 from m where d not in (select sID from held_depots)"),
        params);
}

// The depots gone that MoveRelative's answer names; the figures written into `figures`.
QStringList ReadMoved(TQuery &answer, std::map<TStockKey, TStockFigure> *figures)
{
    QStringList gone;
    for (answer.First(); !answer.Eof(); answer.Next()) {
        if (answer.Fields(1).IsNull())
            gone << answer.Fields(0).AsString();
        else if (figures)
            (*figures)[{answer.Fields(0).AsString(), answer.Fields(1).AsString()}] = {answer.Fields(2).AsMoney(),
                                                                                      answer.Fields(3).AsMoney()};
    }
    return gone;
}

} // namespace

QStringList MoveStockBy(const QSqlDatabase &db, const TStockNote &note, const QString &moves,
                        const TParameterMaps &params, const QString &alongside)
{
    TQuery answer =
        MoveRelative(db, note, alongside.isEmpty() ? QString() : alongside + QStringLiteral(", "),
                     QStringLiteral("select d, g, coalesce(q, 0) as q, row_number() over (order by d, g) as i from (")
                         + moves + QStringLiteral(") as t(d, g, q)"),
                     params);
    return ReadMoved(answer, nullptr);
}

std::map<TStockKey, TStockFigure> MoveStock(const QSqlDatabase &db, const TStockNote &note,
                                            const std::vector<TStockMove> &moves)
{
    if (moves.empty())
        return {};
    std::vector<TStockKey> keys;
    bool relative = true;
    for (const TStockMove &m : moves) {
        keys.push_back({m.DepotId, m.GoodsId});
        relative = relative && !m.Rule;
    }
    if (relative) {
        // Only quantities added: one statement makes, locks and changes the rows and writes
        // the ledger; the figures are the rows as written.
        QStringList depots, goods, quantities;
        for (const TStockMove &m : moves) {
            depots << m.DepotId;
            goods << m.GoodsId;
            quantities << m.Quantity.ToString();
        }
        TQuery written = MoveRelative(db, note, QString(),
                                      QStringLiteral("select d, g, q, i from unnest(cast(:depots as varchar[]), "
                                                     "cast(:goods as varchar[]), cast(:quantities as numeric[])) "
                                                     "with ordinality as t(d, g, q, i)"),
                                      {{QStringLiteral("depots"), TextArrayParam(depots)},
                                       {QStringLiteral("goods"), TextArrayParam(goods)},
                                       {QStringLiteral("quantities"), TextArrayParam(quantities)}});
        std::map<TStockKey, TStockFigure> figures;
        if (const QStringList gone = ReadMoved(written, &figures); !gone.isEmpty())
            throw ERefused(QStringLiteral("仓库[%1]已被删除！").arg(gone.join(QStringLiteral("、"))));
        return figures;
    }
    std::map<TStockKey, TStockFigure> figures = LockStock(db, keys);
    QList<Money> changes;
    for (const TStockMove &m : moves) {
        TStockFigure &f = figures[{m.DepotId, m.GoodsId}];
        const Money before = f.Num;
        f = m.Rule ? m.Rule(f, m.Quantity, m.Price) : TStockFigure{f.Num + m.Quantity, f.Price};
        changes << f.Num - before;
    }
    WriteLedger(db, note, moves, changes);
    QStringList fd, fg, fn, fp;
    for (const auto &[key, f] : figures) {
        fd << key.DepotId;
        fg << key.GoodsId;
        fn << f.Num.ToString();
        fp << f.Price.ToString();
    }
    ExecSqlOn(db,
              QStringLiteral("update StockInfo s set sNum = t.n, sPrice = t.p from unnest(cast(:depots as varchar[]), "
                             "cast(:goods as varchar[]), cast(:nums as numeric[]), cast(:prices as numeric[])) "
                             "as t(d, g, n, p) where s.sID = t.d and s.sGoodsID = t.g"),
              {{QStringLiteral("depots"), TextArrayParam(fd)},
               {QStringLiteral("goods"), TextArrayParam(fg)},
               {QStringLiteral("nums"), TextArrayParam(fn)},
               {QStringLiteral("prices"), TextArrayParam(fp)}});
    return figures;
}
