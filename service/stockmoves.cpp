#include "service/stockmoves.h"

#include "service/billguard.h"
#include "core/textutil.h"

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

} // namespace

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
    // A row first made by another station waits here for that station's commit; the rows are
    // made in key order, the order of the locks below.
    ExecBillSql(db,
                QStringLiteral("insert into StockInfo (sID, sGoodsID, sNum, sPrice) select distinct d, g, 0, 0 from ")
                    + kKeys + QStringLiteral(" order by d, g on conflict (sID, sGoodsID) do nothing"),
                params);
    TQuery held = OpenBillSql(db,
                              QStringLiteral("select s.sID, s.sGoodsID, s.sNum, s.sPrice from StockInfo s "
                                             "where (s.sID, s.sGoodsID) in (select d, g from ")
                                  + kKeys + QStringLiteral(") order by s.sID, s.sGoodsID for update of s"),
                              params);
    for (held.First(); !held.Eof(); held.Next())
        figures[{held.Fields(0).AsString(), held.Fields(1).AsString()}] = {held.Fields(2).AsMoney(), held.Fields(3).AsMoney()};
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
    const QString date = note.Date.isEmpty() ? DateTimeText(0, CurrentDateTime()) : note.Date;
    ExecBillSql(db,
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

} // namespace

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
    std::map<TStockKey, TStockFigure> figures = LockStock(db, keys);
    QList<Money> changes;
    for (const TStockMove &m : moves) {
        TStockFigure &f = figures[{m.DepotId, m.GoodsId}];
        const Money before = f.Num;
        f = m.Rule ? m.Rule(f, m.Quantity, m.Price) : TStockFigure{f.Num + m.Quantity, f.Price};
        changes << f.Num - before;
    }
    WriteLedger(db, note, moves, changes);
    QStringList depots;
    QStringList goods;
    for (const TStockKey &k : keys) {
        depots << k.DepotId;
        goods << k.GoodsId;
    }
    if (relative) {
        // Only quantities added: the change itself is written, summed per row.
        QStringList quantities;
        for (const TStockMove &m : moves)
            quantities << m.Quantity.ToString();
        ExecBillSql(db,
                    QStringLiteral("update StockInfo s set sNum = s.sNum + t.q from (select d, g, sum(q) as q from "
                                   "unnest(cast(:depots as varchar[]), cast(:goods as varchar[]), "
                                   "cast(:quantities as numeric[])) as u(d, g, q) group by d, g) t "
                                   "where s.sID = t.d and s.sGoodsID = t.g"),
                    {{QStringLiteral("depots"), TextArrayParam(depots)},
                     {QStringLiteral("goods"), TextArrayParam(goods)},
                     {QStringLiteral("quantities"), TextArrayParam(quantities)}});
        return figures;
    }
    QStringList fd, fg, fn, fp;
    for (const auto &[key, f] : figures) {
        fd << key.DepotId;
        fg << key.GoodsId;
        fn << f.Num.ToString();
        fp << f.Price.ToString();
    }
    ExecBillSql(db,
                QStringLiteral("update StockInfo s set sNum = t.n, sPrice = t.p from unnest(cast(:depots as varchar[]), "
                               "cast(:goods as varchar[]), cast(:nums as numeric[]), cast(:prices as numeric[])) "
                               "as t(d, g, n, p) where s.sID = t.d and s.sGoodsID = t.g"),
                {{QStringLiteral("depots"), TextArrayParam(fd)},
                 {QStringLiteral("goods"), TextArrayParam(fg)},
                 {QStringLiteral("nums"), TextArrayParam(fn)},
                 {QStringLiteral("prices"), TextArrayParam(fp)}});
    return figures;
}
