#pragma once

// Sold-out dishes: the temporary mark GoodsInfo.gSaleOut (switched by the front desk, cleared
// by each shift hand-over) and the portion limits of SaleOut (GoodsQty the limit, SaleQty the
// portions ordered since the limits were set; remainder = GoodsQty - SaleQty). Neither blocks
// ordering: the ordering form and the set-meal dialog ask the question of SoldOutQuestion.
// The routines run without a window, on the connection they are given (invalid: con_Global).

#include "core/money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

class TQuery;

// ---------------------------------------------------------------- the sold-out check

// The sold-out value of a goods list ("沽清"), over GoodsInfo left-joined with SaleOut by
// their table names: 0 for a goods marked temporarily sold out, else the limit's remainder,
// null for a goods without a limit.
inline const QString kSaleOutValueSql =
    QStringLiteral("case when GoodsInfo.gSaleOut = 1 then 0 else SaleOut.GoodsQty - SaleOut.SaleQty end");

// The same value for one goods; none for a goods without a limit that is not marked.
std::optional<Money> SaleOutValue(const QString &goodsId, const QSqlDatabase &db = QSqlDatabase());
// A goods whose value is present and not above 0 is sold out.
bool IsSoldOutValue(const std::optional<Money> &value);
bool IsGoodsSoldOut(const QString &goodsId, const QSqlDatabase &db = QSqlDatabase());

// The question asked before a sold-out goods is added to a bill.
QString SoldOutQuestionText(const QString &goodsId, const QString &goodsName);
// That question when the goods is sold out; "" when it may be added without asking. The window
// asks it (desk/kitchen/saleoutform.h): confirming it cancels the goods.
QString SoldOutQuestion(const QString &goodsId, const QString &goodsName, const QSqlDatabase &db = QSqlDatabase());

// ---------------------------------------------------------------- temporary sold-out

struct TSaleOutCategory {
    int TypeId = 0;
    QString Name;  // the first 6 characters
    int Count = 0; // goods for sale in it
};
struct TSaleOutGoods {
    int TypeId = 0;
    QString GoodsId;
    QString Name; // the first 6 characters
};

// Goods types holding goods for sale, by id.
QList<TSaleOutCategory> LoadSaleOutCategories(const QSqlDatabase &db = QSqlDatabase());
// Goods for sale not marked sold out: with a search text (trimmed), those whose id, quick
// code or name holds it in any case, in every category; else those of `typeId`. By id.
QList<TSaleOutGoods> LoadAvailableGoods(int typeId, const QString &search, const QSqlDatabase &db = QSqlDatabase());
// Every goods for sale marked sold out, by id.
QList<TSaleOutGoods> LoadTempSoldOutGoods(const QSqlDatabase &db = QSqlDatabase());
// Sets the mark of the listed goods in one statement; an empty list does nothing.
void SetTempSaleOut(const QStringList &goodsIds, bool saleOut, const QSqlDatabase &db = QSqlDatabase());

// ---------------------------------------------------------------- quantity limits

struct TQuantityLimit {
    QString GoodsId;
    QString Name;
    QString Unit;
    Money Quantity;   // shown and typed: the remaining portions
    Money SoldAtLoad; // SaleQty when the list was read; 0 for a row added since
};

// The limits of goods that exist, by goods id, each with its remainder.
QList<TQuantityLimit> LoadQuantityLimits(const QSqlDatabase &db = QSqlDatabase());
// Stores the list as the limits, in one transaction: rows no longer listed go, the others are
// updated in place (GoodsQty = the typed remainder, SaleQty less the count read at load), so
// portions ordered at other stations since the load still count against the new limit; a
// row new to the table starts at 0. Throws EDatabaseError; nothing is then written.
void SaveQuantityLimits(const QList<TQuantityLimit> &limits, const QSqlDatabase &db = QSqlDatabase());
// The text of a failed save.
QString SaveQuantityLimitsErrorText(const QString &reason);

// Opens the goods for sale whose id, quick code or name holds the text in any case (trimmed;
// empty: all), by type and id: gID, gJM, gName, gUnit.
void OpenSellableGoods(TQuery &query, const QString &search);
