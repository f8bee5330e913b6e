#pragma once

// Timed promotions at ordering: the active promotion of the moment, the goods it lists, the
// share of an order sold at its price, and its sold count. Every routine runs on the caller's
// connection and inside the caller's transaction.

#include "core/money.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

// The promotion of a goods as the ordering sees it.
struct TGoodsPromotion {
    QString Id;
    Money Rate;       // GPrice: price factor
    Money TotalLimit; // GNum, 0 = none
    Money BillLimit;  // GNumOnlyBill, 0 = none
    Money Sold;       // GSaleNum
};

// The active promotion with the highest priority at `moment` (equal priorities by id):
// id + "&" + room id, or "" when none runs.
QString FindActivePromotion(const QSqlDatabase &db, const QDateTime &moment = CurrentDateTime());
// The query FindActivePromotion runs (one row, that one column, or none), its values added to
// `params`: a statement that needs the promotion may read it as a column of its own.
QString ActivePromotionSql(const QDateTime &moment, TParameterMaps &params);
// ActivePromotionSql in two: the query's text, the same at every moment (a statement built once
// may hold it), and its values at `moment`, added to `params`.
QString ActivePromotionQuery();
void AddActivePromotionParams(const QDateTime &moment, TParameterMaps &params);
// The promotion of the moment `activeSql` (an SQL expression of ActivePromotionSql's answer: its
// id, '&' and its room, "0" for every room) in room `roomSql`: its id, '' when it runs in another
// room or none runs.
QString PromotionInRoomSql(const QString &activeSql, const QString &roomSql);

// True when the active promotion runs in `roomId` (or every room) and lists the goods; then
// `promotion` holds its values. The goods' row of the promotion stays locked until the
// transaction ends, so two stations never both sell its last promotional portions.
bool FindGoodsPromotion(const QSqlDatabase &db, const QString &goodsId, const QString &roomId,
                        TGoodsPromotion &promotion, const QDateTime &moment = CurrentDateTime());
// As FindGoodsPromotion, with the active promotion `active` already read (FindActivePromotion).
bool GoodsPromotionOf(const QSqlDatabase &db, const QString &active, const QString &goodsId, const QString &roomId,
                      TGoodsPromotion &promotion);

// The promotional share of `requested` when the bill already holds `onBill` promotional
// portions of the goods.
Money PromotionalShare(Money requested, const TGoodsPromotion &promotion, Money onBill);

// The promotional share of ordering `quantity` of the goods on the bill: FindGoodsPromotion
// (its row locked) against the promotional portions the bill already holds; 0 without one.
Money BillPromotionalShare(const QSqlDatabase &db, const QString &billId, const QString &goodsId, const QString &roomId,
                           Money quantity, TGoodsPromotion &promotion);
// As BillPromotionalShare, with the active promotion `active` already read (FindActivePromotion).
Money BillPromotionalShareOf(const QSqlDatabase &db, const QString &active, const QString &billId,
                             const QString &goodsId, const QString &roomId, Money quantity, TGoodsPromotion &promotion);
// GSaleNum += quantity (may be negative) for the promotion and the goods.
void AddPromotionSales(const QSqlDatabase &db, const QString &promotionId, const QString &goodsId, Money quantity);
