#pragma once

// Goods and goods types without a window: the type tree's rows and guards, one goods row with
// its picture and the mobile choice lists, the checks of the goods dialog, and the search of
// the goods manager. Every change that touches several tables is one transaction.

#include "core/money.h"
#include "core/prompts.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// A stored picture is at most this large (a JPEG for the mobile terminals needs far less).
inline constexpr qsizetype kGoodsPictureCap = 2 * 1024 * 1024;

inline const QString kNewTypeName = QStringLiteral("新类别");
inline const QString kAllTypesName = QStringLiteral("所有类别");
inline const QString kNewUnitEntry = QStringLiteral("添加新单位");
inline const QString kNewSpecEntry = QStringLiteral("添加新规格型号");

struct TGoodsType {
    int Id = 0;
    QString Name;
    int ParentId = 0;
};
// Every type in ascending id order.
QList<TGoodsType> ListGoodsTypes(QSqlDatabase db = QSqlDatabase());
// Inserts "新类别" under `parentId` with the highest id + 1 (1 when none) and returns the id.
// The id is drawn and inserted in one transaction under a lock, so two stations get two ids.
int AddGoodsType(int parentId, QSqlDatabase db = QSqlDatabase());
// The refusal of a child type under `parentId` ("该类别包含有商品信息，不能添加子类别！"), or "".
QString ChildTypeRefusal(int parentId);
void RenameGoodsType(int id, const QString &name);
// The refusal of deleting the type (goods first, then child types), or "" once it is deleted.
QString DeleteGoodsType(int id);
// The ids of the type and all its descendants.
QList<int> TypeAndDescendants(int id);

struct TGoodsRecord {
    QString Id;
    int TypeId = 0;
    QString Name, Jm, Unit;
    QString Spec[5];
    Money StockM[5], SellM[5];
    bool UseStock = false;
    Money StockUpper, StockLower;
    bool IsDosage = false, IsSell = true, UseDeduct = false, ModPrice = false, UseCookRoom = false;
    bool QtyNotSure = false, TimeTag = false, IsTimeGood = false;
    int BellLength = 0;
    QString Manufact, Memo;
    bool Mobile = false;
    QString MobileSc, MobileWx;
    int MobileLd = 0;
    QString MobileXxsm;
    bool TsGoods = false, TjGoods = false;
};
// "1" for the first size when it is set, then 2 to 5 for each named one ("135").
QString ComposeSpecNum(const TGoodsRecord &goods);
// The row of that number; false when there is none.
bool LoadGoods(const QString &id, TGoodsRecord &goods, QByteArray *picture = nullptr);

// A refused check of the goods dialog: its message, how it is shown, and where the person goes.
struct TGoodsCheck {
    QString Message; // empty: the goods passes
    TPromptKind Kind = TPromptKind::Info;
    QString Field; // the dialog's control to focus
    int Page = 0;  // the dialog's page to bring to front
};
// Checks 1 to 10 of the goods dialog, in order. `typeText` is what the type picker shows.
TGoodsCheck CheckGoods(const TGoodsRecord &goods, const QString &typeText, bool adding);
// True when the goods has recipe rows.
bool GoodsHasRecipe(const QString &id);

// The two choice lists of the mobile terminal's goods fields, one row of Mobile_Set.
struct TMobileLists {
    QStringList Sc, Wx;
};
TMobileLists LoadMobileLists();

// Writes the goods row (insert or update by number; an update leaves the printers), its
// picture (deleted, then inserted when there is one) and, when given, the mobile lists, in one
// transaction. Throws EDatabaseError (nothing written) or std::runtime_error for a picture
// over the cap. Returns the rows the insert or update wrote.
int SaveGoods(const TGoodsRecord &goods, bool adding, const QByteArray &picture, const TMobileLists *lists,
              QSqlDatabase db = QSqlDatabase());
// Why the goods cannot be deleted (an ingredient of a recipe, an item of a set meal, goods held
// in stock or named by a stock document), or "".
QString GoodsDeleteRefusal(const QString &id, const QString &name);
// Deletes the goods, its commission rows, its picture and its stock rows of quantity 0 in one
// transaction (its own recipe rows stay), unless it holds stock or a stock document names it:
// then nothing is deleted and the refusal is returned ("" once deleted). The goods' row is locked
// before the look: a document or a settlement moving its stock (LockStockMasters) is waited for
// and then seen.
QString DeleteGoods(const QString &id, const QString &name);

// The goods grid's query: goods joined to their type; `typeIds` empty lists every type.
// `search` (over all types) lists goods whose number, name, quick code, unit, size,
// manufacturer or remark contains it; `sellable` -1 any, 0 only unsellable, 1 only sellable.
// Read on `db` (con_Global by default).
struct TGoodsFilter {
    QList<int> TypeIds;
    QString Search;
    int Sellable = -1;
};
class TQuery;
void OpenGoodsList(TQuery &query, const TGoodsFilter &filter, const QSqlDatabase &db = QSqlDatabase());
