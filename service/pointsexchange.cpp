/*
 * Lists and deletes the goods offered for points, and books an exchange against a member's card.
 * ExchangeRefusal judges the figures the caller already holds, while BookExchange tests the stored
 * balance again as it takes the points. The points, the ChangeInfo row and the log row share one
 * transaction, so a failure in a later step undoes the deduction.
 */
#include "service/pointsexchange.h"

#include "core/datamodule.h"
#include "core/docnumber.h"
#include "core/globals.h"
#include "core/textutil.h"
#include "core/officesql.h"

QList<TExchangeGoods> ExchangeGoodsOnOffer()
{
    TQuery q;
    OpenParams(q, QSqlDatabase(), QStringLiteral("select eGoodsName, eIntegral from ExchangeGoods order by eId"));
    QList<TExchangeGoods> goods;
    for (q.First(); !q.Eof(); q.Next())
        goods.append({q.FieldByName(QStringLiteral("eGoodsName")).AsString().trimmed(),
                      q.FieldByName(QStringLiteral("eIntegral")).AsInteger()});
    return goods;
}

void DeleteExchangeGoods(const QString &id, const QSqlDatabase &db)
{
    ExecParams(db, QStringLiteral("delete from ExchangeGoods where eId = :id"), {{QStringLiteral("id"), id}});
}

QString ExchangeRefusal(const TExchange &e)
{
    if (e.Points <= 0)
        return QStringLiteral("抵扣积分必须大于0！");
    // Spending the whole balance is allowed: 100 points left cover an exchange of 100.
    if (e.PointsLeft < e.Points)
        return kTooFewPoints;
    return QString();
}

QString BookExchange(const QSqlDatabase &db, const TExchange &e, const TLogStation &station)
{
    return InTransactionOn(db, [&] {
        // The balance test and the deduction are one statement, so two stations cannot spend the
        // same points: with 300 left and 200 asked twice, the first leaves 100 and the second
        // matches no row. An unknown card matches none either and gets the same refusal.
        if (ExecParams(db,
                       QStringLiteral("update Custom set cLastInteg = cLastInteg - :points,"
                                      " cUseInteg = cUseInteg + :points where cId = :id and cLastInteg >= :points"),
                       {{QStringLiteral("points"), e.Points}, {QStringLiteral("id"), e.CardNo}})
            != 1)
            throw EExchangeRefused(kTooFewPoints);
        // Drawn only after the points are taken, so a refused exchange asks for no number.
        const QString id = NextDocumentNumberOn(db, QStringLiteral("cID"), QStringLiteral("ChangeInfo"),
                                                QStringLiteral("CI"), gMachineNo, CurrentDateTime().date());
        ExecParams(db,
                   QStringLiteral("insert into ChangeInfo (cID, cName, cDate, cMemberID, cIntegral, cAdmin, cMemo)"
                                  " values (:id, :goods, :date, :member, :points, :admin, :memo)"),
                   {{QStringLiteral("id"), id},
                    {QStringLiteral("goods"), e.Goods.trimmed()},
                    {QStringLiteral("date"), DateText(0, e.Date)},
                    {QStringLiteral("member"), e.CardNo},
                    {QStringLiteral("points"), e.Points},
                    {QStringLiteral("admin"), gOperatorName},
                    {QStringLiteral("memo"), e.Memo.trimmed()}});
        InsertLogRow(db, QStringLiteral("添加"),
                     QStringLiteral("会员") + e.MemberName + QStringLiteral("积分兑换") + e.Goods.trimmed(), station);
        return id;
    });
}
