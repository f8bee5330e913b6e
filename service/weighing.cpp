/*
 * Lists the sent dishes that still await a weight and the occupied tables, and books a weight on a
 * single line. The listing locks nothing, so a row may be out of date by the time its weight
 * arrives. WeighBillLine therefore finds the line again by its two ids under a lock and takes the
 * old quantity from there; the listed goods id and name serve only its error text.
 */
#include "service/weighing.h"

#include "core/searchtext.h"
#include "core/bounds.h"
#include "service/billguard.h"
#include "service/orderops.h"
#include "core/globals.h"
#include "core/textutil.h"

void OpenWeighableLines(TQuery &query, const QString &search, const QString &tableId, const QSqlDatabase &db)
{
    QString sql = QStringLiteral("select dID, dBillID, bTableID, dGoodsID, dGoodsName, dGoodsUnit, dGoodsNum, dMemo, "
                                 "dAgioPrice from BillDetail join BillInfo on bID = dBillID "
                                 "where bInRoom = 1 and dIsTemp = 0 and dFoodCzzt = 0");
    TParameterMaps params;
    if (!search.isEmpty()) {
        // SearchCondition also fills params with what its text refers to, so both must go into the
        // same query.
        sql +=
            QStringLiteral(" and ")
            + SearchCondition({{QStringLiteral("bTableID"), QStringLiteral("dGoodsID"), QStringLiteral("dGoodsName")},
                               {QStringLiteral("dGoodsJM")}},
                              search, params);
    }
    if (!tableId.isEmpty()) {
        sql += QStringLiteral(" and bTableID = :pTable");
        params.push_back({QStringLiteral("pTable"), tableId});
    }
    query = OpenSqlOn(db, sql + QStringLiteral(" order by bTableID, dID"), params);
}

QStringList OccupiedTableIds(const QSqlDatabase &db)
{
    const TQuery q = OpenSqlOn(db, QStringLiteral("select tID from TableInfo where tState = 1 order by tID"));
    QStringList ids;
    for (int row = 0; row < q.RecordCount(); ++row)
        ids << q.Value(row, 0).toString();
    return ids;
}

void WeighBillLine(const TWeighLine &line, Money weight, const QSqlDatabase &db)
{
    const auto failure = [&](const QString &reason) {
        return QStringLiteral("称重项目 [") + line.GoodsId + QStringLiteral("]<red>") + line.GoodsName
               + QStringLiteral("</c> 数量时发生错误!原因:<br><RED>") + reason + QStringLiteral("</C>");
    };
    // Checked before the transaction opens and outside the try, so the reason is wrapped here and
    // only once.
    if (const QString refusal = QuantityRefusal(weight); !refusal.isEmpty())
        throw EBillRefused(failure(refusal));
    try {
        RunBillTransaction(db, [&] {
            // dFoodCzzt is selected rather than filtered on, so that a line weighed meanwhile gets
            // its own refusal instead of passing for one gone from the bill. A second station
            // weighing the same line waits here for the first to finish.
            const TQuery stored = OpenSqlOn(
                db,
                QStringLiteral(
                    "select dGoodsID, dGoodsNum, dIsSaleAgio, dSaleAgioBillID, dFoodCzzt from BillDetail "
                    "join BillInfo on bID = dBillID "
                    "where dID = :id and dBillID = :bill and dIsTemp = 0 and bInRoom = 1 for update of BillDetail"),
                {{QStringLiteral("id"), line.Id}, {QStringLiteral("bill"), line.BillId}});
            if (stored.IsEmpty())
                throw EBillRefused(QStringLiteral("该项目已不在账单中!"));
            if (stored.FieldByName(QStringLiteral("dFoodCzzt")).AsInteger() != 0)
                throw EBillRefused(QStringLiteral("该项目已经称重!"));
            // Only the difference moves: a line stored as 1 and weighed at 1.35 adds 0.35, one
            // weighed at 0.8 takes off 0.2.
            MoveLineCounts(db, stored, weight - stored.FieldByName(QStringLiteral("dGoodsNum")).AsMoney());
            ExecSqlOn(db, QStringLiteral("update BillDetail set dGoodsNum = :qty, dFoodCzzt = 1 where dID = :id"),
                      {{QStringLiteral("qty"), QVariant::fromValue(weight)}, {QStringLiteral("id"), line.Id}});
        });
    } catch (const EHallError &e) {
        e.ThrowWithText(failure(e.Text()));
    }
}
