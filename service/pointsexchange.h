#pragma once

// Points exchanged for exchange goods, without a window: the goods on offer and the booking.
// The points shown when the dialog opened may be stale (another exchange meanwhile): the
// booking lowers the points only while the member still holds them.

#include "core/datamodule.h"
#include "core/sqlhelper.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>

// An exchange refused by the database's state; the text is the message for the person.
class EExchangeRefused : public ERefused {
public:
    using ERefused::ERefused;
};

struct TExchangeGoods {
    QString Name;
    int Points = 0;
};
// The exchange goods by eId, names trimmed.
QList<TExchangeGoods> ExchangeGoodsOnOffer();
// Takes exchange goods `id` off the offer; the exchanges booked with it keep its name.
void DeleteExchangeGoods(const QString &id, const QSqlDatabase &db = QSqlDatabase());

struct TExchange {
    QString CardNo;
    QString MemberName;
    int PointsLeft = 0; // as shown
    QString Goods;
    int Points = 0; // to deduct
    QDate Date;
    QString Memo;
};

inline const QString kTooFewPoints = QStringLiteral("会员积分小于要兑换物品所需积分！");
// The refusal before anything is written, or "": a deduction must be above 0 and within the
// points shown.
QString ExchangeRefusal(const TExchange &exchange);

// In one transaction on `db`: the points down (only while the member holds them), the
// ChangeInfo row numbered "CI" + machine + yymmdd + sequence, and the log row; returns the
// number. Throws EExchangeRefused when the member no longer holds the points (or is gone).
QString BookExchange(const QSqlDatabase &db, const TExchange &exchange,
                     const TLogStation &station = TLogStation::Current());
