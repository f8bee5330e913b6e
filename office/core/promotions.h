#pragma once

// Timed promotions ("限时促销单"): goods sold at a rate during a date range, a daily time window
// and chosen week days or one day of the month. A promotion is written unaudited and off, is
// audited, then switched on and off; each switch starts its sold quantities from 0. The work
// without a window.

#include "core/money.h"

#include <QDate>
#include <QList>
#include <QString>

struct TPromotionGoods {
    QString Id, Name;
    Money Rate = Money::FromInt(1); // GPrice
    Money Total;                    // GNum, 0 = no limit
    Money PerBill;                  // GNumOnlyBill, 0 = no limit
    Money SellPrice;                // the goods' selling price, shown only
};

struct TPromotion {
    QString Id;
    QDate DateB, DateE;
    QString TimeB = QStringLiteral("00:00"), TimeE = QStringLiteral("23:59");
    int UseRule = 0; // 0 by week days, 1 by a day of the month
    QString Week;    // digits 1 (Monday) .. 7 of the chosen days, rule 0
    int Day = 1;     // rule 1
    QString Room = QStringLiteral("全部"), RoomId = QStringLiteral("0");
    int Level = 0;
    bool Audited = false, On = false;
    QList<TPromotionGoods> Goods;
};

// A promotion that could never apply: its message, or empty when it may be saved.
QString PromotionFault(const TPromotion &promotion);
// True when a goods of the promotion is still at rate 1, full price.
bool PromotionHasFullPriceRow(const TPromotion &promotion);
// Asked before such a promotion is saved while another rate was typed.
inline const QString kFullPriceRowsText = QStringLiteral("有商品的促销折扣仍为1（不打折），确定要保存吗？");
// The promotion with its goods (selling prices from GoodsInfo); an empty id when there is none.
TPromotion LoadPromotion(const QString &id);
// Writes the promotion, unaudited and off, stamped `now` ("YYYY-MM-DD HH:NN"), in one
// transaction. `replacing`: the promotion of that number and its goods are deleted first;
// else its number is drawn again inside the transaction ("AG" + station + day + sequence), so
// two stations adding at once both save. Returns the number written.
QString SavePromotion(const TPromotion &promotion, bool replacing, const QString &now);
// Marks it audited by `operatorText` at `now`; false when no row was updated.
bool AuditPromotion(const QString &id, const QString &now, const QString &operatorText);
// Switches it on (only while audited, whatever an older view showed) or off, and sets its goods'
// sold quantities to 0, in one transaction. False, changing nothing, when switching on finds it
// unaudited (or gone).
bool SwitchPromotion(const QString &id, bool on);
// The promotion and its goods, in one transaction.
void DeletePromotion(const QString &id);
