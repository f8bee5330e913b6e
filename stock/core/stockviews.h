#pragma once

// What the stock's read-only views and the stock-up list rest on, without windows: the
// movement ledger's statement over its sources, the alarm's statement, stocking up the
// goods below their lower limit, the stock-up list's changes and the supply query's suppliers.
// Every routine runs on the connection given (an invalid one: con_Global) and throws
// EDatabaseError.

#include "core/money.h"
#include "service/stockmoves.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

// The sources of the movement ledger; All is their sum. Sales shows the front desk's and the
// fast-food sales and the undone settlements; the adjustment made when the ledger began shows
// only in the whole ledger.
enum class TLedgerSource {
    All,
    Check,
    PurchaseIn,
    PurchaseReturn,
    RequisitionOut,
    RequisitionReturn,
    Loss,
    Overflow,
    Transfer,
    Sales
};

// The ledger's rows (cDate, cBillId, cNote, cGoodId, cGoodName, cEnterHouse, cOutHouse) of one
// source, or of all of them (every row, equal ones too: two equal movements are two). Every
// change the suite's programs make to stock is read from StockLedger (what raised the quantity
// as in, what lowered it as out), the counts, losses and overflows from their own tables; so
// the in less the out of every date is what a depot holds. Parameters: :goods (exact), :b and
// :e ("YYYY-MM-DD", a row counts by the first ten characters of its date, both ends included),
// :all (1: every depot) and :depot (the depot's id, compared exactly).
QString StockLedgerSql(TLedgerSource source);

// The alarm's rows: goods kept in stock whose total over all depots (0 without a stock row) is at
// or above a non-zero upper limit ("超出上限") or at or below a non-zero lower limit
// ("超出下限"), their id, name or quick code containing :x (a LIKE pattern). The totals come from
// one grouped read of StockInfo.
QString StockAlarmSql();

// The stock-up list (StockUP) with each goods' total stock now as "num", ordered by sID; with
// `filtered`, only rows whose goods id, quick code or name contains :x (a LIKE pattern).
QString StockUpListSql(bool filtered);

struct TStockUpOutcome {
    int Inserted = 0; // new rows
    int Added = 0;    // rows whose quantity grew
};

// Stocks up `goodsIds` (each once, in that order): a goods kept in stock whose total over all
// depots is below its lower limit now gets the shortfall (lower limit - total) as a new row of
// the list; where its row exists already, `addToExisting(name)` is asked and on true the
// shortfall is added to that row's quantity (relative, so two stations adding at once both
// count) and its texts, limits and price are renewed. Others are skipped without a word. Names
// and texts are cut to 50 characters. Statement by statement, no transaction: the question is
// asked with nothing locked; the unique goods of the list make a second station's insert of the
// same goods find the first one's row.
TStockUpOutcome StockUpGoods(const QStringList &goodsIds, const std::function<bool(const QString &name)> &addToExisting,
                             const QSqlDatabase &db = QSqlDatabase());

// Sets the quantity of stock-up row `id`; the rows written.
int SetStockUpQuantity(qint64 id, Money quantity, const QSqlDatabase &db = QSqlDatabase());

// The numbers of the suppliers whose number, name, address or quick code contains the trimmed
// `typed` (every supplier for an empty text).
QStringList FindSupplierIds(const QString &typed, const QSqlDatabase &db = QSqlDatabase());
