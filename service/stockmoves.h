#pragma once

// The one way stock figures change. Every writer of StockInfo (the settlements, their undo, the
// stock documents) hands its (depot, goods, quantity) rows to MoveStock, which makes the
// missing rows and locks all of them in (depot, goods) order, made or found, and changes them
// under those locks: a rule only once all are locked and read; a quantity merely added within
// the one statement that takes the rows, which no other station sees before the commit and
// which changes all or none. One lock order for everyone: two writers touching the same goods
// in any order wait for each other instead of deadlocking, and each change is decided on
// figures nobody else can change.
// Each change is also written to the movement ledger (StockLedger) in the same transaction, so
// that what went in less what went out is what a depot holds.
// QtCore and QtSql only: the front desk, the back office and the touch programs share it.

#include "core/money.h"
#include "core/sqlhelper.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <compare>
#include <map>
#include <vector>

// The quantity on hand and the moving-average cost of one depot's goods.
struct TStockFigure {
    Money Num;
    Money Price;
    bool operator==(const TStockFigure &) const = default;
};

// A stock rule: the figure a row gets from the figure it holds and a moved quantity and price.
using TStockRule = TStockFigure (*)(const TStockFigure &held, Money quantity, Money price);

// What moved the stock, as StockLedger.lKind stores it (the ledger's own numbers: 1, 6 and 7 are
// the counts, losses and overflows another program keeps in their own tables).
enum class TStockSource {
    PurchaseIn = 2,
    PurchaseReturn = 3,
    RequisitionOut = 4,
    RequisitionReturn = 5,
    Transfer = 8,
    DeskSale = 9,   // a front-desk settlement
    QuickSale = 10, // a fast-food sale (its returned lines too)
    Undo = 11,      // a front-desk settlement undone
    Adjustment = 12 // what the stock held beyond its recorded movements when the ledger began
};

// The ledger's record of one call: its source, the document or settlement number and the date
// ("YYYY-MM-DD" or "YYYY-MM-DD hh:mm"; empty: now).
struct TStockNote {
    TStockSource Source;
    QString BillId;
    QString Date;
};

struct TStockKey {
    QString DepotId;
    QString GoodsId;
    // Ordered as the server orders these texts (byte order: the database's C collation).
    std::strong_ordering operator<=>(const TStockKey &o) const;
    bool operator==(const TStockKey &o) const = default;
};

struct TStockMove {
    QString DepotId;
    QString GoodsId;
    Money Quantity;
    Money Price;
    // Null: the quantity is added to the row as it stands (a sale takes a negative one) and
    // the cost stays. Otherwise the rule's figure is written.
    TStockRule Rule = nullptr;
};

// The depots and goods a stock move names that no longer exist (deleted, or never made).
struct TStockMastersGone {
    QStringList Depots;
    QStringList Goods;
    bool IsEmpty() const { return Depots.isEmpty() && Goods.isEmpty(); }
};

// Locks the SetDepot rows of `depots` and the GoodsInfo rows of `goods` (for key share: an edit
// of a depot or a goods goes on, a deletion waits) for the caller's transaction, depots first,
// each in id order, and returns those that do not exist. A deletion that comes later waits for
// the caller's commit and then reads the stock and documents it stored (DeleteDepot,
// DeleteGoods lock the row before they look); one that came first has taken the row away. A
// rule call it before it locks the stock rows, which a goods' deletion clears after its own
// lock. Runs inside the caller's transaction on `db`; throws EDatabaseError.
TStockMastersGone LockStockMasters(const QSqlDatabase &db, const QStringList &depots, const QStringList &goods);

// Makes the StockInfo rows of `keys` that do not exist yet (0 at 0) and locks every one of them
// for the caller's transaction in (depot, goods) order. Returns the figures they hold. Runs
// inside the caller's transaction on `db`; throws EDatabaseError.
std::map<TStockKey, TStockFigure> LockStock(const QSqlDatabase &db, const std::vector<TStockKey> &keys);

// Locks the rows the moves name (LockStock), then applies the moves in the order given (several
// moves of one row apply one after the other) and writes one ledger row per move that changed a
// quantity, under `note`. Returns the figures written. Runs inside the caller's transaction on
// `db`; throws EDatabaseError. With a rule, the caller has locked the moves' depots and goods
// (LockStockMasters) and refused those gone. Moves without a rule (quantities added) take one
// statement that locks their depots and goods as MoveStockBy does and makes, locks and changes
// the rows in the same key order and writes their ledger rows; a depot gone is refused
// (ERefused, naming it).
std::map<TStockKey, TStockFigure> MoveStock(const QSqlDatabase &db, const TStockNote &note,
                                            const std::vector<TStockMove> &moves);

// The relative moves `moves` selects (depot, goods, quantity; one row per depot and goods) added
// to stock as MoveStock adds moves without a rule, in one statement with the select itself and
// the statements `alongside` (", "-separated WITH items, e.g. "done as (insert …)", which read
// the stock as it was before the moves). The statement first locks the depots and goods the
// moves name as LockStockMasters does: a goods deleted is kept in stock no longer and its moves
// are left out (of the stock and the ledger); the depots gone are returned, and the caller
// refuses (its transaction is to be rolled back: what the statement wrote for them stands
// until then). The ledger's rows go in (depot, goods) order. Runs inside the caller's
// transaction on `db`; throws EDatabaseError.
[[nodiscard]] QStringList MoveStockBy(const QSqlDatabase &db, const TStockNote &note, const QString &moves,
                                      const TParameterMaps &params, const QString &alongside = QString());
