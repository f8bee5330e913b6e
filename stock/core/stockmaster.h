#pragma once

// Suppliers and depots: what their lists and dialogs read and write. Every routine runs on the
// connection given (an invalid one: con_Global) and throws EDatabaseError.

#include "core/money.h"
#include "core/sqlhelper.h"
#include "stock/core/stockdocs.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QStringList>
#include <QString>

struct TSupplier {
    QString Id;
    QString Name;
    QString LinkMan;
    QString Tel;
    QString MobileTel;
    QString Addr;
    QString Memo;
    Money Arrearage;
};

// The suppliers in which `typed` (trimmed) lies inside any text column or the quick code; all
// of them for an empty text.
void OpenSuppliers(TQuery &query, const QString &typed, const QSqlDatabase &db = QSqlDatabase());
bool SupplierExists(const QString &id, const QSqlDatabase &db = QSqlDatabase());
// Adds the supplier (nothing when its number exists: 0 rows, so a second station adding the
// same number is refused as the duplicate it is) or updates the one of its number; the texts
// trimmed, the quick code from the name (cut to its column's 50). The rows written.
int SaveSupplier(const TSupplier &supplier, bool add, const QSqlDatabase &db = QSqlDatabase());
enum class TSupplierDelete { Deleted, HasDocuments, Gone };
// Deletes the supplier unless a purchase document names it, in one statement: its documents
// keep the supplier they were bought from (a new supplier of that number would take them over).
TSupplierDelete DeleteSupplier(const QString &id, const QSqlDatabase &db = QSqlDatabase());

// The stock documents that name staff member `id` (operator, keeper, buyer, shop manager), per
// kind in the order of the kinds: "采购入库3张、领料出库3张、库存调拨1张"; "" when none.
QString StockDocumentsNamingStaff(const QString &id, const QSqlDatabase &db = QSqlDatabase());
// The condition a head row of `kind` meets when one of the people it names (operator, keeper,
// buyer, shop manager, in keeper) is staff number :id.
QString HeadNamesStaff(const TStockDocKindInfo &kind);

// The condition (over the parameter :id) that goods :id holds stock in some depot (a quantity
// other than 0) or that a stock document's line names it: such goods is not deleted.
QString GoodsInStockUseCondition();
// Why goods `id` (named `name`) cannot be deleted: the depots and quantities it holds, or the
// kinds of the stock documents that name it; "" when neither.
QString GoodsStockUseRefusal(const QString &id, const QString &name, const QSqlDatabase &db = QSqlDatabase());

// The system depot, which the front desk deducts from by default and a document starts on.
inline const QString kSystemDepotId = QStringLiteral("000");

struct TDepot {
    QString Id;
    QString Name;
    QString Admin; // the keeper's pID
    QString Memo;
    bool IsDefault = false;
};

// Makes the system depot "000" "总仓库" when it is missing (a clean-up empties SetDepot).
void EnsureSystemDepot(const QSqlDatabase &db = QSqlDatabase());
// The depots with the keeper's name as sAdminName (the stored id when no person has it).
void OpenDepots(TQuery &query, const QSqlDatabase &db = QSqlDatabase());
// Adds (nothing when the number exists: 0 rows) or updates the depot of that number.
int SaveDepot(const TDepot &depot, bool add, const QSqlDatabase &db = QSqlDatabase());
// Why a new depot number cannot be used ("" when it can): "%", "_" and spaces are refused, so
// that a number never reads as a pattern or loses its edges.
QString DepotIdProblem(const QString &id);

enum class TDepotDelete { Deleted, HoldsStock, HasDocuments, Gone };
// Deletes the depot unless it holds stock (a quantity other than 0) or a stock document names it,
// in one transaction that locks the depot's row before it looks: a document or a settlement
// storing stock there (which holds the row, LockStockMasters) is waited for and then seen, so
// that neither can slip in between the look and the delete.
TDepotDelete DeleteDepot(const QString &id, const QSqlDatabase &db = QSqlDatabase());

// The goods kept in stock (gUseStock = 1) for the line dialog: id, name, unit, size (gSpec),
// quick code, the depot's cost as sPrice (the goods' gStockM where the depot holds none) and the depot's quantity
// as sNum (0 without a row). `dosage`: 1 ingredients only, 0 single goods only, -1 both;
// `typed` (trimmed) found in the id, the name or the quick code.
void OpenStockGoods(TQuery &query, const QString &depotId, const QString &typed, int dosage,
                    const QSqlDatabase &db = QSqlDatabase());

// The goods list of the line dialog changing a line for one goods. `goodsRow`: the goods' own row,
// its cost gStockM as sPrice and the depot's quantity as sNum, 0 without a stock row (the
// purchases); else the depot's stock row of the goods with its sPrice and sNum, none when the
// depot holds no row of it.
void OpenModGoods(TQuery &query, const QString &depotId, const QString &goodsId, bool goodsRow,
                  const QSqlDatabase &db = QSqlDatabase());

// The depot's quantity of each of `goods` kept in stock (gUseStock = 1), 0 without a stock row;
// goods not kept in stock are left out. Keys are the trimmed goods ids.
QHash<QString, Money> DepotStockFigures(const QString &depotId, const QStringList &goods,
                                        const QSqlDatabase &db = QSqlDatabase());

// A quantity or price as a person typed it: a plain decimal number (sign, digits, one point),
// surrounding spaces aside. False for anything else ("1e9", "1-2", letters), which is refused,
// never read as some other number.
bool ParseStockNumber(const QString &typed, Money &value);
// True for text of that form, whether or not a figure holds it (more digits than a Money has).
bool IsPlainNumberText(const QString &typed);
// The largest quantity a stock line takes.
inline constexpr Money kMaxStockQuantity = Money::FromInt(100000000000);

// A row of the stock-up list (StockUP).
struct TStockUpRow {
    qint64 Id = 0;
    QString GoodsId;
    QString Name;
    QString Unit;
    QString Spec;
    Money Num;
    Money Price;
};

// The stock-up list in its order (sID).
QList<TStockUpRow> ReadStockUpRows(const QSqlDatabase &db = QSqlDatabase());
// Deletes the rows of these numbers only: a row another station added since they were read
// stays. The rows deleted.
int DeleteStockUpRows(const QList<qint64> &ids, const QSqlDatabase &db = QSqlDatabase());
