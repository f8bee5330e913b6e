#pragma once

// Market-price dishes ("时价菜", GoodsInfo.gTimeTag): the work on the database behind the form
// "时价菜设置" (name, unit and selling price of the goods for sale) and its dialog "选择时价菜"
// (which goods carry the flag), desk/ordering/marketpriceform.h. It runs without a window, on the
// connection given (invalid: con_Global).

#include "core/money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// One goods of the editing list: as loaded and as edited.
struct TMarketPriceRow {
    QString GoodsId;
    QString QuickCode;
    QString OldName;
    QString OldUnit;
    Money OldPrice;
    QString NewName;
    QString NewUnit;
    Money NewPrice;
    bool TimeTag = false;

    bool Modified() const { return NewName != OldName || NewUnit != OldUnit || NewPrice != OldPrice; }
    // Painted red: modified, or a price of 0.
    bool Marked() const { return Modified() || NewPrice == Money(); }
};

// Every goods for sale, by id, new values equal to the old.
QList<TMarketPriceRow> LoadMarketPriceList(const QSqlDatabase &db = QSqlDatabase());
// Writes name, unit and price of every modified row to GoodsInfo in one transaction, so an
// error leaves every price as it was. Returns the rows written. A name, unit or price out of
// bounds is refused (ERefused) before anything is written; throws EDatabaseError.
int SaveMarketPrices(const QList<TMarketPriceRow> &rows, const QSqlDatabase &db = QSqlDatabase());
// The message after a save that wrote rows.
QString MarketPricesSavedText();

// One goods of the choice list.
struct TTimePriceChoice {
    QString GoodsId;
    QString QuickCode;
    QString Name;
    QString Unit;
    Money Price;
    bool TimePrice = false;
};

QList<TTimePriceChoice> LoadTimePriceChoices(const QSqlDatabase &db = QSqlDatabase());
// Clears gTimeTag on every goods and sets it on `goodsIds`, in one transaction. Throws
// "更新 [菜品信息] 时发生错误!原因:<br><RED>" + reason + "</C>"; nothing is then changed.
void SaveTimePriceChoices(const QStringList &goodsIds, const QSqlDatabase &db = QSqlDatabase());
