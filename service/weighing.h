#pragma once

// Dishes sold by weight: the work on the database behind the weighing dialog "菜品称重" and the
// weighing form TWeighingForm over the sent, not yet weighed lines of open bills
// (desk/ordering/weighingform.h). It runs without a window, on the connection given (invalid:
// con_Global).

#include "core/money.h"
#include "core/sqlhelper.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Sent lines (dIsTemp = 0) not yet weighed (dFoodCzzt = 0) of open bills, with dID, dBillID,
// bTableID, dGoodsID, dGoodsName, dGoodsUnit, dGoodsNum, dMemo, dAgioPrice: those whose table,
// goods id, name or quick code holds `search` (when not empty), of `tableId` (when not empty).
void OpenWeighableLines(TQuery &query, const QString &search, const QString &tableId,
                        const QSqlDatabase &db = QSqlDatabase());
// The ids of the occupied tables (tState = 1), by id.
QStringList OccupiedTableIds(const QSqlDatabase &db = QSqlDatabase());

// A line as the weighing form listed it.
struct TWeighLine {
    int Id = 0;
    QString BillId;
    QString GoodsId;
    QString GoodsName;
};

// Stores the weight as the line's quantity and marks it weighed, in one transaction with the
// line locked and read again: SaleOut and, for a promotional line, the promotion's sold count
// move by the weight less the stored quantity. Refuses a weight of 0 or less and a line that
// is weighed already or no longer a sent line of that open bill (settled, moved, returned).
// Throws "称重项目 [" + goods + "]<red>" + name + "</c> 数量时发生错误!原因:<br><RED>" + reason + "</C>".
void WeighBillLine(const TWeighLine &line, Money weight, const QSqlDatabase &db = QSqlDatabase());
